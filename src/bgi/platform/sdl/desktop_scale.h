// sdl/desktop_scale.h: what the desktop says about the scale it wants windows drawn at.
#pragma once

#include <SDL.h>

namespace bgi::platform {

// The desktop's scale factor (at least 1): on X11 the Xft.dpi resource over 96, rounded; on Wayland
// the output's, as it scales the window's pixels; 1 where the desktop declares none.
double desktop_scale(SDL_Window *window);

} // namespace bgi::platform
