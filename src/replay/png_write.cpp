// png_write.cpp: snapshots of the drawing area as 8-bit RGB PNG files. libpng reports its errors
// with longjmp, so everything between its setjmp and the end of the encoding is plain C: no object
// with a destructor lives in that frame, and the row buffer belongs to the caller.
#include "replay/png_write.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

#include "bgi/framebuffer.h"

namespace replay {
namespace {

// Where the encoding writes, and what went wrong: errno of a failed write, or libpng's message.
struct Output {
    std::FILE *file;
    int error;
    char message[128];
};

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto *out = static_cast<Output *>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, size, out->file) != size) {
        out->error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void on_flush(png_structp png) {
    auto *out = static_cast<Output *>(png_get_io_ptr(png));
    if (std::fflush(out->file) != 0) {
        out->error = errno;
        png_error(png, "write failed");
    }
}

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
    try {
        row.resize(static_cast<std::size_t>(fb.width()) * 3);
    } catch (const std::bad_alloc &) {
        reason = std::strerror(ENOMEM);
        return false;
    }
    Output out{std::fopen(path.c_str(), "wb"), 0, ""};
    if (out.file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png != nullptr)
        png_set_write_fn(png, &out, on_write, on_flush);
    bool ok = info != nullptr && encode(png, info, fb, row.data());
    if (info == nullptr)
        out.error = ENOMEM;
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (ok && std::fflush(out.file) != 0) {
        out.error = errno;
        ok = false;
    }
    if (std::fclose(out.file) != 0 && ok) {
        out.error = errno;
        ok = false;
    }
    if (!ok)
        reason = out.error != 0 ? std::strerror(out.error) : out.message;
    return ok;
}

} // namespace replay
