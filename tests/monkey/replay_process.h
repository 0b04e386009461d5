// replay_process.h: one run of a hanoi-replay binary on a script, in a scratch directory of its
// own that is gone afterwards, with what it left behind: exit status, trace, standard error and
// the move log.
#pragma once

#include <string>

#include "support/replay_process.h"

namespace monkey {

using support::ReplayResult;

inline ReplayResult run_replay(const std::string &binary, const std::string &script) {
    const support::TempDir dir;
    return support::run_replay(binary, script, dir);
}

} // namespace monkey
