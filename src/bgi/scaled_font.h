// scaled_font.h: one typeface at one cell of the font table, with its glyphs rendered once and
// kept: measures and draws single-byte (Latin-1) strings in opaque boxes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "bgi/text.h"

namespace bgi {

class Framebuffer;

// The classic average character width of face in font units: the advances of 'a'..'z' and the
// space, weighted by English letter frequency per thousand.
double average_char_width(FT_Face face);

class ScaledFont {
  public:
    // face may be null (no typeface found): each byte is then one cell wide and no glyph is drawn.
    // The face must outlive this object.
    ScaledFont(FT_Face face, CharSize cell);

    TextBox measure(const char *str);
    // Paints the box black, then the glyphs in rgb, both clipped to the box and to fb.
    void draw(Framebuffer &fb, int x, int y, const char *str, uint32_t rgb);

  private:
    struct Glyph {
        bool loaded = false;
        double advance = 0;                         // pixels
        int left = 0, top = 0, width = 0, rows = 0; // bitmap placement relative to pen and baseline
        std::vector<uint8_t> coverage;              // rows x width, 0..255
    };
    const Glyph &glyph(unsigned char byte);
    void render(Glyph &g, unsigned char byte);
    // Pen offsets of each byte from the box's left edge; the last entry is the box width.
    void layout(const char *str);

    FT_Face face_;
    double x_scale_ = 0, y_scale_ = 0; // pixels per font unit
    int ascent_ = 0, height_ = 0;
    std::array<Glyph, 256> glyphs_;
    std::vector<int> pens_;
};

} // namespace bgi
