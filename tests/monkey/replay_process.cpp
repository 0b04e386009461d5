// replay_process.cpp: runs hanoi-replay with the script as its standard input and its output
// and error streams in files of a scratch directory, which is also its working directory (for
// test.out); files rather than pipes, so that neither side can block the other.
#include "replay_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace monkey {

namespace {

// A run takes well under a second of real time; one still going after this long is hung.
constexpr auto kWatchdog = std::chrono::seconds(120);

std::string make_scratch_dir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hanoi-monkey-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    return buf.data();
}

std::optional<std::string> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Waits for the child, killing it once the watchdog's time is up.
int wait_for(pid_t pid, bool &hung) {
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        int wstatus = 0;
        const pid_t got = waitpid(pid, &wstatus, WNOHANG);
        if (got == pid)
            return wstatus;
        if (got < 0 && errno != EINTR)
            throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
        if (!hung && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            hung = true;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

} // namespace

ReplayResult run_replay(const std::string &binary, const std::string &script) {
    const std::string dir = make_scratch_dir();
    const std::string in_path = dir + "/script.in", out_path = dir + "/trace.out", err_path = dir + "/stderr.out";
    std::ofstream(in_path, std::ios::binary) << script;

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        const int in = open(in_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }

    ReplayResult result;
    const int wstatus = wait_for(pid, result.hung);
    result.signaled = WIFSIGNALED(wstatus);
    result.status = result.signaled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    result.trace = read_file(out_path).value_or("");
    result.err = read_file(err_path).value_or("");
    result.log = read_file(dir + "/test.out");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}

} // namespace monkey
