// wayland.h: the Wayland window's state, one struct shared by its parts: window.cpp (the
// connection, the outputs and their scales, the waits), shell.cpp (the toplevel and its frame),
// input.cpp (seat, pointer, keyboard) and buffers.cpp (the shared-memory pixels). Listeners only
// record what they hear, in events; pump reports it to the core, so that no report reaches the
// core from a wait or while it draws.
#pragma once

#include <wayland-client.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"

struct libdecor;
struct libdecor_frame;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace bgi::platform::wayland {

struct Output {
    wl_output *output = nullptr;
    uint32_t name = 0;
    int scale = 1, pending_scale = 1;
    int width = 0, height = 0; // the current mode in pixels, as the output is turned
    int pending_width = 0, pending_height = 0;
    bool turned = false; // a transform of 90 or 270 degrees
    bool entered = false;
};

// What a listener heard, for pump to report in order.
struct Event {
    enum Kind : unsigned char { Press, Type, Close, FullScreen } kind; // FullScreen: F11, to toggle it
    bgi::Button button = bgi::Button::Other;
    bool pressed = false;
    int x = 0, y = 0;
    char ch = 0;
};

struct Buffer {
    wl_buffer *buffer = nullptr;
    uint32_t *pixels = nullptr;
    bool busy = false;       // the compositor has not released it
    Rect stale;              // where it lacks the picture shown last (a bounding box)
    bool given_back = false; // its pages are the system's again
};

struct State {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *wm_base = nullptr;
    zxdg_decoration_manager_v1 *decoration_manager = nullptr;
    wp_viewporter *viewporter = nullptr;
    wp_fractional_scale_manager_v1 *fractional_manager = nullptr;
    std::vector<Output> outputs;

    // The window.
    wl_surface *surface = nullptr;
    xdg_surface *shell_surface = nullptr;
    xdg_toplevel *toplevel = nullptr;
    zxdg_toplevel_decoration_v1 *decoration = nullptr;
    libdecor *decor = nullptr;
    libdecor_frame *frame = nullptr;
    wp_viewport *viewport = nullptr;
    wp_fractional_scale_v1 *fractional = nullptr;
    int area_width = 0, area_height = 0;
    int width = 0, height = 0;     // the window's size in the compositor's units
    int fractional_scale = 0;      // the compositor's preferred scale in 120ths; 0 when none
    bool configured = false;       // the first configure has come
    uint32_t configure_serial = 0; // of a configure not yet acknowledged; 0 when none
    int configure_width = 0, configure_height = 0;
    bool configure_full_screen = false;
    bool full_screen = false;                    // as the compositor last configured the window
    int windowed_width = 0, windowed_height = 0; // its size before it was made full screen
    int reported_width = 0, reported_height = 0;
    std::string failure; // why the window failed, once it has

    // The pixels.
    Buffer buffers[2];
    void *memory = nullptr; // both buffers
    std::size_t memory_size = 0;
    int buffer_width = 0, buffer_height = 0; // as the buffers were made
    int committed_scale = 1;                 // the surface's buffer scale
    int opaque_width = 0, opaque_height = 0; // the surface's opaque region
    int front = 0, drawn = 0;                // the buffer last shown, the one last handed out
    int64_t rest_from_us = 0;                // when a picture was last shown or the pointer moved

    // Input.
    wl_seat *seat = nullptr;
    uint32_t seat_name = 0;
    wl_pointer *pointer = nullptr;
    wl_keyboard *keyboard = nullptr;
    double pointer_x = 0, pointer_y = 0; // in the compositor's units
    bool pointer_on_window = false;      // over the window, not over its frame
    uint32_t pointer_serial = 0;
    wl_cursor_theme *cursor_theme = nullptr;
    int cursor_scale = 0;
    wl_surface *cursor_surface = nullptr;
    xkb_context *xkb = nullptr;
    xkb_keymap *keymap = nullptr;
    xkb_state *keys = nullptr;

    std::vector<Event> events;
    volatile std::sig_atomic_t ended = 0; // an ending signal came
    bool lost = false;                    // the connection to the compositor failed
    int wake_pipe[2] = {-1, -1};          // written by the signal handler, to end a wait
};

extern State state;

// window.cpp
int window_scale();               // the buffer scale the window's outputs ask for (at least 1)
void canvas_size(int &w, int &h); // the canvas for the window's size now, in pixels
bool fail(const char *reason);    // records the reason (the first one), false

// shell.cpp: the toplevel, through xdg-shell with the compositor's frame or through libdecor.
bool open_shell(int min_width, int min_height);
void acknowledge_configure();
void toggle_full_screen();
void close_shell();

// While it lives, what is written to standard error is held back: then dropped (libdecor's and its
// plugins' chatter while the frame is made: GTK's criticals on a compositor without a seat, "No
// plugins found" when the compositor goes away meanwhile; their failures come through libdecor's
// error callback), or passed on unless the compositor has hung up (the game's own line then says
// why it ends). Nothing is held where hold is false.
class HeldErrors {
  public:
    enum Then { Dropped, PassedOn };
    HeldErrors(bool hold, Then then);
    HeldErrors(const HeldErrors &) = delete;
    HeldErrors &operator=(const HeldErrors &) = delete;
    ~HeldErrors();

  private:
    void release();
    Then then_ = Dropped;
    int saved_ = -1;
    int held_[2] = {-1, -1};
};

// input.cpp
void bind_seat(wl_registry *registry, uint32_t name, uint32_t version);
void seat_removed(uint32_t name);
void close_input();

// buffers.cpp
Canvas buffers_canvas(int width, int height);
bool buffers_show(Rect r);
// Before and during a wait: brings the buffer to be drawn into next up to date, or, resting (the
// game waits for the player), once the picture has settled gives its pages back; the microseconds
// until it settles, -1 when there is nothing to wait for.
int64_t buffers_settle(bool resting);
// The pointer moved: a buffer that gave its pages back, needed for the next picture, has them
// again.
void buffers_wake();
void free_buffers();

} // namespace bgi::platform::wayland
