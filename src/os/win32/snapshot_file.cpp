// win32/snapshot_file.cpp: the replay tool's picture files on Windows, through the wide-character
// calls, so that a UTF-8 name is the same name as on the other builds. A picture is written to a
// new file in the target's folder and moved over the target (MoveFileExW, which replaces it).
#include "os/snapshot_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "os/win32/system_text.h"

namespace snapshot_file {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool failed(std::string &reason, const std::string &words) {
    reason = words;
    return false;
}

// The full path of name, and where its last part starts in it (its length when it ends in a
// separator).
bool full_path(const std::string &name, std::wstring &full, std::size_t &last) {
    std::wstring wide;
    if (!win32::widen(name, wide) || wide.empty())
        return false;
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return false;
    full.assign(size, L'\0');
    wchar_t *part = nullptr;
    const DWORD got = GetFullPathNameW(wide.c_str(), size, full.data(), &part);
    if (got == 0 || got >= size)
        return false;
    full.resize(got);
    last = part != nullptr ? static_cast<std::size_t>(part - full.data()) : full.size();
    return true;
}

// The file at path as the system knows it: its volume and index. False when it does not exist.
bool identity(const std::wstring &path, BY_HANDLE_FILE_INFORMATION &info) {
    const HANDLE file =
        CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
}

bool same_identity(const BY_HANDLE_FILE_INFORMATION &a, const BY_HANDLE_FILE_INFORMATION &b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// The last part of a path as the file system compares it: without the name of the main stream
// ("::$DATA"), without trailing dots and spaces.
std::wstring compared_name(std::wstring name) {
    const std::wstring stream = L"::$DATA";
    if (name.size() >= stream.size() &&
        CompareStringOrdinal(name.c_str() + name.size() - stream.size(), -1, stream.c_str(), -1, TRUE) == CSTR_EQUAL)
        name.resize(name.size() - stream.size());
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    return name;
}

bool write_all(HANDLE file, const void *bytes, std::size_t size, DWORD &error) {
    const auto *at = static_cast<const char *>(bytes);
    while (size > 0) {
        DWORD wrote = 0;
        if (WriteFile(file, at, static_cast<DWORD>(size), &wrote, nullptr) == 0 || wrote == 0) {
            error = GetLastError();
            return false;
        }
        at += wrote;
        size -= wrote;
    }
    return true;
}

} // namespace

bool replace(const std::string &path, const void *bytes, std::size_t size, std::string &reason) {
    std::wstring target;
    std::size_t last = 0;
    if (!full_path(path, target, last))
        return failed(reason, std::strerror(ENOENT));
    // A device (NUL, CON, a COM port) takes the bytes as they come. The device namespace names disk
    // files too (\\.\C:\folder\name), which are replaced below like any other file.
    if (target.rfind(L"\\\\.\\", 0) == 0) {
        const HANDLE device = CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = GetLastError();
        if (device == INVALID_HANDLE_VALUE && error != ERROR_FILE_NOT_FOUND)
            return failed(reason, win32::system_reason(error));
        if (device != INVALID_HANDLE_VALUE && GetFileType(device) != FILE_TYPE_DISK) {
            const bool ok = write_all(device, bytes, size, error);
            CloseHandle(device);
            return ok || failed(reason, win32::system_reason(error));
        }
        if (device != INVALID_HANDLE_VALUE)
            CloseHandle(device);
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return failed(reason, std::strerror(EISDIR));
    // A file its owner made read-only stays as it is, as writing into it would.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return failed(reason, std::strerror(EACCES));
    if (last == target.size())
        return failed(reason, std::strerror(ENOENT));

    static unsigned made = 0;
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && file == INVALID_HANDLE_VALUE; ++tries) {
        temp = target.substr(0, last) + L".hanoi-replay-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(made++) + L".tmp";
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return failed(reason, win32::system_reason(GetLastError()));
    DWORD error = 0;
    bool ok = write_all(file, bytes, size, error);
    if (CloseHandle(file) == 0 && ok) {
        error = GetLastError();
        ok = false;
    }
    if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        error = GetLastError();
        ok = false;
    }
    if (!ok)
        DeleteFileW(temp.c_str());
    return ok || failed(reason, win32::system_reason(error));
}

bool same_file(const std::string &path, const std::string &other) {
    std::wstring a, b;
    std::size_t last_a = 0, last_b = 0;
    if (!full_path(path, a, last_a) || !full_path(other, b, last_b))
        return false;
    BY_HANDLE_FILE_INFORMATION info_a, info_b;
    if (identity(a, info_a) && identity(b, info_b))
        return same_identity(info_a, info_b);
    const std::wstring name_a = compared_name(a.substr(last_a)), name_b = compared_name(b.substr(last_b));
    if (name_a.empty() || CompareStringOrdinal(name_a.c_str(), -1, name_b.c_str(), -1, TRUE) != CSTR_EQUAL)
        return false;
    return identity(a.substr(0, last_a), info_a) && identity(b.substr(0, last_b), info_b) &&
           same_identity(info_a, info_b);
}

} // namespace snapshot_file
