// wayland/window.cpp: the Wayland window's connection to the compositor: the globals it binds, the
// outputs and their scales (the window's buffer follows the outputs it is on, or the preferred
// scale where the compositor offers fractional scaling), and the waits, in poll on the
// connection's socket so that the process sleeps while it waits.
#include "bgi/platform/wayland/window.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The protocols' client code, generated at build time.
#include <fractional-scale-v1.h>
#include <viewporter.h>
#include <xdg-decoration-unstable-v1.h>
#include <xdg-shell.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bgi/graphics.h"
#include "bgi/platform/posix/ending_signals.h"
#include "bgi/platform/wayland/wayland.h"

namespace bgi::platform::wayland {

State state;

namespace {

// The window manager's frame as guessed, in the compositor's units: a title bar and thin borders.
constexpr int kFrameTopGuess = 32, kFrameSideGuess = 4;

// The most pixels one of the window's two buffers may hold: both in one pool, whose size the
// protocol carries as a 32-bit signed number of bytes.
constexpr double kMaxCanvasPixels = static_cast<double>(INT32_MAX / 8);

extern "C" void on_signal(int /*signal*/) {
    state.ended = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(state.wake_pipe[1], "", 1);
    errno = saved;
}

Output *output_of(wl_output *output) {
    for (Output &o : state.outputs)
        if (o.output == output)
            return &o;
    return nullptr;
}

void on_geometry(void *data, wl_output * /*output*/, int32_t /*x*/, int32_t /*y*/, int32_t /*mm_width*/,
                 int32_t /*mm_height*/, int32_t /*subpixel*/, const char * /*make*/, const char * /*model*/,
                 int32_t transform) {
    if (Output *o = output_of(static_cast<wl_output *>(data)))
        o->turned = transform % 2 == 1; // 90 and 270 degrees, flipped or not
}

void on_mode(void *data, wl_output * /*output*/, uint32_t flags, int32_t width, int32_t height, int32_t /*refresh*/) {
    Output *o = output_of(static_cast<wl_output *>(data));
    if (o != nullptr && (flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        o->pending_width = width;
        o->pending_height = height;
    }
}

void on_done(void *data, wl_output * /*output*/) {
    if (Output *o = output_of(static_cast<wl_output *>(data))) {
        o->scale = std::max(1, o->pending_scale);
        o->width = o->turned ? o->pending_height : o->pending_width;
        o->height = o->turned ? o->pending_width : o->pending_height;
    }
}

void on_scale(void *data, wl_output * /*output*/, int32_t factor) {
    if (Output *o = output_of(static_cast<wl_output *>(data)))
        o->pending_scale = factor;
}

// Bound at version 3 at most: no name or description.
const wl_output_listener output_listener{on_geometry, on_mode, on_done, on_scale, nullptr, nullptr};

void on_ping(void * /*data*/, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wm_base_listener{on_ping};

template <typename T> T *bind(wl_registry *registry, uint32_t name, const wl_interface &interface, uint32_t version) {
    return static_cast<T *>(wl_registry_bind(registry, name, &interface, version));
}

void on_global(void * /*data*/, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
    const std::string is = interface;
    if (is == wl_compositor_interface.name && state.compositor == nullptr)
        state.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, std::min(version, 4u));
    else if (is == wl_shm_interface.name && state.shm == nullptr)
        state.shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (is == xdg_wm_base_interface.name && state.wm_base == nullptr) {
        state.wm_base = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, std::min(version, 3u));
        xdg_wm_base_add_listener(state.wm_base, &wm_base_listener, nullptr);
    } else if (is == zxdg_decoration_manager_v1_interface.name && state.decoration_manager == nullptr)
        state.decoration_manager =
            bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, 1);
    else if (is == wp_viewporter_interface.name && state.viewporter == nullptr)
        state.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, 1);
    else if (is == wp_fractional_scale_manager_v1_interface.name && state.fractional_manager == nullptr)
        state.fractional_manager =
            bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface, 1);
    else if (is == wl_output_interface.name && version >= 2) {
        auto *output = bind<wl_output>(registry, name, wl_output_interface, std::min(version, 3u));
        state.outputs.push_back(Output{output, name});
        wl_output_add_listener(output, &output_listener, output);
    } else if (is == wl_seat_interface.name)
        bind_seat(registry, name, version);
}

