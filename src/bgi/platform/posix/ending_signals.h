// posix/ending_signals.h: the signals that end a session as closing the window does, taken the
// same way by both Linux windows (SDL's on X11 and the game's own on Wayland).
#pragma once

namespace bgi::platform::posix {

// Makes handler the action of SIGHUP (the terminal closed, the session ended), SIGTERM and SIGINT,
// each run with every signal blocked. A signal the game inherits ignored (nohup, a background job)
// stays ignored.
void take_ending_signals(void (*handler)(int));

} // namespace bgi::platform::posix
