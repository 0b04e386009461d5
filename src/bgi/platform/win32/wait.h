// win32/wait.h: the Windows window's clock and sleeps. A sleep ends at once when a message is
// pending for the thread, so that input and repaints are never held up by it.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

namespace bgi::platform::win32 {

// The performance counter, and its ticks a second.
int64_t counter();
int64_t counter_rate();

// Sleeps until a message is pending for the thread or timeout_ms have passed.
void wait_message(DWORD timeout_ms);

// Gives the processor away until a message is pending for the thread or the counter has reached
// deadline, never returning before either. It sleeps on timer (a waitable timer, or nullptr for
// none) until about 1.5 ms before the deadline and yields in turns for the rest, as a wake-up may
// come that much late. Where the timer cannot be set, the message wait's own time-out sleeps
// instead (to the system timer's period, which the caller sets to 1 ms). Returns false when
// setting timer failed.
bool wait_for_counter(HANDLE timer, int64_t deadline);

} // namespace bgi::platform::win32
