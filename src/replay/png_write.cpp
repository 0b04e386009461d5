// png_write.cpp: snapshots of the drawing area as 8-bit RGB PNG files, encoded by libpng into
// memory and then put in place of the file (snapshot_file.h). libpng reports its errors with
// longjmp, so everything between its setjmp and the end of the encoding is plain C: no object with
// a destructor lives in that frame, and the row buffer and the output belong to the caller.
#include "replay/png_write.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

#include "bgi/framebuffer.h"
#include "os/snapshot_file.h"

namespace replay {
namespace {

// What the encoding wrote, and what went wrong: ENOMEM, or libpng's message.
struct Output {
    std::vector<png_byte> bytes;
    int error;
    char message[128];
};

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto *out = static_cast<Output *>(png_get_io_ptr(png));
    bool stored = true;
    try {
        out->bytes.insert(out->bytes.end(), data, data + size);
    } catch (const std::bad_alloc &) {
        stored = false;
    }
    if (!stored) {
        out->error = ENOMEM;
        png_error(png, "out of memory");
    }
}

void on_flush(png_structp /*png*/) {}

void on_error(png_structp png, png_const_charp message) {
    auto *out = static_cast<Output *>(png_get_error_ptr(png));
    std::snprintf(out->message, sizeof out->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp /*png*/, png_const_charp /*message*/) {}

// The whole encoding, into row (3 bytes a pixel of a row); false after a libpng error.
bool encode(png_structp png, png_infop info, const bgi::Framebuffer &fb, png_bytep row) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_compression_level(png, 1); // snapshots are for tests: favour speed
    png_set_IHDR(png, info, fb.width(), fb.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < fb.height(); ++y) {
        const uint32_t *pixels = fb.row(y);
        png_bytep out = row;
        for (int x = 0; x < fb.width(); ++x) {
            *out++ = static_cast<png_byte>(pixels[x] >> 16);
            *out++ = static_cast<png_byte>(pixels[x] >> 8);
            *out++ = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool write_png(const bgi::Framebuffer &fb, const std::string &path, std::string &reason) {
    std::vector<png_byte> row;
    Output out{{}, 0, ""};
    try {
        row.resize(static_cast<std::size_t>(fb.width()) * 3);
    } catch (const std::bad_alloc &) {
        reason = std::strerror(ENOMEM);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png != nullptr)
        png_set_write_fn(png, &out, on_write, on_flush);
    const bool ok = info != nullptr && encode(png, info, fb, row.data());
    if (info == nullptr)
        out.error = ENOMEM;
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) {
        reason = out.error != 0 ? std::strerror(out.error) : out.message;
        return false;
    }
    return snapshot_file::replace(path, out.bytes.data(), out.bytes.size(), reason);
}

} // namespace replay