void on_global_remove(void * /*data*/, wl_registry * /*registry*/, uint32_t name) {
    auto output =
        std::find_if(state.outputs.begin(), state.outputs.end(), [&](const Output &o) { return o.name == name; });
    if (output != state.outputs.end()) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(output->output)) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output->output);
        else
            wl_output_destroy(output->output);
        state.outputs.erase(output);
    }
    seat_removed(name);
}

const wl_registry_listener registry_listener{on_global, on_global_remove};

void on_enter(void * /*data*/, wl_surface * /*surface*/, wl_output *output) {
    if (Output *o = output_of(output))
        o->entered = true;
}

void on_leave(void * /*data*/, wl_surface * /*surface*/, wl_output *output) {
    if (Output *o = output_of(output))
        o->entered = false;
}

const wl_surface_listener surface_listener{on_enter, on_leave};

void on_preferred_scale(void * /*data*/, wp_fractional_scale_v1 * /*fractional*/, uint32_t scale) {
    state.fractional_scale = static_cast<int>(scale);
}

const wp_fractional_scale_v1_listener fractional_listener{on_preferred_scale};

// The start size in the compositor's units: the core's rule at the outputs' largest scale, within
// the smallest of them (the compositor places the window on any), beside the guessed frame.
Size start_size_for(int width, int height) {
    int scale = 1, usable_width = 1 << 16, usable_height = 1 << 16;
    for (const Output &o : state.outputs) {
        scale = std::max(scale, o.scale);
        if (o.width > 0 && o.height > 0) {
            usable_width = std::min(usable_width, o.width / o.scale);
            usable_height = std::min(usable_height, o.height / o.scale);
        }
    }
    const Size pixels = start_size(width, height, scale, usable_width * scale, usable_height * scale,
                                   2 * kFrameSideGuess * scale, (kFrameTopGuess + kFrameSideGuess) * scale);
    return Size{(pixels.width + scale - 1) / scale, (pixels.height + scale - 1) / scale};
}

// Reads and dispatches what the compositor sends within timeout_ms (0: what has come already).
// A failed connection is remembered for pump to report.
void dispatch(int timeout_ms) {
    if (state.lost)
        return;
    // libdecor's plugins draw and complain from within the listeners.
    const HeldErrors held(state.decor != nullptr, HeldErrors::PassedOn);
    while (wl_display_prepare_read(state.display) != 0)
        if (wl_display_dispatch_pending(state.display) < 0) {
            state.lost = true;
            return;
        }
    if (wl_display_flush(state.display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(state.display);
        state.lost = true;
        return;
    }
    // A descriptor of -1 is left out by poll.
    pollfd fds[2] = {{wl_display_get_fd(state.display), POLLIN, 0}, {state.wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        if (wl_display_read_events(state.display) < 0)
            state.lost = true;
    } else {
        wl_display_cancel_read(state.display);
        if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0)
            state.lost = true;
    }
    if (!state.lost && wl_display_dispatch_pending(state.display) < 0)
        state.lost = true;
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        char drained[16];
        while (read(state.wake_pipe[0], drained, sizeof drained) > 0) {
        }
    }
}

// Whether pump has something to report.
bool reportable() {
    int width = 0, height = 0;
    canvas_size(width, height);
    return state.ended != 0 || state.lost || !state.events.empty() || state.configure_serial != 0 ||
           width != state.reported_width || height != state.reported_height;
}

void report_size() {
    int width = 0, height = 0;
    canvas_size(width, height);
    if (width == state.reported_width && height == state.reported_height)
        return;
    state.reported_width = width;
    state.reported_height = height;
    report_resized(width, height);
}

