// backend_headless.cpp: the backend without a window. A virtual clock that only delay and empty
// polls move, scripted input handed over in time order, snapshots taken as the clock passes
// their time, and the call trace on stdout (or into a string, for tests).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

#include "bgi/backend.h"
#include "bgi/framebuffer.h"
#include "bgi/headless.h"
#include "bgi/input.h"

namespace bgi::headless {
namespace {

using Kind = Event::Kind;

struct Session {
    Script script;
    size_t next_input = 0; // first input event not yet handed over
    size_t next_snap = 0;  // first snapshot not yet taken
    std::vector<const Event *> snaps;
    long clock = 0;
    bool limit_reached = false;
    std::string *sink = nullptr;
    Framebuffer *fb = nullptr;
    Input *input = nullptr;
};

Session session;
const Framebuffer no_picture;

void take_snaps_until(long time) {
    while (session.next_snap < session.snaps.size() && session.snaps[session.next_snap]->time <= time) {
        const Event &snap = *session.snaps[session.next_snap++];
        if (session.fb == nullptr || !write_png(*session.fb, snap.file))
            std::fprintf(stderr, "hanoi-replay: cannot write snapshot %s\n", snap.file.c_str());
    }
}

// Moves the clock forward; the run stops once it reaches the script's limit.
void advance_to(long time) {
    if (time >= session.script.limit) {
        take_snaps_until(session.script.limit);
        session.limit_reached = true;
        std::fprintf(stderr, "hanoi-replay: still running at %ld ms\n", session.script.limit);
        std::exit(3);
    }
    session.clock = time;
    take_snaps_until(time);
}

// Hands over every input event due at or before time, advancing the clock through them in order.
void deliver_until(long time) {
    const std::vector<Event> &events = session.script.events;
    while (session.next_input < events.size() && events[session.next_input].time <= time) {
        const Event &event = events[session.next_input++];
        if (event.kind == Kind::Snap)
            continue;
        if (event.time > session.clock)
            advance_to(event.time);
        switch (event.kind) {
        case Kind::Press:
            session.input->press(event.x, event.y);
            break;
        case Kind::Release:
            session.input->release(event.x, event.y);
            break;
        case Kind::Key:
            session.input->type(event.ch);
            break;
        case Kind::Close:
            std::exit(0); // as the window's close button: the game ends, its log kept
        case Kind::Snap:
            break;
        }
    }
}

// At exit: a snapshot whose time never came means the game ended before the script expected.
void report_unreached_snaps() {
    if (session.limit_reached)
        return;
    std::vector<std::string> missed = unreached_snaps();
    if (missed.empty())
        return;
    std::fflush(nullptr);
    for (const std::string &file : missed)
        std::fprintf(stderr, "hanoi-replay: snap %s never reached: the game ended at %ld ms\n", file.c_str(),
                     session.clock);
    _exit(4);
}

} // namespace

void start(Script script, std::string *trace_sink) {
    static bool exit_check_registered = false;
    if (!exit_check_registered) {
        std::atexit(report_unreached_snaps);
        exit_check_registered = true;
    }
    session = Session{};
    session.script = std::move(script);
    session.sink = trace_sink;
    for (const Event &event : session.script.events)
        if (event.kind == Kind::Snap)
            session.snaps.push_back(&event);
}

long clock_ms() { return session.clock; }

const Framebuffer &framebuffer() { return session.fb ? *session.fb : no_picture; }

std::vector<std::string> unreached_snaps() {
    std::vector<std::string> files;
    for (size_t i = session.next_snap; i < session.snaps.size(); ++i)
        files.push_back(session.snaps[i]->file);
    return files;
}

} // namespace bgi::headless

namespace bgi::backend {

using headless::session;

void open(Framebuffer &fb, Input &in) {
    session.fb = &fb;
    session.input = &in;
    headless::take_snaps_until(session.clock);
}

long now_ms() { return session.clock; }

void present() { session.fb->clean(); }

void pump() { headless::deliver_until(session.clock); }

void idle() { headless::advance_to(session.clock + 1); }

void wait(unsigned ms) {
    const long end = session.clock + static_cast<long>(ms);
    headless::deliver_until(end);
    headless::advance_to(end);
}

void close() {}

void trace(const char *line) {
    if (session.sink != nullptr) {
        *session.sink += line;
        *session.sink += '\n';
    } else {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
}

} // namespace bgi::backend
