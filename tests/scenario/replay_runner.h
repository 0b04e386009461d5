// Runs hanoi-replay on a script in a scratch directory and hands back what it produced (exit status,
// trace, standard error, the move log), plus helpers to pick lines out of a trace; the PNG
// snapshots a script asks for are read by the tests' shared reader (support/png.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/png.h"
#include "support/process.h"

namespace scenario {

// The scratch directory a run works in; some tests make their own.
using support::TempDir;

// Everything one run of hanoi-replay left behind. The working directory lives as long as the
// result, so snapshots written by the script can still be read.
struct ReplayRun {
    std::string script;
    int status = -1;                 // exit status; 128 + signal number when killed by a signal
    bool killed_by_watchdog = false; // the run hung and was stopped
    std::vector<std::string> trace;  // standard output, one entry per line, newline removed
    std::string err;                 // standard error, as written
    std::optional<std::string> log;  // contents of test.out; nullopt when the file is missing
    TempDir dir;

    // Path of a file in the run's working directory.
    std::string file(const std::string &name) const;
    // The script, status, standard error and the end of the trace: for failure messages.
    std::string context() const;
};

// Runs hanoi-replay in a fresh directory with `script` on standard input. When `existing_log` is
// given, test.out is created with that content before the program starts.
ReplayRun run_replay(const std::string &script, const std::optional<std::string> &existing_log = std::nullopt);

// ---- trace lines -------------------------------------------------------------------------------

// The virtual time at the start of a trace line.
long time_of(const std::string &line);
// The line without its time stamp: "setcolor 14".
std::string untimed(const std::string &line);
// The operation's name: "setcolor".
std::string op_of(const std::string &line);
// The integer arguments of a line such as "3000 bar 0 0 1300 700" (empty for a text argument).
std::vector<int> int_args(const std::string &line);

// The lines whose operation is one of `ops`, in their order.
std::vector<std::string> filter_ops(const std::vector<std::string> &trace, const std::vector<std::string> &ops);
// Index of the first line at or after `from` whose untimed text is `text`; -1 when there is none.
int find_line(const std::vector<std::string> &trace, const std::string &text, int from = 0);
// Index of the last line whose untimed text is `text`; -1 when there is none.
int find_last_line(const std::vector<std::string> &trace, const std::string &text);
// How many lines have the untimed text `text`.
int count_lines(const std::vector<std::string> &trace, const std::string &text);
// The last `count` lines, without time stamps.
std::vector<std::string> last_lines(const std::vector<std::string> &trace, std::size_t count);
// Index of the mouseclicky line of a click made at `time`, or -1: the first "mouseup 1" read at
// `time` or a millisecond later (a loop that alternates its key test and its poll reads the mouse
// only every other millisecond), two lines before its mouseclicky.
int find_click(const std::vector<std::string> &trace, long time);
// Untimed lines from..to-1 (clamped to the trace).
std::vector<std::string> untimed_range(const std::vector<std::string> &trace, int from, int to);

// A string argument as the trace writes it: in double quotes, with " and \ escaped.
std::string quoted(const std::string &text);

// One disk move as the trace shows it: the peg mend on the source tower (a 50 pixel vertical line
// on a peg, drawn upwards), then the next bar, which draws the disk on the destination.
struct TraceMove {
    int source = 0;
    int destination = 0;
    int mend_index = 0; // index of the mend line in the trace
};
std::vector<TraceMove> moves_from_bars(const std::vector<std::string> &trace);

// ---- snapshots ---------------------------------------------------------------------------------

using support::count_colour;
using support::Image;
using support::read_png;
using support::rect_mismatch;
using support::Rgb;

} // namespace scenario
