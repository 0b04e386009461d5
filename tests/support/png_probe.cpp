// png_probe: the shell tests' view of a PNG picture, through the same reader as the C++ tests.
//
//   png_probe size FILE                  prints WIDTHxHEIGHT
//   png_probe pixel FILE X Y             prints the pixel's colour as RRGGBB
//   png_probe count FILE WxH+X+Y RRGGBB  prints how many pixels of that rectangle have the colour
//
// FILE "-" reads the picture from standard input. Exit status 1 when the picture cannot be read,
// 2 on a malformed command.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png.h"

namespace {

[[noreturn]] void usage() {
    std::fputs("usage: png_probe size FILE | pixel FILE X Y | count FILE WxH+X+Y RRGGBB\n", stderr);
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
    } else {
        usage();
    }
    return 0;
}
