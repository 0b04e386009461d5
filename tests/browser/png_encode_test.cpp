// png_encode_test.cpp: the PNG encoder of builds without libpng (the web build's replay tool),
// read back by libpng: every pixel as drawn, for pictures of one stored deflate block and of many.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "replay/png_write.h"

namespace {

// A picture in which neighbouring pixels and channels all differ.
bgi::Framebuffer pattern(int width, int height) {
    bgi::Framebuffer fb;
    fb.reset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16 |
                                 static_cast<uint32_t>((x + y * 3) & 0xFF) << 8 |
                                 static_cast<uint32_t>((x * y + 11) & 0xFF);
            fb.fill(bgi::Rect{x, y, x + 1, y + 1}, rgb);
        }
    return fb;
}

std::string temp_file(const char *name) { return (std::filesystem::temp_directory_path() / name).string(); }

class PngEncodeTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngEncodeTest, LibpngReadsBackEveryPixel) {
    const auto [width, height] = GetParam();
    const bgi::Framebuffer fb = pattern(width, height);
    const std::string path = temp_file(("hanoi-png-encode-" + std::to_string(width) + ".png").c_str());
    std::string reason;
    ASSERT_TRUE(replay::write_png(fb, path, reason)) << reason;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    std::remove(path.c_str());

    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t want = fb.at(x, y);
            const png_byte *got = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            differing += got[0] != (want >> 16 & 0xFF) || got[1] != (want >> 8 & 0xFF) || got[2] != (want & 0xFF);
        }
    EXPECT_EQ(differing, 0);
}

// One pixel; one row that all but fills a stored block (65533 of its 65535 bytes); the drawing
// area, in many blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngEncodeTest,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(21844, 1), std::make_pair(1300, 700)));

TEST(PngEncode, UnwritablePathFailsWithTheSystemsReason) {
    std::string reason;
    EXPECT_FALSE(replay::write_png(pattern(2, 2), temp_file("no-such-dir/x.png"), reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
