// text.h: the typefaces of the font table (found through the platform's typeface lookup) and
// opaque text drawing: the text's box is painted black, then its glyphs in the drawing colour.
#pragma once

#include <cstdint>

#include "bgi/text/metrics.h"

namespace bgi {

class Framebuffer;

struct TextStyle {
    int font = 0;
    int direction = 0;
    int size = 1;
};

// The cell of a (font, size) pair from the font table.
CharSize char_size(int font, int size);

// The box of str in style.
TextBox measure_text(const TextStyle &style, const char *str);

// Draws str with its box's top-left at (x, y), clipped to fb, and marks the box as changed.
void draw_text(Framebuffer &fb, const TextStyle &style, int x, int y, const char *str, uint32_t rgb);

} // namespace bgi
