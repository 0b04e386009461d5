// win32/log_file.cpp: the move log's file on Windows. The lines go through a handle opened for
// appending only (FILE_APPEND_DATA), one WriteFile a line, which Windows puts at the end of the file
// whole. Each append also holds a lock on one byte far past any end of the file, which every game
// takes: wine carries out an append as a size query and a positioned write, and the lock keeps two
// games from interleaving those. A second handle, for writing, empties the file at open and takes
// back a line that could not be written whole. Lines end with CRLF, as Windows text files do.
#include "os/log_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "os/win32/system_text.h"

namespace log_file {

const char kLineEnd[] = "\r\n";

struct File {
    HANDLE append;
    HANDLE resize;
};

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The byte that the games lock around an append: the last that a file offset can name.
OVERLAPPED lock_place() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

} // namespace

File *open(const char *path, std::string &reason) {
    std::wstring name;
    if (!win32::widen(path, name)) {
        reason = std::strerror(EILSEQ);
        return nullptr;
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = std::strerror(EISDIR);
        return nullptr;
    }
    const HANDLE resize =
        CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (resize == INVALID_HANDLE_VALUE) {
        reason = win32::system_reason(GetLastError());
        return nullptr;
    }
    const HANDLE append = CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    File *file = nullptr;
    if (append == INVALID_HANDLE_VALUE)
        reason = win32::system_reason(GetLastError());
    else if ((file = new (std::nothrow) File{append, resize}) == nullptr)
        reason = std::strerror(ENOMEM);
    if (file == nullptr) {
        if (append != INVALID_HANDLE_VALUE)
            CloseHandle(append);
        CloseHandle(resize);
    }
    return file;
}

bool write(File *file, const char *bytes, std::size_t size, std::string &reason) {
    OVERLAPPED lock = lock_place();
    const bool locked = LockFileEx(file->resize, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock) != 0;
    LARGE_INTEGER before{};
    const bool end_known = GetFileSizeEx(file->resize, &before) != 0;
    std::size_t done = 0;
    DWORD error = 0;
    while (done < size) {
        DWORD wrote = 0;
        if (WriteFile(file->append, bytes + done, static_cast<DWORD>(size - done), &wrote, nullptr) == 0) {
            error = GetLastError();
            break;
        }
        if (wrote == 0)
            break;
        done += wrote;
    }
    if (done < size) {
        reason = error != 0 ? win32::system_reason(error) : "nothing written";
        // The part written is taken back while it is still the end of the file.
        LARGE_INTEGER now{};
        if (done > 0 && end_known && GetFileSizeEx(file->resize, &now) != 0 &&
            now.QuadPart == before.QuadPart + static_cast<LONGLONG>(done) &&
            SetFilePointerEx(file->resize, before, nullptr, FILE_BEGIN) != 0)
            SetEndOfFile(file->resize);
    }
    if (locked) {
        lock = lock_place();
        UnlockFileEx(file->resize, 0, 1, 0, &lock);
    }
    return done == size;
}

void close(File *file) {
    CloseHandle(file->append);
    CloseHandle(file->resize);
    delete file;
}

} // namespace log_file
