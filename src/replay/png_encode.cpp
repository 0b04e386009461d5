// png_encode.cpp: snapshots of the drawing area as 8-bit RGB PNG files, for builds without libpng
// (the web and Windows builds): the rows unfiltered, compressed by our own deflate (deflate.h), and
// the file put in place of the earlier one (snapshot_file.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "os/snapshot_file.h"
#include "replay/deflate.h"
#include "replay/png_write.h"

namespace replay {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(Bytes &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(Bytes &out, const char (&type)[5], const Bytes &data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

} // namespace

bool write_png(const bgi::Framebuffer &fb, const std::string &path, std::string &reason) {
    Bytes raw;
    raw.reserve(static_cast<size_t>(fb.height()) * (1 + static_cast<size_t>(fb.width()) * 3));
    for (int y = 0; y < fb.height(); ++y) {
        raw.push_back(0);
        const uint32_t *pixels = fb.row(y);
        for (int x = 0; x < fb.width(); ++x) {
            raw.push_back(static_cast<uint8_t>(pixels[x] >> 16));
            raw.push_back(static_cast<uint8_t>(pixels[x] >> 8));
            raw.push_back(static_cast<uint8_t>(pixels[x]));
        }
    }
    Bytes header;
    put32(header, static_cast<uint32_t>(fb.width()));
    put32(header, static_cast<uint32_t>(fb.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filters, no interlace

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_compress(raw.data(), raw.size()));
    chunk(png, "IEND", {});
    return snapshot_file::replace(path, png.data(), png.size(), reason);
}

} // namespace replay
