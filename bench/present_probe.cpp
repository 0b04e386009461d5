// present_probe.cpp: preloaded into hanoi by the start-up and click-latency benchmarks. At the first
// presentation of the window (at every one with HANOI_PROBE_ALL set) it writes the wall-clock time
// in nanoseconds as a line of the file named by HANOI_PROBE_OUT. On X11 a presentation is an update
// of SDL's window surface; on Wayland a commit of a surface whose buffer is one of the window's
// (a shared-memory buffer at least as wide as the drawing area's quarter, unlike the pointer's).
// Every Wayland request passes through wl_proxy_marshal_array_flags, also from within libwayland.
#include <SDL.h>
#include <dlfcn.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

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

// The opcodes of the requests followed, and the narrowest window buffer.
constexpr uint32_t kCreateBuffer = 0, kDestroy = 0, kAttach = 1, kCommit = 6;
constexpr int kMinWidth = 325;

std::set<void *> window_buffers;
std::map<void *, bool> shows_window_buffer; // per surface, as last attached

bool is(wl_proxy *proxy, const char *interface) { return std::strcmp(wl_proxy_get_class(proxy), interface) == 0; }

} // namespace

extern "C" wl_proxy *wl_proxy_marshal_array_flags(wl_proxy *proxy, uint32_t opcode, const wl_interface *interface,
                                                  uint32_t version, uint32_t flags, wl_argument *args) {
    static auto real =
        next<wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, wl_argument *)>(
            "wl_proxy_marshal_array_flags");
    // A request may destroy its proxy: everything about it is read first.
    const bool surface = is(proxy, "wl_surface"), pool = is(proxy, "wl_shm_pool");
    if (surface && opcode == kAttach)
        shows_window_buffer[proxy] = window_buffers.count(args[0].o) != 0;
    if (is(proxy, "wl_buffer") && opcode == kDestroy)
        window_buffers.erase(proxy);
    if (surface && opcode == kDestroy)
        shows_window_buffer.erase(proxy);
    const bool commit = surface && opcode == kCommit && shows_window_buffer[proxy];
    wl_proxy *result = real(proxy, opcode, interface, version, flags, args);
    if (pool && opcode == kCreateBuffer && args[2].i >= kMinWidth)
        window_buffers.insert(result);
    if (commit)
        stamp();
    return result;
}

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
