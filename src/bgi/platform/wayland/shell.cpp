// wayland/shell.cpp: the window as an xdg-shell toplevel, app_id "hanoi" (the desktop entry's, so
// that the desktop shows the game's icon) and the title "Windows BGI". Where the compositor draws
// frames (xdg-decoration) it is asked to; where it does not, libdecor draws one around the window
// (and with SDL_VIDEO_WAYLAND_PREFER_LIBDECOR set, as for SDL's windows, libdecor in any case).
// F11 asks the compositor for full screen on the window's output, and again for the window's size.
// What libdecor writes to standard error while it makes the frame is dropped (HeldErrors).
#include <fcntl.h>
#include <libdecor.h>
#include <poll.h>
#include <unistd.h>

// The protocols' client code, generated at build time.
#include <xdg-decoration-unstable-v1.h>
#include <xdg-shell.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bgi/platform/wayland/wayland.h"

namespace bgi::platform::wayland {
namespace {

constexpr const char *kAppId = "hanoi";

void push_closed() { state.events.push_back(Event{Event::Close}); }

// The compositor's word on full screen: entering it, the window's size is kept; leaving it for a
// size of the window's own choice (none given), the window takes that size back.
void set_full_screen(bool full, bool sized) {
    if (full && !state.full_screen) {
        state.windowed_width = state.width;
        state.windowed_height = state.height;
    } else if (!full && state.full_screen && !sized && state.windowed_width > 0) {
        state.width = state.windowed_width;
        state.height = state.windowed_height;
    }
    state.full_screen = full;
}

// ---- xdg-shell, the compositor's frame ----

void on_surface_configure(void * /*data*/, xdg_surface * /*surface*/, uint32_t serial) {
    state.configure_serial = serial;
}

const xdg_surface_listener surface_listener{on_surface_configure};

void on_toplevel_configure(void * /*data*/, xdg_toplevel * /*toplevel*/, int32_t width, int32_t height,
                           wl_array *states) {
    state.configure_width = width;
    state.configure_height = height;
    state.configure_full_screen = false;
    const auto *begin = static_cast<const uint32_t *>(states->data);
    for (const uint32_t *at = begin; at != begin + states->size / sizeof *at; ++at)
        state.configure_full_screen = state.configure_full_screen || *at == XDG_TOPLEVEL_STATE_FULLSCREEN;
}

void on_toplevel_close(void * /*data*/, xdg_toplevel * /*toplevel*/) { push_closed(); }

// Bound at version 3 at most: no bounds or capabilities.
const xdg_toplevel_listener toplevel_listener{on_toplevel_configure, on_toplevel_close, nullptr, nullptr};

bool open_xdg(int min_width, int min_height) {
    state.shell_surface = xdg_wm_base_get_xdg_surface(state.wm_base, state.surface);
    xdg_surface_add_listener(state.shell_surface, &surface_listener, nullptr);
    state.toplevel = xdg_surface_get_toplevel(state.shell_surface);
    xdg_toplevel_add_listener(state.toplevel, &toplevel_listener, nullptr);
    xdg_toplevel_set_title(state.toplevel, kWindowTitle);
    xdg_toplevel_set_app_id(state.toplevel, kAppId);
    xdg_toplevel_set_min_size(state.toplevel, min_width, min_height);
    if (state.decoration_manager != nullptr) {
        state.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(state.decoration_manager, state.toplevel);
        zxdg_toplevel_decoration_v1_set_mode(state.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(state.surface);
    while (state.configure_serial == 0)
        if (wl_display_dispatch(state.display) < 0)
            return fail("the Wayland compositor does not configure the window");
    acknowledge_configure();
    return true;
}

// ---- libdecor, a frame of the client's own ----

void on_decor_error(libdecor * /*context*/, libdecor_error /*error*/, const char *message) { fail(message); }

libdecor_interface decor_interface = [] {
    libdecor_interface i{};
    i.error = on_decor_error;
    return i;
}();

void on_frame_configure(libdecor_frame *frame, libdecor_configuration *configuration, void * /*data*/) {
    int width = 0, height = 0;
    libdecor_window_state window_state = LIBDECOR_WINDOW_STATE_NONE;
    libdecor_configuration_get_window_state(configuration, &window_state);
    const bool sized =
        libdecor_configuration_get_content_size(configuration, frame, &width, &height) && width > 0 && height > 0;
    set_full_screen((window_state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0, sized);
    if (sized) {
        state.width = width;
        state.height = height;
    }
    libdecor_state *size = libdecor_state_new(state.width, state.height);
    libdecor_frame_commit(frame, size, configuration);
    libdecor_state_free(size);
    state.configured = true;
}

void on_frame_close(libdecor_frame * /*frame*/, void * /*data*/) { push_closed(); }

void on_frame_commit(libdecor_frame * /*frame*/, void * /*data*/) { wl_surface_commit(state.surface); }

void on_dismiss_popup(libdecor_frame * /*frame*/, const char * /*seat*/, void * /*data*/) {}

libdecor_frame_interface frame_interface = [] {
    libdecor_frame_interface i{};
    i.configure = on_frame_configure;
    i.close = on_frame_close;
    i.commit = on_frame_commit;
    i.dismiss_popup = on_dismiss_popup;
    return i;
}();

bool open_libdecor(int min_width, int min_height) {
    const HeldErrors held(true, HeldErrors::Dropped);
    state.decor = libdecor_new(state.display, &decor_interface);
    if (state.decor == nullptr)
        return fail("libdecor cannot draw the window's frame");
    state.frame = libdecor_decorate(state.decor, state.surface, &frame_interface, nullptr);
    if (state.frame == nullptr)
        return fail("libdecor cannot draw the window's frame");
    libdecor_frame_set_title(state.frame, kWindowTitle);
    libdecor_frame_set_app_id(state.frame, kAppId);
    libdecor_frame_set_min_content_size(state.frame, min_width, min_height);
    libdecor_frame_map(state.frame);
    while (!state.configured && state.failure.empty())
        if (libdecor_dispatch(state.decor, -1) < 0)
            return fail("the Wayland compositor does not configure the window");
    return state.failure.empty();
}

} // namespace

bool open_shell(int min_width, int min_height) {
    const char *prefer = std::getenv("SDL_VIDEO_WAYLAND_PREFER_LIBDECOR");
    const bool prefer_libdecor = prefer != nullptr && prefer[0] == '1';
    if (state.decoration_manager != nullptr && !prefer_libdecor)
        return open_xdg(min_width, min_height);
    return open_libdecor(min_width, min_height);
}

void acknowledge_configure() {
    if (state.configure_serial == 0)
        return;
    xdg_surface_ack_configure(state.shell_surface, state.configure_serial);
    state.configure_serial = 0;
    state.configured = true;
    set_full_screen(state.configure_full_screen, state.configure_width > 0 && state.configure_height > 0);
    // Zero: the window's own choice, the size it has.
    if (state.configure_width > 0 && state.configure_height > 0) {
        state.width = state.configure_width;
        state.height = state.configure_height;
    }
}

void toggle_full_screen() {
    if (state.frame != nullptr) {
        if (state.full_screen)
            libdecor_frame_unset_fullscreen(state.frame);
        else
            libdecor_frame_set_fullscreen(state.frame, nullptr);
    } else if (state.toplevel != nullptr) {
        if (state.full_screen)
            xdg_toplevel_unset_fullscreen(state.toplevel);
        else
            xdg_toplevel_set_fullscreen(state.toplevel, nullptr);
    }
    wl_display_flush(state.display);
}

void close_shell() {
    // libdecor's cairo plugin crashes (in wl_proxy_destroy) tearing down what it made when its
    // connection failed, the compositor gone before the window's first configure: there, its
    // objects are left to the process's end.
    const bool failed = !state.configured || (state.display != nullptr && wl_display_get_error(state.display) != 0);
    if (state.frame != nullptr && !failed)
        libdecor_frame_unref(state.frame);
    if (state.decor != nullptr && !failed)
        libdecor_unref(state.decor);
    if (state.decoration != nullptr)
        zxdg_toplevel_decoration_v1_destroy(state.decoration);
    if (state.toplevel != nullptr)
        xdg_toplevel_destroy(state.toplevel);
    if (state.shell_surface != nullptr)
        xdg_surface_destroy(state.shell_surface);
    state.frame = nullptr;
    state.decor = nullptr;
    state.decoration = nullptr;
    state.toplevel = nullptr;
    state.shell_surface = nullptr;
}

namespace {

// Whether the compositor has hung up on the connection (a protocol error aside, whose text
// libwayland has written and which says what went wrong).
bool compositor_gone() {
    pollfd fd{wl_display_get_fd(state.display), POLLIN, 0};
    const int error = wl_display_get_error(state.display);
    return error != EPROTO && (error != 0 || (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR)) != 0));
}

} // namespace

HeldErrors::HeldErrors(bool hold, Then then) : then_(then) {
    if (!hold)
        return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || pipe2(held_, O_CLOEXEC | O_NONBLOCK) != 0) {
        release();
        return;
    }
    std::fflush(stderr);
    dup2(held_[1], STDERR_FILENO);
}

HeldErrors::~HeldErrors() {
    if (held_[0] < 0) {
        release();
        return;
    }
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    ::close(held_[1]);
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = read(held_[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    if (then_ == PassedOn && !text.empty() && !compositor_gone())
        std::fwrite(text.data(), 1, text.size(), stderr);
    release();
}

void HeldErrors::release() {
    if (saved_ >= 0)
        ::close(saved_);
    if (held_[0] >= 0)
        ::close(held_[0]);
    saved_ = held_[0] = -1;
}

} // namespace bgi::platform::wayland
