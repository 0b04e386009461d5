// make_icons.cpp: hanoi-web-icons DIR, a tool of the web build that runs on the build machine:
// writes the page's icons into DIR, the game's picture drawn by the window icons' rasterizer:
// icon-192.png and icon-512.png for the web app manifest, and favicon.ico (16, 32 and 48 pixels,
// each image a PNG file, as browsers read them).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bgi/platform/icon/icon.h"
#include "ico_file.h"

namespace {

using bgi::Bytes;

extern "C" void append(png_structp png, png_bytep data, png_size_t size) {
    auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

extern "C" void flush(png_structp /*png*/) {}

// The icon at size x size pixels as an 8-bit RGBA PNG file; empty if libpng fails.
Bytes png_file(int size) {
    const bgi::platform::Icon icon = bgi::platform::draw_icon(bgi::platform::icon_svg, size);
    Bytes out;
    std::vector<uint8_t> row(static_cast<std::size_t>(icon.width) * 4); // before setjmp: no object is skipped
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return Bytes{};
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(icon.width), static_cast<png_uint_32>(icon.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const uint32_t argb = icon.pixels[static_cast<std::size_t>(y) * icon.width + x];
            uint8_t *rgba = &row[static_cast<std::size_t>(x) * 4];
            rgba[0] = static_cast<uint8_t>(argb >> 16);
            rgba[1] = static_cast<uint8_t>(argb >> 8);
            rgba[2] = static_cast<uint8_t>(argb);
            rgba[3] = static_cast<uint8_t>(argb >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hanoi-web-icons DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<int> favicon_sizes = {16, 32, 48};
    std::vector<Bytes> favicon_images;
    for (const int size : favicon_sizes)
        favicon_images.push_back(png_file(size));
    const Bytes icon192 = png_file(192), icon512 = png_file(512);
    bool encoded = !icon192.empty() && !icon512.empty();
    for (const Bytes &image : favicon_images)
        encoded = encoded && !image.empty();
    if (!encoded) {
        std::fprintf(stderr, "hanoi-web-icons: libpng could not encode an icon\n");
        return 1;
    }
    const bool written = bgi::write_file(dir + "/icon-192.png", icon192) &&
                         bgi::write_file(dir + "/icon-512.png", icon512) &&
                         bgi::write_file(dir + "/favicon.ico", bgi::ico_file(favicon_sizes, favicon_images));
    return written ? 0 : 1;
}
