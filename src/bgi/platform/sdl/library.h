// sdl/library.h: SDL2, loaded (dlopen) only when the X11 window opens, so that a game on Wayland
// maps neither SDL nor the libraries it pulls in. Within this namespace each SDL function the
// window calls is a pointer of the same name, which hides SDL's own declaration: the window's code
// reads as plain SDL.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace bgi::platform::sdl {

#define HANOI_SDL_FUNCTIONS(F)                                                                                         \
    F(SDL_ConvertPixels)                                                                                               \
    F(SDL_CreateRGBSurfaceWithFormatFrom)                                                                              \
    F(SDL_CreateThread)                                                                                                \
    F(SDL_CreateWindow)                                                                                                \
    F(SDL_DestroyWindow)                                                                                               \
    F(SDL_DetachThread)                                                                                                \
    F(SDL_EventState)                                                                                                  \
    F(SDL_FreeSurface)                                                                                                 \
    F(SDL_GetDisplayUsableBounds)                                                                                      \
    F(SDL_GetError)                                                                                                    \
    F(SDL_GetWindowBordersSize)                                                                                        \
    F(SDL_GetWindowDisplayIndex)                                                                                       \
    F(SDL_GetWindowFlags)                                                                                              \
    F(SDL_GetWindowSize)                                                                                               \
    F(SDL_GetWindowSizeInPixels)                                                                                       \
    F(SDL_GetWindowSurface)                                                                                            \
    F(SDL_GetWindowWMInfo)                                                                                             \
    F(SDL_HideWindow)                                                                                                  \
    F(SDL_Init)                                                                                                        \
    F(SDL_LockSurface)                                                                                                 \
    F(SDL_PollEvent)                                                                                                   \
    F(SDL_PushEvent)                                                                                                   \
    F(SDL_SetError)                                                                                                    \
    F(SDL_SetHint)                                                                                                     \
    F(SDL_SetWindowFullscreen)                                                                                         \
    F(SDL_SetWindowIcon)                                                                                               \
    F(SDL_SetWindowMinimumSize)                                                                                        \
    F(SDL_SetWindowSize)                                                                                               \
    F(SDL_ShowWindow)                                                                                                  \
    F(SDL_StartTextInput)                                                                                              \
    F(SDL_UnlockSurface)                                                                                               \
    F(SDL_UpdateWindowSurface)                                                                                         \
    F(SDL_UpdateWindowSurfaceRects)                                                                                    \
    F(SDL_WaitEventTimeout)

// The pointer takes its type from SDL's header, so a call through it is checked like a direct one:
// SDL_GetError becomes a const char *(*)(). The leading :: matters most where library.cpp repeats
// this type in its definitions: there a plain name would find the pointer declared here, and its
// address would be a pointer to a pointer.
#define HANOI_SDL_DECLARE(name) extern decltype(&::name) name; // NOLINT(bugprone-macro-parentheses)
// These are declarations only; library.cpp holds the one definition of each, null at first. No
// call may go through them until load() has returned true, which is why open() in window.cpp loads
// before it sets its first hint, and why load() words its failures itself instead of asking
// SDL_GetError. When a lookup fails, the entries before it are already set while those after it
// are still untouched, so a single non-null pointer doesn't show that loading succeeded.
HANOI_SDL_FUNCTIONS(HANOI_SDL_DECLARE)
#undef HANOI_SDL_DECLARE

// Loads SDL and looks up every function, once; false, with the reason, where that fails.
bool load(std::string &reason);

} // namespace bgi::platform::sdl
