// scaled_font.h: one typeface at one cell of the font table, with its glyphs rendered once and
// kept: measures and draws single-byte (Latin-1) strings in opaque boxes, each box drawn once per
// colour and kept too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/text/font_face.h"
#include "bgi/text/metrics.h"

namespace bgi {

// The classic average character width of face in font units: the advances of 'a'..'z' and the
// space, weighted by English letter frequency per thousand.
double average_char_width(const FontFace &face);

class ScaledFont {
  public:
    // face may be null (no typeface found): each byte is then one cell wide and no glyph is drawn.
    // The face must outlive this object.
    ScaledFont(const FontFace *face, CharSize cell);

    TextBox measure(const char *str);
    // Paints the box with its top-left at (x, y) black, then the glyphs in rgb, both clipped to the
    // box and to fb. Any coordinates: the box is placed in 64-bit arithmetic.
    void draw(Framebuffer &fb, int x, int y, const char *str, uint32_t rgb);

  private:
    struct Glyph {
        bool loaded = false;
        double advance = 0; // pixels
        FontFace::Bitmap bitmap;
    };
    const Glyph &glyph(unsigned char byte);
    // Pen offsets of each byte from the box's left edge; the last entry is the box width.
    void layout(const char *str);
    // Paints the box of the string last laid out, as draw says, glyph by glyph.
    void paint(Framebuffer &fb, int64_t left, int64_t top, const char *str, uint32_t rgb) const;
    // The box of str in rgb as paint leaves it, from the kept boxes or painted now and kept; null for
    // a box too large to keep.
    const Framebuffer *drawn(const char *str, uint32_t rgb);

    const FontFace *face_;
    double x_scale_ = 0, y_scale_ = 0; // pixels per font unit
    int ascent_ = 0, height_ = 0;
    std::array<Glyph, 256> glyphs_;
    std::vector<int64_t> pens_;
    // The boxes drawn, by colour and string; emptied when they would hold more than a budget.
    std::unordered_map<std::string, Framebuffer> drawn_;
    int64_t drawn_pixels_ = 0;
    std::string key_;
};

} // namespace bgi
