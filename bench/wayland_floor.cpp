// wayland_floor.cpp: the floor of the Wayland window's benchmarks, the least a libwayland-client
// program does to show a picture: a toplevel (app_id "hanoi", like the game's, so that it floats at
// its own size) of 1300 x 700 in the compositor's units, one shared-memory buffer at the given
// buffer scale filled yellow and committed once configured. Then, for the click benchmark, each
// release of a pointer button over it is answered at once with a commit of a 400 x 100 rectangle
// of the other colour. Runs until it is killed. Usage: wayland_floor [SCALE]
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

// The protocol's client code, generated at build time.
#include <xdg-shell.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 1300, kHeight = 700, kMarkWidth = 400, kMarkHeight = 100;
constexpr uint32_t kYellow = 0xffff00, kBlue = 0x0000aa;

struct Floor {
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *wm_base = nullptr;
    uint32_t seat_name = 0, seat_version = 0;
    wl_surface *surface = nullptr;
    wl_buffer *buffer = nullptr;
    uint32_t *pixels = nullptr;
    int scale = 1;
    bool configured = false;
    bool marked = false;
} floor_state;

void on_ping(void * /*data*/, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wm_base_listener{on_ping};

void on_global(void * /*data*/, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
    Floor &f = floor_state;
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        f.compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        f.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        f.wm_base = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(f.wm_base, &wm_base_listener, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && f.seat_name == 0) {
        f.seat_name = name;
        f.seat_version = std::min(version, 5U);
    }
}
void on_global_remove(void * /*data*/, wl_registry * /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener registry_listener{on_global, on_global_remove};

void on_configure(void * /*data*/, xdg_surface *surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    floor_state.configured = true;
}
const xdg_surface_listener surface_listener{on_configure};

void on_toplevel_configure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
void on_toplevel_close(void *, xdg_toplevel *) { std::exit(0); }
// Bound at version 1: configure and close alone.
const xdg_toplevel_listener toplevel_listener = [] {
    xdg_toplevel_listener l{};
    l.configure = on_toplevel_configure;
    l.close = on_toplevel_close;
    return l;
}();

// A release answered: the mark's rectangle in the other colour, committed at once.
void on_button(void * /*data*/, wl_pointer * /*pointer*/, uint32_t /*serial*/, uint32_t /*time*/, uint32_t /*button*/,
               uint32_t state) {
    Floor &f = floor_state;
    if (state != WL_POINTER_BUTTON_STATE_RELEASED)
        return;
    f.marked = !f.marked;
    const int width = kMarkWidth * f.scale, height = kMarkHeight * f.scale, pitch = kWidth * f.scale;
    for (int y = 0; y < height; ++y)
        std::fill_n(f.pixels + static_cast<std::size_t>(y) * pitch, width, f.marked ? kBlue : kYellow);
    wl_surface_attach(f.surface, f.buffer, 0, 0);
    wl_surface_damage_buffer(f.surface, 0, 0, width, height);
    wl_surface_commit(f.surface);
}
void on_enter(void *, wl_pointer *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t) {}
void on_leave(void *, wl_pointer *, uint32_t, wl_surface *) {}
void on_motion(void *, wl_pointer *, uint32_t, wl_fixed_t, wl_fixed_t) {}
void on_axis(void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t) {}
void on_frame(void *, wl_pointer *) {}
void on_axis_source(void *, wl_pointer *, uint32_t) {}
void on_axis_stop(void *, wl_pointer *, uint32_t, uint32_t) {}
void on_axis_discrete(void *, wl_pointer *, uint32_t, int32_t) {}
// Every event of the seat's version 5, whatever later versions the header knows.
const wl_pointer_listener pointer_listener = [] {
    wl_pointer_listener l{};
    l.enter = on_enter;
    l.leave = on_leave;
    l.motion = on_motion;
    l.button = on_button;
    l.axis = on_axis;
    l.frame = on_frame;
    l.axis_source = on_axis_source;
    l.axis_stop = on_axis_stop;
    l.axis_discrete = on_axis_discrete;
    return l;
}();

void on_capabilities(void * /*data*/, wl_seat *seat, uint32_t capabilities) {
    static wl_pointer *pointer = nullptr;
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &pointer_listener, nullptr);
    }
}
void on_seat_name(void *, wl_seat *, const char *) {}
const wl_seat_listener seat_listener{on_capabilities, on_seat_name};

} // namespace

int main(int argc, char **argv) {
    Floor &f = floor_state;
    f.scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr)
        return 1;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, nullptr);
    if (wl_display_roundtrip(display) < 0 || f.compositor == nullptr || f.shm == nullptr || f.wm_base == nullptr)
        return 1;
    f.surface = wl_compositor_create_surface(f.compositor);
    xdg_surface *shell_surface = xdg_wm_base_get_xdg_surface(f.wm_base, f.surface);
    xdg_surface_add_listener(shell_surface, &surface_listener, nullptr);
    xdg_toplevel *toplevel = xdg_surface_get_toplevel(shell_surface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, nullptr);
    xdg_toplevel_set_app_id(toplevel, "hanoi");
    wl_surface_commit(f.surface);
    while (!f.configured)
        if (wl_display_dispatch(display) < 0)
            return 1;

    const int width = kWidth * f.scale, height = kHeight * f.scale;
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
        return 1;
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return 1;
    f.pixels = static_cast<uint32_t *>(memory);
    std::fill_n(f.pixels, static_cast<std::size_t>(width) * height, kYellow);
    wl_shm_pool *pool = wl_shm_create_pool(f.shm, fd, static_cast<int32_t>(size));
    f.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_set_buffer_scale(f.surface, f.scale);
    wl_surface_attach(f.surface, f.buffer, 0, 0);
    wl_surface_damage_buffer(f.surface, 0, 0, width, height);
    wl_surface_commit(f.surface);
    wl_display_flush(display);

    // Only now the pointer, for the clicks.
    if (f.seat_name != 0) {
        auto *seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, f.seat_name, &wl_seat_interface, f.seat_version));
        wl_seat_add_listener(seat, &seat_listener, nullptr);
    }
    while (wl_display_dispatch(display) >= 0) {
    }
    return 1;
}
