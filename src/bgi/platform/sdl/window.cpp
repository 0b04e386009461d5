// sdl/window.cpp: the X11 window through SDL2 (loaded as it opens: sdl/library.h), waiting in
// SDL's event wait so that the process sleeps while it waits. No accelerated renderer: the canvas
// is the X11 window's own software surface and no OpenGL is loaded. The window opens at the core's
// start size for the desktop's scale; the player may resize or maximise it, or make it full screen
// with F11 (and back to its size with F11 again), and the core scales the picture to fit.
#include "bgi/platform/sdl/window.h"

#include <semaphore.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/platform/icon/icon.h"
#include "bgi/platform/posix/ending_signals.h"
#include "bgi/platform/sdl/desktop_scale.h"
#include "bgi/platform/sdl/library.h"

namespace bgi::platform::sdl {
namespace {

// The window manager's frame as guessed until it is known: a title bar and thin borders.
constexpr int kFrameTopGuess = 32, kFrameSideGuess = 4;

struct Window {
    SDL_Window *window = nullptr;
    int area_width = 0, area_height = 0;
    double desktop_scale = 1;
    int start_width = 0, start_height = 0; // the size the window opened at
    bool frame_known = false;              // the start size has been fitted to the real frame
    SDL_Surface *surface = nullptr;        // the window's surface as the canvas last gave it
    std::vector<uint32_t> staging;         // the canvas, for surfaces in another pixel format
    bool staged = false;                   // the canvas is staging, not the surface itself
    bool show_failed = false;              // a failure to show: reported, and the next show shows all
};

Window win;

// The ending signals (posix/ending_signals.h): the handler sets the flag and posts the semaphore,
// the only calls it may make; a thread of its own then wakes the game's wait with SDL_QUIT, so that
// a delay ends at once too.
volatile std::sig_atomic_t signalled = 0;
sem_t signal_posted;
bool relayed = false; // the relay thread runs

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

// The usable area of the display the window is on.
SDL_Rect usable_area() {
    constexpr int kUnknown = 1 << 16;
    SDL_Rect usable{0, 0, kUnknown, kUnknown}, bounds;
    const int display = SDL_GetWindowDisplayIndex(win.window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0)
        usable = bounds;
    return usable;
}

// The core's start size for the display the window is on, beside a frame of the given size.
Size start_size_for(int top, int left, int bottom, int right) {
    const SDL_Rect usable = usable_area();
    return start_size(win.area_width, win.area_height, win.desktop_scale, usable.w, usable.h, left + right,
                      top + bottom);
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
    const Size size = start_size_for(top, left, bottom, right);
    if (width == win.start_width && height == win.start_height && (size.width != width || size.height != height))
        SDL_SetWindowSize(win.window, size.width, size.height);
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

// Tells the core the canvas's size.
void report_size() {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(win.window, &width, &height);
    report_resized(width, height);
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

// F11: full screen on the window's display, as the window manager makes it (_NET_WM_STATE), or
// back to the window's own size.
void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void handle(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: // the frame's close button, or a signal that ends the session
        report_closed();
    case SDL_WINDOWEVENT:
        settle_frame();
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            report_closed();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            report_size();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            report_exposed();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        report_button(button_of(event.button.button), event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                      event.button.y);
        break;
    case SDL_TEXTINPUT:
        for (const char *ch = event.text.text; *ch != '\0'; ++ch)
            report_key(*ch);
        break;
    case SDL_KEYDOWN: // printable keys type their character through SDL_TEXTINPUT
        if (event.key.keysym.sym != SDLK_F11)
            report_key(control_character(event.key.keysym.sym));
        else if (event.key.repeat == 0) // held, it toggles once
            toggle_full_screen();
        break;
    default:
        break;
    }
}

extern "C" void on_ending_signal(int /*signal*/) {
    signalled = 1;
    if (relayed)
        sem_post(&signal_posted);
}

int relay_ending_signal(void * /*unused*/) {
    while (sem_wait(&signal_posted) != 0) {
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

// Without the thread (no semaphore, no thread to be had) the flag is still seen at the next poll.
void take_ending_signals() {
    SDL_Thread *relay =
        sem_init(&signal_posted, 0, 0) == 0 ? SDL_CreateThread(relay_ending_signal, "hanoi-signals", nullptr) : nullptr;
    relayed = relay != nullptr;
    SDL_DetachThread(relay);
    posix::take_ending_signals(on_ending_signal);
}

// Brings r of the X11 window's software surface up to date (all of it after a failure); SDL's result.
int show_surface(Rect r) {
    SDL_Surface *s = win.surface;
    if (s == nullptr)
        return SDL_SetError("the window has no surface");
    int result = 0;
    if (win.staged) {
        // The staged canvas converted into the surface's own format.
        result = SDL_LockSurface(s);
        if (result == 0) {
            auto *target = static_cast<Uint8 *>(s->pixels) + static_cast<std::size_t>(r.y0) * s->pitch +
                           static_cast<std::size_t>(r.x0) * s->format->BytesPerPixel;
            result = SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_XRGB8888,
                                       &win.staging[static_cast<std::size_t>(r.y0) * s->w + r.x0], s->w * 4,
                                       s->format->format, target, s->pitch);
            SDL_UnlockSurface(s);
        }
    }
    const SDL_Rect shown{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    if (result != 0)
        return result;
    return win.show_failed ? SDL_UpdateWindowSurface(win.window) : SDL_UpdateWindowSurfaceRects(win.window, &shown, 1);
}

// Opens and shows the window on the first of the video drivers that works; false, with SDL's error
// set, where none does.
bool open_on(const char *drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // The window's software surface, without a renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    win.window =
        SDL_CreateWindow(kWindowTitle, 0, 0, win.area_width, win.area_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (win.window == nullptr)
        return false;
    win.desktop_scale = desktop_scale(win.window);
    const Size size = start_size_for(kFrameTopGuess, kFrameSideGuess, kFrameSideGuess, kFrameSideGuess);
    win.start_width = size.width;
    win.start_height = size.height;
    SDL_SetWindowSize(win.window, size.width, size.height);
    // The player may shrink it down to a quarter of the drawing area's size.
    SDL_SetWindowMinimumSize(win.window, std::min(size.width, win.area_width / 4),
                             std::min(size.height, win.area_height / 4));
    set_icon(); // before the window is shown, so that the window manager has it from the start
    SDL_ShowWindow(win.window);
    return SDL_GetWindowSurface(win.window) != nullptr;
}

// Loads SDL and opens the window on X11; false, with the reason, where either fails.
bool open(int width, int height, std::string &reason) {
    if (!load(reason))
        return false;
    // The ending signals are the window's own (take_ending_signals), SIGINT and SIGTERM too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    win.area_width = width;
    win.area_height = height;
    if (!open_on("x11")) {
        reason = SDL_GetError();
        return false;
    }
    take_ending_signals();
    // Motion would only wake the waits; the game reads positions of presses and releases alone.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
    report_size();
    return true;
}

void pump() {
    if (signalled != 0)
        report_closed();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
}

void wait_event(int timeout_ms) {
    if (timeout_ms <= 0)
        return;
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

void wait_until(int64_t deadline_us) {
    const int64_t left = deadline_us - now_us();
    // Whole milliseconds, rounded up: the wait never ends early and never spins.
    if (left > 0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>((left + 999) / 1000));
}

Canvas canvas() {
    win.surface = SDL_GetWindowSurface(win.window);
    if (win.surface == nullptr)
        return Canvas{};
    SDL_Surface *s = win.surface;
    win.staged = s->format->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(s);
    if (!win.staged)
        return Canvas{static_cast<uint32_t *>(s->pixels), static_cast<std::size_t>(s->pitch) / 4, s->w, s->h};
    win.staging.resize(static_cast<std::size_t>(s->w) * s->h);
    return Canvas{win.staging.data(), static_cast<std::size_t>(s->w), s->w, s->h};
}

// After a failure the next show brings the whole window up to date.
bool show(Rect r, std::string &reason) {
    win.show_failed = show_surface(r) != 0;
    if (win.show_failed)
        reason = SDL_GetError();
    return !win.show_failed;
}

} // namespace

const DesktopWindow window{open, pump, wait_event, wait_until, canvas, show, remove_window};

} // namespace bgi::platform::sdl
