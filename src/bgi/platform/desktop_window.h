// desktop_window.h: the contract of a Linux desktop window, the same for its two peers: the game's
// own Wayland window (wayland/window.h) and the X11 window through SDL (sdl/window.h). The desktop
// chooser (desktop/chooser.cpp) opens one and makes each platform call (backend.h) through it;
// neither window knows of the other.
#pragma once

#include <cstdint>
#include <string>

#include "bgi/platform/backend.h"

namespace bgi::platform {

struct DesktopWindow {
    // Shows the window for a drawing area of width x height and reports its size; false, with the
    // reason, where it cannot (nothing is left open then).
    bool (*open)(int width, int height, std::string &reason);
    // As the platform calls of the same names, once open has succeeded.
    void (*pump)();
    void (*wait_event)(int timeout_ms);
    void (*wait_until)(int64_t deadline_us);
    Canvas (*canvas)();
    bool (*show)(Rect r, std::string &reason);
    void (*close)();
};

} // namespace bgi::platform
