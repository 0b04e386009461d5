// scaled_font.cpp: glyph outlines are scaled from font units by separate horizontal and vertical
// factors, so each (font, size) cell gets exactly its width and height, then rendered anti-aliased
// once per byte. Pen positions are the rounded running sums of exact advances, the same for
// measuring and drawing. A string's box, painted once in a colour, is copied from then on: the game
// draws the same few texts on every screen.
#include "bgi/text/scaled_font.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bgi/framebuffer.h"

namespace bgi {

double average_char_width(const FontFace &face) {
    static const struct {
        char ch;
        int weight;
    } weights[] = {{'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
                   {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
                   {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166}};
    double sum = 0;
    for (const auto &w : weights)
        sum += w.weight * static_cast<double>(face.advance(static_cast<unsigned char>(w.ch)));
    return sum / 1000;
}

ScaledFont::ScaledFont(const FontFace *face, CharSize cell) : face_(face) {
    if (face_ == nullptr) {
        ascent_ = height_ = cell.height;
        for (Glyph &g : glyphs_) {
            g.loaded = true;
            g.advance = cell.width;
        }
        return;
    }
    y_scale_ = static_cast<double>(cell.height) / face_->units_per_em();
    const double average = average_char_width(*face_);
    x_scale_ = average > 0 ? cell.width / average : y_scale_;
    // The line is the Windows ascent plus descent, as GDI measures a line.
    ascent_ = static_cast<int>(std::lround(face_->ascent() * y_scale_));
    height_ = ascent_ + static_cast<int>(std::lround(face_->descent() * y_scale_));
}

const ScaledFont::Glyph &ScaledFont::glyph(unsigned char byte) {
    Glyph &g = glyphs_[byte];
    if (!g.loaded) {
        g.loaded = true;
        g.advance = face_->advance(byte) * x_scale_;
        g.bitmap = face_->render(byte, x_scale_, y_scale_);
    }
    return g;
}

void ScaledFont::layout(const char *str) {
    pens_.assign(1, 0);
    double pen = 0;
    for (const char *p = str; *p; ++p) {
        pen += glyph(static_cast<unsigned char>(*p)).advance;
        pens_.push_back(std::llround(pen));
    }
}

TextBox ScaledFont::measure(const char *str) {
    layout(str);
    return TextBox{static_cast<int>(std::min<int64_t>(pens_.back(), INT_MAX)), height_};
}

namespace {
// Pixels of the boxes one font keeps: a screen's texts in one size, several times over.
constexpr int64_t kDrawnBudget = int64_t{1} << 18;
} // namespace

const Framebuffer *ScaledFont::drawn(const char *str, uint32_t rgb) {
    key_.assign(reinterpret_cast<const char *>(&rgb), sizeof rgb);
    key_ += str;
    const auto kept = drawn_.find(key_);
    if (kept != drawn_.end())
        return &kept->second;
    layout(str);
    const int64_t area = pens_.back() * height_;
    if (area <= 0 || area > kDrawnBudget)
        return nullptr;
    if (drawn_pixels_ + area > kDrawnBudget) {
        drawn_.clear();
        drawn_pixels_ = 0;
    }
    Framebuffer box;
    box.reset(static_cast<int>(pens_.back()), height_);
    paint(box, 0, 0, str, rgb);
    drawn_pixels_ += area;
    return &drawn_.emplace(key_, std::move(box)).first->second;
}

void ScaledFont::draw(Framebuffer &fb, int x, int y, const char *str, uint32_t rgb) {
    const Framebuffer *box = drawn(str, rgb);
    if (box == nullptr) {
        layout(str);
        paint(fb, x, y, str, rgb);
        return;
    }
    // The box clipped to the picture, in 64 bits: x plus the width may lie far outside int.
    const int64_t left = x, top = y;
    const int64_t cx0 = std::max<int64_t>(left, 0), cx1 = std::min<int64_t>(left + box->width(), fb.width());
    const int64_t cy0 = std::max<int64_t>(top, 0), cy1 = std::min<int64_t>(top + box->height(), fb.height());
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    fb.paste(Rect{static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1), static_cast<int>(cy1)}, *box,
             static_cast<int>(cx0 - left), static_cast<int>(cy0 - top));
}

void ScaledFont::paint(Framebuffer &fb, int64_t left, int64_t top, const char *str, uint32_t rgb) const {
    // The box clipped to the picture, in 64 bits.
    const int64_t right = left + pens_.back(), bottom = top + height_;
    const int64_t cx0 = std::max<int64_t>(left, 0), cx1 = std::min<int64_t>(right, fb.width());
    const int64_t cy0 = std::max<int64_t>(top, 0), cy1 = std::min<int64_t>(bottom, fb.height());
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const Rect clip{static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1), static_cast<int>(cy1)};
    fb.fill(clip, 0);

    const int64_t baseline = top + ascent_;
    for (std::size_t i = 0; str[i]; ++i) {
        const FontFace::Bitmap &g = glyphs_[static_cast<unsigned char>(str[i])].bitmap;
        const int64_t gx = left + pens_[i] + g.left, gy = baseline - g.top;
        const int64_t x0 = std::max<int64_t>(gx, clip.x0), x1 = std::min<int64_t>(gx + g.width, clip.x1);
        const int64_t y0 = std::max<int64_t>(gy, clip.y0), y1 = std::min<int64_t>(gy + g.rows, clip.y1);
        for (int64_t py = y0; py < y1; ++py) {
            const uint8_t *coverage = &g.coverage[static_cast<std::size_t>(py - gy) * g.width];
            for (int64_t px = x0; px < x1; ++px)
                fb.blend(static_cast<int>(px), static_cast<int>(py), rgb, coverage[px - gx]);
        }
    }
}

} // namespace bgi
