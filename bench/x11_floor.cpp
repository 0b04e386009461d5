// x11_floor.cpp: the floor of the X11 window's start-up: an SDL2 program that opens a 1300 x 700
// window on X11 with a software surface, fills it yellow once and shows it, then sleeps in SDL's
// event wait until it is killed or closed.
#include <SDL.h>

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window *window = SDL_CreateWindow("floor", 0, 0, 1300, 700, 0);
    SDL_Surface *surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr)
        return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 0));
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0)
        if (event.type == SDL_QUIT)
            break;
    return 0;
}
