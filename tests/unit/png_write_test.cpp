// png_write_test.cpp: the replay tool's PNG writer read back by libpng: every pixel as drawn, for
// one pixel, one long row and the drawing area; the README's pictures written again with the same
// pixels in files no larger than the committed ones; a file that cannot be written.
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

std::string temp_file(const std::string &name) { return (std::filesystem::temp_directory_path() / name).string(); }

// Reads a PNG into a framebuffer, through libpng, which checks every chunk's CRC and the stream's
// checksum on the way.
bool read_picture(const std::string &path, bgi::Framebuffer &fb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
        return false;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    fb.reset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const png_byte *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            fb.fill(bgi::Rect{x, y, x + 1, y + 1}, static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    return true;
}

int differing_pixels(const bgi::Framebuffer &a, const bgi::Framebuffer &b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.at(x, y) != b.at(x, y);
    return differing;
}

class PngWriteTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngWriteTest, LibpngReadsBackEveryPixel) {
    const auto [width, height] = GetParam();
    const bgi::Framebuffer fb = pattern(width, height);
    const std::string path = temp_file("hanoi-png-write-" + std::to_string(width) + ".png");
    std::string reason;
    ASSERT_TRUE(replay::write_png(fb, path, reason)) << reason;
    bgi::Framebuffer back;
    const bool read = read_picture(path, back);
    std::remove(path.c_str());
    ASSERT_TRUE(read);
    ASSERT_EQ(back.width(), width);
    ASSERT_EQ(back.height(), height);
    EXPECT_EQ(differing_pixels(back, fb), 0);
}

// One pixel; one row longer than zlib's window; the drawing area.
INSTANTIATE_TEST_SUITE_P(Sizes, PngWriteTest,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(21844, 1), std::make_pair(1300, 700)));

TEST(PngWrite, TheReadmePicturesComeBackWithTheirPixelsInNoLargerFiles) {
    int pictures = 0;
    for (const auto &entry : std::filesystem::directory_iterator(HANOI_DOCS_DIR)) {
        if (entry.path().extension() != ".png" || entry.path().stem() == "animation")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++pictures;
        bgi::Framebuffer fb;
        ASSERT_TRUE(read_picture(entry.path().string(), fb));
        const std::string path = temp_file("hanoi-png-write-readme.png");
        std::string reason;
        ASSERT_TRUE(replay::write_png(fb, path, reason)) << reason;
        bgi::Framebuffer back;
        const bool read = read_picture(path, back);
        const auto written = std::filesystem::file_size(path), committed = std::filesystem::file_size(entry.path());
        std::remove(path.c_str());
        ASSERT_TRUE(read);
        EXPECT_LE(written, committed);
        ASSERT_EQ(back.width(), fb.width());
        ASSERT_EQ(back.height(), fb.height());
        EXPECT_EQ(differing_pixels(back, fb), 0);
    }
    EXPECT_EQ(pictures, 6);
}

TEST(PngWrite, UnwritablePathFailsWithTheSystemsReason) {
    std::string reason;
    EXPECT_FALSE(replay::write_png(pattern(2, 2), temp_file("no-such-dir/x.png"), reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
