// posix/log_file.cpp: the move log's file on POSIX systems: O_APPEND for lines that no other writer
// overwrites, O_NONBLOCK only while opening (a FIFO without a reader is refused instead of waited
// for), and SIGPIPE and SIGXFSZ held off around each write, so that a reader gone away or a file
// size limit become write errors instead of ending the game.
#include "bgi/platform/log_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace log_file {

const char kLineEnd[] = "\n";

namespace {

// Ignores one signal for as long as it lives.
class SignalIgnored {
  public:
    explicit SignalIgnored(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = sigaction(signal_, &ignore, &previous_) == 0;
    }
    ~SignalIgnored() {
        if (restore_)
            sigaction(signal_, &previous_, nullptr);
    }
    SignalIgnored(const SignalIgnored &) = delete;
    SignalIgnored &operator=(const SignalIgnored &) = delete;

  private:
    int signal_;
    struct sigaction previous_ {};
    bool restore_ = false;
};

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

int open(const char *path, const char *&reason) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    // With a reader found, a FIFO's writes wait for it as a file's would.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool write(int handle, const char *bytes, std::size_t size, const char *&reason) {
    const SignalIgnored no_sigpipe(SIGPIPE), no_sigxfsz(SIGXFSZ);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::write(handle, bytes + done, size - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            reason = got < 0 ? std::strerror(errno) : "nothing written";
            take_back(handle, done);
            return false;
        }
    }
    return true;
}

void close(int handle) { ::close(handle); }

} // namespace log_file
