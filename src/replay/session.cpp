// session.cpp: a replay run on the headless backend. The clock hook takes each snapshot as the
// clock reaches its time and ends the run at the limit; an exit check reports snapshots that the
// game ended too early for.
#include "replay/session.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bgi/framebuffer.h"
#include "bgi/trace.h"
#include "replay/png_write.h"

namespace replay {
namespace {

struct Run {
    std::vector<Snap> snaps;
    size_t next_snap = 0; // first snapshot not yet taken
    int64_t limit = 0;
    bool limit_reached = false;
    std::string *sink = nullptr;
};

// Built on first use: hanoi-replay starts its run before the program's static objects exist.
Run &the_run() {
    static Run run;
    return run;
}

void take_snaps_until(int64_t time) {
    Run &r = the_run();
    while (r.next_snap < r.snaps.size() && r.snaps[r.next_snap].time <= time) {
        const Snap &snap = r.snaps[r.next_snap++];
        if (!write_png(bgi::framebuffer(), snap.file))
            std::fprintf(stderr, "hanoi-replay: cannot write snapshot %s\n", snap.file.c_str());
    }
}

// The clock is about to reach time: the pictures due by then are taken; at the limit the run stops.
void on_clock(int64_t time) {
    Run &r = the_run();
    if (time >= r.limit) {
        take_snaps_until(r.limit);
        r.limit_reached = true;
        std::fprintf(stderr, "hanoi-replay: still running at %" PRId64 " ms\n", r.limit);
        std::exit(kStillRunning);
    }
    take_snaps_until(time);
}

void trace_line(const char *line) {
    if (std::string *sink = the_run().sink) {
        *sink += line;
        *sink += '\n';
    } else {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
}

// At exit: a snapshot whose time never came means the game ended before the script expected.
void report_unreached_snaps() {
    if (the_run().limit_reached)
        return;
    const std::vector<std::string> missed = unreached_snaps();
    if (missed.empty())
        return;
    std::fflush(nullptr);
    for (const std::string &file : missed)
        std::fprintf(stderr, "hanoi-replay: snap %s never reached: the game ended at %" PRId64 " ms\n", file.c_str(),
                     bgi::headless::clock_ms());
    std::_Exit(kSnapMissed);
}

} // namespace

void start(Script script, std::string *trace_sink) {
    static bool exit_check_registered = false;
    Run &r = the_run(); // exists before the exit check is registered, so it outlives that check
    if (!exit_check_registered) {
        std::atexit(report_unreached_snaps);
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
    const Run &r = the_run();
    std::vector<std::string> files;
    for (size_t i = r.next_snap; i < r.snaps.size(); ++i)
        files.push_back(r.snaps[i].file);
    return files;
}

} // namespace replay
