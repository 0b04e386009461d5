// wait_test.cpp: the Windows window's sleeps (src/bgi/platform/win32/wait.h), under wine. A wait
// for a deadline ends at the deadline and never before it, on a working waitable timer, on one that
// cannot be set (it falls back to the message wait's time-out, and says so) and with none; a
// message ends it at once, whether it was posted by another thread during the wait or was already
// pending (seen by an earlier peek, as a repaint the game has not yet handled is). Exit status 1
// on any failure, each one named on stderr.
#include <cstdio>
#include <initializer_list>
#include <thread>

#include "bgi/platform/win32/wait.h"

namespace {

using bgi::platform::win32::counter;
using bgi::platform::win32::counter_rate;
using bgi::platform::win32::wait_for_counter;
using bgi::platform::win32::wait_message;

int failures = 0;

void expect(bool ok, const char *timer, const char *what) {
    if (ok)
        return;
    std::fprintf(stderr, "FAIL: with %s: %s\n", timer, what);
    ++failures;
}

int64_t ms_from_now(int64_t ms) { return counter() + ms * counter_rate() / 1000; }

// Takes every message off the thread's queue; whether there was one.
bool drain() {
    bool any = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        any = true;
    return any;
}

void post_to(DWORD thread) { PostThreadMessageW(thread, WM_APP, 0, 0); }

} // namespace

int main() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // gives the thread its message queue
    const DWORD self = GetCurrentThreadId();
    HANDLE high_resolution = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002, TIMER_ALL_ACCESS);
    HANDLE plain = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    HANDLE not_a_timer = CreateEventW(nullptr, TRUE, FALSE, nullptr); // SetWaitableTimer refuses it
    struct Case {
        const char *name;
        HANDLE timer;
        bool works;
    };
    const Case cases[] = {
        {"a high-resolution waitable timer", high_resolution, true},
        {"a waitable timer", plain, true},
        {"a timer that cannot be set", not_a_timer, false},
        {"no timer", nullptr, true},
    };
    expect(plain != nullptr && not_a_timer != nullptr, "the system", "cannot make a timer and an event");
    for (const Case &c : cases) {
        if (c.timer == nullptr && c.name == cases[0].name)
            continue; // a system older than Windows 10 1803 has no high-resolution timer
        // Long enough to need the timer, and short enough to be all yielding.
        for (const int64_t ms : {30, 1}) {
            const int64_t deadline = ms_from_now(ms);
            const bool worked = wait_for_counter(c.timer, deadline);
            expect(counter() >= deadline, c.name, "the wait for a deadline ended before it");
            if (ms > 1)
                expect(worked == c.works, c.name,
                       c.works ? "a working timer reported as failed" : "a failed timer not reported");
        }
        expect(wait_for_counter(c.timer, counter() - counter_rate()), c.name, "a deadline passed already");

        // The deadline is two minutes away: only the message can end the wait before it.
        const int64_t distant = ms_from_now(120000);
        std::thread poster(post_to, self);
        wait_for_counter(c.timer, distant);
        poster.join();
        expect(counter() < distant, c.name, "a message posted during the wait did not end it");
        expect(drain(), c.name, "the message that ended the wait is gone");

        post_to(self);
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        const int64_t later = ms_from_now(120000);
        wait_for_counter(c.timer, later);
        expect(counter() < later && drain(), c.name, "a message already seen by a peek did not end the wait");
    }

    // The idle wait: the same two messages, and a time-out that ends it.
    std::thread poster(post_to, self);
    wait_message(INFINITE);
    poster.join();
    expect(drain(), "the idle wait", "a message posted during it did not end it");
    post_to(self);
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    wait_message(INFINITE); // for ever, but for the message
    expect(drain(), "the idle wait", "a message already seen by a peek did not end it");
    wait_message(10);

    if (failures == 0)
        std::puts("PASS: waits end at their deadline or at a message, with every kind of timer");
    return failures == 0 ? 0 : 1;
}
