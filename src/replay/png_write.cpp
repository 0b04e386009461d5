// png_write.cpp: snapshots of the drawing area as 8-bit RGB PNG files (the format's signature and
// its IHDR, IDAT and IEND chunks), the same on every build. Every row is unfiltered: the layer's
// pictures are runs of a few colours, which zlib's best level packs smaller than any filter does.
// The file is put in place of the earlier one (snapshot_file.h).
#include "replay/png_write.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "bgi/framebuffer.h"
#include "os/snapshot_file.h"
#include "os/system_messages.h"
#include "replay/zlib_stream.h"

namespace replay {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: the length of data, type, data, and the CRC of type and data.
void chunk(Bytes &out, const char (&type)[5], const Bytes &data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, zlib::crc32(&out[start], out.size() - start));
}

// The PNG file of fb; false when memory runs out.
bool encode(const bgi::Framebuffer &fb, Bytes &png) {
    const auto width = static_cast<std::size_t>(fb.width());
    const std::size_t line = 1 + width * 3;
    Bytes rows(static_cast<std::size_t>(fb.height()) * line);
    for (int y = 0; y < fb.height(); ++y) {
        std::uint8_t *out = &rows[static_cast<std::size_t>(y) * line];
        *out++ = 0; // filter type None
        const std::uint32_t *pixels = fb.row(y);
        for (std::size_t x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(pixels[x] >> 16);
            out[1] = static_cast<std::uint8_t>(pixels[x] >> 8);
            out[2] = static_cast<std::uint8_t>(pixels[x]);
        }
    }
    Bytes stream;
    if (!zlib::compress(rows.data(), rows.size(), stream))
        return false;
    Bytes header;
    put32(header, static_cast<std::uint32_t>(fb.width()));
    put32(header, static_cast<std::uint32_t>(fb.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filters, no interlace

    png.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", stream);
    chunk(png, "IEND", {});
    return true;
}

} // namespace

bool write_png(const bgi::Framebuffer &fb, const std::string &path, std::string &reason) {
    Bytes png;
    bool encoded = false;
    try {
        encoded = encode(fb, png);
    } catch (const std::bad_alloc &) {
        encoded = false;
    }
    if (!encoded) {
        reason = system_message(ENOMEM);
        return false;
    }
    return snapshot_file::replace(path, png.data(), png.size(), reason);
}

} // namespace replay
