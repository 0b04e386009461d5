// metrics.h: the measures of the text: the cell of a (font, size) pair of the font table and the
// box of a string, shared by the font table (text.h) and the fonts it scales (scaled_font.h).
#pragma once

namespace bgi {

// Cell of a (font, size) pair from the font table: the average character width and the em height
// in pixels. Sizes above 10 are taken as 10.
struct CharSize {
    int width = 0, height = 0;
};

// The text box: as wide as the string's advances, as high as one line of the font.
struct TextBox {
    int width = 0, height = 0;
};

} // namespace bgi
