// framebuffer.h: the picture of the drawing area in 0x00RRGGBB pixels, with the rectangle that
// changed since the backend last presented it, and each row's span of drawn pixels over the colour
// the picture was last cleared to, so that clearing it again writes only those.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bgi {

// Half-open pixel rectangle: x0 <= x < x1, y0 <= y < y1.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(Rect r) const {
        if (empty())
            return r;
        if (r.empty())
            return *this;
        return Rect{std::min(x0, r.x0), std::min(y0, r.y0), std::max(x1, r.x1), std::max(y1, r.y1)};
    }
    // The part inside the rectangle from (0, 0) to (width, height).
    Rect clipped(int width, int height) const {
        return Rect{std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    }
};

class Framebuffer {
  public:
    // A black picture of width x height; the whole of it counts as changed.
    void reset(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const uint32_t *row(int y) const { return &pixels_[static_cast<std::size_t>(y) * width_]; }
    uint32_t at(int x, int y) const { return row(y)[x]; }

    // Fills r, clipped to the picture.
    void fill(Rect r, uint32_t rgb);
    // Blends rgb over the pixel by coverage 0..255 (clipped; the pixel counts as changed only
    // through the rectangle its caller marked). Inline: text calls it for every pixel of a glyph.
    void blend(int x, int y, uint32_t rgb, unsigned coverage) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage == 0)
            return;
        widen(y, x, x + 1);
        uint32_t &p =
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        if (coverage >= 255) {
            p = rgb;
            return;
        }
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const unsigned src = (rgb >> shift) & 0xFF, dst = (p >> shift) & 0xFF;
            const unsigned mixed = (src * coverage + dst * (255 - coverage) + 127) / 255;
            out |= mixed << shift;
        }
        p = out;
    }
    // Copies the pixels of from whose top-left is (from_x, from_y) into r (within the picture),
    // and marks r as changed.
    void paste(Rect r, const Framebuffer &from, int from_x, int from_y);
    // Adds r (clipped) to the changed rectangle.
    void mark(Rect r);

    Rect dirty() const { return dirty_; }
    void clean() { dirty_ = Rect{}; }

  private:
    // Pixels x0 <= x < x1 of a row.
    struct Span {
        int x0 = 0, x1 = 0;
    };
    // Row y's span grows to hold x0..x1.
    void widen(int y, int x0, int x1) {
        Span &s = ink_[static_cast<std::size_t>(y)];
        if (s.x0 >= s.x1) {
            s = Span{x0, x1};
        } else {
            s.x0 = x0 < s.x0 ? x0 : s.x0;
            s.x1 = x1 > s.x1 ? x1 : s.x1;
        }
    }

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    Rect dirty_;
    // Every pixel of row y outside ink_[y] is ground_.
    uint32_t ground_ = 0;
    std::vector<Span> ink_;
};

// The picture the operations draw into (empty before initgraph).
const Framebuffer &framebuffer();

} // namespace bgi
