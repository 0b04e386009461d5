// font_face.h: one face of a font file (TrueType or CFF-based OpenType) read through stb_truetype:
// its metrics in font units, and its glyphs rasterized anti-aliased at separate x and y scales.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bgi/platform/typeface.h"

namespace bgi {

class FontFace {
  public:
    // nullptr when the file cannot be read or holds no usable scalable face at file.index.
    static std::unique_ptr<FontFace> open(const FontFile &file);
    ~FontFace();
    FontFace(const FontFace &) = delete;
    FontFace &operator=(const FontFace &) = delete;

    const FontFile &file() const { return file_; }
    int units_per_em() const { return units_per_em_; }
    // The Windows ascent and descent (OS/2 usWinAscent, usWinDescent), both positive; the
    // horizontal header's ascender and descender for faces without an OS/2 table.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    // Advance of the Unicode character, in font units (the missing-glyph's for a missing one).
    int advance(unsigned codepoint) const;

    // Coverage 0..255 of the character's outline scaled by pixels per font unit, rows x width,
    // top row first; (left, top) is its top-left corner from the pen on the baseline, y upwards.
    struct Bitmap {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<uint8_t> coverage;
    };
    Bitmap render(unsigned codepoint, double x_scale, double y_scale) const;

  private:
    struct Info;
    FontFace(FontFile file, std::vector<unsigned char> data);

    FontFile file_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
    int units_per_em_ = 0, ascent_ = 0, descent_ = 0;
};

// The typeface of family (generic as the fallback family): the first of typeface_candidates that
// opens. nullptr when none does.
std::unique_ptr<FontFace> open_typeface(const char *family, const char *generic);

} // namespace bgi
