// sdl/wayland_canvas.cpp: two shared-memory buffers on the SDL window's Wayland surface. The
// compositor may read a buffer until it releases it, so the game draws into the other one, brought
// up to date with what changed since that one was shown: as soon as it is released (SDL's
// event handling dispatches the release, also while the game sleeps), or before the game sleeps,
// so that the copy is seldom left for the next picture to wait on. SDL sets the surface's scale (or
// viewport, at a fractional scale) to match the window's size in pixels.
#include "bgi/platform/sdl/wayland_canvas.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "bgi/framebuffer.h"

namespace bgi::platform::wayland {
namespace {

struct Buffer {
    wl_buffer *buffer = nullptr;
    uint32_t *pixels = nullptr;
    bool busy = false; // the compositor has not released it
    Rect stale;        // where it lacks the picture shown last (a bounding box)
};

struct State {
    wl_display *display = nullptr;
    wl_surface *surface = nullptr;
    wl_shm *shm = nullptr;
    void *memory = nullptr; // both buffers
    std::size_t size = 0;
    int width = 0, height = 0;
    Buffer buffers[2];
    int front = 0, drawn = 0; // the buffer last shown, the one last handed out
};

State state;

Rect unite(Rect a, Rect b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void on_global(void * /*data*/, wl_registry *registry, uint32_t name, const char *interface, uint32_t /*version*/) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && state.shm == nullptr)
        state.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void on_global_remove(void * /*data*/, wl_registry * /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener registry_listener{on_global, on_global_remove};

// Copies into a buffer the compositor has released what it lacks of the picture shown last.
void catch_up(Buffer &b) {
    const Buffer &shown = state.buffers[state.front];
    if (b.busy || &b == &shown || b.stale.empty())
        return;
    const std::size_t row = static_cast<std::size_t>(b.stale.x1 - b.stale.x0) * 4;
    for (int y = b.stale.y0; y < b.stale.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * state.width + b.stale.x0;
        std::memcpy(b.pixels + at, shown.pixels + at, row);
    }
    b.stale = Rect{};
}

void on_release(void *data, wl_buffer * /*buffer*/) {
    auto &b = *static_cast<Buffer *>(data);
    b.busy = false;
    catch_up(b);
}

const wl_buffer_listener buffer_listener{on_release};

bool failed(const char *what) {
    SDL_SetError("%s", what);
    return false;
}

void free_buffers() {
    for (Buffer &b : state.buffers) {
        if (b.buffer != nullptr)
            wl_buffer_destroy(b.buffer);
        b = Buffer{};
    }
    if (state.memory != nullptr)
        munmap(state.memory, state.size);
    state.memory = nullptr;
    state.width = state.height = 0;
}

// Two black buffers of width x height in one pool.
bool make_buffers(int width, int height) {
    free_buffers();
    const std::size_t stride = static_cast<std::size_t>(width) * 4, one = stride * height;
    const int fd = memfd_create("hanoi-canvas", MFD_CLOEXEC);
    if (fd < 0)
        return failed("cannot make shared memory for the window");
    void *memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(2 * one)) == 0)
        memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return failed("cannot map shared memory for the window");
    }
    wl_shm_pool *pool = wl_shm_create_pool(state.shm, fd, static_cast<int32_t>(2 * one));
    ::close(fd); // the pool holds its own reference
    state.memory = memory;
    state.size = 2 * one;
    state.width = width;
    state.height = height;
    for (int i = 0; i < 2; ++i) {
        Buffer &b = state.buffers[i];
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * one), width, height,
                                             static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        b.pixels = reinterpret_cast<uint32_t *>(static_cast<char *>(memory) + i * one);
        wl_buffer_add_listener(b.buffer, &buffer_listener, &b);
    }
    wl_shm_pool_destroy(pool);
    state.front = state.drawn = 0;
    return true;
}

// A buffer the compositor does not hold, waiting for one if need be; -1 when the connection fails.
int free_buffer() {
    while (true) {
        const int back = 1 - state.front;
        if (!state.buffers[back].busy)
            return back;
        if (!state.buffers[state.front].busy)
            return state.front;
        if (wl_display_roundtrip(state.display) < 0)
            return -1;
    }
}

} // namespace

bool attach(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return failed("not a Wayland window");
    state.display = info.info.wl.display;
    state.surface = info.info.wl.surface;
    wl_registry *registry = wl_display_get_registry(state.display);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    const bool reached = wl_display_roundtrip(state.display) >= 0;
    wl_registry_destroy(registry);
    if (!reached)
        return failed("the Wayland compositor does not answer");
    if (state.shm == nullptr)
        return failed("the Wayland compositor offers no shared memory");
    return true;
}

Canvas canvas(int width, int height) {
    if (state.shm == nullptr || width <= 0 || height <= 0)
        return Canvas{};
    if ((width != state.width || height != state.height) && !make_buffers(width, height))
        return Canvas{};
    const int index = free_buffer();
    if (index < 0)
        return Canvas{};
    Buffer &b = state.buffers[index];
    catch_up(b);
    state.drawn = index;
    return Canvas{b.pixels, static_cast<std::size_t>(width), width, height};
}

bool show(Rect r) {
    if (state.memory == nullptr)
        return failed("the window has no buffer");
    Buffer &b = state.buffers[state.drawn];
    Buffer &other = state.buffers[1 - state.drawn];
    wl_surface_attach(state.surface, b.buffer, 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(state.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(state.surface, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    else // surface coordinates differ from the buffer's at scales above 1: the whole surface
        wl_surface_damage(state.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(state.surface);
    b.busy = true;
    b.stale = Rect{};
    other.stale = unite(other.stale, r);
    state.front = state.drawn;
    if (wl_display_flush(state.display) < 0 && errno != EAGAIN)
        return failed("the Wayland compositor connection failed");
    return true;
}

void prepare() {
    if (state.memory != nullptr)
        catch_up(state.buffers[1 - state.front]);
}

void detach() {
    free_buffers();
    if (state.shm != nullptr)
        wl_shm_destroy(state.shm);
    state = State{};
}

} // namespace bgi::platform::wayland
