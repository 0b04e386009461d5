// framebuffer.cpp: the drawing area's pixels and its changed rectangle.
#include "bgi/framebuffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bgi {

void Framebuffer::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    ground_ = 0;
    ink_.assign(static_cast<std::size_t>(height_), Span{});
    dirty_ = Rect{0, 0, width_, height_};
}

namespace {

// Writes rgb into runs of pixels at the speed of memset: a colour whose four bytes are alike is one
// memset a run; any other is written once into a piece small enough to stay in the cache (by
// doubling copies within it) and copied from there along every run.
class Runs {
  public:
    Runs(uint32_t rgb, std::size_t longest) : rgb_(rgb), byte_(static_cast<unsigned char>(rgb)) {
        if (rgb_ == byte_ * 0x01010101U)
            return;
        length_ = std::min(longest, kPiece);
        piece_[0] = rgb;
        for (std::size_t done = 1; done < length_; done *= 2)
            std::memcpy(&piece_[done], piece_.data(), std::min(done, length_ - done) * sizeof rgb);
    }

    void put(uint32_t *first, std::size_t count) const {
        if (length_ == 0) {
            std::memset(first, byte_, count * sizeof *first);
            return;
        }
        for (std::size_t done = 0; done < count; done += length_)
            std::memcpy(first + done, piece_.data(), std::min(length_, count - done) * sizeof *first);
    }

  private:
    static constexpr std::size_t kPiece = 2048; // pixels: 8 KiB
    uint32_t rgb_;
    unsigned char byte_;
    std::size_t length_ = 0; // of the piece; 0 for a memset colour
    std::array<uint32_t, kPiece> piece_;
};

} // namespace

// A fill in the colour the picture was cleared to writes only where rows hold something else; a
// fill of the whole picture clears it to its colour. Rows as wide as the picture are one run.
void Framebuffer::fill(Rect r, uint32_t rgb) {
    r = r.clipped(width_, height_);
    if (r.empty())
        return;
    const auto stride = static_cast<std::size_t>(width_);
    const auto at = [&](int x, int y) {
        return &pixels_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    };
    if (rgb == ground_) {
        const Runs runs(rgb, static_cast<std::size_t>(r.x1 - r.x0));
        for (int y = r.y0; y < r.y1; ++y) {
            Span &s = ink_[static_cast<std::size_t>(y)];
            const int x0 = std::max(s.x0, r.x0), x1 = std::min(s.x1, r.x1);
            if (x0 >= x1)
                continue;
            runs.put(at(x0, y), static_cast<std::size_t>(x1 - x0));
            if (x0 == s.x0 && x1 == s.x1)
                s = Span{};
            else if (x0 == s.x0)
                s.x0 = x1;
            else if (x1 == s.x1)
                s.x1 = x0;
        }
        mark(r);
        return;
    }
    std::size_t span = static_cast<std::size_t>(r.x1 - r.x0), rows = static_cast<std::size_t>(r.y1 - r.y0);
    if (span == stride) {
        span *= rows;
        rows = 1;
    }
    const Runs runs(rgb, span);
    for (std::size_t y = 0; y < rows; ++y)
        runs.put(at(r.x0, r.y0) + y * stride, span);
    if (r.x0 == 0 && r.y0 == 0 && r.x1 == width_ && r.y1 == height_) {
        ground_ = rgb;
        ink_.assign(ink_.size(), Span{});
    } else {
        for (int y = r.y0; y < r.y1; ++y)
            widen(y, r.x0, r.x1);
    }
    mark(r);
}

void Framebuffer::paste(Rect r, const Framebuffer &from, int from_x, int from_y) {
    const auto span = static_cast<std::size_t>(r.x1 - r.x0) * sizeof(uint32_t);
    for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(&pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(r.x0)],
                    from.row(from_y + y - r.y0) + from_x, span);
    for (int y = r.y0; y < r.y1; ++y)
        widen(y, r.x0, r.x1);
    mark(r);
}

void Framebuffer::mark(Rect r) { dirty_ = dirty_.united(r.clipped(width_, height_)); }

} // namespace bgi
