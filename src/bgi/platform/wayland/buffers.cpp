// wayland/buffers.cpp: the window's pixels in shared-memory buffers on its surface. The
// compositor may read a buffer until it releases it. Most compositors copy a buffer and release
// it at once: the game then draws into the one shown, which holds the picture already, and the
// second buffer is never touched. Where the compositor holds the buffer shown (until the next one
// comes), the game draws into the other one, brought up to date with what changed since that one
// was shown: as soon as it is released (also while the game sleeps), or before the game sleeps,
// so that the copy is seldom left for the next picture to wait on. Once the picture and the
// pointer have rested for half a second, that other buffer gives its pages back, to have them
// again as soon as the pointer moves (a click is coming) or else for the next picture. Each
// buffer is at the window's size in device pixels, under the buffer scale of its outputs or, at a
// fractional scale, a viewport of the window's size, so that the compositor shows it as it is;
// only the changed rectangle is damaged.
#include <sys/mman.h>
#include <unistd.h>

// The protocols' client code, generated at build time.
#include <viewporter.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "bgi/platform/wayland/wayland.h"

namespace bgi::platform::wayland {
namespace {

// How long the picture must stay unchanged before the buffer not shown gives its pages back.
constexpr int64_t kSettledUs = 500000;

// Copies into a buffer the compositor has released what it lacks of the picture shown last.
void catch_up(Buffer &b) {
    const Buffer &shown = state.buffers[state.front];
    if (b.busy || &b == &shown || b.stale.empty())
        return;
    const std::size_t row = static_cast<std::size_t>(b.stale.x1 - b.stale.x0) * 4;
    for (int y = b.stale.y0; y < b.stale.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * state.buffer_width + b.stale.x0;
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

// Two black buffers of width x height in one pool.
bool make_buffers(int width, int height) {
    free_buffers();
    const std::size_t stride = static_cast<std::size_t>(width) * 4, one = stride * height;
    const int fd = memfd_create("hanoi-canvas", MFD_CLOEXEC);
    if (fd < 0)
        return fail("cannot make shared memory for the window");
    void *memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(2 * one)) == 0)
        memory = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return fail("cannot map shared memory for the window");
    }
    wl_shm_pool *pool = wl_shm_create_pool(state.shm, fd, static_cast<int32_t>(2 * one));
    ::close(fd); // the pool holds its own reference
    state.memory = memory;
    state.memory_size = 2 * one;
    state.buffer_width = width;
    state.buffer_height = height;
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

// A buffer the compositor does not hold, the one shown if it can be, waiting for one if need be;
// -1 when the connection fails.
int free_buffer() {
    while (true) {
        if (!state.buffers[state.front].busy)
            return state.front;
        const int back = 1 - state.front;
        if (!state.buffers[back].busy)
            return back;
        // libdecor's listeners run in the roundtrip.
        const HeldErrors held(state.decor != nullptr, HeldErrors::PassedOn);
        if (wl_display_roundtrip(state.display) < 0)
            return -1;
    }
}

// The whole pages within buffer b, with advice for them: true when taken.
bool advise_pages(const Buffer &b, int advice) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto *start = reinterpret_cast<char *>(b.pixels);
    const std::size_t size = static_cast<std::size_t>(state.buffer_width) * state.buffer_height * 4;
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
    const std::size_t length = size > skip ? (size - skip) / page * page : 0;
    return length > 0 && madvise(start + skip, length, advice) == 0;
}

// The pages of buffer b given back to the system; it lacks the whole picture then.
void give_back(Buffer &b) {
    if (advise_pages(b, MADV_REMOVE)) {
        b.stale = Rect{0, 0, state.buffer_width, state.buffer_height};
        b.given_back = true;
    }
}

// Pages for buffer b again, all at once rather than a fault at a time as the copy reaches them.
void take_back(Buffer &b) {
    if (b.given_back)
        advise_pages(b, MADV_POPULATE_WRITE);
    b.given_back = false;
}

} // namespace

Canvas buffers_canvas(int width, int height) {
    if (width <= 0 || height <= 0)
        return Canvas{};
    if ((width != state.buffer_width || height != state.buffer_height) && !make_buffers(width, height))
        return Canvas{};
    const int index = free_buffer();
    if (index < 0)
        return Canvas{};
    Buffer &b = state.buffers[index];
    take_back(b);
    catch_up(b);
    state.drawn = index;
    return Canvas{b.pixels, static_cast<std::size_t>(width), width, height};
}

bool buffers_show(Rect r) {
    if (state.memory == nullptr)
        return fail("the window has no buffer");
    Buffer &b = state.buffers[state.drawn];
    Buffer &other = state.buffers[1 - state.drawn];
    // The buffer's size says at which scale it was drawn: the window's size times a whole number,
    // a canvas bounded below the window's size (scale 1), or another size shown at the window's size.
    const int scale = std::max(1, state.buffer_width / std::max(1, state.width));
    if (state.viewport != nullptr)
        wp_viewport_set_destination(state.viewport, state.width, state.height);
    else if (scale != state.committed_scale)
        wl_surface_set_buffer_scale(state.surface, scale);
    if (state.viewport == nullptr)
        state.committed_scale = scale;
    // Opaque: the compositor need draw nothing beneath the window.
    if (state.opaque_width != state.width || state.opaque_height != state.height) {
        wl_region *opaque = wl_compositor_create_region(state.compositor);
        wl_region_add(opaque, 0, 0, state.width, state.height);
        wl_surface_set_opaque_region(state.surface, opaque);
        wl_region_destroy(opaque);
        state.opaque_width = state.width;
        state.opaque_height = state.height;
    }
    wl_surface_attach(state.surface, b.buffer, 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(state.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(state.surface, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    else // surface coordinates differ from the buffer's at scales above 1: the whole surface
        wl_surface_damage(state.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(state.surface);
    b.busy = true;
    b.stale = Rect{};
    other.stale = other.stale.united(r);
    state.front = state.drawn;
    state.rest_from_us = now_us();
    // A connection that fails is the window's end, not the picture's: pump reports it, in one line.
    if (wl_display_flush(state.display) < 0 && errno != EAGAIN)
        state.lost = true;
    return true;
}

int64_t buffers_settle(bool resting) {
    if (state.memory == nullptr)
        return -1;
    Buffer &back = state.buffers[1 - state.front];
    if (back.given_back || back.busy)
        return -1;
    const int64_t left = state.rest_from_us + kSettledUs - now_us();
    if (left > 0 || !resting) {
        if (state.buffers[state.front].busy) // else the next picture goes to the one shown
            catch_up(back);
        return resting ? left : -1;
    }
    give_back(back);
    return -1;
}

void buffers_wake() {
    state.rest_from_us = now_us();
    Buffer &back = state.buffers[1 - state.front];
    if (state.memory != nullptr && back.given_back && state.buffers[state.front].busy) {
        take_back(back);
        catch_up(back);
    }
}

void free_buffers() {
    for (Buffer &b : state.buffers) {
        if (b.buffer != nullptr)
            wl_buffer_destroy(b.buffer);
        b = Buffer{};
    }
    if (state.memory != nullptr)
        munmap(state.memory, state.memory_size);
    state.memory = nullptr;
    state.buffer_width = state.buffer_height = 0;
}

} // namespace bgi::platform::wayland
