// win32/wait.cpp: the sleeps of the Windows window, in MsgWaitForMultipleObjectsEx so that a
// pending message (one already seen by an earlier peek too) ends them.
#include "bgi/platform/win32/wait.h"

#include <algorithm>

namespace bgi::platform::win32 {
namespace {

// The last part of a wait for a deadline, which is not slept.
constexpr int64_t kFinishMicros = 1500;
// The longest time-out of one message wait, short of INFINITE.
constexpr int64_t kLongestMs = 0x7FFFFFFF;

// WAIT_OBJECT_0 + count means a message is pending.
DWORD wait_messages(DWORD count, const HANDLE *handles, DWORD timeout_ms) {
    return MsgWaitForMultipleObjectsEx(count, handles, timeout_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace

int64_t counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t counter_rate() {
    static const int64_t rate = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return rate;
}

void wait_message(DWORD timeout_ms) { wait_messages(0, nullptr, timeout_ms); }

bool wait_for_counter(HANDLE timer, int64_t deadline) {
    const int64_t rate = counter_rate(), finish = kFinishMicros * rate / 1000000;
    bool timer_works = timer != nullptr;
    for (int64_t now = counter(); now < deadline; now = counter()) {
        const int64_t sleep = deadline - finish - now;
        if (sleep > 0 && timer_works) {
            // In units of 100 ns, negative for a time relative to now.
            LARGE_INTEGER due;
            due.QuadPart = -(sleep / rate * 10000000 + sleep % rate * 10000000 / rate);
            timer_works = SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0;
            if (timer_works) {
                const DWORD woken = wait_messages(1, &timer, INFINITE);
                if (woken == WAIT_OBJECT_0 + 1)
                    return true;
                // A timer that cannot be waited for is given up too, rather than spun on.
                timer_works = woken == WAIT_OBJECT_0;
                continue;
            }
        }
        DWORD woken = WAIT_TIMEOUT;
        if (sleep >= rate / 1000) {
            woken = wait_messages(0, nullptr, static_cast<DWORD>(std::min<int64_t>(sleep * 1000 / rate, kLongestMs)));
        } else {
            woken = wait_messages(0, nullptr, 0);
            if (woken == WAIT_TIMEOUT)
                SwitchToThread();
        }
        if (woken == WAIT_OBJECT_0)
            break;
    }
    return timer_works || timer == nullptr;
}

} // namespace bgi::platform::win32
