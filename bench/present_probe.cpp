// present_probe.cpp: preloaded into hanoi by the start-up and click-latency benchmarks. At the first
// presentation of the window (at every one with HANOI_PROBE_ALL set) it writes the wall-clock time
// in nanoseconds as a line of the file named by HANOI_PROBE_OUT: on Wayland the time of the commit
// request, on X11 the time SDL's update returned, either before the probe reads any pixel. With
// HANOI_PROBE_COLOUR=RRGGBB, only at the first presentation whose changed rectangle shows a pixel
// of that colour (the title's text, not the black window before it). On X11 a presentation is an
// update of SDL's window surface; on Wayland a commit of a surface whose buffer is one of the
// window's (a shared-memory buffer at least as wide as the drawing area's quarter, unlike the
// pointer's). Every Wayland request passes through wl_proxy_marshal_array_flags, also from within
// libwayland.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <wayland-client-core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace {

// The colour awaited, or -1 for any presentation.
long colour() {
    static const long awaited = [] {
        const char *hex = std::getenv("HANOI_PROBE_COLOUR");
        return hex != nullptr ? std::strtol(hex, nullptr, 16) : -1L;
    }();
    return awaited;
}

// Whether the rectangle w x h at (x, y) of pixels (pitch pixels a row) shows the colour awaited.
bool shows_colour(const uint32_t *pixels, long pitch, long x, long y, long w, long h) {
    if (colour() < 0)
        return true;
    for (long row = y; row < y + h; ++row)
        for (long column = x; column < x + w; ++column)
            if ((pixels[row * pitch + column] & 0xffffff) == static_cast<uint32_t>(colour()))
                return true;
    return false;
}

long long realtime_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Writes the time of a presentation, taken before the probe looked at its pixels: the looking is
// the probe's cost, not the program's.
void stamp(long long when) {
    static bool done = false;
    static const bool every = std::getenv("HANOI_PROBE_ALL") != nullptr;
    if (done && !every)
        return;
    done = true;
    const char *path = std::getenv("HANOI_PROBE_OUT");
    if (std::FILE *out = path ? std::fopen(path, "a") : nullptr) {
        std::fprintf(out, "%lld\n", when);
        std::fclose(out);
    }
}

template <typename F> F next(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

// The opcodes of the requests followed, and the narrowest window buffer.
constexpr uint32_t kCreatePool = 0, kCreateBuffer = 0, kDestroy = 0, kAttach = 1, kCommit = 6, kDamageBuffer = 9;
constexpr int kMinWidth = 325;

// A window buffer's pixels, where the colour is awaited (the probe maps the pools for it).
struct Pixels {
    const uint32_t *pixels = nullptr;
    long width = 0, height = 0, pitch = 0;
};
std::map<void *, const char *> pools; // a pool's memory as the probe mapped it
std::map<void *, Pixels> window_buffers;
std::map<void *, void *> shown_buffer;   // per surface, the window buffer last attached (or none)
std::map<void *, wl_argument[4]> damage; // per surface, the damage of the next commit

bool shows_colour(void *surface) {
    auto buffer = window_buffers.find(shown_buffer[surface]);
    if (buffer == window_buffers.end())
        return false;
    const Pixels &p = buffer->second;
    if (colour() < 0)
        return true;
    if (p.pixels == nullptr || damage.count(surface) == 0)
        return false;
    const wl_argument *d = damage[surface];
    const long x = std::max(0, d[0].i), y = std::max(0, d[1].i);
    return shows_colour(p.pixels, p.pitch, x, y, std::min<long>(d[2].i, p.width - x),
                        std::min<long>(d[3].i, p.height - y));
}

bool is(wl_proxy *proxy, const char *interface) { return std::strcmp(wl_proxy_get_class(proxy), interface) == 0; }

} // namespace

extern "C" wl_proxy *wl_proxy_marshal_array_flags(wl_proxy *proxy, uint32_t opcode, const wl_interface *interface,
                                                  uint32_t version, uint32_t flags, wl_argument *args) {
    static auto real =
        next<wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, wl_argument *)>(
            "wl_proxy_marshal_array_flags");
    // A request may destroy its proxy: everything about it is read first.
    const long long when = realtime_ns();
    const bool surface = is(proxy, "wl_surface"), pool = is(proxy, "wl_shm_pool");
    const char *mapped = nullptr;
    if (colour() >= 0 && is(proxy, "wl_shm") && opcode == kCreatePool) {
        void *memory = mmap(nullptr, static_cast<std::size_t>(args[2].i), PROT_READ, MAP_SHARED, args[1].h, 0);
        mapped = memory == MAP_FAILED ? nullptr : static_cast<const char *>(memory);
    }
    if (surface && opcode == kAttach)
        shown_buffer[proxy] = args[0].o;
    if (surface && opcode == kDamageBuffer)
        std::memcpy(damage[proxy], args, sizeof(wl_argument) * 4);
    if (is(proxy, "wl_buffer") && opcode == kDestroy)
        window_buffers.erase(proxy);
    if (surface && opcode == kDestroy)
        shown_buffer.erase(proxy);
    const bool commit = surface && opcode == kCommit && shows_colour(proxy);
    if (surface && opcode == kCommit)
        damage.erase(proxy);
    wl_proxy *result = real(proxy, opcode, interface, version, flags, args);
    if (mapped != nullptr)
        pools[result] = mapped;
    if (pool && opcode == kCreateBuffer && args[2].i >= kMinWidth) {
        const char *base = pools.count(proxy) != 0 ? pools[proxy] : nullptr;
        window_buffers[result] =
            Pixels{base != nullptr ? reinterpret_cast<const uint32_t *>(base + args[1].i) : nullptr, args[2].i,
                   args[3].i, args[4].i / 4};
    }
    if (commit)
        stamp(when);
    return result;
}

// Whether the window's surface shows the colour awaited in rect (all of it when null).
bool shows_colour(SDL_Window *window, const SDL_Rect *rect) {
    // Looked up, not linked: the game loads SDL only for its X11 window, and with its symbols bound
    // at load time a game on Wayland would not start with the probe otherwise.
    static auto get_surface =
        reinterpret_cast<SDL_Surface *(*)(SDL_Window *)>(dlsym(RTLD_DEFAULT, "SDL_GetWindowSurface"));
    SDL_Surface *s = colour() >= 0 && get_surface != nullptr ? get_surface(window) : nullptr;
    if (s == nullptr || s->format->BytesPerPixel != 4)
        return colour() < 0;
    const SDL_Rect all{0, 0, s->w, s->h};
    const SDL_Rect &r = rect != nullptr ? *rect : all;
    return shows_colour(static_cast<const uint32_t *>(s->pixels), s->pitch / 4, r.x, r.y, r.w, r.h);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
    static auto real = next<int (*)(SDL_Window *, const SDL_Rect *, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    const long long when = realtime_ns();
    bool shown = false;
    for (int i = 0; i < count && !shown; ++i)
        shown = shows_colour(window, &rects[i]);
    if (shown)
        stamp(when);
    return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window) {
    static auto real = next<int (*)(SDL_Window *)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    const long long when = realtime_ns();
    if (shows_colour(window, nullptr))
        stamp(when);
    return result;
}
