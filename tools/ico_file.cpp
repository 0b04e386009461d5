// ico_file.cpp: the icon file's header and directory, little-endian as the format wants.
#include "ico_file.h"

#include <cstdio>

namespace ico {

// The casts keep the low 16 bits and drop the rest: 0x1234 goes out as 34 12.
void put16(Bytes &out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes &out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

Bytes ico_file(const std::vector<int> &sizes, const std::vector<Bytes> &images) {
    Bytes out;
    put16(out, 0);
    put16(out, 1); // an icon file
    put16(out, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry an image: three images put
    // the first at 54.
    auto offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // sizes needs an entry for every image, since only images bounds the loop.
        const auto size = static_cast<uint8_t>(sizes[i] % 256); // 0 stands for 256
        out.insert(out.end(), {size, size, 0, 0});
        put16(out, 1);  // planes
        put16(out, 32); // bits a pixel
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Same order as the directory, or the offsets written above would point at the wrong images.
    for (const Bytes &image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool write_file(const std::string &path, const Bytes &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    // Buffered bytes may only reach the disk at fclose, so its failure counts too.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

} // namespace ico
