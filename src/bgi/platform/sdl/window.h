// sdl/window.h: the X11 window through SDL2, one of the two Linux desktop windows.
#pragma once

#include "bgi/platform/desktop_window.h"

namespace bgi::platform::sdl {

extern const DesktopWindow window;

} // namespace bgi::platform::sdl
