// make_ico.cpp: hanoi-ico FILE, a tool of the Windows build that runs on the build machine: writes
// the program's icon file (shown by Explorer, built into hanoi.exe's resources), the game's picture
// at the sizes Windows picks from, each as a 32-bit bitmap with straight alpha.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bgi/icon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 256};

void put16(std::vector<uint8_t> &out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image of the file: a bitmap header of twice the height (colours and mask), the colours
// bottom-up as B, G, R, A, then an all-opaque mask, which the alpha channel overrides.
std::vector<uint8_t> image(int size) {
    const bgi::platform::Icon icon = bgi::platform::draw_icon(bgi::platform::icon_svg, size);
    const auto w = static_cast<uint32_t>(icon.width), h = static_cast<uint32_t>(icon.height);
    const uint32_t mask_row = (w + 31) / 32 * 4;
    std::vector<uint8_t> out;
    for (const uint32_t v : {40U, w, 2 * h, 1U | 32U << 16, 0U, w * h * 4 + mask_row * h, 0U, 0U, 0U, 0U})
        put32(out, v);
    for (uint32_t y = h; y-- > 0;)
        for (uint32_t x = 0; x < w; ++x)
            put32(out, icon.pixels[y * w + x]);
    out.resize(out.size() + mask_row * h, 0);
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hanoi-ico FILE.ico\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> images;
    for (const int size : kSizes)
        images.push_back(image(size));
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1); // an icon file
    put16(out, static_cast<unsigned>(images.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto size = static_cast<uint8_t>(kSizes[i] % 256); // 0 stands for 256
        out.insert(out.end(), {size, size, 0, 0});
        put16(out, 1);  // planes
        put16(out, 32); // bits a pixel
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto &bytes : images)
        out.insert(out.end(), bytes.begin(), bytes.end());
    std::FILE *file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
