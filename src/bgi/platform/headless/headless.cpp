// headless.cpp: the backend without a window. A virtual clock that only delay and empty polls
// move, and queued raw events reported to the core in time order as the clock reaches them.
#include "bgi/platform/headless/headless.h"

#include <utility>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"

namespace bgi::headless {
namespace {

using Kind = Event::Kind;

struct Session {
    std::vector<Event> events;
    size_t next = 0; // first event not yet reported
    int64_t clock = 0;
    bool open = false;
    ClockHook hook = nullptr;
    int canvas_width = 0, canvas_height = 0;
    std::vector<uint32_t> canvas;
    std::vector<Rect> shown;
};

Session the_session;

void advance_to(int64_t time) {
    Session &s = the_session;
    if (s.hook != nullptr)
        s.hook(time);
    s.clock = time;
}

// Reports every event due at or before time, advancing the clock through them in order. Until the
// window is open, events wait.
void report_until(int64_t time) {
    Session &s = the_session;
    while (s.open && s.next < s.events.size() && s.events[s.next].time <= time) {
        const Event &event = s.events[s.next++];
        if (event.time > s.clock)
            advance_to(event.time);
        switch (event.kind) {
        case Kind::Button:
            report_button(event.button, event.pressed, event.x, event.y);
            break;
        case Kind::Key:
            report_key(event.ch);
            break;
        case Kind::Close:
            report_closed();
        }
    }
}

} // namespace

void start(std::vector<Event> events) {
    Session &s = the_session;
    const ClockHook hook = s.hook;
    s = Session{};
    s.events = std::move(events);
    s.hook = hook;
}

int64_t clock_ms() { return the_session.clock; }

void set_clock_hook(ClockHook hook) { the_session.hook = hook; }

void set_canvas(int width, int height) {
    Session &s = the_session;
    s.canvas_width = width;
    s.canvas_height = height;
    s.canvas.assign(static_cast<size_t>(width) * height, 0);
    s.shown.clear();
    report_resized(width, height);
}

const std::vector<uint32_t> &canvas_pixels() { return the_session.canvas; }

const std::vector<Rect> &shown_rects() { return the_session.shown; }

} // namespace bgi::headless

namespace bgi::platform {

using headless::Session;
using headless::the_session;

void open(int /*width*/, int /*height*/) {
    auto &s = the_session;
    s.open = true;
    if (s.hook != nullptr)
        s.hook(s.clock);
}

// The virtual clock counts milliseconds.
uint64_t ticks() { return static_cast<uint64_t>(the_session.clock); }

uint64_t tick_rate() { return 1000; }

void pump() { headless::report_until(the_session.clock); }

// Every empty poll lasts one millisecond; nothing outside the script can arrive meanwhile.
void wait_event(int /*timeout_ms*/) { headless::advance_to(the_session.clock + 1); }

// To the next scripted event, or to the deadline when none comes first.
void wait_until(int64_t deadline_us) {
    Session &s = the_session;
    const int64_t deadline = (deadline_us + 999) / 1000;
    if (s.open && s.next < s.events.size() && s.events[s.next].time <= deadline) {
        if (s.events[s.next].time > s.clock)
            headless::advance_to(s.events[s.next].time);
        return;
    }
    if (deadline > s.clock)
        headless::advance_to(deadline);
}

Canvas canvas() {
    Session &s = the_session;
    return Canvas{s.canvas.data(), static_cast<std::size_t>(s.canvas_width), s.canvas_width, s.canvas_height};
}

bool show(Rect r, std::string & /*reason*/) {
    the_session.shown.push_back(r);
    return true;
}

void close() {}

void fonts_missing(bool /*none_found*/) {}

} // namespace bgi::platform
