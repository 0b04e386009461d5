// text.h: the typefaces of the font table (found through the platform's typeface lookup) and
// opaque text drawing: the text's box is painted black, then its glyphs in the drawing colour.
#pragma once

#include <cstdint>

namespace bgi {

class Framebuffer;

struct TextStyle {
    int font = 0;
    int direction = 0;
    int size = 1;
};

// Cell of a (font, size) pair from the font table: the average character width and the em height
// in pixels. Sizes above 10 are taken as 10.
struct CharSize {
    int width = 0, height = 0;
};
CharSize char_size(int font, int size);

// The text box: as wide as the string's advances, as high as one line of the font.
struct TextBox {
    int width = 0, height = 0;
};
TextBox measure_text(const TextStyle &style, const char *str);

// Draws str with its box's top-left at (x, y), clipped to fb, and marks the box as changed.
void draw_text(Framebuffer &fb, const TextStyle &style, int x, int y, const char *str, uint32_t rgb);

} // namespace bgi
