// text.cpp: the font table and the process-wide text state: each typeface opened once on first
// use, and one ScaledFont (scale and glyph cache) per (font, size) cell. Font numbers other than 5
// and 6 use font 4 (GOTHIC_FONT); sizes are clamped to 1..10.
#include "bgi/text/text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "bgi/graphics.h"
#include "bgi/platform/backend.h"
#include "bgi/text/scaled_font.h"

namespace bgi {

namespace {

constexpr int kSizes = 10;

struct Typeface {
    const char *family;
    const char *generic; // fallback family when family is not installed
    CharSize cells[kSizes];
};

const Typeface kTypefaces[] = {
    {"Arial",
     "sans-serif",
     {{13, 19}, {14, 21}, {16, 24}, {22, 32}, {29, 42}, {36, 53}, {44, 64}, {55, 80}, {66, 96}, {88, 128}}},
    {"Script",
     "cursive",
     {{11, 19}, {12, 21}, {14, 24}, {19, 32}, {25, 42}, {31, 53}, {38, 64}, {47, 80}, {57, 96}, {76, 128}}},
    {"Times New Roman",
     "serif",
     {{11, 19}, {12, 21}, {14, 24}, {19, 32}, {25, 42}, {31, 53}, {38, 64}, {47, 80}, {57, 96}, {76, 128}}},
};
constexpr int kTypefaceCount = sizeof kTypefaces / sizeof kTypefaces[0];

int typeface_index(int font) { return font == 5 ? 1 : font == 6 ? 2 : 0; }
int size_index(int size) { return std::clamp(size, 1, kSizes) - 1; }

class Fonts {
  public:
    ScaledFont &get(const TextStyle &style) {
        const int t = typeface_index(style.font), s = size_index(style.size);
        std::unique_ptr<ScaledFont> &font = scaled_[t][s];
        if (!font)
            font = std::make_unique<ScaledFont>(face(t), kTypefaces[t].cells[s]);
        return *font;
    }

  private:
    const FontFace *face(int t) {
        look_up(t);
        if (!faces_[t] && !warned_)
            warn();
        return faces_[t].get();
    }

    void look_up(int t) {
        if (!looked_up_[t])
            faces_[t] = open_typeface(kTypefaces[t].family, kTypefaces[t].generic);
        looked_up_[t] = true;
    }

    // Said once, naming every typeface without a font file: their texts are empty black boxes
    // of the usual sizes.
    void warn() {
        warned_ = true;
        std::string missing;
        for (int t = 0; t < kTypefaceCount; ++t) {
            look_up(t);
            if (!faces_[t])
                missing += std::string(missing.empty() ? "" : ", ") + kTypefaces[t].family;
        }
        std::fprintf(stderr, "%s: no font file found for %s; text in it is drawn as empty boxes\n", program_name(),
                     missing.c_str());
        platform::fonts_missing(
            std::none_of(faces_.begin(), faces_.end(), [](const auto &face) { return face != nullptr; }));
    }

    std::array<std::unique_ptr<FontFace>, kTypefaceCount> faces_;
    std::array<bool, kTypefaceCount> looked_up_{};
    bool warned_ = false;
    std::array<std::array<std::unique_ptr<ScaledFont>, kSizes>, kTypefaceCount> scaled_;
};

Fonts &fonts() {
    static Fonts instance;
    return instance;
}

} // namespace

CharSize char_size(int font, int size) { return kTypefaces[typeface_index(font)].cells[size_index(size)]; }

TextBox measure_text(const TextStyle &style, const char *str) { return fonts().get(style).measure(str); }

void draw_text(Framebuffer &fb, const TextStyle &style, int x, int y, const char *str, uint32_t rgb) {
    fonts().get(style).draw(fb, x, y, str, rgb);
}

} // namespace bgi
