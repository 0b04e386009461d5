// sdl.cpp: the backend for a desktop window. SDL2 on the system clock, presenting through the
// window's own software surface (no accelerated renderer, which would load a whole OpenGL stack),
// and waiting in SDL's event wait so that idle polls and delays never spin.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"

namespace bgi::platform {
namespace {

// Empty polls keep spinning for this long after the last sign of activity, so that the few polls a
// screen makes in a row between two steps never block.
constexpr Uint64 kSpinMicros = 2000;
// How long one idle poll may block; any event ends it at once, and nothing else needs the game to
// poll again sooner.
constexpr int kIdleWaitMs = 1000;

struct Window {
    SDL_Window *window = nullptr;
    const Framebuffer *fb = nullptr;
    Uint64 last_busy = 0; // performance counter at the last wait, presentation or input event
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

// Copies r of the framebuffer onto the window surface and shows that part of the window.
void blit(Rect r) {
    SDL_Surface *surface = SDL_GetWindowSurface(win.window);
    if (surface == nullptr)
        return;
    r.x1 = std::min(r.x1, surface->w);
    r.y1 = std::min(r.y1, surface->h);
    if (r.empty())
        return;
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return;
    const int width = r.x1 - r.x0, height = r.y1 - r.y0;
    auto *target = static_cast<Uint8 *>(surface->pixels) + static_cast<size_t>(r.y0) * surface->pitch +
                   static_cast<size_t>(r.x0) * surface->format->BytesPerPixel;
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
        for (int y = 0; y < height; ++y)
            std::memcpy(target + static_cast<size_t>(y) * surface->pitch, win.fb->row(r.y0 + y) + r.x0,
                        static_cast<size_t>(width) * 4);
    } else {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, win.fb->row(r.y0) + r.x0, win.fb->width() * 4,
                          surface->format->format, target, surface->pitch);
    }
    if (locked)
        SDL_UnlockSurface(surface);
    const SDL_Rect shown{r.x0, r.y0, width, height};
    SDL_UpdateWindowSurfaceRects(win.window, &shown, 1);
}

void repaint() { blit(Rect{0, 0, win.fb->width(), win.fb->height()}); }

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
        report_button(button_of(event.button.button), event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                      event.button.y);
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
    win.window = SDL_CreateWindow("Windows BGI", 0, 0, fb.width(), fb.height(), SDL_WINDOW_SHOWN);
    if (win.window == nullptr || SDL_GetWindowSurface(win.window) == nullptr)
        cannot_open();
    // Motion would only wake the waits; the game reads positions of presses and releases alone.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
}

int64_t now_ms() { return static_cast<int64_t>(micros_since(program_start) / 1000); }

void present(const Framebuffer & /*fb*/, Rect r) {
    blit(r);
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
