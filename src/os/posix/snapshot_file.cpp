// posix/snapshot_file.cpp: the replay tool's picture files on POSIX systems (and under node, whose
// file system the web build reaches through the same calls). A picture is written to a new file in
// the target's directory, made with O_EXCL, and renamed over the target; SIGXFSZ and SIGPIPE are
// held off meanwhile, so that a file size limit or a FIFO's reader gone away become write errors.
// Under node, the write to a device or FIFO and the check that a file may be written go through
// node's own calls (os/web/snapshot_node.js), which answer as the system does.
#include "os/snapshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os/posix/signal_ignored.h"
#include "os/system_messages.h"

#ifdef __EMSCRIPTEN__
extern "C" int hanoi_node_writable(const char *path);
extern "C" int hanoi_node_write_device(const char *path, const void *data, std::size_t size);
#endif

namespace snapshot_file {
namespace {

// As many links as the system follows in one name.
constexpr int kMaxLinks = 40;

// The directory part of path, with its final slash; "" for a name in the working directory.
std::string directory_of(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The name that path ends in once symbolic links of its last part are followed (the directories on
// the way are the system's to follow). A link that cannot be read, or too many, is left as it is:
// opening it then fails as it would have.
std::string followed(std::string path) {
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t got = readlink(path.c_str(), target.data(), target.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= target.size())
            return path;
        const std::string link(target.data(), static_cast<std::size_t>(got));
        path = link[0] == '/' ? link : directory_of(path).append(link);
    }
    return path;
}

bool write_all(int fd, const void *bytes, std::size_t size) {
    const auto *at = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t got = ::write(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool failed(std::string &reason, int error) {
    reason = system_message(error);
    return false;
}

// A device or a FIFO, which takes the bytes as they come; a FIFO without a reader is refused
// rather than waited for.
bool write_to(const std::string &path, const void *bytes, std::size_t size, std::string &reason) {
#ifdef __EMSCRIPTEN__
    const int error = hanoi_node_write_device(path.c_str(), bytes, size);
    return error == 0 || failed(reason, error);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(reason, errno);
    const int flags = fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && write_all(fd, bytes, size);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok || failed(reason, error);
#endif
}

// Whether this process may write the file at path; errno says why not.
bool writable(const std::string &path) {
#ifdef __EMSCRIPTEN__
    errno = hanoi_node_writable(path.c_str());
    return errno == 0;
#else
    return access(path.c_str(), W_OK) == 0;
#endif
}

// A new file in directory (which ends in a slash, or is empty), its name not taken before.
int create_beside(const std::string &directory, std::string &name) {
    static unsigned made = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = directory + ".hanoi-replay-" + std::to_string(getpid()) + "-" + std::to_string(made++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool replace(const std::string &path, const void *bytes, std::size_t size, std::string &reason) {
    const SignalIgnored no_sigxfsz(SIGXFSZ), no_sigpipe(SIGPIPE);
    const std::string target = followed(path);
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return failed(reason, errno);
    if (exists && S_ISDIR(st.st_mode))
        return failed(reason, EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return write_to(target, bytes, size, reason);
    // A file its owner made read-only stays as it is, as writing into it would.
    if (exists && !writable(target))
        return failed(reason, errno);

    std::string temp;
    const int fd = create_beside(directory_of(target), temp);
    if (fd < 0)
        return failed(reason, errno);
    if (exists)
        fchmod(fd, st.st_mode & 07777);
    bool ok = write_all(fd, bytes, size);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok)
        unlink(temp.c_str());
    return ok || failed(reason, error);
}

bool same_file(const std::string &path, const std::string &other) {
    const std::string a = followed(path), b = followed(other);
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const std::string dir_a = directory_of(a), dir_b = directory_of(b);
    const std::string name_a = a.substr(dir_a.size()), name_b = b.substr(dir_b.size());
    if (name_a != name_b || name_a.empty() || name_a == "." || name_a == "..")
        return false;
    return stat(dir_a.empty() ? "." : dir_a.c_str(), &sa) == 0 && stat(dir_b.empty() ? "." : dir_b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace snapshot_file
