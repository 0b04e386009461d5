// win32/log_file.cpp: the move log's file on Windows, through the C runtime's low-level I/O: opened
// for appending on an emptied file, in binary mode so that the lines keep the ending written here.
#include "bgi/platform/log_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace log_file {

const char kLineEnd[] = "\r\n";

int open(const char *path, const char *&reason) {
    const int fd = ::_open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        reason = std::strerror(errno);
    return fd;
}

bool write(int handle, const char *bytes, std::size_t size, const char *&reason) {
    std::size_t done = 0;
    while (done < size) {
        const int got = ::_write(handle, bytes + done, static_cast<unsigned>(size - done));
        if (got <= 0) {
            reason = got < 0 ? std::strerror(errno) : "nothing written";
            const long long end = done > 0 ? ::_lseeki64(handle, 0, SEEK_END) : -1;
            if (end >= 0)
                ::_chsize_s(handle, end - static_cast<long long>(done)); // the torn line taken back
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

void close(int handle) { ::_close(handle); }

} // namespace log_file
