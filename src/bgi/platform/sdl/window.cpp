// sdl/window.cpp: the backend for a desktop window. SDL2 on the system clock, presenting through the
// window's own software surface (no accelerated renderer, which would load a whole OpenGL stack),
// and waiting in SDL's event wait so that idle polls and delays never spin. The window opens at the
// desktop's scale where the screen has room for it; the player may resize or maximise it, and the
// picture is scaled to fit (sdl_view.h).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/icon.h"
#include "bgi/platform/sdl/desktop_scale.h"
#include "bgi/view.h"

namespace bgi::platform {
namespace {

// Empty polls keep spinning for this long after the last sign of activity, so that the few polls a
// screen makes in a row between two steps never block.
constexpr Uint64 kSpinMicros = 2000;
// How long one idle poll may block; any event ends it at once, and nothing else needs the game to
// poll again sooner.
constexpr int kIdleWaitMs = 1000;
// The window manager's frame as guessed until it is known: a title bar and thin borders.
constexpr int kFrameTopGuess = 32, kFrameSideGuess = 4;

struct Window {
    SDL_Window *window = nullptr;
    const Framebuffer *fb = nullptr;
    Uint64 last_busy = 0; // performance counter at the last wait, presentation or input event
    int desktop_scale = 1;
    int start_width = 0, start_height = 0; // the size the window opened at
    bool frame_known = false;              // the start size has been fitted to the real frame
    std::optional<View> view;              // for a window of view_width x view_height
    int view_width = 0, view_height = 0;
    int painted_width = 0, painted_height = 0; // the surface's size at the last whole repaint
    std::vector<uint32_t> staging;             // the scaled part, for surfaces in another pixel format
};

Window win;
const Uint64 program_start = SDL_GetPerformanceCounter();

Uint64 ticks_per_second() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return frequency;
}

// Whole seconds and the rest apart, so that the product cannot overflow however long the game runs.
Uint64 micros_since(Uint64 counter) {
    const Uint64 ticks = SDL_GetPerformanceCounter() - counter, frequency = ticks_per_second();
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

void mark_busy() { win.last_busy = SDL_GetPerformanceCounter(); }

Button button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return Button::Left;
    case SDL_BUTTON_MIDDLE:
        return Button::Middle;
    case SDL_BUTTON_RIGHT:
        return Button::Right;
    default:
        return Button::Other;
    }
}

const View &view_for(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!win.view || width != win.view_width || height != win.view_height) {
        win.view.emplace(win.fb->width(), win.fb->height(), width, height);
        win.view_width = width;
        win.view_height = height;
    }
    return *win.view;
}

// Draws the window rectangle part (inside the picture) of the scaled picture onto the surface.
void render(SDL_Surface *surface, const View &view, Rect part) {
    const int width = part.x1 - part.x0, height = part.y1 - part.y0;
    auto *target = static_cast<Uint8 *>(surface->pixels) + static_cast<size_t>(part.y0) * surface->pitch +
                   static_cast<size_t>(part.x0) * surface->format->BytesPerPixel;
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
        view.render(*win.fb, part, reinterpret_cast<uint32_t *>(target), static_cast<size_t>(surface->pitch) / 4);
        return;
    }
    win.staging.resize(static_cast<size_t>(width) * height);
    view.render(*win.fb, part, win.staging.data(), static_cast<size_t>(width));
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, win.staging.data(), width * 4, surface->format->format,
                      target, surface->pitch);
}

// Shows the change of r (in the drawing area) in the window; with whole set, or when the window's
// size has changed since the last presentation, the whole window: black around the picture.
void blit(Rect r, bool whole) {
    SDL_Surface *surface = SDL_GetWindowSurface(win.window);
    if (surface == nullptr)
        return;
    whole = whole || surface->w != win.painted_width || surface->h != win.painted_height;
    win.painted_width = surface->w;
    win.painted_height = surface->h;
    const View &view = view_for(surface->w, surface->h);
    Rect part = whole ? view.picture() : view.shown(r);
    part.x0 = std::max(part.x0, 0);
    part.y0 = std::max(part.y0, 0);
    part.x1 = std::min(part.x1, surface->w);
    part.y1 = std::min(part.y1, surface->h);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return;
    if (whole)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (!part.empty())
        render(surface, view, part);
    if (locked)
        SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(win.window);
    } else if (!part.empty()) {
        const SDL_Rect shown{part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
        SDL_UpdateWindowSurfaceRects(win.window, &shown, 1);
    }
}

void repaint() { blit(Rect{}, true); }

// The size the window opens at: the picture at the desktop's scale, or as large as fits beside the
// frame in the display's usable area where that is less.
SDL_Point start_size(int top, int left, int bottom, int right) {
    int width = win.fb->width() * win.desktop_scale, height = win.fb->height() * win.desktop_scale;
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(win.window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        width = std::min(width, usable.w - left - right);
        height = std::min(height, usable.h - top - bottom);
    }
    const Rect picture = View(win.fb->width(), win.fb->height(), std::max(width, 1), std::max(height, 1)).picture();
    return SDL_Point{picture.x1 - picture.x0, picture.y1 - picture.y0};
}

