// hostile_process.cpp: the child processes behind hostile_process.h: fork, the streams and limits
// set up in the child, exec, and a watchdog that stops a run still going after two minutes.
#include "hostile_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace scenario::hostile {
namespace {

struct Identity {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

Identity nobody() {
    Identity who;
    if (const passwd *pw = getpwnam("nobody")) {
        who.uid = pw->pw_uid;
        who.gid = pw->pw_gid;
    }
    return who;
}

bool drop_to(const Identity &who) { return setgroups(0, nullptr) == 0 && setgid(who.gid) == 0 && setuid(who.uid) == 0; }

void copy_file(const std::string &from, const std::string &to, mode_t mode) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
    chmod(to.c_str(), mode);
}

// A copy of hanoi-replay, and of the leak suppressions it is told to read, in a directory that
// every user may enter: the checkout itself may be closed to them.
struct PublicCopy {
    TempDir dir;
    std::string binary = dir.path() + "/hanoi-replay";
    std::string lsan_options;
    PublicCopy() {
        chmod(dir.path().c_str(), 0755);
        copy_file(HANOI_REPLAY, binary, 0755);
        if (const char *options = std::getenv("LSAN_OPTIONS")) {
            lsan_options = options;
            const std::string key = "suppressions=";
            const std::size_t at = lsan_options.find(key);
            if (at != std::string::npos) {
                const std::size_t start = at + key.size(), end = lsan_options.find(':', start);
                const std::string copy = dir.path() + "/lsan.supp";
                copy_file(lsan_options.substr(start, end == std::string::npos ? end : end - start), copy, 0644);
                lsan_options.replace(start, end == std::string::npos ? std::string::npos : end - start, copy);
            }
        }
    }
};

const PublicCopy &public_copy() {
    static const PublicCopy copy;
    return copy;
}

int open_or_throw(const std::string &path, int flags) {
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0)
        throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    return fd;
}

