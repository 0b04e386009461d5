// png_encode.cpp: snapshots of the drawing area as 8-bit RGB PNG files, without libpng or zlib,
// for the platforms that have neither. The image data goes into stored (uncompressed) deflate
// blocks: the files are larger than libpng's, their pixels are the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "replay/png_write.h"

namespace replay {
namespace {

class Crc32 {
  public:
    Crc32() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table_[n] = c;
        }
    }
    uint32_t operator()(const std::vector<uint8_t> &bytes, size_t from) const {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = from; i < bytes.size(); ++i)
            c = table_[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

  private:
    uint32_t table_[256];
};

void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t> &out, const char type[5], const std::vector<uint8_t> &data) {
    static const Crc32 crc;
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t typed = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc(out, typed));
}

// The zlib stream of raw: its header, stored blocks of at most 65535 bytes, the Adler-32 sum.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t size = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(~size));
        out.push_back(static_cast<uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + size));
        pos += size;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, b << 16 | a);
    return out;
}

} // namespace

bool write_png(const bgi::Framebuffer &fb, const std::string &path) {
    // Each row: filter type 0 (none), then red, green and blue of every pixel.
    std::vector<uint8_t> raw;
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
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(fb.width()));
    put32(header, static_cast<uint32_t>(fb.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace

    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", zlib_stored(raw));
    chunk(file, "IEND", {});

    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

} // namespace replay
