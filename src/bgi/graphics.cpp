// graphics.cpp: the fourteen operations over one framebuffer, one input state and the linked
// backend. Each call adds one line to the backend's trace (polls only when they report something).
#include "bgi/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bgi/backend.h"
#include "bgi/framebuffer.h"
#include "bgi/input.h"
#include "bgi/palette.h"
#include "bgi/text.h"

namespace {

bgi::Framebuffer fb;
bgi::Input input;
bgi::TextStyle style;
int colour = WHITE;

// One trace line: the backend's time at the call's start, the operation and its arguments.
template <typename... Args> void trace(const char *format, Args... args) {
    char line[128];
    int stamp = std::snprintf(line, sizeof line, "%ld ", bgi::backend::now_ms());
    std::snprintf(line + stamp, sizeof line - stamp, format, args...);
    bgi::backend::trace(line);
}

// The picture reaches the display only where the game waits or polls, and only if it changed.
void present_changes() {
    if (!fb.dirty().empty())
        bgi::backend::present();
}

} // namespace

void initgraph(int * /*device*/, int * /*mode*/, const char * /*path*/, int size_width, int size_height) {
    trace("initgraph %d %d", size_width, size_height);
    fb.reset(size_width, size_height);
    input = bgi::Input{};
    style = bgi::TextStyle{};
    colour = WHITE;
    bgi::backend::open(fb, input);
}

void closegraph() {
    trace("closegraph");
    present_changes();
    bgi::backend::close();
}

void setcolor(int c) {
    trace("setcolor %d", c);
    colour = c;
}

void settextstyle(int font, int direction, int char_size) {
    trace("settextstyle %d %d %d", font, direction, char_size);
    style = bgi::TextStyle{font, direction, char_size};
}

void outtextxy(int x, int y, const char *str) {
    if (str == nullptr)
        str = "";
    std::string line =
        std::to_string(bgi::backend::now_ms()) + " outtextxy " + std::to_string(x) + " " + std::to_string(y) + " \"";
    for (const char *p = str; *p; ++p) {
        if (*p == '"' || *p == '\\')
            line += '\\';
        line += *p;
    }
    line += '"';
    bgi::backend::trace(line.c_str());
    bgi::draw_text(fb, style, x, y, str, bgi::palette_rgb(colour));
}

void bar(int left, int top, int right, int bottom) {
    trace("bar %d %d %d %d", left, top, right, bottom);
    fb.fill(bgi::Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)},
            bgi::palette_rgb(colour));
}

void line(int x0, int y0, int x1, int y1) {
    trace("line %d %d %d %d", x0, y0, x1, y1);
    const uint32_t rgb = bgi::palette_rgb(colour);
    // Bresenham from (x0, y0) towards (x1, y1), stopping before the end point.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        fb.fill(bgi::Rect{x, y, x + 1, y + 1}, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void delay(unsigned int msec) {
    trace("delay %u", msec);
    present_changes();
    bgi::backend::wait(msec);
}

bool mouseup() {
    present_changes();
    bgi::backend::pump();
    if (input.take_release()) {
        trace("mouseup 1");
        return true;
    }
    bgi::backend::idle();
    return false;
}

int mouseclickx() {
    trace("mouseclickx %d", input.x());
    return input.x();
}

int mouseclicky() {
    trace("mouseclicky %d", input.y());
    return input.y();
}

int kbhit() {
    present_changes();
    bgi::backend::pump();
    if (input.key_waiting()) {
        trace("kbhit 1");
        return 1;
    }
    bgi::backend::idle();
    return 0;
}

int getmaxx() {
    trace("getmaxx %d", fb.width() - 1);
    return fb.width() - 1;
}

int getmaxy() {
    trace("getmaxy %d", fb.height() - 1);
    return fb.height() - 1;
}
