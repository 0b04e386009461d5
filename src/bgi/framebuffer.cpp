// framebuffer.cpp: the drawing area's pixels and its changed rectangle.
#include "bgi/framebuffer.h"

#include <algorithm>

namespace bgi {

void Framebuffer::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    dirty_ = Rect{0, 0, width_, height_};
}

Rect Framebuffer::clip(Rect r) const {
    return Rect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
}

void Framebuffer::fill(Rect r, uint32_t rgb) {
    r = clip(r);
    if (r.empty())
        return;
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t *p = &pixels_[static_cast<std::size_t>(y) * width_];
        std::fill(p + r.x0, p + r.x1, rgb);
    }
    mark(r);
}

void Framebuffer::blend(int x, int y, uint32_t rgb, unsigned coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage == 0)
        return;
    uint32_t &p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    if (coverage >= 255) {
        p = rgb;
        return;
    }
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned src = (rgb >> shift) & 0xFF, dst = (p >> shift) & 0xFF;
        unsigned mixed = (src * coverage + dst * (255 - coverage) + 127) / 255;
        out |= mixed << shift;
    }
    p = out;
}

void Framebuffer::mark(Rect r) {
    r = clip(r);
    if (r.empty())
        return;
    if (dirty_.empty()) {
        dirty_ = r;
        return;
    }
    dirty_ = Rect{std::min(dirty_.x0, r.x0), std::min(dirty_.y0, r.y0), std::max(dirty_.x1, r.x1),
                  std::max(dirty_.y1, r.y1)};
}

} // namespace bgi
