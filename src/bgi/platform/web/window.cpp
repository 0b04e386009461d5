// web/window.cpp: the backend for a web page's canvas. The game's blocking loop runs under
// ASYNCIFY: its waits sleep on the browser's timers, which hands the page its event loop
// (painting, input) meanwhile, and any queued DOM event ends a sleep. The canvas's pixels live
// here, in the program's memory, at the canvas's size in device pixels, with their copy in the
// canvas's own byte order (RGBA) that the page puts on it as it lies; the page's side (the canvas,
// the DOM's events, the sleep itself) is library.js.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/platform/typeface.h"

extern "C" {
// library.js. Sets the page up and writes the canvas's size in device pixels to size[0..1]; 0 when
// the page has no canvas that can be drawn on.
int hanoi_web_open(int32_t *size);
// Takes the oldest queued DOM event into event[0..4] (kind, then its numbers); 0 when none is.
// A resize has already given the canvas its new size when it is taken.
int hanoi_web_next_event(int32_t *event);
// Sleeps until an event is queued or ms milliseconds have passed.
void hanoi_web_sleep(double ms);
// Puts the rectangle at (x, y) of the picture (RGBA bytes, canvas_width x canvas_height) on the canvas.
void hanoi_web_show(const uint32_t *rgba, int canvas_width, int canvas_height, int x, int y, int width, int height);
// Tells the page what the game now waits for: a delay of delay_ms, or (-1) the player.
void hanoi_web_waiting(int delay_ms);
void hanoi_web_close();
}

namespace bgi::platform {
namespace {

enum EventKind : int32_t { kButton = 0, kKey = 1, kResize = 2, kExposed = 3 };

struct Page {
    std::vector<uint32_t> pixels; // the canvas, width x height
    std::vector<uint32_t> rgba;   // as the canvas holds them: 0xAABBGGRR words, alpha opaque
    bool opening = false;         // the canvas is black from its start: the first black picture is not put
    int width = 0, height = 0;
    int64_t announced_deadline = -1; // the delay the page was last told of
    uint64_t last_ticks = 0;         // the clock's latest reading
};

Page page;

Button button_of(int32_t dom_button) {
    switch (dom_button) {
    case 0:
        return Button::Left;
    case 1:
        return Button::Middle;
    case 2:
        return Button::Right;
    default:
        return Button::Other;
    }
}

void resize(int width, int height) {
    page.width = width;
    page.height = height;
    page.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    page.rgba.assign(page.pixels.size(), 0xFF000000U);
    report_resized(width, height);
}

} // namespace

// The page's tasks end before and after the page is set up, so that none of the game's start
// holds the page for long (the browser counts a long task against it); the picture is not drawn
// yet, and no delay has begun.
void open(int /*width*/, int /*height*/) {
    hanoi_web_sleep(0);
    int32_t size[2] = {1, 1};
    if (hanoi_web_open(size) == 0)
        report_open_failed("the page has no canvas to draw on");
    page.opening = true;
    resize(size[0], size[1]);
    page.opening = false;
    hanoi_web_sleep(0);
}

// performance.now(), in microseconds.
uint64_t ticks() {
    page.last_ticks = static_cast<uint64_t>(emscripten_get_now() * 1000);
    return page.last_ticks;
}

uint64_t tick_rate() { return 1000000; }

// Every queued DOM event, in the order the page received them.
void pump() {
    int32_t event[5];
    while (hanoi_web_next_event(event) != 0) {
        switch (event[0]) {
        case kButton:
            report_button(button_of(event[1]), event[2] != 0, event[3], event[4]);
            break;
        case kKey:
            report_key(static_cast<char>(event[1]));
            break;
        case kResize:
            resize(event[1], event[2]);
            break;
        case kExposed:
            report_exposed();
            break;
        default:
            break;
        }
    }
}

void wait_event(int timeout_ms) {
    if (timeout_ms <= 0)
        return;
    hanoi_web_waiting(-1);
    hanoi_web_sleep(timeout_ms);
}

// The page hears of each delay once, with its length: the delay read the clock for its deadline
// right before its first wait, so that reading is when it began.
void wait_until(int64_t deadline_us) {
    const uint64_t began_ticks = page.last_ticks;
    const int64_t now = now_us();
    if (deadline_us != page.announced_deadline) {
        page.announced_deadline = deadline_us;
        const int64_t began = now - static_cast<int64_t>(page.last_ticks - began_ticks);
        hanoi_web_waiting(static_cast<int>((deadline_us - began + 999) / 1000));
    }
    // Whole milliseconds, rounded up: the browser's timers never fire early.
    if (deadline_us > now) {
        const int64_t ms = (deadline_us - now + 999) / 1000;
        hanoi_web_sleep(static_cast<double>(ms));
    }
}

Canvas canvas() { return Canvas{page.pixels.data(), static_cast<std::size_t>(page.width), page.width, page.height}; }

// The page reports a failure itself, in its console (library.js).
bool show(Rect r, std::string & /*reason*/) {
    if (page.opening)
        return true;
    const auto width = static_cast<std::size_t>(page.width);
    for (int y = r.y0; y < r.y1; ++y) {
        const uint32_t *from = &page.pixels[static_cast<std::size_t>(y) * width];
        uint32_t *to = &page.rgba[static_cast<std::size_t>(y) * width];
        for (int x = r.x0; x < r.x1; ++x) {
            const uint32_t rgb = from[x];
            to[x] = 0xFF000000U | (rgb & 0xFFU) << 16 | (rgb & 0xFF00U) | (rgb >> 16 & 0xFFU);
        }
    }
    hanoi_web_show(page.rgba.data(), page.width, page.height, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    return true;
}

void close() { hanoi_web_close(); }

void fonts_missing(bool /*none_found*/) {}

// The page's memory file system holds the fonts, preloaded with the page (cmake/platform_web.cmake).
std::vector<std::string> font_directories() { return {"/fonts"}; }

} // namespace bgi::platform
