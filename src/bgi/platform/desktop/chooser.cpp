// desktop/chooser.cpp: the backend for a desktop window on Linux. It chooses one of two peer
// windows by the environment, the game's own Wayland window or the X11 window through SDL, and
// makes every platform call through the one it opened. The clock is the system's monotonic clock,
// whichever window is open.
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/platform/sdl/window.h"
#include "bgi/platform/wayland/window.h"

namespace bgi::platform {
namespace {

// The window, once open. While one opens it reports its size but offers no canvas yet: the first
// picture it shows is the game's first, drawn whole when the game first presents it.
const DesktopWindow *chosen = nullptr;

bool open_window(const DesktopWindow &window, int width, int height, std::string &reason) {
    if (!window.open(width, height, reason))
        return false;
    chosen = &window;
    return true;
}

} // namespace

// Window systems only: with no display to reach, SDL would otherwise settle for an invisible
// offscreen window. Wayland is tried only where a compositor has announced itself (or
// SDL_VIDEODRIVER asks for it), so that a missing display gives one message; where it fails, X11 is
// tried if there is an X display. SDL_VIDEODRIVER set in the environment still wins.
void open(int width, int height) {
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    if (std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr && driver == nullptr)
        report_open_failed("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start the game in a "
                           "desktop session, or set DISPLAY to an X server");
    const bool wayland_first =
        driver != nullptr ? std::strncmp(driver, "wayland", 7) == 0 : std::getenv("WAYLAND_DISPLAY") != nullptr;
    std::string reason;
    if (wayland_first) {
        if (open_window(wayland::window, width, height, reason))
            return;
        if (driver != nullptr || std::getenv("DISPLAY") == nullptr)
            report_open_failed(reason.c_str());
    }
    if (!open_window(sdl::window, width, height, reason))
        report_open_failed(reason.c_str());
}

uint64_t ticks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000U + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t tick_rate() { return 1000000000U; }

void pump() { chosen->pump(); }

void wait_event(int timeout_ms) { chosen->wait_event(timeout_ms); }

void wait_until(int64_t deadline_us) { chosen->wait_until(deadline_us); }

Canvas canvas() { return chosen != nullptr ? chosen->canvas() : Canvas{}; }

bool show(Rect r, std::string &reason) { return chosen->show(r, reason); }

void close() {
    if (chosen != nullptr)
        chosen->close();
}

void fonts_missing(bool /*none_found*/) {}

} // namespace bgi::platform
