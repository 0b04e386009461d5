// view.cpp: the picture's place in the window, the mapping of window pixels back to the drawing
// area, and the scaling of a changed part (nearest for whole-number scales, bilinear otherwise).
#include "bgi/present/view.h"

#include <algorithm>
#include <cstring>

namespace bgi {
namespace {

// Division rounding towards minus infinity and towards plus infinity, for a positive divisor.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

int clamp_to(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

// a + (b - a) * weight / 256 on each of the three channels at once.
uint32_t mix(uint32_t a, uint32_t b, unsigned weight) {
    const unsigned keep = 256 - weight;
    const uint32_t red_blue = ((a & 0xFF00FFU) * keep + (b & 0xFF00FFU) * weight) >> 8;
    const uint32_t green = ((a & 0x00FF00U) * keep + (b & 0x00FF00U) * weight) >> 8;
    return (red_blue & 0xFF00FFU) | (green & 0x00FF00U);
}

} // namespace

View::View(int area_width, int area_height, int window_width, int window_height)
    : area_width_(area_width), area_height_(area_height) {
    const int64_t area_w = area_width, area_h = area_height;
    int64_t width = window_width, height = window_height;
    if (width * area_h <= height * area_w)
        height = std::max<int64_t>(1, (2 * width * area_h + area_w) / (2 * area_w));
    else
        width = std::max<int64_t>(1, (2 * height * area_w + area_h) / (2 * area_h));
    // A whole-number scale within half a percent of the largest is taken instead: crisp, and only
    // a few pixels smaller.
    if (const int64_t whole = width / area_w; whole >= 1 && whole * area_w * 1000 >= width * 995) {
        width = whole * area_w;
        height = whole * area_h;
    }
    const int x = static_cast<int>((window_width - width) / 2), y = static_cast<int>((window_height - height) / 2);
    picture_ = Rect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
    if (width % area_w == 0 && height == width / area_w * area_h)
        factor_ = static_cast<int>(width / area_w);
    else {
        columns_ = taps(area_width, static_cast<int>(width));
        rows_ = taps(area_height, static_cast<int>(height));
    }
}

// Picture pixel d shows the area at (d + 1/2) * area / picture - 1/2, in 1/256 pixel.
std::vector<View::Tap> View::taps(int area_size, int picture_size) {
    std::vector<Tap> result(static_cast<std::size_t>(picture_size));
    for (int d = 0; d < picture_size; ++d) {
        const int64_t at = std::max<int64_t>(
            0, floor_div((2 * static_cast<int64_t>(d) + 1) * area_size * 256, 2 * static_cast<int64_t>(picture_size)) -
                   128);
        Tap &tap = result[static_cast<std::size_t>(d)];
        tap.first = static_cast<int>(std::min<int64_t>(at >> 8, area_size - 1));
        tap.second = std::min(tap.first + 1, area_size - 1);
        tap.weight = tap.first == area_size - 1 ? 0 : static_cast<unsigned>(at & 255);
    }
    return result;
}

void View::to_area(int x, int y, int &area_x, int &area_y) const {
    const int64_t width = picture_.x1 - picture_.x0, height = picture_.y1 - picture_.y0;
    // The area point under the window pixel's centre, rounded down.
    area_x = static_cast<int>(floor_div((2 * static_cast<int64_t>(x - picture_.x0) + 1) * area_width_, 2 * width));
    area_y = static_cast<int>(floor_div((2 * static_cast<int64_t>(y - picture_.y0) + 1) * area_height_, 2 * height));
}

Rect View::shown(Rect r) const {
    const int width = picture_.x1 - picture_.x0, height = picture_.y1 - picture_.y0;
    Rect part;
    if (factor_ != 0) {
        part = Rect{r.x0 * factor_, r.y0 * factor_, r.x1 * factor_, r.y1 * factor_};
    } else {
        // A picture pixel reads two neighbouring area pixels, so one more on every side counts.
        part.x0 = clamp_to(floor_div(static_cast<int64_t>(r.x0 - 1) * width, area_width_), 0, width);
        part.x1 = clamp_to(ceil_div(static_cast<int64_t>(r.x1 + 1) * width, area_width_), 0, width);
        part.y0 = clamp_to(floor_div(static_cast<int64_t>(r.y0 - 1) * height, area_height_), 0, height);
        part.y1 = clamp_to(ceil_div(static_cast<int64_t>(r.y1 + 1) * height, area_height_), 0, height);
    }
    return Rect{picture_.x0 + part.x0, picture_.y0 + part.y0, picture_.x0 + part.x1, picture_.y0 + part.y1};
}

void View::render(const Framebuffer &fb, Rect part, uint32_t *target, std::size_t pitch) const {
    const int width = part.x1 - part.x0;
    for (int y = part.y0; y < part.y1; ++y, target += pitch) {
        const int row = y - picture_.y0, column0 = part.x0 - picture_.x0;
        if (factor_ != 0) {
            // Every row of a square of pixels is the same: copy the one above where it exists.
            if (y > part.y0 && row % factor_ != 0) {
                std::memcpy(target, target - pitch, static_cast<std::size_t>(width) * sizeof(uint32_t));
                continue;
            }
            const uint32_t *source = fb.row(row / factor_) + column0 / factor_;
            if (factor_ == 1) {
                std::memcpy(target, source, static_cast<std::size_t>(width) * sizeof(uint32_t));
                continue;
            }
            // Each area pixel as factor_ window pixels, the first square cut where the part starts.
            for (int x = 0, repeat = factor_ - column0 % factor_; x < width; repeat = factor_, ++source)
                for (const uint32_t pixel = *source; repeat > 0 && x < width; --repeat)
                    target[x++] = pixel;
            continue;
        }
        const Tap &vertical = rows_[static_cast<std::size_t>(row)];
        const uint32_t *upper = fb.row(vertical.first), *lower = fb.row(vertical.second);
        const Tap *columns = columns_.data() + column0;
        for (int x = 0; x < width; ++x) {
            const Tap &horizontal = columns[x];
            const uint32_t top = mix(upper[horizontal.first], upper[horizontal.second], horizontal.weight);
            const uint32_t bottom = mix(lower[horizontal.first], lower[horizontal.second], horizontal.weight);
            target[x] = mix(top, bottom, vertical.weight);
        }
    }
}

} // namespace bgi
