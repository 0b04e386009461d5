// make_ico.cpp: hanoi-ico FILE, a tool of the Windows build that runs on the build machine: writes
// the program's icon file (shown by Explorer, built into hanoi.exe's resources), the game's picture
// at the sizes Windows picks from, each as a 32-bit bitmap with straight alpha.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bgi/platform/icon/icon.h"
#include "ico_file.h"

namespace {

const std::vector<int> kSizes = {16, 24, 32, 48, 64, 256};

// One image of the file: a bitmap header of twice the height (colours and mask), the colours
// bottom-up as B, G, R, A, then an all-opaque mask, which the alpha channel overrides.
bgi::Bytes image(int size) {
    const bgi::platform::Icon icon = bgi::platform::draw_icon(bgi::platform::icon_svg, size);
    const auto w = static_cast<uint32_t>(icon.width), h = static_cast<uint32_t>(icon.height);
    const uint32_t mask_row = (w + 31) / 32 * 4;
    bgi::Bytes out;
    for (const uint32_t v : {40U, w, 2 * h, 1U | 32U << 16, 0U, w * h * 4 + mask_row * h, 0U, 0U, 0U, 0U})
        bgi::put32(out, v);
    for (uint32_t y = h; y-- > 0;)
        for (uint32_t x = 0; x < w; ++x)
            bgi::put32(out, icon.pixels[y * w + x]);
    out.resize(out.size() + mask_row * h, 0);
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hanoi-ico FILE.ico\n");
        return 2;
    }
    std::vector<bgi::Bytes> images;
    for (const int size : kSizes)
        images.push_back(image(size));
    return bgi::write_file(argv[1], bgi::ico_file(kSizes, images)) ? 0 : 1;
}
