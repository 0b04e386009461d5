// backend.h: the contract between the layer's core and a window backend. Exactly one backend is
// linked into a program: desktop/chooser.cpp (a desktop window on Linux: the game's own Wayland
// window in a Wayland session, an X11 one through SDL elsewhere), win32/window.cpp (a
// Windows window), web/window.cpp (a page's canvas) or headless/headless.cpp (a virtual clock and
// queued events, for hanoi-replay and the tests). A backend offers primitives and decides nothing the game
// could see: where the picture sits in the window, how it is scaled, what a click means, when the
// process may sleep and how ticks become milliseconds are the core's (present/view.h, pace.h,
// present/presenter.h).
//
// The layer is used from one thread. The core calls the backend only from the fourteen operations;
// the backend calls the core's report functions only from inside pump, wait_event and wait_until
// (never while a drawing operation runs), and start_size and now_us whenever it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bgi {

struct Rect;

// ---- Implemented by the backend, called by the core ---------------------------------------------

namespace platform {

// The title of the game's window on every desktop.
constexpr char kWindowTitle[] = "Windows BGI";

// initgraph, once: show the window (or whatever stands for it) for a drawing area of width x height,
// at the size start_size gives for the screen it opens on, and report that size (report_resized)
// before returning; a backend without pixels to show (headless) reports none. When no window can be
// opened it calls report_open_failed, which does not return.
void open(int width, int height);

// Any time: the backend's monotonic clock, in ticks of tick_rate() a second since some fixed
// moment; the core turns it into time (now_us).
uint64_t ticks();
uint64_t tick_rate();

// mouseup, kbhit and delay: report every event that is pending now, then return. Never blocks.
void pump();

// mouseup and kbhit, after a poll that found nothing: give the processor away until an event is
// pending or timeout_ms have passed (0: return at once). Reports nothing; the next poll pumps. A
// virtual clock moves one millisecond at each call, whatever the timeout.
void wait_event(int timeout_ms);

// delay: give the processor away until an event is pending or now_us() has reached deadline_us,
// never ending earlier than either. Reports nothing; the core pumps and calls again until the
// deadline. While it waits, the window keeps itself on the screen.
void wait_until(int64_t deadline_us);

// The window's pixels for the core to draw into: 0x00RRGGBB, pitch pixels from one row to the next,
// width x height as the window is now. Called by the core only between report_resized and close;
// one without pixels (a window still opening) is drawn whole once it has them.
struct Canvas {
    uint32_t *pixels = nullptr;
    std::size_t pitch = 0;
    int width = 0, height = 0;
};
Canvas canvas();

// Right after the core has drawn r into the canvas: bring r of the window up to date (r is never
// empty and lies inside the canvas). False, with the reason, where that failed; the core reports
// it, and the next show tries again.
bool show(Rect r, std::string &reason);

// closegraph, and the core before it ends the program because the window was closed: the window
// goes away. Nothing but ticks is called afterwards.
void close();

// The text, once, after it has said on standard error which typefaces have no font file, when the
// first of them is drawn; none_found when no typeface has one. The Windows window
// (win32/font_alert.cpp) then tells the player in a message box and ends the program, as a window
// program has no standard error to read; every other backend returns: the texts are empty boxes.
void fonts_missing(bool none_found);

} // namespace platform

// ---- Implemented by the core, called by the backend ---------------------------------------------

enum class Button : unsigned char { Left, Middle, Right, Other };

// A mouse button went down (pressed) or up at window pixel (x, y), counted from the top-left corner
// of the canvas; positions off the picture or off the window are allowed (the core ignores them),
// so are buttons the game does not use.
void report_button(Button button, bool pressed, int x, int y);

// A key was pressed: ch is the character it typed, 0 for a key that types none. A character of
// several bytes (UTF-8) is reported byte by byte.
void report_key(char ch);

// The window's canvas is now width x height pixels (also the first time, from open): when that is a
// new size, the core draws the whole of it anew and shows it. A backend may report its size at any
// event that could have changed it.
void report_resized(int width, int height);

// The window lost what it showed (uncovered, restored): the core draws the whole canvas anew.
void report_exposed();

// The window was closed by its frame (or the platform's equivalent). Does not return: the window
// goes away (platform::close) and the program ends with status 0, its move log complete.
[[noreturn]] void report_closed();

// From open, when no window can be opened, with the platform's reason: one line on stderr, and the
// program ends with status 1.
[[noreturn]] void report_open_failed(const char *reason);

// The core's clock: microseconds since the layer started (initgraph, or the clock's first reading
// if that came sooner), from platform::ticks.
int64_t now_us();

// The start-size rule, for every windowed backend: the size of the canvas (in window pixels) for a
// drawing area of area_width x area_height on a desktop that draws at desktop_scale (1 at 96 dpi,
// 1.5 at 144 dpi, ...) in a usable screen area of usable_width x usable_height, the window's frame
// taking frame_width x frame_height of it: the area at the desktop's scale rounded to a whole
// number (at least 1), made smaller, aspect kept, where the framed window would not fit.
struct Size {
    int width = 0, height = 0;
};
Size start_size(int area_width, int area_height, double desktop_scale, int usable_width, int usable_height,
                int frame_width, int frame_height);

} // namespace bgi
