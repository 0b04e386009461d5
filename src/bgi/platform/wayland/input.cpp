// wayland/input.cpp: the seat's pointer and keyboard. Presses and releases of the pointer's
// buttons are reported at the window pixel under the pointer (during a press the compositor keeps
// sending to the window, also off it); keys as the characters they type through the keymap the
// compositor sends (xkbcommon), 0 for a key that types none, once per press: nothing in the game
// waits on a held key (its first character key ends it), so keys do not repeat. A compositor
// without a seat, or one whose seat loses its devices or goes away, leaves a game that runs
// without input.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bgi/platform/wayland/wayland.h"

namespace bgi::platform::wayland {
namespace {

constexpr int kCursorSize = 24; // in the compositor's units, as desktops size the pointer

// The pointer's arrow from the cursor theme, at the window's scale, while it is over the window.
void set_cursor() {
    const int scale = window_scale();
    if (state.cursor_theme == nullptr || state.cursor_scale != scale) {
        if (state.cursor_theme != nullptr)
            wl_cursor_theme_destroy(state.cursor_theme);
        const char *size = std::getenv("XCURSOR_SIZE");
        const int units = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : kCursorSize;
        state.cursor_theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), units * scale, state.shm);
        state.cursor_scale = scale;
    }
    wl_cursor *cursor =
        state.cursor_theme != nullptr ? wl_cursor_theme_get_cursor(state.cursor_theme, "left_ptr") : nullptr;
    if (cursor == nullptr || cursor->image_count == 0)
        return;
    wl_cursor_image *image = cursor->images[0];
    if (state.cursor_surface == nullptr)
        state.cursor_surface = wl_compositor_create_surface(state.compositor);
    wl_surface_set_buffer_scale(state.cursor_surface, scale);
    wl_surface_attach(state.cursor_surface, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(state.cursor_surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(state.cursor_surface);
    wl_pointer_set_cursor(state.pointer, state.pointer_serial, state.cursor_surface,
                          static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

void on_pointer_enter(void * /*data*/, wl_pointer * /*pointer*/, uint32_t serial, wl_surface *surface, wl_fixed_t x,
                      wl_fixed_t y) {
    state.pointer_on_window = surface == state.surface;
    state.pointer_serial = serial;
    state.pointer_x = wl_fixed_to_double(x);
    state.pointer_y = wl_fixed_to_double(y);
    if (state.pointer_on_window)
        set_cursor();
    buffers_wake();
}

void on_pointer_leave(void * /*data*/, wl_pointer * /*pointer*/, uint32_t /*serial*/, wl_surface * /*surface*/) {
    state.pointer_on_window = false;
}

void on_motion(void * /*data*/, wl_pointer * /*pointer*/, uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
    state.pointer_x = wl_fixed_to_double(x);
    state.pointer_y = wl_fixed_to_double(y);
    buffers_wake();
}

Button button_of(uint32_t code) {
    switch (code) {
    case BTN_LEFT:
        return Button::Left;
    case BTN_MIDDLE:
        return Button::Middle;
    case BTN_RIGHT:
        return Button::Right;
    default:
        return Button::Other;
    }
}

// While a button is down the window keeps the pointer (no leave comes), so releases off it count.
void on_button(void * /*data*/, wl_pointer * /*pointer*/, uint32_t /*serial*/, uint32_t /*time*/, uint32_t button,
               uint32_t pressed) {
    if (!state.pointer_on_window || state.width <= 0 || state.height <= 0)
        return;
    int width = 0, height = 0;
    canvas_size(width, height);
    Event e{Event::Press};
    e.button = button_of(button);
    e.pressed = pressed == WL_POINTER_BUTTON_STATE_PRESSED;
    // The surface's size in units: the window's through a viewport, else the canvas's at its scale
    // (1 where the canvas is bounded below the window's size).
    const int scale = state.viewport != nullptr ? 0 : std::max(1, width / state.width);
    const int units_width = scale == 0 ? state.width : width / scale;
    const int units_height = scale == 0 ? state.height : height / scale;
    e.x = static_cast<int>(std::floor(state.pointer_x * width / units_width));
    e.y = static_cast<int>(std::floor(state.pointer_y * height / units_height));
    state.events.push_back(e);
}

void on_axis(void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t) {}
void on_frame(void *, wl_pointer *) {}
void on_axis_source(void *, wl_pointer *, uint32_t) {}
void on_axis_stop(void *, wl_pointer *, uint32_t, uint32_t) {}
void on_axis_discrete(void *, wl_pointer *, uint32_t, int32_t) {}

// The seat is bound at version 5 at most: no high-resolution wheel.
const wl_pointer_listener pointer_listener{on_pointer_enter, on_pointer_leave, on_motion,    on_button,        on_axis,
                                           on_frame,         on_axis_source,   on_axis_stop, on_axis_discrete, nullptr};

void free_keymap() {
    if (state.keys != nullptr)
        xkb_state_unref(state.keys);
    if (state.keymap != nullptr)
        xkb_keymap_unref(state.keymap);
    state.keys = nullptr;
    state.keymap = nullptr;
}

void on_keymap(void * /*data*/, wl_keyboard * /*keyboard*/, uint32_t format, int32_t fd, uint32_t size) {
    free_keymap();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            if (state.xkb == nullptr)
                state.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
            if (state.xkb != nullptr)
                state.keymap = xkb_keymap_new_from_buffer(state.xkb, static_cast<const char *>(text), size - 1,
                                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (state.keymap != nullptr)
            state.keys = xkb_state_new(state.keymap);
    }
    ::close(fd);
}

void on_keyboard_enter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void on_keyboard_leave(void *, wl_keyboard *, uint32_t, wl_surface *) {}

// The character key typed, as the X11 window reports it: Enter, Escape, Backspace and Tab as their
// control characters, other keys by what they type but never a control character (Ctrl+C types
// none), 0 for none.
void type_key(uint32_t key) {
    const xkb_keycode_t code = key + 8; // evdev codes are xkb's less 8
    char text[16] = {};
    Event e{Event::Type};
    switch (state.keys != nullptr ? xkb_state_key_get_one_sym(state.keys, code) : XKB_KEY_NoSymbol) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        e.ch = '\r';
        break;
    case XKB_KEY_Escape:
        e.ch = 27;
        break;
    case XKB_KEY_BackSpace:
        e.ch = 8;
        break;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
        e.ch = '\t';
        break;
    default:
        if (state.keys != nullptr)
            xkb_state_key_get_utf8(state.keys, code, text, sizeof text);
        break;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    if (e.ch != 0 || byte < 0x20 || byte == 0x7f) {
        state.events.push_back(e);
        return;
    }
    for (const char *ch = text; *ch != '\0'; ++ch) {
        e.ch = *ch;
        state.events.push_back(e);
    }
}

void on_key(void * /*data*/, wl_keyboard * /*keyboard*/, uint32_t /*serial*/, uint32_t /*time*/, uint32_t key,
            uint32_t pressed) {
    if (pressed != WL_KEYBOARD_KEY_STATE_PRESSED)
        return;
    if (state.keys != nullptr && xkb_state_key_get_one_sym(state.keys, key + 8) == XKB_KEY_F11) {
        state.events.push_back(Event{Event::FullScreen}); // types nothing
        return;
    }
    type_key(key);
}

void on_modifiers(void * /*data*/, wl_keyboard * /*keyboard*/, uint32_t /*serial*/, uint32_t depressed,
                  uint32_t latched, uint32_t locked, uint32_t group) {
    if (state.keys != nullptr)
        xkb_state_update_mask(state.keys, depressed, latched, locked, 0, 0, group);
}

void on_repeat_info(void *, wl_keyboard *, int32_t, int32_t) {}

const wl_keyboard_listener keyboard_listener{on_keymap, on_keyboard_enter, on_keyboard_leave,
                                             on_key,    on_modifiers,      on_repeat_info};

void release_pointer() {
    if (state.pointer == nullptr)
        return;
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(state.pointer)) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(state.pointer);
    else
        wl_pointer_destroy(state.pointer);
    state.pointer = nullptr;
    state.pointer_on_window = false;
}

void release_keyboard() {
    if (state.keyboard == nullptr)
        return;
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(state.keyboard)) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(state.keyboard);
    else
        wl_keyboard_destroy(state.keyboard);
    state.keyboard = nullptr;
    free_keymap();
}

void on_capabilities(void * /*data*/, wl_seat *seat, uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && state.pointer == nullptr) {
        state.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(state.pointer, &pointer_listener, nullptr);
    } else if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
        release_pointer();
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && state.keyboard == nullptr) {
        state.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state.keyboard, &keyboard_listener, nullptr);
    } else if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
        release_keyboard();
    }
}

void on_seat_name(void *, wl_seat *, const char *) {}

const wl_seat_listener seat_listener{on_capabilities, on_seat_name};

} // namespace

void bind_seat(wl_registry *registry, uint32_t name, uint32_t version) {
    if (state.seat != nullptr) // the first seat is the player's
        return;
    state.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    state.seat_name = name;
    wl_seat_add_listener(state.seat, &seat_listener, nullptr);
}

void seat_removed(uint32_t name) {
    if (state.seat == nullptr || name != state.seat_name)
        return;
    close_input();
}

void close_input() {
    release_pointer();
    release_keyboard();
    if (state.seat != nullptr) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy *>(state.seat)) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(state.seat);
        else
            wl_seat_destroy(state.seat);
    }
    state.seat = nullptr;
    if (state.cursor_surface != nullptr)
        wl_surface_destroy(state.cursor_surface);
    state.cursor_surface = nullptr;
    if (state.cursor_theme != nullptr)
        wl_cursor_theme_destroy(state.cursor_theme);
    state.cursor_theme = nullptr;
    if (state.xkb != nullptr)
        xkb_context_unref(state.xkb);
    state.xkb = nullptr;
}

} // namespace bgi::platform::wayland
