// wait_probe [sleep] PID: whether the main thread of process PID sleeps in a poll with a time-out,
// as the game does while it waits for input (a poll without one waits for a reply of its display
// server); with "sleep", whether it sleeps in nanosleep or clock_nanosleep. The system call
// numbers are this build's own, so it serves on any Linux architecture.
//
// Exit status: 0 asleep in such a call, 1 not (running, or in another call), 2 the process has
// ended (or is a zombie), 3 its system call cannot be read (no right to trace it).
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string task_file(const std::string &pid, const char *name) { return "/proc/" + pid + "/task/" + pid + "/" + name; }

} // namespace

int main(int argc, char **argv) {
    const bool sleep = argc == 3 && std::string(argv[1]) == "sleep";
    if (argc != 2 && !sleep) {
        std::fputs("usage: wait_probe [sleep] PID\n", stderr);
        return 64;
    }
    const std::string pid = argv[argc - 1];
    std::ifstream status(task_file(pid, "status"));
    std::string line, state;
    while (std::getline(status, line))
        if (line.rfind("State:", 0) == 0) {
            std::istringstream(line.substr(6)) >> state;
            break;
        }
    if (state.empty() || state == "Z")
        return 2;
    std::ifstream syscall_file(task_file(pid, "syscall"));
    std::string number_text, fds, count, third;
    if (!(syscall_file >> number_text))
        return 3;
    if (!(syscall_file >> fds >> count >> third))
        return 1; // "running", or a single "-1" outside any call
    const long number = std::strtol(number_text.c_str(), nullptr, 10);
    if (sleep) {
#ifdef SYS_nanosleep
        if (number == SYS_nanosleep)
            return 0;
#endif
        return number == SYS_clock_nanosleep ? 0 : 1;
    }
    const unsigned long long argument = std::strtoull(third.c_str(), nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll) // poll(fds, n, ms): -1 waits for ever
        return (argument & 0xffffffffULL) != 0xffffffffULL ? 0 : 1;
#endif
    if (number == SYS_ppoll) // ppoll(fds, n, timespec): none waits for ever
        return argument != 0 ? 0 : 1;
    return 1;
}
