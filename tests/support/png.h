// png.h: the PNG reader of every test kind (the scenario tests' snapshots, and through png_probe
// the shell tests' pictures and screenshots), with the colour checks they make on a picture.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace support {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};
std::ostream &operator<<(std::ostream &os, const Rgb &c);

struct Image {
    int width = 0;
    int height = 0;
    bool rgb8 = false;                // the file itself is 8-bit RGB without alpha
    std::vector<std::uint8_t> pixels; // RGB, row by row

    Rgb at(int x, int y) const;
};

// Reads a PNG file, or a PNG on standard input for "-"; nullopt when it is missing or not a PNG.
std::optional<Image> read_png(const std::string &path);

// Checks that every pixel of x1 <= x < x2, y1 <= y < y2 has colour `want`; returns "" or a
// description of the first pixel that has not.
std::string rect_mismatch(const Image &image, int x1, int y1, int x2, int y2, Rgb want);
// How many pixels of x1 <= x < x2, y1 <= y < y2 have colour `want` (the rectangle clipped to the
// picture).
int count_colour(const Image &image, int x1, int y1, int x2, int y2, Rgb want);

} // namespace support
