// posix/log_file.cpp: the move log's file on POSIX systems: O_APPEND for lines that no other writer
// overwrites, O_NONBLOCK only while opening (a FIFO without a reader is refused instead of waited
// for), and SIGPIPE and SIGXFSZ held off around each write, so that a reader gone away or a file
// size limit become write errors instead of ending the game.
#include "os/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "os/posix/signal_ignored.h"
#include "os/system_messages.h"

namespace log_file {

const char kLineEnd[] = "\n";

struct File {
    int fd;
};

namespace {

// Takes back the last `count` bytes written through fd, if they are still the end of a regular
// file; false when they stay.
bool take_back(int fd, std::size_t count) {
    struct stat st;
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (count == 0 || end < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != end)
        return false;
    return ftruncate(fd, end - static_cast<off_t>(count)) == 0;
}

} // namespace

File *open(const char *path, std::string &reason) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = system_message(errno);
        return nullptr;
    }
    // With a reader found, a FIFO's writes wait for it as a file's would.
    const int flags = fcntl(fd, F_GETFL);
    File *file = nullptr;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        reason = system_message(errno);
    else if ((file = new (std::nothrow) File{fd}) == nullptr)
        reason = system_message(ENOMEM);
    if (file == nullptr)
        ::close(fd);
    return file;
}

bool write(File *file, const char *bytes, std::size_t size, std::string &reason) {
    const SignalIgnored no_sigpipe(SIGPIPE), no_sigxfsz(SIGXFSZ);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::write(file->fd, bytes + done, size - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            reason = got < 0 ? system_message(errno) : "nothing written";
            take_back(file->fd, done);
            return false;
        }
    }
    return true;
}

void close(File *file) {
    ::close(file->fd);
    delete file;
}

} // namespace log_file
