// session.cpp: a replay run on the headless backend. The clock hook takes each snapshot as the
// clock reaches its time and ends the run at the limit; an exit check makes sure the whole trace
// was written and reports snapshots that the game ended too early for.
#include "replay/session.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bgi/framebuffer.h"
#include "bgi/trace.h"
#include "game/move_log.h"
#include "os/snapshot_file.h"
#include "os/system_messages.h"
#include "replay/png_write.h"

namespace replay {
namespace {

struct Run {
    std::vector<Snap> snaps;
    size_t next_snap = 0; // first snapshot not yet taken
    int64_t limit = 0;
    bool log_checked = false; // the snapshots' names were held against the open move log
    bool ended = false;       // the run has chosen its exit status; the exit check leaves it alone
    std::string *sink = nullptr;
};

Run the_run;

// Ends the program with status, after one line on stderr.
[[noreturn]] void end_run(int status, const std::string &line) {
    the_run.ended = true;
    std::fprintf(stderr, "hanoi-replay: %s\n", line.c_str());
    std::exit(status);
}

[[noreturn]] void trace_failed(int error) {
    end_run(kTraceFailed, std::string("cannot write the trace: ") + system_message(error));
}

void take_snaps_until(int64_t time) {
    Run &r = the_run;
    while (r.next_snap < r.snaps.size() && r.snaps[r.next_snap].time <= time) {
        const Snap &snap = r.snaps[r.next_snap++];
        std::string reason;
        if (!write_png(bgi::framebuffer(), snap.file, reason))
            end_run(kSnapFailed, "cannot write snapshot " + shown(snap.file) + ": " + reason);
    }
}

// The script's reader held every name against the move log, but a link the system does not show
// (a dangling one, under wine) names a file only once the game's log has made it. So the names are
// held against the log again once it is open, before the game's first step: one that names it ends
// the run as the reader refuses it (the trace then holds the calls of the game's first moment).
void check_names_against_the_log() {
    Run &r = the_run;
    r.log_checked = true;
    for (std::size_t i = r.next_snap; i < r.snaps.size(); ++i)
        if (snapshot_file::same_file(r.snaps[i].file, kMoveLogFile))
            end_run(kMalformedScript, line_prefix(r.snaps[i].line) + names_the_log(r.snaps[i].file));
}

// The clock is about to reach time: the pictures due by then are taken; at the limit the run stops.
void on_clock(int64_t time) {
    Run &r = the_run;
    if (!r.log_checked && fout.is_open())
        check_names_against_the_log();
    if (time >= r.limit) {
        take_snaps_until(r.limit);
        if (r.sink == nullptr && std::fflush(stdout) != 0)
            trace_failed(errno);
        end_run(kStillRunning, "still running at " + std::to_string(r.limit) + " ms");
    }
    take_snaps_until(time);
}

void trace_line(const char *line) {
    if (std::string *sink = the_run.sink) {
        *sink += line;
        *sink += '\n';
    } else if (std::fputs(line, stdout) == EOF || std::fputc('\n', stdout) == EOF) {
        trace_failed(errno);
    }
}

// At exit: the trace written out whole; a snapshot whose time never came means the game ended
// before the script expected.
void check_at_exit() {
    Run &r = the_run;
    if (r.ended)
        return;
    if (r.sink == nullptr && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "hanoi-replay: cannot write the trace: %s\n", system_message(errno != 0 ? errno : EIO));
        std::_Exit(kTraceFailed); // exit is under way: it may not be called again
    }
    const std::vector<std::string> missed = unreached_snaps();
    if (missed.empty())
        return;
    for (const std::string &file : missed)
        std::fprintf(stderr, "hanoi-replay: snap %s never reached: the game ended at %" PRId64 " ms\n",
                     shown(file).c_str(), bgi::headless::clock_ms());
    std::_Exit(kSnapMissed);
}

} // namespace

void start(Script script, std::string *trace_sink) {
    static bool exit_check_registered = false;
    Run &r = the_run; // constructed before the exit check is registered, so it outlives that check
    if (!exit_check_registered) {
        std::atexit(check_at_exit);
        exit_check_registered = true;
    }
    r = Run{};
    r.snaps = std::move(script.snaps);
    r.limit = script.limit;
    r.sink = trace_sink;
    bgi::set_trace_sink(trace_line);
    bgi::headless::set_clock_hook(on_clock);
    bgi::headless::start(std::move(script.events));
}

std::vector<std::string> unreached_snaps() {
    const Run &r = the_run;
    std::vector<std::string> files;
    for (size_t i = r.next_snap; i < r.snaps.size(); ++i)
        files.push_back(r.snaps[i].file);
    return files;
}

} // namespace replay
