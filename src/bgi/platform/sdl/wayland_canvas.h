// sdl/wayland_canvas.h: the window's pixels on Wayland, where SDL shows a window's pixels only
// through an OpenGL renderer. The canvas lives in two shared-memory buffers that take turns on the
// window's own Wayland surface, at its size in device pixels, so that the compositor shows them
// as they are, unscaled.
#pragma once

#include <SDL.h>

#include "bgi/platform/backend.h"

namespace bgi::platform::wayland {

// Takes over presenting for a shown Wayland window; false (with SDL's error set) when the window
// is no Wayland window or the compositor offers no shared memory.
bool attach(SDL_Window *window);

// The buffer to draw into next, width x height device pixels (the window's size in pixels now),
// holding the picture last shown. Empty when the compositor connection has failed.
Canvas canvas(int width, int height);

// Puts the buffer last handed out on the surface, r of it changed. False (with SDL's error set)
// when the compositor connection has failed.
bool show(Rect r);

// Before the game sleeps: brings the buffer to be drawn into next up to date, if it is free.
void prepare();

// Frees the buffers, once the window is off the screen.
void detach();

} // namespace bgi::platform::wayland