// Writes blank lines into fd until nobody reads them.
[[noreturn]] void feed_blank_lines(int fd) {
    static char lines[1 << 16];
    std::memset(lines, '\n', sizeof lines);
    while (write(fd, lines, sizeof lines) > 0) {
    }
    _exit(0);
}

} // namespace

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Child::Child(const Launch &how) {
    chmod(io_.path().c_str(), 0755);
    const bool drop = how.unprivileged && geteuid() == 0;
    const std::string binary = drop ? public_copy().binary : std::string(HANOI_REPLAY);

    int in_fd = -1, out_fd = -1, trace_pipe[2] = {-1, -1};
    if (how.input == Input::Script) {
        std::ofstream(io_.path() + "/script", std::ios::binary) << how.script;
        in_fd = open_or_throw(io_.path() + "/script", O_RDONLY);
    } else if (how.input == Input::Path) {
        in_fd = open_or_throw(how.input_path, O_RDONLY);
    } else if (how.input == Input::EndlessBlankLines) {
        int feed[2];
        if (pipe(feed) != 0)
            throw std::runtime_error("pipe");
        feeder_ = fork();
        if (feeder_ == 0) {
            close(feed[0]);
            feed_blank_lines(feed[1]);
        }
        close(feed[1]);
        in_fd = feed[0];
    }
    if (how.output == Output::Capture)
        out_fd = open_or_throw(io_.path() + "/trace", O_WRONLY | O_CREAT | O_TRUNC);
    else if (how.output == Output::DevFull)
        out_fd = open_or_throw("/dev/full", O_WRONLY);
    else if ((how.output == Output::Pipe || how.output == Output::NoReader) && pipe(trace_pipe) != 0)
        throw std::runtime_error("pipe");
    if (how.output == Output::NoReader) {
        close(trace_pipe[0]);
        trace_pipe[0] = -1;
    }
    if (trace_pipe[1] >= 0)
        out_fd = trace_pipe[1];
    int err_pipe[2];
    if (pipe(err_pipe) != 0)
        throw std::runtime_error("pipe");
    const int err_fd = err_pipe[1];

    pid_ = fork();
    if (pid_ == 0) {
        const rlimit size{how.file_size, how.file_size}, space{how.address_space, how.address_space};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0 || setrlimit(RLIMIT_AS, &space) != 0)
            _exit(126);
        if (how.output == Output::NoReader)
            signal(SIGPIPE, SIG_IGN);
        if (dup2(err_fd, STDERR_FILENO) < 0)
            _exit(126);
        if (in_fd >= 0 ? dup2(in_fd, STDIN_FILENO) < 0 : close(STDIN_FILENO) != 0)
            _exit(126);
        if (out_fd >= 0 ? dup2(out_fd, STDOUT_FILENO) < 0 : close(STDOUT_FILENO) != 0)
            _exit(126);
        for (int fd : {in_fd, out_fd, err_fd, trace_pipe[0], err_pipe[0]})
            if (fd > STDERR_FILENO)
                close(fd);
        if ((drop && !drop_to(nobody())) || chdir(how.work.c_str()) != 0)
            _exit(126);
        if (drop && !public_copy().lsan_options.empty())
            setenv("LSAN_OPTIONS", public_copy().lsan_options.c_str(), 1);
        std::vector<char *> argv{const_cast<char *>(binary.c_str())};
        for (const std::string &arg : how.args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    for (int fd : {in_fd, out_fd, err_fd})
        if (fd >= 0)
            close(fd);
    trace_fd_ = trace_pipe[0];
    err_fd_ = err_pipe[0];
}

Child::~Child() {
    for (int fd : {trace_fd_, err_fd_})
        if (fd >= 0)
            close(fd);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (feeder_ > 0) {
        kill(feeder_, SIGKILL);
        waitpid(feeder_, nullptr, 0);
    }
}

bool Child::read_until(const std::string &text) {
    char buf[65536];
    while (piped_.find(text) == std::string::npos) {
        const ssize_t got = read(trace_fd_, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        piped_.append(buf, static_cast<std::size_t>(got));
    }
    return true;
}

Ended Child::finish() {
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int *fds[] = {&trace_fd_, &err_fd_};
    std::string *sinks[] = {&piped_, &err_};
    char buf[65536];
    while (trace_fd_ >= 0 || err_fd_ >= 0) {
        pollfd polled[2];
        for (int i = 0; i < 2; ++i)
            polled[i] = pollfd{*fds[i], POLLIN, 0};
        if (poll(polled, 2, 100) <= 0) {
            if (std::chrono::steady_clock::now() > deadline && !ended.hung) {
                kill(pid_, SIGKILL);
                ended.hung = true;
            }
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0 || polled[i].revents == 0)
                continue;
            const ssize_t got = read(*fds[i], buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(*fds[i]);
                *fds[i] = -1;
            }
        }
    }
    int wstatus = 0;
    rusage usage{};
    while (wait4(pid_, &wstatus, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline && !ended.hung) {
            kill(pid_, SIGKILL);
            ended.hung = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    ended.signaled = WIFSIGNALED(wstatus);
    ended.status = ended.signaled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    ended.max_rss_kb = usage.ru_maxrss;
    ended.trace = piped_.empty() ? file_text(io_.path() + "/trace") : piped_;
    ended.err = err_;
    return ended;
}

Ended run(const Launch &how) {
    Child child(how);
    return child.finish();
}

bool unprivileged_runs_meet_permissions() {
    if (geteuid() != 0)
        return true;
    TempDir dir;
    chmod(dir.path().c_str(), 0555);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(drop_to(nobody()) && open((dir.path() + "/probe").c_str(), O_WRONLY | O_CREAT, 0644) < 0 ? 0 : 1);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    chmod(dir.path().c_str(), 0755);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

} // namespace scenario::hostile
