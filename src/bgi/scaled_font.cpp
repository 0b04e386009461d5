// scaled_font.cpp: glyph outlines are loaded in font units and scaled by separate horizontal and
// vertical factors, so each (font, size) cell gets exactly its width and height, then rendered
// anti-aliased once per byte. Pen positions are the rounded running sums of exact advances, the
// same for measuring and drawing.
#include "bgi/scaled_font.h"

#include <algorithm>
#include <cmath>

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "bgi/framebuffer.h"

namespace bgi {

double average_char_width(FT_Face face) {
    static const struct {
        char ch;
        int weight;
    } weights[] = {{'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
                   {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
                   {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166}};
    double sum = 0;
    for (const auto &w : weights)
        if (FT_Load_Char(face, static_cast<unsigned char>(w.ch), FT_LOAD_NO_SCALE) == 0)
            sum += w.weight * static_cast<double>(face->glyph->metrics.horiAdvance);
    return sum / 1000;
}

ScaledFont::ScaledFont(FT_Face face, CharSize cell) : face_(face) {
    if (face_ == nullptr) {
        ascent_ = height_ = cell.height;
        for (Glyph &g : glyphs_) {
            g.loaded = true;
            g.advance = cell.width;
        }
        return;
    }
    y_scale_ = static_cast<double>(cell.height) / face_->units_per_EM;
    const double average = average_char_width(face_);
    x_scale_ = average > 0 ? cell.width / average : y_scale_;

    // The line is the Windows ascent plus descent, as GDI measures a line; faces without an OS/2
    // table use their own ascender and descender.
    double ascent = face_->ascender, descent = -face_->descender;
    if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    ascent_ = static_cast<int>(std::lround(ascent * y_scale_));
    height_ = ascent_ + static_cast<int>(std::lround(descent * y_scale_));
}

const ScaledFont::Glyph &ScaledFont::glyph(unsigned char byte) {
    Glyph &g = glyphs_[byte];
    if (!g.loaded)
        render(g, byte);
    return g;
}

void ScaledFont::render(Glyph &g, unsigned char byte) {
    g.loaded = true;
    if (FT_Load_Char(face_, byte, FT_LOAD_NO_SCALE) != 0)
        return;
    FT_GlyphSlot slot = face_->glyph;
    g.advance = slot->metrics.horiAdvance * x_scale_;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0)
        return;

    // Font units to 26.6 pixels, as a 16.16 matrix.
    const auto fixed = [](double scale) { return static_cast<FT_Fixed>(std::lround(scale * 64 * 65536)); };
    FT_Matrix matrix{fixed(x_scale_), 0, 0, fixed(y_scale_)};
    FT_Outline_Transform(&slot->outline, &matrix);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return;

    const FT_Bitmap &bitmap = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    // The smooth renderer writes one byte per pixel, top row first.
    for (int r = 0; r < g.rows; ++r)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch, g.width,
                    &g.coverage[static_cast<std::size_t>(r) * g.width]);
}

void ScaledFont::layout(const char *str) {
    pens_.assign(1, 0);
    double pen = 0;
    for (const char *p = str; *p; ++p) {
        pen += glyph(static_cast<unsigned char>(*p)).advance;
        pens_.push_back(static_cast<int>(std::lround(pen)));
    }
}

TextBox ScaledFont::measure(const char *str) {
    layout(str);
    return TextBox{pens_.back(), height_};
}

void ScaledFont::draw(Framebuffer &fb, int x, int y, const char *str, uint32_t rgb) {
    layout(str);
    const Rect box{x, y, x + pens_.back(), y + height_};
    fb.fill(box, 0);
    const Rect clip{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, fb.width()),
                    std::min(box.y1, fb.height())};
    if (clip.empty())
        return;

    const int baseline = y + ascent_;
    for (std::size_t i = 0; str[i]; ++i) {
        const Glyph &g = glyphs_[static_cast<unsigned char>(str[i])];
        const int gx = x + pens_[i] + g.left, gy = baseline - g.top;
        const int x0 = std::max(gx, clip.x0), x1 = std::min(gx + g.width, clip.x1);
        const int y0 = std::max(gy, clip.y0), y1 = std::min(gy + g.rows, clip.y1);
        for (int py = y0; py < y1; ++py) {
            const uint8_t *coverage = &g.coverage[static_cast<std::size_t>(py - gy) * g.width];
            for (int px = x0; px < x1; ++px)
                fb.blend(px, py, rgb, coverage[px - gx]);
        }
    }
}

} // namespace bgi
