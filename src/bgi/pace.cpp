// pace.cpp: the idle rule, the delay loop and the clock, written once over the backend's
// primitives (platform/backend.h).
#include "bgi/pace.h"

#include "bgi/platform/backend.h"

namespace bgi {
namespace {

// Empty polls that return at once after the game was last busy. A screen makes only a few polls
// in a row between two steps, which must never sleep; a waiting loop passes this many in a few
// microseconds, whatever the machine's load, and then sleeps.
constexpr int kSpinPolls = 64;
// How long one idle sleep may last; any event ends it at once, and nothing else needs the game to
// poll again sooner.
constexpr int kIdleWaitMs = 1000;

int empty_polls = 0; // since the game was last busy

// The backend's ticks when the clock started: read on first use, never during static
// initialisation, when a backend's own state may not be constructed yet.
uint64_t start_ticks() {
    static const uint64_t start = platform::ticks();
    return start;
}

} // namespace

// Whole seconds and the rest apart, so that the product cannot overflow however long the game runs.
int64_t now_us() {
    const uint64_t start = start_ticks();
    const uint64_t ticks = platform::ticks() - start, rate = platform::tick_rate();
    return static_cast<int64_t>(ticks / rate * 1000000 + ticks % rate * 1000000 / rate);
}

namespace pace {

void start() { start_ticks(); }

void busy() { empty_polls = 0; }

void empty_poll() {
    if (empty_polls < kSpinPolls) {
        ++empty_polls;
        platform::wait_event(0);
        return;
    }
    platform::wait_event(kIdleWaitMs);
}

void delay(unsigned ms) {
    const int64_t deadline = now_us() + static_cast<int64_t>(ms) * 1000;
    do {
        platform::wait_until(deadline);
        platform::pump();
    } while (now_us() < deadline);
    busy();
}

} // namespace pace
} // namespace bgi
