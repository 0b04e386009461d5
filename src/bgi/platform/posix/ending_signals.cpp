// posix/ending_signals.cpp: ending_signals.h with sigaction.
#include "bgi/platform/posix/ending_signals.h"

#include <csignal>

namespace bgi::platform::posix {

namespace {
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT};
} // namespace

void take_ending_signals(void (*handler)(int)) {
    for (const int signal : kEndingSignals) {
        struct sigaction inherited {};
        // With a null new action this call only reads the current one, so an inherited SIG_IGN is
        // seen before anything replaces it.
        if (sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
            continue;
        struct sigaction handled {};
        handled.sa_handler = handler;
        sigfillset(&handled.sa_mask);
        // Restartable system calls the handler interrupts resume afterwards instead of failing
        // with EINTR.
        handled.sa_flags = SA_RESTART;
        sigaction(signal, &handled, nullptr);
    }
}

} // namespace bgi::platform::posix
