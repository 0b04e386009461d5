// backend_sdl.cpp: the backend for a real window. SDL2 on the system clock, presenting through the
// window's own software surface (no accelerated renderer, which would load a whole OpenGL stack),
// and waiting in SDL's event wait so that idle polls and delays never spin.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bgi/backend.h"
#include "bgi/framebuffer.h"
#include "bgi/input.h"

namespace bgi::backend {
namespace {

// Empty polls keep spinning for this long after the last sign of activity, so that the few polls a
// screen makes in a row between two steps never block.
constexpr Uint64 kSpinMicros = 2000;
// How long one idle poll may block; any event ends it at once.
constexpr int kIdleWaitMs = 20;

struct Window {
    SDL_Window *window = nullptr;
    Framebuffer *fb = nullptr;
    Input *in = nullptr;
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
    SDL_HideWindow(win.window);
    SDL_DestroyWindow(win.window);
    win.window = nullptr;
}

// The window was closed through its frame (or the process got SIGINT or SIGTERM, which SDL turns
// into the same quit): the game has no way out of its own, so the program ends here. The move log
// is written line by line and closed by the static destructors.
[[noreturn]] void quit() {
    remove_window();
    std::exit(0);
}

// Left and right buttons over the drawing area. While a button is held the window also gets
// the events of the pointer outside it; those were not made over the game.
bool counted_click(const SDL_MouseButtonEvent &button) {
    return (button.button == SDL_BUTTON_LEFT || button.button == SDL_BUTTON_RIGHT) && button.x >= 0 && button.y >= 0 &&
           button.x < win.fb->width() && button.y < win.fb->height();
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
    case SDL_QUIT:
        quit();
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit();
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
        if (counted_click(event.button)) {
            win.in->press(event.button.x, event.button.y);
            mark_busy();
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (counted_click(event.button)) {
            win.in->release(event.button.x, event.button.y);
            mark_busy();
        }
        break;
    case SDL_TEXTINPUT:
        for (const char *ch = event.text.text; *ch != '\0'; ++ch)
            win.in->type(*ch);
        mark_busy();
        break;
    case SDL_KEYDOWN:
        if (char ch = control_character(event.key.keysym.sym)) {
            win.in->type(ch);
            mark_busy();
        }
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

void open(Framebuffer &fb, Input &in) {
    win.fb = &fb;
    win.in = &in;
    // Window systems only: with no display to reach, SDL would otherwise settle for an invisible
    // offscreen window. Wayland is tried only where a compositor has announced itself, so that
    // a missing display gives one message, not the Wayland library's as well. SDL_VIDEODRIVER
    // set in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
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

long now_ms() { return static_cast<long>(micros_since(program_start) / 1000); }

void present() {
    blit(win.fb->dirty());
    win.fb->clean();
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

void trace(const char * /*line*/) {}

} // namespace bgi::backend
