// session.h: one run of the game under hanoi-replay: the script's events queued on the headless
// backend, its snapshots taken as the clock passes their time, its time limit, the trace, and the
// exit statuses that tell how the run ended.
#pragma once

#include <string>
#include <vector>

#include "replay/script.h"

namespace replay {

// Exit statuses besides 0 (the game ended).
constexpr int kMalformedScript = 2; // a malformed or unreadable script
constexpr int kStillRunning = 3;    // the clock reached the limit first
constexpr int kSnapMissed = 4;      // the game ended before a snap line's time
constexpr int kSnapFailed = 5;      // a snapshot could not be written
constexpr int kTraceFailed = 6;     // the trace could not be written
constexpr int kInternalFailure = 7; // the run itself failed, such as out of memory

// Starts a run of script. Trace lines go to *trace_sink when it is given, else to stdout, where
// every write is checked and, at exit, the whole trace flushed and checked.
void start(Script script, std::string *trace_sink = nullptr);

// Files of snap lines whose time the clock has not reached.
std::vector<std::string> unreached_snaps();

} // namespace replay
