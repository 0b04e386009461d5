// process.cpp: the child processes of process.h (fork and exec, three pipes served with poll so
// that no pipe can fill up and block either side, a watchdog), and the scratch directories.
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace support {

namespace {

// A run of the virtual clock takes well under a second of real time; a run still going after this
// long is hung, and is stopped so that the test reports it instead of waiting forever.
constexpr auto kWatchdog = std::chrono::seconds(120);

[[noreturn]] void fail(const char *what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// In the child: become `user` (groups first, while still allowed to change them).
bool become(const User &user) { return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0; }

int wait_for(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return wstatus;
}

} // namespace

// ---- TempDir -----------------------------------------------------------------------------------

std::string temp_base() {
    const char *base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

TempDir::TempDir() : TempDir(temp_base()) {}

TempDir::TempDir(const std::string &base) {
    std::string pattern = base + "/hanoi-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        fail("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir(TempDir &&other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir &TempDir::operator=(TempDir &&other) noexcept {
    if (this != &other) {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

// ---- runs --------------------------------------------------------------------------------------

RunResult run_process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options) {
    // Built before the fork: the child only calls what is safe between fork and exec.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_strings;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string &set : options.env)
            replaced = replaced || set.substr(0, set.find('=')) == name;
        if (!replaced)
            env_strings.push_back(entry);
    }
    env_strings.insert(env_strings.end(), options.env.begin(), options.env.end());
    std::vector<char *> env;
    env.reserve(env_strings.size() + 1);
    for (const std::string &entry : env_strings)
        env.push_back(const_cast<char *>(entry.c_str()));
    env.push_back(nullptr);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        fail("pipe");
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if ((options.user && !become(*options.user)) || (!options.dir.empty() && chdir(options.dir.c_str()) != 0))
            _exit(126);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // A child that stops reading its input early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    int to_child = in_pipe[1];
    int from_out = out_pipe[0];
    int from_err = err_pipe[0];
    set_nonblocking(to_child);

    RunResult result;
    std::size_t written = 0;
    if (input.empty()) {
        close(to_child);
        to_child = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    char buf[65536];
    while (from_out >= 0 || from_err >= 0) {
        if (std::chrono::steady_clock::now() > deadline && !result.hung && !result.stopped) {
            kill(pid, SIGKILL);
            result.hung = true;
        }
        pollfd fds[3];
        int count = 0;
        int out_slot = -1, err_slot = -1, in_slot = -1;
        if (from_out >= 0) {
            fds[count] = {from_out, POLLIN, 0};
            out_slot = count++;
        }
        if (from_err >= 0) {
            fds[count] = {from_err, POLLIN, 0};
            err_slot = count++;
        }
        if (to_child >= 0) {
            fds[count] = {to_child, POLLOUT, 0};
            in_slot = count++;
        }
        if (poll(fds, count, 1000) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        auto drain = [&](int slot, int &fd, std::string &sink) {
            if (slot < 0 || !(fds[slot].revents & (POLLIN | POLLHUP | POLLERR)))
                return false;
            const ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
                return true;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
            return false;
        };
        if (drain(out_slot, from_out, result.out) && options.stop_when && !result.stopped && !result.hung &&
            options.stop_when(result.out)) {
            kill(pid, SIGKILL);
            result.stopped = true;
        }
        drain(err_slot, from_err, result.err);
        if (in_slot >= 0 && (fds[in_slot].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(to_child, input.data() + written, input.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if (written == input.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    if (to_child >= 0)
        close(to_child);

    const int wstatus = wait_for(pid);
    result.signaled = WIFSIGNALED(wstatus);
    result.status = result.signaled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    return result;
}

bool can_enter(const User &user, const std::string &path) {
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0)
        _exit(become(user) && access(path.c_str(), X_OK) == 0 ? 0 : 1);
    const int wstatus = wait_for(pid);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

ReplayResult run_replay(const std::string &binary, const std::string &script, const TempDir &dir) {
    RunOptions options;
    options.dir = dir.path();
    RunResult run = run_process({binary}, script, options);
    ReplayResult result;
    result.status = run.status;
    result.signaled = run.signaled;
    result.hung = run.hung;
    result.trace = std::move(run.out);
    result.err = std::move(run.err);
    result.log = read_file(dir.path() + "/test.out");
    return result;
}

std::optional<std::string> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace support
