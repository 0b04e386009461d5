// present_probe.cpp: preloaded into hanoi by the start-up and click-latency benchmarks. At the first
// presentation of the window surface (at every one with HANOI_PROBE_ALL set) it writes the
// wall-clock time in nanoseconds as a line of the file named by HANOI_PROBE_OUT.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

namespace {

void stamp() {
    static bool done = false;
    static const bool every = std::getenv("HANOI_PROBE_ALL") != nullptr;
    if (done && !every)
        return;
    done = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char *path = std::getenv("HANOI_PROBE_OUT");
    if (std::FILE *out = path ? std::fopen(path, "a") : nullptr) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}

template <typename F> F next(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
    static auto real = next<int (*)(SDL_Window *, const SDL_Rect *, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    stamp();
    return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window) {
    static auto real = next<int (*)(SDL_Window *)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    stamp();
    return result;
}
