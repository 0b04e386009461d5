// png_write.cpp: snapshots of the drawing area as 8-bit RGB PNG files.
#include "replay/png_write.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "bgi/framebuffer.h"

namespace replay {

bool write_png(const bgi::Framebuffer &fb, const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 1); // snapshots are for tests: favour speed
        png_set_IHDR(png, info, fb.width(), fb.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(fb.width()) * 3);
        for (int y = 0; y < fb.height(); ++y) {
            const uint32_t *pixels = fb.row(y);
            png_byte *out = row.data();
            for (int x = 0; x < fb.width(); ++x) {
                *out++ = static_cast<png_byte>(pixels[x] >> 16);
                *out++ = static_cast<png_byte>(pixels[x] >> 8);
                *out++ = static_cast<png_byte>(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

} // namespace replay
