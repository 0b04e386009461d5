// session.h: one run of the game under hanoi-replay: the script's events queued on the headless
// backend, its snapshots taken as the clock passes their time, its time limit, the trace, and the
// exit statuses that tell how the run ended.
#pragma once

#include <string>
#include <vector>

#include "replay/script.h"

namespace replay {

// Exit statuses besides 0 (the game ended) and 2 (a malformed script).
constexpr int kStillRunning = 3; // the clock reached the limit first
constexpr int kSnapMissed = 4;   // the game ended before a snap line's time

// Starts a run of script. Trace lines go to *trace_sink when it is given, else to stdout.
void start(Script script, std::string *trace_sink = nullptr);

// Files of snap lines whose time the clock has not reached.
std::vector<std::string> unreached_snaps();

} // namespace replay
