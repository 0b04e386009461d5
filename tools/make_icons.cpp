// make_icons.cpp: hanoi-icons, the build machine's icon tool: the game's picture drawn by the window
// icons' rasterizer into the icon files of the web and the Windows builds.
//   hanoi-icons web DIR: the page's icons in DIR: icon-192.png and icon-512.png for the web app
//     manifest, and favicon.ico (16, 32 and 48 pixels, each image a PNG file, as browsers read them).
//   hanoi-icons windows FILE: the program's icon file (shown by Explorer, built into hanoi.exe's
//     resources), at the sizes Windows picks from, each a 32-bit bitmap with straight alpha.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bgi/platform/icon/icon.h"
#include "ico_file.h"

namespace {

using ico::Bytes;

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

// One bitmap image of the Windows icon file: a bitmap header of twice the height (colours and mask),
// the colours bottom-up as B, G, R, A, then an all-opaque mask, which the alpha channel overrides.
Bytes bitmap_image(int size) {
    const bgi::platform::Icon icon = bgi::platform::draw_icon(bgi::platform::icon_svg, size);
    const auto w = static_cast<uint32_t>(icon.width), h = static_cast<uint32_t>(icon.height);
    const uint32_t mask_row = (w + 31) / 32 * 4;
    Bytes out;
    for (const uint32_t v : {40U, w, 2 * h, 1U | 32U << 16, 0U, w * h * 4 + mask_row * h, 0U, 0U, 0U, 0U})
        ico::put32(out, v);
    for (uint32_t y = h; y-- > 0;)
        for (uint32_t x = 0; x < w; ++x)
            ico::put32(out, icon.pixels[y * w + x]);
    out.resize(out.size() + static_cast<std::size_t>(mask_row) * h, 0);
    return out;
}

// The icon at every one of sizes, each drawn by draw.
std::vector<Bytes> images(const std::vector<int> &sizes, Bytes (*draw)(int)) {
    std::vector<Bytes> out;
    out.reserve(sizes.size());
    for (const int size : sizes)
        out.push_back(draw(size));
    return out;
}

int windows_icon(const char *path) {
    const std::vector<int> sizes = {16, 24, 32, 48, 64, 256};
    return ico::write_file(path, ico::ico_file(sizes, images(sizes, bitmap_image))) ? 0 : 1;
}

int web_icons(const std::string &dir) {
    const std::vector<int> favicon_sizes = {16, 32, 48};
    const std::vector<Bytes> favicon_images = images(favicon_sizes, png_file);
    const Bytes icon192 = png_file(192), icon512 = png_file(512);
    bool encoded = !icon192.empty() && !icon512.empty();
    for (const Bytes &image : favicon_images)
        encoded = encoded && !image.empty();
    if (!encoded) {
        std::fprintf(stderr, "hanoi-icons: libpng could not encode an icon\n");
        return 1;
    }
    const bool written = ico::write_file(dir + "/icon-192.png", icon192) &&
                         ico::write_file(dir + "/icon-512.png", icon512) &&
                         ico::write_file(dir + "/favicon.ico", ico::ico_file(favicon_sizes, favicon_images));
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind == "web")
        return web_icons(argv[2]);
    if (kind == "windows")
        return windows_icon(argv[2]);
    std::fprintf(stderr, "usage: hanoi-icons web DIR | hanoi-icons windows FILE.ico\n");
    return 2;
}
