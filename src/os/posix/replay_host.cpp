// posix/replay_host.cpp: replay_host.h on POSIX systems.
#include "os/replay_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace replay::host {

Streams claim_standard_streams() {
    bool open[3];
    for (int fd = 0; fd < 3; ++fd)
        open[fd] = fcntl(fd, F_GETFD) != -1 || errno != EBADF;
    // open() takes the lowest free descriptor: the closed ones, in order.
    for (int fd = 0; fd < 3; ++fd)
        if (!open[fd] && ::open("/dev/null", O_RDWR) < 0)
            break;
    return Streams{open[0], open[1]};
}

} // namespace replay::host
