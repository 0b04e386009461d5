// presenter.cpp: the core's side of the window. The canvas is drawn whole when its size changes or
// the window lost its pixels (black around the picture), and otherwise only where the picture
// changed, scaled by the view.
#include "bgi/present/presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "bgi/graphics.h"
#include "bgi/pace.h"
#include "bgi/platform/backend.h"
#include "bgi/present/view.h"

namespace bgi {
namespace {

// Beyond any screen made: a bogus desktop scale must not overflow the start size.
constexpr int kMaxScale = 16;

struct Presentation {
    Framebuffer *fb = nullptr;
    std::optional<View> view; // for the canvas's size as last drawn
    int width = 0, height = 0;
    bool sized = false; // the backend has reported a canvas
    int reported_width = 0, reported_height = 0;
    bool whole_due = false; // the canvas had no pixels when it was to be drawn whole
};

Presentation presentation;

// Brings r of the window up to date; a failure is said on stderr the first time only.
void show(Rect r) {
    static bool told = false;
    std::string reason;
    if (platform::show(r, reason) || told)
        return;
    told = true;
    std::fprintf(stderr, "%s: cannot show the picture: %s\n", program_name(), reason.c_str());
}

// The view for a canvas of width x height, made anew when the size changes.
const View &view_for(int width, int height) {
    Presentation &s = presentation;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!s.view || width != s.width || height != s.height) {
        s.view.emplace(s.fb->width(), s.fb->height(), width, height);
        s.width = width;
        s.height = height;
    }
    return *s.view;
}

// Draws the whole canvas: black, and the picture over it.
void draw_whole() {
    const platform::Canvas canvas = platform::canvas();
    presentation.whole_due = canvas.pixels == nullptr || canvas.width <= 0 || canvas.height <= 0;
    if (presentation.whole_due)
        return;
    const View &view = view_for(canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; ++y)
        std::fill_n(canvas.pixels + static_cast<std::size_t>(y) * canvas.pitch, canvas.width, 0U);
    const Rect picture = view.picture().clipped(canvas.width, canvas.height);
    if (!picture.empty())
        view.render(*presentation.fb, picture,
                    canvas.pixels + static_cast<std::size_t>(picture.y0) * canvas.pitch + picture.x0, canvas.pitch);
    show(Rect{0, 0, canvas.width, canvas.height});
    presentation.fb->clean();
    pace::busy();
}

} // namespace

namespace presenter {

void attach(Framebuffer &fb) {
    presentation = Presentation{};
    presentation.fb = &fb;
}

void present() {
    Presentation &s = presentation;
    const Rect changed = s.fb->dirty();
    if (changed.empty())
        return;
    s.fb->clean();
    if (!s.sized)
        return;
    const platform::Canvas canvas = platform::canvas();
    if (canvas.width != s.width || canvas.height != s.height || !s.view || s.whole_due) {
        draw_whole();
        return;
    }
    const Rect part = s.view->shown(changed).clipped(canvas.width, canvas.height);
    if (canvas.pixels == nullptr || part.empty())
        return;
    s.view->render(*s.fb, part, canvas.pixels + static_cast<std::size_t>(part.y0) * canvas.pitch + part.x0,
                   canvas.pitch);
    show(part);
    pace::busy();
}

void to_area(int x, int y, int &area_x, int &area_y) {
    Presentation &s = presentation;
    if (!s.view) {
        // No canvas (headless): window pixels are drawing-area pixels.
        area_x = x;
        area_y = y;
        return;
    }
    s.view->to_area(x, y, area_x, area_y);
}

} // namespace presenter

void report_resized(int width, int height) {
    Presentation &s = presentation;
    if (s.sized && width == s.reported_width && height == s.reported_height)
        return;
    s.sized = true;
    s.reported_width = width;
    s.reported_height = height;
    view_for(width, height);
    draw_whole();
}

void report_exposed() {
    if (presentation.sized)
        draw_whole();
}

Size start_size(int area_width, int area_height, double desktop_scale, int usable_width, int usable_height,
                int frame_width, int frame_height) {
    // Rounded to the nearest whole number, halves up: 144 dpi (1.5) starts at 2. Unknown or bogus
    // scales (below 1, not a number) are 1.
    const double wanted = desktop_scale > kMaxScale ? kMaxScale : desktop_scale >= 1 ? desktop_scale : 1;
    const int scale = static_cast<int>(std::lround(wanted));
    const int width = std::max(1, std::min(area_width * scale, usable_width - frame_width));
    const int height = std::max(1, std::min(area_height * scale, usable_height - frame_height));
    const Rect picture = View(area_width, area_height, width, height).picture();
    return Size{picture.x1 - picture.x0, picture.y1 - picture.y0};
}

} // namespace bgi