// The ending signals (posix/ending_signals.h): the handler writes to a pipe that the waits watch,
// so a delay ends at once.
void watch_signals() {
    if (pipe2(state.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        state.wake_pipe[0] = state.wake_pipe[1] = -1;
    posix::take_ending_signals(on_signal);
}

// Everything open made, undone.
void disconnect() {
    close_shell();
    free_buffers();
    close_input();
    if (state.fractional != nullptr)
        wp_fractional_scale_v1_destroy(state.fractional);
    if (state.viewport != nullptr)
        wp_viewport_destroy(state.viewport);
    if (state.surface != nullptr)
        wl_surface_destroy(state.surface);
    for (const Output &o : state.outputs)
        wl_output_destroy(o.output);
    if (state.fractional_manager != nullptr)
        wp_fractional_scale_manager_v1_destroy(state.fractional_manager);
    if (state.viewporter != nullptr)
        wp_viewporter_destroy(state.viewporter);
    if (state.decoration_manager != nullptr)
        zxdg_decoration_manager_v1_destroy(state.decoration_manager);
    if (state.wm_base != nullptr)
        xdg_wm_base_destroy(state.wm_base);
    if (state.shm != nullptr)
        wl_shm_destroy(state.shm);
    if (state.compositor != nullptr)
        wl_compositor_destroy(state.compositor);
    if (state.registry != nullptr)
        wl_registry_destroy(state.registry);
    if (state.display != nullptr) {
        wl_display_flush(state.display);
        wl_display_disconnect(state.display);
    }
    const int pipe_ends[2] = {state.wake_pipe[0], state.wake_pipe[1]};
    state = State{};
    state.wake_pipe[0] = pipe_ends[0];
    state.wake_pipe[1] = pipe_ends[1];
}

} // namespace

int window_scale() {
    int entered = 0, any = 1;
    for (const Output &o : state.outputs) {
        any = std::max(any, o.scale);
        if (o.entered)
            entered = std::max(entered, o.scale);
    }
    return entered > 0 ? entered : any;
}

void canvas_size(int &width, int &height) {
    const int scale = window_scale();
    if (state.fractional_scale > 0 && state.viewport != nullptr) {
        width = std::max(1, static_cast<int>(std::lround(state.width * state.fractional_scale / 120.0)));
        height = std::max(1, static_cast<int>(std::lround(state.height * state.fractional_scale / 120.0)));
    } else {
        width = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(state.width) * scale, INT32_MAX));
        height = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(state.height) * scale, INT32_MAX));
    }
    // As a Windows window stays within the virtual screen, the canvas stays within the outputs'
    // combined extent (their widths and heights summed: any arrangement of them fits), and within
    // the pixels of two buffers that one pool's 32-bit size can hold. Beyond that the window is
    // shown smaller: through the viewport, or at scale 1 as a surface of the bounded size.
    double room_width = 0, room_height = 0;
    for (const Output &o : state.outputs) {
        room_width += o.width;
        room_height += o.height;
    }
    if (room_width <= 0 || room_height <= 0)
        room_width = room_height = kMaxCanvasPixels;
    const double pixels = static_cast<double>(width) * height;
    const double fit = std::min({room_width / width, room_height / height, std::sqrt(kMaxCanvasPixels / pixels)});
    if (fit >= 1)
        return;
    // Without a viewport, scale 1 and fewer units: the same bounds for a canvas scale times smaller.
    const double shrink = state.viewport != nullptr ? fit : std::min(1.0, fit * scale);
    const int units = state.viewport != nullptr ? 1 : scale;
    width = std::max(1, static_cast<int>(static_cast<double>(width) / units * shrink));
    height = std::max(1, static_cast<int>(static_cast<double>(height) / units * shrink));
}

bool fail(const char *reason) {
    if (state.failure.empty())
        state.failure = reason;
    return false;
}

