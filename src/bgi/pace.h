// pace.h: when the layer gives the processor away. One rule for every backend: an empty poll
// returns at once while the game has only just been busy (it is between two steps, and polls
// again right away), and after that sleeps until an event or for a second; a delay sleeps until
// its deadline, waking for events as they come.
#pragma once

namespace bgi::pace {

// initgraph: the clock (now_us) starts, unless an earlier reading started it.
void start();

// The game has drawn, waited or received input: the next empty polls must not sleep.
void busy();

// mouseup and kbhit, when the poll found nothing to report.
void empty_poll();

// delay: returns after ms milliseconds of the backend's clock, reporting events meanwhile.
void delay(unsigned ms);

} // namespace bgi::pace
