// backend.h: the platform contract of the graphics layer. graphics.cpp is the only caller.
// Two implementations, chosen at link time: backend_sdl.cpp (a real window on the system clock)
// and backend_headless.cpp (virtual clock, scripted input, snapshots, trace on stdout).
#pragma once

namespace bgi {
class Framebuffer;
class Input;
} // namespace bgi

namespace bgi::backend {

// initgraph: show fb (already sized and black) and feed events into in from now on. If the
// display cannot be opened, print one line on stderr and exit with status 1.
void open(Framebuffer &fb, Input &in);

// Milliseconds since program start on the backend's clock; stamps the trace.
long now_ms();

// Bring the display up to date with fb's changed rectangle. Called only when it is not empty,
// at delay, mouseup, kbhit and closegraph; the backend cleans it.
void present();

// mouseup and kbhit, before they look at the input state: hand every pending event to it.
void pump();

// mouseup and kbhit found nothing to report. The window may give the processor away for a moment
// (waking on any event); the headless clock advances by 1 ms.
void idle();

// delay: return after ms, handling events (repaint, clicks, keys) meanwhile.
void wait(unsigned ms);

// closegraph: the display goes away.
void close();

// One line of the call trace (time stamp included). The window backend ignores it.
void trace(const char *line);

} // namespace bgi::backend