bool open(int width, int height, std::string &reason) {
    state.display = wl_display_connect(nullptr);
    if (state.display == nullptr) {
        reason = std::string("cannot reach the Wayland compositor: ") + std::strerror(errno);
        return false;
    }
    state.area_width = width;
    state.area_height = height;
    state.registry = wl_display_get_registry(state.display);
    wl_registry_add_listener(state.registry, &registry_listener, nullptr);
    // The globals, then what the outputs and the seat say of themselves.
    bool ok = wl_display_roundtrip(state.display) >= 0;
    ok = ok && wl_display_roundtrip(state.display) >= 0;
    if (!ok)
        fail("the Wayland compositor does not answer");
    else if (state.compositor == nullptr || state.shm == nullptr || state.wm_base == nullptr)
        ok = fail("the Wayland compositor offers no xdg-shell windows in shared memory");
    if (ok) {
        state.surface = wl_compositor_create_surface(state.compositor);
        wl_surface_add_listener(state.surface, &surface_listener, nullptr);
        if (state.viewporter != nullptr && state.fractional_manager != nullptr) {
            state.viewport = wp_viewporter_get_viewport(state.viewporter, state.surface);
            state.fractional =
                wp_fractional_scale_manager_v1_get_fractional_scale(state.fractional_manager, state.surface);
            wp_fractional_scale_v1_add_listener(state.fractional, &fractional_listener, nullptr);
        }
        const Size size = start_size_for(width, height);
        state.width = size.width;
        state.height = size.height;
        // The player may shrink it down to a quarter of the drawing area's size.
        ok = open_shell(std::min(size.width, width / 4), std::min(size.height, height / 4));
    }
    if (!ok) {
        reason = state.failure;
        disconnect();
        return false;
    }
    watch_signals();
    report_size();
    return true;
}

void pump() {
    dispatch(0);
    if (state.ended != 0)
        report_closed();
    if (state.lost) {
        // As an X11 window's game ends when its display goes away: status 1, the log complete.
        std::fprintf(stderr, "%s: the connection to the Wayland compositor was lost\n", program_name());
        close();
        std::exit(1);
    }
    acknowledge_configure();
    report_size();
    std::vector<Event> events;
    events.swap(state.events);
    for (const Event &e : events) {
        switch (e.kind) {
        case Event::Press:
            report_button(e.button, e.pressed, e.x, e.y);
            break;
        case Event::Type:
            report_key(e.ch);
            break;
        case Event::Close:
            report_closed();
        case Event::FullScreen:
            toggle_full_screen();
            break;
        }
    }
}

namespace {

// Waits until pump has something to report or deadline_us. Waiting for the player (resting), the
// picture may settle meanwhile; a delay ends in a new picture.
void wait_for(int64_t deadline_us, bool resting) {
    while (!reportable()) {
        const int64_t settle = buffers_settle(resting), left = deadline_us - now_us();
        if (left <= 0)
            return;
        const int64_t until = settle >= 0 ? std::min(settle, left) : left;
        // Whole milliseconds, rounded up: the wait never ends early and never spins.
        dispatch(static_cast<int>(std::min<int64_t>((until + 999) / 1000, 1 << 30)));
    }
}

} // namespace

void wait_event(int timeout_ms) {
    if (timeout_ms > 0)
        wait_for(now_us() + static_cast<int64_t>(timeout_ms) * 1000, true);
}

void wait_until(int64_t deadline_us) { wait_for(deadline_us, false); }

Canvas canvas() {
    int width = 0, height = 0;
    canvas_size(width, height);
    return buffers_canvas(width, height);
}

bool show(Rect r, std::string &reason) {
    state.failure.clear();
    // Once the connection has failed, pump ends the game saying so; the picture has nothing to add.
    if (state.lost || wl_display_get_error(state.display) != 0) {
        state.lost = true;
        return true;
    }
    if (buffers_show(r))
        return true;
    reason = state.failure;
    return false;
}

void close() {
    if (state.display != nullptr)
        disconnect();
}

const DesktopWindow window{open, pump, wait_event, wait_until, canvas, show, close};

} // namespace bgi::platform::wayland
