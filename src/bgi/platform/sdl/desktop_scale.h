// sdl/desktop_scale.h: what the desktop says about the scale it wants windows drawn at.
#pragma once

#include <SDL.h>

namespace bgi::platform::sdl {

// The desktop's scale factor (at least 1): the Xft.dpi resource over 96, rounded; 1 where the
// desktop declares none.
double desktop_scale(SDL_Window *window);

} // namespace bgi::platform::sdl
