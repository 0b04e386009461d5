// posix/replay_host.cpp: replay_host.h on POSIX systems. The arguments come from /proc/self/cmdline (Linux), as
// nothing else holds them before main; without it the program sees none.
#include "os/replay_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace replay::host {

std::vector<std::string> arguments() {
    std::string all;
    if (std::FILE *in = std::fopen("/proc/self/cmdline", "rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            all.append(chunk, got);
        std::fclose(in);
    }
    std::vector<std::string> args;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? all.size() : end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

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
