// wayland/window.h: the game's own Wayland window, one of the two Linux desktop windows
// (desktop_window.h), on libwayland-client alone: no SDL, and no GL or EGL library enters the
// process. Each call stands for the platform call of the same name (backend.h) once open has
// succeeded.
#pragma once

#include <cstdint>
#include <string>

#include "bgi/platform/desktop_window.h"

namespace bgi::platform::wayland {

// Connects to the compositor and shows the window for a drawing area of width x height, reporting
// its size; false, with the reason, where the compositor cannot be reached or lacks what the
// window needs (nothing is left open then).
bool open(int width, int height, std::string &reason);

void pump();
void wait_event(int timeout_ms);
void wait_until(int64_t deadline_us);
Canvas canvas();
// False, with the reason, where the picture could not be shown.
bool show(Rect r, std::string &reason);
void close();

// The calls above, as the desktop chooser makes them.
extern const DesktopWindow window;

} // namespace bgi::platform::wayland
