// framebuffer.cpp: the drawing area's pixels and its changed rectangle.
#include "bgi/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace bgi {

void Framebuffer::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    dirty_ = Rect{0, 0, width_, height_};
}

// At the speed of memset: a colour whose four bytes are alike is one memset a run; any other is
// written once into the first piece of a run (by doubling copies within it) and copied from there,
// a piece small enough to stay in the cache, along every run. Rows as wide as the picture are one run.
void Framebuffer::fill(Rect r, uint32_t rgb) {
    r = r.clipped(width_, height_);
    if (r.empty())
        return;
    constexpr std::size_t kPiece = 2048; // pixels: 8 KiB
    const auto stride = static_cast<std::size_t>(width_);
    std::size_t span = static_cast<std::size_t>(r.x1 - r.x0), runs = static_cast<std::size_t>(r.y1 - r.y0);
    if (span == stride) {
        span *= runs;
        runs = 1;
    }
    uint32_t *first = &pixels_[static_cast<std::size_t>(r.y0) * stride + static_cast<std::size_t>(r.x0)];
    const auto byte = static_cast<unsigned char>(rgb);
    if (rgb == byte * 0x01010101U) {
        for (std::size_t y = 0; y < runs; ++y)
            std::memset(first + y * stride, byte, span * sizeof *first);
    } else {
        const std::size_t piece = std::min(span, kPiece);
        first[0] = rgb;
        for (std::size_t done = 1; done < piece; done *= 2)
            std::memcpy(first + done, first, std::min(done, piece - done) * sizeof *first);
        for (std::size_t y = 0; y < runs; ++y)
            for (std::size_t done = y == 0 ? piece : 0; done < span; done += piece)
                std::memcpy(first + y * stride + done, first, std::min(piece, span - done) * sizeof *first);
    }
    mark(r);
}

void Framebuffer::mark(Rect r) { dirty_ = dirty_.united(r.clipped(width_, height_)); }

} // namespace bgi
