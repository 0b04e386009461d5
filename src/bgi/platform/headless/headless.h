// headless.h: the headless backend's own interface, for hanoi-replay and the tests, besides the
// window contract of backend.h that it implements. A session runs on a virtual clock (0 at start,
// moved only by delay and by polls that find nothing) and reports queued raw events to the core as
// the clock reaches their time. Called from one thread, before initgraph and between operations.
#pragma once

#include <cstdint>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"

namespace bgi::headless {

struct Event {
    enum class Kind : unsigned char { Button, Key, Close };
    int64_t time = 0;
    int32_t x = 0, y = 0; // Button
    Kind kind = Kind::Button;
    Button button = Button::Left; // Button
    bool pressed = false;         // Button
    char ch = 0;                  // Key: the character typed, 0 for a key that types none
};

// Starts a session: clock 0, events (in time order; equal times keep their order) pending.
void start(std::vector<Event> events);

int64_t clock_ms();

// Called with the new time whenever the clock is about to move forward, and with the clock as it
// stands when the window opens, from inside initgraph, delay, mouseup and kbhit: the replay tool
// takes its snapshots and enforces its time limit here. The hook may end the program with
// std::exit and the status of its choice (the picture it sees is the one drawn so far); nothing of
// the game or the core runs after that but the exit handlers.
using ClockHook = void (*)(int64_t time);
void set_clock_hook(ClockHook hook);

// Gives the open session a canvas of width x height window pixels, as a window has: the core draws
// the picture into it at once (before the first picture is shown, with it) and from then on, and
// maps reported positions through its view.
// For the tests of the presentation; a session starts without one.
void set_canvas(int width, int height);
// The canvas's pixels (0x00RRGGBB, row by row), and every rectangle shown since set_canvas.
const std::vector<uint32_t> &canvas_pixels();
const std::vector<Rect> &shown_rects();

} // namespace bgi::headless
