// graphics.cpp: the fourteen operations over one framebuffer, the input state, the presentation
// and the pace of the linked backend. With a trace sink set, each call hands it one line (polls
// only when they report something).
#include "bgi/graphics.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "bgi/framebuffer.h"
#include "bgi/input.h"
#include "bgi/line_walk.h"
#include "bgi/pace.h"
#include "bgi/palette.h"
#include "bgi/platform/backend.h"
#include "bgi/present/presenter.h"
#include "bgi/text/text.h"
#include "bgi/trace.h"

namespace {

namespace platform = bgi::platform;

bgi::Framebuffer fb;
bgi::TextStyle style;
int colour = WHITE;
bgi::TraceSink trace_sink = nullptr;

int64_t now_ms() { return bgi::now_us() / 1000; }

// One trace line: the backend's time at the call's start, the operation and its arguments.
template <typename... Args> void trace(const char *format, Args... args) {
    if (trace_sink == nullptr)
        return;
    char line[128];
    const int stamp = std::snprintf(line, sizeof line, "%" PRId64 " ", now_ms());
    // Every format is a literal of this file; one without arguments is copied as it is.
    if constexpr (sizeof...(Args) == 0)
        std::snprintf(line + stamp, sizeof line - stamp, "%s", format);
    else
        std::snprintf(line + stamp, sizeof line - stamp, format, args...);
    trace_sink(line);
}

} // namespace

namespace bgi {

void set_trace_sink(TraceSink sink) { trace_sink = sink; }

const Framebuffer &framebuffer() { return fb; }

} // namespace bgi

namespace {
const char *the_program_name = "hanoi";
} // namespace

void set_program_name(const char *name) { the_program_name = name; }

const char *program_name() { return the_program_name; }

void initgraph(int * /*device*/, int * /*mode*/, const char * /*path*/, int size_width, int size_height) {
    bgi::pace::start();
    trace("initgraph %d %d", size_width, size_height);
    fb.reset(size_width, size_height);
    bgi::input().reset(fb.width(), fb.height());
    bgi::presenter::attach(fb);
    style = bgi::TextStyle{};
    colour = WHITE;
    platform::open(fb.width(), fb.height());
}

void closegraph() {
    trace("closegraph");
    bgi::presenter::present(); // the picture reaches the window only where the game waits or polls
    platform::close();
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
    if (trace_sink != nullptr) {
        std::string line =
            std::to_string(now_ms()) + " outtextxy " + std::to_string(x) + " " + std::to_string(y) + " \"";
        for (const char *p = str; *p; ++p) {
            if (*p == '"' || *p == '\\')
                line += '\\';
            line += *p;
        }
        line += '"';
        trace_sink(line.c_str());
    }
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
    bgi::for_each_line_point(x0, y0, x1, y1, fb.width(), fb.height(), [&](int x, int y) {
        fb.fill(bgi::Rect{x, y, x + 1, y + 1}, rgb);
    });
}

void delay(unsigned int msec) {
    trace("delay %u", msec);
    bgi::presenter::present();
    bgi::pace::delay(msec);
}

bool mouseup() {
    bgi::presenter::present();
    platform::pump();
    if (bgi::input().take_release()) {
        trace("mouseup 1");
        return true;
    }
    bgi::pace::empty_poll();
    return false;
}

int mouseclickx() {
    trace("mouseclickx %d", bgi::input().x());
    return bgi::input().x();
}

int mouseclicky() {
    trace("mouseclicky %d", bgi::input().y());
    return bgi::input().y();
}

int kbhit() {
    bgi::presenter::present();
    platform::pump();
    if (bgi::input().key_waiting()) {
        trace("kbhit 1");
        return 1;
    }
    bgi::pace::empty_poll();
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
