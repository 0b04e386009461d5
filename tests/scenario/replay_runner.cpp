// Runs hanoi-replay through support/process.h and splits its trace into lines, and the trace
// helpers of replay_runner.h.
#include "replay_runner.h"

#include "support/towers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace scenario {

namespace {

// A final newline adds no empty line, but blank lines inside the text are kept: a, newline,
// newline, b gives three entries. Empty text gives none, and a last line without a newline still
// counts.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // An unfinished last line ends at the end of the text; start then moves one past the size,
        // which stops the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// ---- ReplayRun ---------------------------------------------------------------------------------

std::string ReplayRun::file(const std::string &name) const { return dir.path() + "/" + name; }

// Text for failure messages. Newlines are added only where script or err lacks one, so the
// sections stay apart without blank lines.
std::string ReplayRun::context() const {
    std::ostringstream os;
    os << "script:\n" << script << (script.empty() || script.back() == '\n' ? "" : "\n");
    os << "exit status " << status << (killed_by_watchdog ? " (hung, killed)" : "") << "\n";
    if (!err.empty())
        os << "stderr: " << err << (err.back() == '\n' ? "" : "\n");
    const std::size_t tail = 25;
    // The comparison comes first because the sizes are unsigned: 10 - 25 would wrap to a huge
    // index. A trace of 30 lines starts at index 5.
    std::size_t from = trace.size() > tail ? trace.size() - tail : 0;
    os << "trace (" << trace.size() << " lines), last " << trace.size() - from << ":\n";
    for (std::size_t i = from; i < trace.size(); ++i)
        os << "  " << trace[i] << "\n";
    return os.str();
}

// An existing_log without a value leaves no test.out before the run, while an empty string creates
// an empty one.
ReplayRun run_replay(const std::string &script, const std::optional<std::string> &existing_log) {
    ReplayRun run;
    run.script = script;
    if (existing_log) {
        // The temporary stream closes at the end of this statement, so the log is complete before
        // the program starts.
        std::ofstream(run.file("test.out"), std::ios::binary) << *existing_log;
    }
    support::ReplayResult result = support::run_replay(HANOI_REPLAY, script, run.dir);
    run.status = result.status;
    run.killed_by_watchdog = result.hung;
    run.trace = split_lines(result.trace);
    run.err = std::move(result.err);
    run.log = std::move(result.log);
    return run;
}

// ---- trace lines -------------------------------------------------------------------------------

long time_of(const std::string &line) { return std::strtol(line.c_str(), nullptr, 10); }

// Drops all up to the first space: 9000 mouseup 1 becomes mouseup 1. A line without a space gives
// an empty string.
std::string untimed(const std::string &line) {
    std::size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// For an operation without arguments the search finds no space, and substr then takes the whole
// rest.
std::string op_of(const std::string &line) {
    std::string rest = untimed(line);
    return rest.substr(0, rest.find(' '));
}

// Reading stops at the first word that is not an integer, so later numbers are lost; callers check
// the size before they index.
std::vector<int> int_args(const std::string &line) {
    std::istringstream in(untimed(line));
    std::string op;
    in >> op;
    std::vector<int> args;
    int value;
    while (in >> value)
        args.push_back(value);
    return args;
}

std::vector<std::string> filter_ops(const std::vector<std::string> &trace, const std::vector<std::string> &ops) {
    std::vector<std::string> kept;
    for (const auto &line : trace) {
        std::string op = op_of(line);
        for (const auto &wanted : ops) {
            if (op == wanted) {
                kept.push_back(line);
                // Keeps a line from being added twice when ops names the same operation twice.
                break;
            }
        }
    }
    return kept;
}

// Compares the whole line after its time and gives the first index at or after from, or -1. A
// negative from searches from the start.
int find_line(const std::vector<std::string> &trace, const std::string &text, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
        if (untimed(trace[i]) == text)
            return i;
    return -1;
}

int find_last_line(const std::vector<std::string> &trace, const std::string &text) {
    for (int i = static_cast<int>(trace.size()) - 1; i >= 0; --i)
        if (untimed(trace[i]) == text)
            return i;
    return -1;
}

int count_lines(const std::vector<std::string> &trace, const std::string &text) {
    int count = 0;
    for (const auto &line : trace)
        count += untimed(line) == text;
    return count;
}

std::vector<std::string> last_lines(const std::vector<std::string> &trace, std::size_t count) {
    // Signed on purpose: 3 lines with a count of 5 give -2, which untimed_range raises to 0, so
    // the whole trace is returned.
    int from = static_cast<int>(trace.size()) - static_cast<int>(count);
    return untimed_range(trace, from, static_cast<int>(trace.size()));
}

// Accepts a release at the given time or 1 ms later and returns the index two lines below it: a
// match at 12 gives 14. The loop bound makes sure that this line exists; without a match the
// result is -1.
int find_click(const std::vector<std::string> &trace, long time) {
    for (int i = 0; i + 2 < static_cast<int>(trace.size()); ++i)
        if (untimed(trace[i]) == "mouseup 1" && time_of(trace[i]) >= time && time_of(trace[i]) <= time + 1)
            return i + 2;
    return -1;
}

// The range includes from and excludes to. Both are brought within the trace, and a range that is
// then empty or reversed gives no lines.
std::vector<std::string> untimed_range(const std::vector<std::string> &trace, int from, int to) {
    std::vector<std::string> lines;
    int end = std::min(to, static_cast<int>(trace.size()));
    for (int i = std::max(from, 0); i < end; ++i)
        lines.push_back(untimed(trace[i]));
    return lines;
}

std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (char ch : text) {
        // Only quotes and backslashes get a backslash in front; other characters, control
        // characters included, pass unchanged.
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::vector<TraceMove> moves_from_bars(const std::vector<std::string> &trace) {
    std::vector<TraceMove> moves;
    for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
        if (op_of(trace[i]) != "line")
            continue;
        std::vector<int> a = int_args(trace[i]);
        // A move starts at a vertical line exactly 50 long, drawn from the larger y to the
        // smaller, as from 300 to 250, at the x of a peg. The size test must come first, since it
        // guards the indexing after it.
        if (a.size() != 4 || a[0] != a[2] || a[1] - a[3] != 50 || support::tower_of_peg(a[0]) == 0)
            continue;
        TraceMove move;
        move.source = support::tower_of_peg(a[0]);
        move.mend_index = i;
        // Only the first bar after the line decides the destination. If there is none, or it lacks
        // four numbers, the move is still recorded with the destination it was created with.
        for (int k = i + 1; k < static_cast<int>(trace.size()); ++k) {
            if (op_of(trace[k]) != "bar")
                continue;
            std::vector<int> bar = int_args(trace[k]);
            // The middle of the bar is the x of its peg: edges at 100 and 200 give 150.
            if (bar.size() == 4)
                move.destination = support::tower_of_peg((bar[0] + bar[2]) / 2);
            break;
        }
        moves.push_back(move);
    }
    return moves;
}

} // namespace scenario
