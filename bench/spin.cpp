// spin.cpp: the reference for idle CPU use: a 1300 x 700 SDL window whose loop polls for events
// without ever waiting, for the given seconds. Prints its CPU use in percent of one core.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window *window = SDL_CreateWindow("spin", 0, 0, 1300, 700, 0);
    if (window == nullptr)
        return 1;
    SDL_UpdateWindowSurface(window);
    const Uint64 start = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    SDL_Event event;
    while (static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency < seconds)
        while (SDL_PollEvent(&event)) {
        }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto cpu = [](const rusage &u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    std::printf("spin_cpu_percent %.1f\n", 100.0 * (cpu(after) - cpu(before)) / seconds);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
