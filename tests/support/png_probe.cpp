// png_probe: the shell tests' view of a PNG picture, through the same reader as the C++ tests.
//
//   png_probe size FILE                  prints WIDTHxHEIGHT
//   png_probe pixel FILE X Y             prints the pixel's colour as RRGGBB
//   png_probe count FILE WxH+X+Y RRGGBB  prints how many pixels of that rectangle have the colour
//   png_probe view FILE WIDTH HEIGHT OUT writes OUT: the picture FILE as a window of WIDTH x HEIGHT
//                                        shows it (the layer's own view: placement, scale, black)
//   png_probe differ FILE OTHER          prints how many pixels of two pictures of one size differ
//   png_probe find FILE PART             prints X Y, where the picture PART lies in FILE exactly
//                                        (the first place, row by row); exit status 1 if nowhere
//   png_probe colours FILE WxH+X+Y       prints how many distinct colours the rectangle holds
//   png_probe rgb FILE                   writes the picture's pixels to standard output as bytes,
//                                        red, green and blue, row by row (for the browser tests)
//
// FILE "-" reads the picture from standard input. Exit status 1 when the picture cannot be read,
// 2 on a malformed command.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/present/view.h"
#include "png.h"
#include "replay/png_write.h"

namespace {

[[noreturn]] void usage() {
    std::fputs("usage: png_probe size FILE | pixel FILE X Y | count FILE WxH+X+Y RRGGBB | view FILE WIDTH HEIGHT OUT"
               " | differ FILE OTHER | rgb FILE\n",
               stderr);
    std::exit(2);
}

int number(const char *text) {
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 100000)
        usage();
    return static_cast<int>(value);
}

support::Rgb colour(const std::string &hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        usage();
    const long v = std::strtol(hex.c_str(), nullptr, 16);
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

// The window picture of image at width x height, written to out.
int write_view(const support::Image &image, int width, int height, const char *out) {
    bgi::Framebuffer area, window;
    area.reset(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const support::Rgb c = image.at(x, y);
            area.fill(bgi::Rect{x, y, x + 1, y + 1}, static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    window.reset(width, height);
    const bgi::View view(image.width, image.height, width, height);
    const bgi::Rect picture = view.picture();
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
    view.render(area, picture, &pixels[static_cast<std::size_t>(picture.y0) * width + picture.x0],
                static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            window.fill(bgi::Rect{x, y, x + 1, y + 1}, pixels[static_cast<std::size_t>(y) * width + x]);
    std::string reason;
    if (!replay::write_png(window, out, reason)) {
        std::fprintf(stderr, "png_probe: cannot write %s: %s\n", out, reason.c_str());
        return 1;
    }
    return 0;
}

// Whether part lies in image with its top-left corner at (x, y).
bool lies_at(const support::Image &image, const support::Image &part, int x, int y) {
    for (int row = 0; row < part.height; ++row)
        for (int column = 0; column < part.width; ++column)
            if (image.at(x + column, y + row) != part.at(column, row))
                return false;
    return true;
}

struct Place {
    int x, y;
};

// Up to 64 pixels of part, spread over it, unlike its commonest colour. Tried first at each place:
// on a screen mostly of that colour (the black around a picture), a place that is not the part's
// would otherwise match it along long runs, place after place, and a search take seconds.
std::vector<Place> telling_pixels(const support::Image &part) {
    std::map<int, int> counts;
    const auto key = [](support::Rgb c) { return c.r << 16 | c.g << 8 | c.b; };
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            ++counts[key(part.at(x, y))];
    const int common =
        std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    std::vector<Place> unlike;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (key(part.at(x, y)) != common)
                unlike.push_back(Place{x, y});
    constexpr std::size_t kTelling = 64;
    std::vector<Place> telling;
    for (std::size_t i = 0; i < std::min(kTelling, unlike.size()); ++i)
        telling.push_back(unlike[i * unlike.size() / std::min(kTelling, unlike.size())]);
    return telling;
}

bool telling_match(const support::Image &image, const support::Image &part, const std::vector<Place> &telling, int x,
                   int y) {
    return std::all_of(telling.begin(), telling.end(),
                       [&](Place p) { return image.at(x + p.x, y + p.y) == part.at(p.x, p.y); });
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        usage();
    const std::string command = argv[1];
    const auto image = support::read_png(argv[2]);
    if (!image) {
        std::fprintf(stderr, "png_probe: cannot read %s as a PNG picture\n", argv[2]);
        return 1;
    }
    if (command == "size" && argc == 3) {
        std::printf("%dx%d\n", image->width, image->height);
    } else if (command == "pixel" && argc == 5) {
        const int x = number(argv[3]), y = number(argv[4]);
        if (x >= image->width || y >= image->height)
            usage();
        const support::Rgb c = image->at(x, y);
        std::printf("%02X%02X%02X\n", c.r, c.g, c.b);
    } else if (command == "count" && argc == 5) {
        int w = 0, h = 0, x = 0, y = 0, used = 0;
        if (std::sscanf(argv[3], "%dx%d+%d+%d%n", &w, &h, &x, &y, &used) != 4 || argv[3][used] != '\0')
            usage();
        std::printf("%d\n", support::count_colour(*image, x, y, x + w, y + h, colour(argv[4])));
    } else if (command == "view" && argc == 6) {
        const int width = number(argv[3]), height = number(argv[4]);
        if (width == 0 || height == 0)
            usage();
        return write_view(*image, width, height, argv[5]);
    } else if (command == "differ" && argc == 4) {
        const auto other = support::read_png(argv[3]);
        if (!other || other->width != image->width || other->height != image->height) {
            std::fprintf(stderr, "png_probe: %s is no picture of %s's size\n", argv[3], argv[2]);
            return 1;
        }
        int differing = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                differing += image->at(x, y) != other->at(x, y) ? 1 : 0;
        std::printf("%d\n", differing);
    } else if (command == "find" && argc == 4) {
        const auto part = support::read_png(argv[3]);
        if (!part) {
            std::fprintf(stderr, "png_probe: cannot read %s as a PNG picture\n", argv[3]);
            return 1;
        }
        const std::vector<Place> telling = telling_pixels(*part);
        for (int y = 0; y + part->height <= image->height; ++y)
            for (int x = 0; x + part->width <= image->width; ++x)
                if (telling_match(*image, *part, telling, x, y) && lies_at(*image, *part, x, y)) {
                    std::printf("%d %d\n", x, y);
                    return 0;
                }
        return 1;
    } else if (command == "colours" && argc == 4) {
        int w = 0, h = 0, x = 0, y = 0, used = 0;
        if (std::sscanf(argv[3], "%dx%d+%d+%d%n", &w, &h, &x, &y, &used) != 4 || argv[3][used] != '\0')
            usage();
        std::set<int> seen;
        for (int row = std::max(0, y); row < std::min(image->height, y + h); ++row)
            for (int column = std::max(0, x); column < std::min(image->width, x + w); ++column) {
                const support::Rgb c = image->at(column, row);
                seen.insert(c.r << 16 | c.g << 8 | c.b);
            }
        std::printf("%zu\n", seen.size());
    } else if (command == "rgb" && argc == 3) {
        if (std::fwrite(image->pixels.data(), 1, image->pixels.size(), stdout) != image->pixels.size() ||
            std::fflush(stdout) != 0) {
            std::perror("png_probe: cannot write the pixels");
            return 1;
        }
    } else {
        usage();
    }
    return 0;
}
