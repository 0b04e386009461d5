// png_encode.cpp: snapshots of the drawing area as 8-bit RGB PNG files, for builds without libpng
// (the web and Windows builds). The image data is a zlib stream of stored deflate blocks: larger files than
// libpng's, the same pixels.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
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

uint32_t adler32(const Bytes &data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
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

// The rows, each led by filter type 0 (none), as a zlib stream of stored blocks.
Bytes zlib_stored(const Bytes &raw) {
    constexpr size_t kBlock = 65535;
    Bytes out{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0; at += kBlock) {
        const size_t size = std::min(kBlock, raw.size() - at);
        const bool last = at + size >= raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(~size));
        out.push_back(static_cast<uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    put32(out, adler32(raw));
    return out;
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
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});

    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    int error = ok ? 0 : errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok)
        reason = std::strerror(error);
    return ok;
}

} // namespace replay
