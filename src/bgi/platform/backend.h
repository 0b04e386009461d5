// backend.h: the whole contract between the layer's core and a platform backend. Exactly one
// backend is linked into a program: sdl.cpp (a desktop window), headless.cpp (a virtual clock and
// queued events, for hanoi-replay and the tests), and one per further platform.
//
// The layer is used from one thread. The core calls the backend only from the fourteen operations;
// the backend calls the core's report functions only from inside pump, idle and wait (and never
// while a drawing operation runs).
#pragma once

#include <cstdint>

namespace bgi {

class Framebuffer;
struct Rect;

// ---- Implemented by the backend, called by the core ---------------------------------------------

namespace platform {

// initgraph, once, after fb has been sized and cleared: show the window (or whatever stands for
// it) at fb's size. fb outlives every other call. May not return: when no window can be opened it
// prints one line on stderr and ends the program with status 1.
void open(const Framebuffer &fb);

// Any operation, to stamp the trace and for nothing else the game sees: milliseconds since
// program start on the backend's clock.
int64_t now_ms();

// delay, mouseup, kbhit and closegraph, when fb has changed since the last call: bring the
// display up to date with the rectangle r of fb (never empty, always inside fb).
void present(const Framebuffer &fb, Rect r);

// mouseup and kbhit, first: report every event that is pending now, then return. Never blocks.
void pump();

// mouseup and kbhit, when pump reported nothing they could answer with. The backend may give the
// processor away until the next event arrives (reporting it) or for a while; it returns without
// waiting when the game has only just been busy.
void idle();

// delay: return after ms milliseconds on the backend's clock, reporting events meanwhile.
void wait(unsigned ms);

// closegraph, and the core before it ends the program because the window was closed: the
// window goes away. Nothing but now_ms is called afterwards.
void close();

} // namespace platform

// ---- Implemented by the core, called by the backend (from pump, idle and wait) -------------------

enum class Button : unsigned char { Left, Middle, Right, Other };

// A mouse button went down (pressed) or up at (x, y) in drawing-area pixels; positions outside
// the drawing area are allowed (the core ignores them), so are buttons the game does not use.
void report_button(Button button, bool pressed, int x, int y);

// A key was pressed: ch is the character it typed, 0 for a key that types none.
void report_key(char ch);

// The window was closed by its frame (or the platform's equivalent). Does not return: the window
// goes away (platform::close) and the program ends with status 0, its move log complete.
[[noreturn]] void report_closed();

} // namespace bgi
