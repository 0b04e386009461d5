// wait_probe [sleep] NUMBER [ARGUMENT...]: whether a thread sleeps in a poll with a time-out, as the
// game does while it waits for input (a poll without one waits for a reply of its display server);
// with "sleep", whether it sleeps in nanosleep or clock_nanosleep. The arguments are the fields of
// the thread's /proc/PID/task/TID/syscall (the call's number, its arguments in hex, ...), which the
// caller reads (tests/support/wait_probe.sh): the right to read them may be only the game's
// parent's. The system call numbers are this build's own, so it serves on any Linux architecture.
//
// Exit status: 0 asleep in such a call, 1 not (running, or in another call).
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    const bool sleep = argc > 1 && std::string(argv[1]) == "sleep";
    const int first = sleep ? 2 : 1;
    if (argc <= first) {
        std::fputs("usage: wait_probe [sleep] NUMBER [ARGUMENT...]\n", stderr);
        return 64;
    }
    if (argc < first + 4)
        return 1; // "running", or a single "-1" outside any call
    const long number = std::strtol(argv[first], nullptr, 10);
    if (sleep) {
#ifdef SYS_nanosleep
        if (number == SYS_nanosleep)
            return 0;
#endif
        return number == SYS_clock_nanosleep ? 0 : 1;
    }
    const unsigned long long argument = std::strtoull(argv[first + 3], nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll) // poll(fds, n, ms): -1 waits for ever
        return (argument & 0xffffffffULL) != 0xffffffffULL ? 0 : 1;
#endif
    if (number == SYS_ppoll) // ppoll(fds, n, timespec): none waits for ever
        return argument != 0 ? 0 : 1;
    return 1;
}
