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

// Built on first use: hanoi-replay starts its session before the program's static objects exist.
Session &the_session() {
    static Session session;
    return session;
}

void take_snaps_until(long time) {
    Session &s = the_session();
    while (s.next_snap < s.snaps.size() && s.snaps[s.next_snap]->time <= time) {
        const Event &snap = *s.snaps[s.next_snap++];
        if (s.fb == nullptr || !write_png(*s.fb, snap.file))
            std::fprintf(stderr, "hanoi-replay: cannot write snapshot %s\n", snap.file.c_str());
    }
}

// Moves the clock forward; the run stops once it reaches the script's limit.
void advance_to(long time) {
    Session &s = the_session();
    if (time >= s.script.limit) {
        take_snaps_until(s.script.limit);
        s.limit_reached = true;
        std::fprintf(stderr, "hanoi-replay: still running at %ld ms\n", s.script.limit);
        std::exit(3);
    }
    s.clock = time;
    take_snaps_until(time);
}

// Hands over every input event due at or before time, advancing the clock through them in order.
// Until the window is open, events wait.
void deliver_until(long time) {
    Session &s = the_session();
    const std::vector<Event> &events = s.script.events;
    while (s.input != nullptr && s.next_input < events.size() && events[s.next_input].time <= time) {
        const Event &event = events[s.next_input++];
        if (event.kind == Kind::Snap)
            continue;
        if (event.time > s.clock)
            advance_to(event.time);
        switch (event.kind) {
        case Kind::Press:
            s.input->press(event.x, event.y);
            break;
        case Kind::Release:
            s.input->release(event.x, event.y);
            break;
        case Kind::Key:
            s.input->type(event.ch);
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
    if (the_session().limit_reached)
        return;
    std::vector<std::string> missed = unreached_snaps();
    if (missed.empty())
        return;
    std::fflush(nullptr);
    for (const std::string &file : missed)
        std::fprintf(stderr, "hanoi-replay: snap %s never reached: the game ended at %ld ms\n", file.c_str(),
                     the_session().clock);
    _exit(4);
}

} // namespace

void start(Script script, std::string *trace_sink) {
    static bool exit_check_registered = false;
    Session &s = the_session(); // exists before the exit check is registered, so it outlives that check
    if (!exit_check_registered) {
        std::atexit(report_unreached_snaps);
        exit_check_registered = true;
    }
    s = Session{};
    s.script = std::move(script);
    s.sink = trace_sink;
    for (const Event &event : s.script.events)
        if (event.kind == Kind::Snap)
            s.snaps.push_back(&event);
}

long clock_ms() { return the_session().clock; }

const Framebuffer &framebuffer() {
    static const Framebuffer no_picture;
    return the_session().fb ? *the_session().fb : no_picture;
}

std::vector<std::string> unreached_snaps() {
    const Session &s = the_session();
    std::vector<std::string> files;
    for (size_t i = s.next_snap; i < s.snaps.size(); ++i)
        files.push_back(s.snaps[i]->file);
    return files;
}

} // namespace bgi::headless

namespace bgi::backend {

using headless::the_session;

void open(Framebuffer &fb, Input &in) {
    the_session().fb = &fb;
    the_session().input = &in;
    headless::take_snaps_until(the_session().clock);
}

long now_ms() { return the_session().clock; }

void present() {
    if (Framebuffer *fb = the_session().fb)
        fb->clean();
}

void pump() { headless::deliver_until(the_session().clock); }

void idle() { headless::advance_to(the_session().clock + 1); }

void wait(unsigned ms) {
    const long end = the_session().clock + static_cast<long>(ms);
    headless::deliver_until(end);
    headless::advance_to(end);
}

void close() {}

void trace(const char *line) {
    if (std::string *sink = the_session().sink) {
        *sink += line;
        *sink += '\n';
    } else {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
}

} // namespace bgi::backend
