// web/window.cpp: the backend for a web page. The game's blocking loop runs under ASYNCIFY: a delay and an
// idle poll sleep on the browser's timers, which hands the page its event loop (painting, input)
// while the game waits. The page's side (canvas, DOM events, the sleep itself) is web_library.js.
#include <emscripten.h>

#include <cstdint>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/platform/typeface.h"

extern "C" {
// web_library.js.
void hanoi_web_open(int width, int height);
void hanoi_web_present(const uint32_t *pixels, int stride, int x, int y, int width, int height);
// Takes the oldest queued DOM event into event[0..4] (kind, button, pressed, x, y; for a key
// event[1] is the character); 0 when none is queued.
int hanoi_web_next_event(int32_t *event);
// Sleeps for ms milliseconds; with wake_on_input an input event ends the sleep at once.
void hanoi_web_sleep(double ms, int wake_on_input);
// Tells the page what the game now waits for: a delay of delay_ms, or (-1) the player.
void hanoi_web_waiting(int delay_ms);
void hanoi_web_close();
}

namespace bgi::platform {
namespace {

// Empty polls keep spinning for this long, and at least this many times, after the last sign of
// activity: the few polls a screen makes between two steps never sleep, even on a loaded machine,
// and a sleeping game is always one that waits for the player.
constexpr double kSpinMs = 2;
constexpr int kSpinPolls = 64;
// How long one idle poll may sleep; any input event ends it at once.
constexpr double kIdleWaitMs = 1000;

enum EventKind : int32_t { kButton = 0, kKey = 1 };

const double program_start = emscripten_get_now();
double last_busy = 0; // emscripten_get_now() at the last wait, presentation or input event
int empty_polls = 0;  // idle calls since then

void mark_busy() {
    last_busy = emscripten_get_now();
    empty_polls = 0;
}

Button button_of(int32_t dom_button) {
    switch (dom_button) {
    case 0:
        return Button::Left;
    case 1:
        return Button::Middle;
    case 2:
        return Button::Right;
    default:
        return Button::Other;
    }
}

// Hands every queued DOM event to the core, in the order the page received them.
void report_queued() {
    int32_t event[5];
    bool any = false;
    while (hanoi_web_next_event(event) != 0) {
        if (event[0] == kButton)
            report_button(button_of(event[1]), event[2] != 0, event[3], event[4]);
        else if (event[0] == kKey)
            report_key(static_cast<char>(event[1]));
        any = true;
    }
    if (any)
        mark_busy();
}

} // namespace

void open(const Framebuffer &fb) {
    hanoi_web_open(fb.width(), fb.height());
    mark_busy();
}

int64_t now_ms() { return static_cast<int64_t>(emscripten_get_now() - program_start); }

void present(const Framebuffer &fb, Rect r) {
    hanoi_web_present(fb.row(0), fb.width(), r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    mark_busy();
}

void pump() { report_queued(); }

// A poll found nothing. Right after a wait, a presentation or an input event the game is between
// two steps and polls again at once; only once polls have come back empty for a while does the
// page get the processor, until the next input event or for at most kIdleWaitMs.
void idle() {
    if (++empty_polls < kSpinPolls || emscripten_get_now() - last_busy < kSpinMs)
        return;
    hanoi_web_waiting(-1);
    hanoi_web_sleep(kIdleWaitMs, 1);
    report_queued();
}

// Timers may fire late, never early; a sleep that ends before its time (the page was asleep) is
// continued. Events that arrive meanwhile are queued, and reported at the end.
void wait(unsigned ms) {
    hanoi_web_waiting(static_cast<int>(ms));
    const double end = emscripten_get_now() + ms;
    for (double now = emscripten_get_now(); now < end; now = emscripten_get_now())
        hanoi_web_sleep(end - now, 0);
    report_queued();
    mark_busy();
}

void close() { hanoi_web_close(); }

// The page's memory file system holds the fonts, preloaded with the page (cmake/web.cmake).
std::vector<std::string> font_directories() { return {"/fonts"}; }

} // namespace bgi::platform
