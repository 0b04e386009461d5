// png.cpp: reads PNG files through libpng's simplified API, as 8-bit RGB; the colour checks of png.h.
#include "png.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

namespace support {

std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Image::at(int x, int y) const {
    // Rows lie one after another with three bytes a pixel: at width 10, pixel (2, 1) starts at (1
    // * 10 + 2) * 3 = 36. Nothing is checked here, so callers must keep x and y inside the
    // picture.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

std::optional<Image> read_png(const std::string &path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Outlives the branch that fills it, because libpng goes on reading from this memory until
    // png_image_finish_read.
    std::string bytes;
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
            return std::nullopt;
    } else if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return std::nullopt;
    }

    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Must come before the next line, which replaces the file's own format with the one wanted for
    // output.
    image.rgb8 = png.format == PNG_FORMAT_RGB;
    png.format = PNG_FORMAT_RGB;
    // The size macro depends on the format just set. The zero fill matters too: with no background
    // given, libpng blends transparent pixels onto what the buffer holds, here black.
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::string rect_mismatch(const Image &image, int x1, int y1, int x2, int y2, Rgb want) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (image.at(x, y) != want) {
                // The bounds are half-open but reported inclusively: x1 = 0, x2 = 10 prints as
                // 0..9.
                std::ostringstream os;
                os << "pixel (" << x << ", " << y << ") is " << image.at(x, y) << ", want " << want << " in x " << x1
                   << ".." << x2 - 1 << ", y " << y1 << ".." << y2 - 1;
                return os.str();
            }
    return "";
}

int count_colour(const Image &image, int x1, int y1, int x2, int y2, Rgb want) {
    int count = 0;
    // at() checks no bounds, so the clipping happens here: x1 = -5, x2 = 3 visits columns 0 to 2.
    for (int y = std::max(y1, 0); y < std::min(y2, image.height); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, image.width); ++x)
            count += image.at(x, y) == want;
    return count;
}

} // namespace support
