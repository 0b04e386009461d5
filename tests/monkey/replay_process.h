// replay_process.h: one run of a hanoi-replay binary on a script, in a scratch directory of its
// own, with what it left behind: exit status, trace, standard error and the move log.
#pragma once

#include <optional>
#include <string>

namespace monkey {

struct ReplayResult {
    int status = -1;                // exit status; 128 + the signal number when a signal ended it
    bool signaled = false;          // a signal ended it (a crash, or the watchdog)
    bool hung = false;              // still running after the watchdog's limit, and killed
    std::string trace;              // standard output
    std::string err;                // standard error
    std::optional<std::string> log; // test.out; nullopt when the run left none
};

ReplayResult run_replay(const std::string &binary, const std::string &script);

} // namespace monkey
