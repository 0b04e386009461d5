// system_text.cpp: UTF-8 to UTF-16 for the wide-character file calls, and Windows error codes in
// words.
#include "os/win32/system_text.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace win32 {

// Converts path names for the system's wide-character calls and puts Windows error codes into
// words. The conversion measures first and fills second, and both passes reject malformed UTF-8
// rather than replacing it. Error codes go through a fixed table to an errno, whose C library text
// is used; a code without an entry falls back to the system's message, trimmed to one line, or to
// its bare number.
bool widen(const std::string &path, std::wstring &out) {
    out.clear();
    // MultiByteToWideChar fails on a length of 0, so an empty path has to succeed here.
    if (path.empty())
        return true;
    const int size = static_cast<int>(path.size());
    // With no output buffer the call returns the number of UTF-16 units needed. The length is
    // explicit, so no terminator is counted: "é" is 2 bytes in and 1 unit out.
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (wide <= 0)
        return false;
    out.resize(static_cast<std::size_t>(wide));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, out.data(), wide) == wide;
}

namespace {

struct Matching {
    DWORD code;
    int error;
};

// Several codes may share one errno, but each code stands once, as the search stops at its first
// match.
constexpr Matching kMatching[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},  {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},   {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},   {ERROR_FILENAME_EXCED_RANGE, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},  {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES}, {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_CANNOT_MAKE, EACCES},    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_DISK_FULL, ENOSPC},      {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_BROKEN_PIPE, EPIPE},     {ERROR_NO_DATA, EPIPE},
    {ERROR_INVALID_HANDLE, EBADF},  {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_FILE_TOO_LARGE, EFBIG},
};

} // namespace

std::string system_reason(unsigned long code) {
    for (const Matching &m : kMatching)
        if (m.code == code)
            return std::strerror(m.error);
    char *text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast.
    // IGNORE_INSERTS leaves placeholders such as %1 alone, since no arguments are passed for them.
    const DWORD size =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string words = size > 0 && text != nullptr ? std::string(text, size) : "error " + std::to_string(code);
    // Only after words holds its own copy; a null text, left by a failed call, is harmless here.
    LocalFree(text);
    // One line, without the message's closing full stop.
    while (!words.empty() &&
           (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' || words.back() == '.'))
        words.pop_back();
    // Breaks inside the message remain after the trimming; each CR or LF becomes a space, so a
    // CRLF leaves two.
    for (char &ch : words)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    return words;
}

} // namespace win32
