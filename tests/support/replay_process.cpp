// replay_process.cpp: the child process behind replay_process.h (fork and exec, three pipes
// served with poll so that no pipe can fill up and block either side), and the scratch directory.
#include "replay_process.h"

#include <fcntl.h>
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
#include <vector>

namespace support {

namespace {

// A run of the virtual clock takes well under a second of real time; a run still going after this
// long is hung, and is stopped so that the test reports it instead of waiting forever.
constexpr auto kWatchdog = std::chrono::seconds(120);

// nullopt means the file could not be opened. An empty file still comes back as an empty string,
// since a copy of nothing only sets the stream's fail bit.
std::optional<std::string> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The current flags are read first and O_NONBLOCK is added to them, because F_SETFL replaces the
// whole set.
void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

} // namespace

// ---- TempDir -----------------------------------------------------------------------------------

TempDir::TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hanoi-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, NUL-terminated buffer;
    // path_ then takes the name it made.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = buf.data();
}

TempDir::~TempDir() {
    // An empty path_ marks an object that was moved from and no longer owns a directory.
    if (path_.empty())
        return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A moved-from string may hold anything, so it is cleared explicitly; otherwise both objects could
// remove the same directory.
TempDir::TempDir(TempDir &&other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir &TempDir::operator=(TempDir &&other) noexcept {
    // The directory held so far is removed before the new path is taken over. Without the self
    // check, assigning an object to itself would delete its own directory.
    if (this != &other) {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

// ---- the run -----------------------------------------------------------------------------------

ReplayResult run_replay(const std::string &replay_binary, const std::string &script, const TempDir &dir) {
    // HANOI_REPLAY_OVERRIDE names another replay program to run the same tests against (the web
    // build's, through tests/browser/node_replay.sh).
    const char *override_binary = std::getenv("HANOI_REPLAY_OVERRIDE");
    const std::string binary = override_binary != nullptr && *override_binary != '\0' ? override_binary : replay_binary;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        // The child changes directory before execl, so a relative binary path is resolved against
        // `dir`, not the test's own directory. Failures in the child show only as exit status: 126
        // for chdir, 127 for exec.
        if (chdir(dir.path().c_str()) != 0)
            _exit(126);
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // All six originals go once they are duplicated. Above all, a child keeping in_pipe[1]
        // would hold its own input open and never read end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The parent drops the child's ends. With a write end of the output pipes still open here,
    // read would never return 0 and the loop below would not finish.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // A child that stops reading its input early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    int to_child = in_pipe[1];
    int from_out = out_pipe[0];
    int from_err = err_pipe[0];
    // POLLOUT promises only some room. A blocking write of a long script could stall here while
    // the child is itself stalled on a full output pipe.
    set_nonblocking(to_child);

    ReplayResult result;
    std::size_t written = 0;
    if (script.empty()) {
        close(to_child);
        to_child = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    char buf[65536];
    // The loop ends when both outputs have reached end of file, whether or not the whole script
    // was taken.
    while (from_out >= 0 || from_err >= 0) {
        // `hung` also makes the kill happen once. The loop then goes on, so output written before
        // the kill is still collected.
        if (std::chrono::steady_clock::now() > deadline && !result.hung) {
            kill(pid, SIGKILL);
            result.hung = true;
        }
        pollfd fds[3];
        int count = 0;
        // Closed descriptors are left out of the array, so positions shift: once standard output
        // has ended, standard error is slot 0 and the input slot 1. A slot of -1 means not polled
        // this round.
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
        // The one-second time-out wakes the loop even when the child is silent, so the deadline
        // keeps being checked.
        if (poll(fds, count, 1000) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
        }
        auto drain = [&](int slot, int &fd, std::string &sink) {
            // POLLHUP can arrive with data still in the pipe, so a hang-up leads to a read as
            // well; only a read of 0 or a real error closes the descriptor and sets it to -1.
            if (slot < 0 || !(fds[slot].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
        };
        drain(out_slot, from_out, result.trace);
        drain(err_slot, from_err, result.err);
        if (in_slot >= 0 && (fds[in_slot].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // A write may take only part of the script: if 65536 of 100000 bytes go in, the next
            // one starts at offset 65536. Closing after the last byte gives the child its end of
            // input; a child that stopped reading ends the writing through EPIPE.
            ssize_t put = write(to_child, script.data() + written, script.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if (written == script.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    // Reached when the child closed both outputs before taking the whole script; closing now lets
    // it see end of input before the wait.
    if (to_child >= 0)
        close(to_child);

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    result.signaled = WIFSIGNALED(wstatus);
    // A watchdog kill is signal 9, so it gives status 137.
    result.status = result.signaled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    // Read only after waitpid, when the child can no longer be writing it.
    result.log = read_file(dir.path() + "/test.out");
    return result;
}

} // namespace support