// Once the window manager has told the frame's size, a window still at its start size is fitted to
// the real frame instead of the guessed one. Without a window manager there is no frame to learn.
void settle_frame() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (win.frame_known || SDL_GetWindowBordersSize(win.window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return;
    win.frame_known = true;
    int width = 0, height = 0;
    SDL_GetWindowSize(win.window, &width, &height);
    const SDL_Point size = start_size(top, left, bottom, right);
    if (width == win.start_width && height == win.start_height && (size.x != width || size.y != height))
        SDL_SetWindowSize(win.window, size.x, size.y);
}

// The game's picture as the window's icon.
void set_icon() {
    Icon icon = draw_icon(icon_svg);
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(win.window, surface);
    SDL_FreeSurface(surface);
}

// A press or release at window pixel (x, y), reported at the drawing-area pixel it shows; on the
// black around the picture that is a position outside the drawing area.
void report_mouse(Uint8 sdl_button, bool pressed, int x, int y) {
    int width = 0, height = 0;
    SDL_GetWindowSize(win.window, &width, &height);
    int area_x = 0, area_y = 0;
    view_for(width, height).to_area(x, y, area_x, area_y);
    report_button(button_of(sdl_button), pressed, area_x, area_y);
}

// Takes the window off the screen (waiting until the server has unmapped it) and destroys it.
// SDL is deliberately not shut down: SDL wakes its own event wait with a message that it sends
// to the window over a second X connection, and the server may handle such a message only after
// the window is gone. SDL_Quit would then read the BadWindow error from that connection, and
// Xlib's handler would end the process with status 1. The process ends right after this anyway,
// and the server frees all the rest when its connections close.
void remove_window() {
    if (win.window == nullptr)
        return;
    SDL_HideWindow(win.window);
    SDL_DestroyWindow(win.window);
    win.window = nullptr;
}

// Keys that type a character but come only as key presses: SDL drops control characters from its
// text input.
char control_character(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return '\r';
    case SDLK_ESCAPE:
        return 27;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return '\t';
    default:
        return 0;
    }
}

void handle(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: // the frame's close button, or SIGINT or SIGTERM, which SDL turns into the same
        report_closed();
    case SDL_WINDOWEVENT:
        settle_frame();
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            report_closed();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            repaint();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        report_mouse(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        mark_busy();
        break;
    case SDL_TEXTINPUT:
        for (const char *ch = event.text.text; *ch != '\0'; ++ch)
            report_key(*ch);
        mark_busy();
        break;
    case SDL_KEYDOWN: // printable keys type their character through SDL_TEXTINPUT
        report_key(control_character(event.key.keysym.sym));
        mark_busy();
        break;
    default:
        break;
    }
}

void handle_pending() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
}

[[noreturn]] void cannot_open() {
    std::fprintf(stderr, "hanoi: cannot open the game window: %s\n", SDL_GetError());
    std::exit(1);
}

} // namespace

void open(const Framebuffer &fb) {
    win.fb = &fb;
#if defined(__unix__) && !defined(__APPLE__)
    // Window systems only: with no display to reach, SDL would otherwise settle for an invisible
    // offscreen window. Wayland is tried only where a compositor has announced itself, so that
    // a missing display gives one message, not the Wayland library's as well. SDL_VIDEODRIVER
    // set in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
#endif
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        cannot_open();
    win.window =
        SDL_CreateWindow("Windows BGI", 0, 0, fb.width(), fb.height(), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (win.window == nullptr)
        cannot_open();
    win.desktop_scale = desktop_scale(win.window);
    const SDL_Point size = start_size(kFrameTopGuess, kFrameSideGuess, kFrameSideGuess, kFrameSideGuess);
    win.start_width = size.x;
    win.start_height = size.y;
    SDL_SetWindowSize(win.window, size.x, size.y);
    // The player may shrink it down to a quarter of the drawing area's size.
    SDL_SetWindowMinimumSize(win.window, std::min(size.x, fb.width() / 4), std::min(size.y, fb.height() / 4));
    set_icon(); // before the window is shown, so that the window manager has it from the start
    SDL_ShowWindow(win.window);
    if (SDL_GetWindowSurface(win.window) == nullptr)
        cannot_open();
    // Motion would only wake the waits; the game reads positions of presses and releases alone.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
}

int64_t now_ms() { return static_cast<int64_t>(micros_since(program_start) / 1000); }

void present(const Framebuffer & /*fb*/, Rect r) {
    blit(r, false);
    mark_busy();
}

void pump() { handle_pending(); }

// A poll found nothing. Right after a wait, a presentation or an input event the game is between
// two steps and polls again at once; only once polls have come back empty for a while does the
// process sleep, until the next event or for at most kIdleWaitMs.
void idle() {
    if (micros_since(win.last_busy) < kSpinMicros)
        return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) {
        handle(event);
        handle_pending();
    }
}

// The delay is measured on the performance counter; events are handled as they arrive.
void wait(unsigned ms) {
    const Uint64 end = SDL_GetPerformanceCounter() + static_cast<Uint64>(ms) * ticks_per_second() / 1000;
    for (Uint64 now = SDL_GetPerformanceCounter(); now < end; now = SDL_GetPerformanceCounter()) {
        // Whole milliseconds, rounded up: the wait never ends early and never spins.
        const Uint64 left = ((end - now) * 1000 + ticks_per_second() - 1) / ticks_per_second();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left)))
            handle(event);
    }
    mark_busy();
}

void close() { remove_window(); }

} // namespace bgi::platform
