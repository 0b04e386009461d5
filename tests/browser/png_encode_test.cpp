// png_encode_test.cpp: the PNG encoder and the deflate of builds without libpng and zlib (the web
// and Windows builds' replay tools), read back by libpng and zlib: every pixel as drawn and every
// byte as given, for inputs of one deflate block and of many, with matches at the window's far end;
// the README's pictures compressed at least as well as libpng does them for the native tool.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "replay/deflate.h"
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

// Reads a PNG into a framebuffer, through libpng.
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

// The pictures libpng wrote for the README (at its fastest level, as the native tool does), once
// more through our encoder: the same pixels, in files no larger.
TEST(PngEncode, TheReadmePicturesCompressAtLeastAsWellAsLibpngs) {
    int pictures = 0;
    for (const auto &entry : std::filesystem::directory_iterator(HANOI_DOCS_DIR)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++pictures;
        bgi::Framebuffer fb;
        ASSERT_TRUE(read_picture(entry.path().string(), fb));
        const std::string path = temp_file("hanoi-png-encode-readme.png");
        std::string reason;
        ASSERT_TRUE(replay::write_png(fb, path, reason)) << reason;
        bgi::Framebuffer back;
        ASSERT_TRUE(read_picture(path, back));
        const auto ours = std::filesystem::file_size(path), libpngs = std::filesystem::file_size(entry.path());
        std::remove(path.c_str());
        EXPECT_LE(ours, libpngs);
        ASSERT_EQ(back.width(), fb.width());
        ASSERT_EQ(back.height(), fb.height());
        int differing = 0;
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                differing += back.at(x, y) != fb.at(x, y);
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GE(pictures, 6);
}

std::vector<uint8_t> inflated(const std::vector<uint8_t> &stream, std::size_t size, int &status) {
    std::vector<uint8_t> out(size + 1);
    uLongf got = static_cast<uLongf>(out.size());
    status = uncompress(out.data(), &got, stream.data(), static_cast<uLong>(stream.size()));
    out.resize(got);
    return out;
}

struct DeflateCase {
    const char *name;
    std::vector<uint8_t> data;
    double at_most; // the stream's size in bytes per input byte
};

std::ostream &operator<<(std::ostream &os, const DeflateCase &c) { return os << c.name; }

std::vector<DeflateCase> deflate_cases() {
    std::mt19937 random(20);
    const auto noise = [&](std::size_t size) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(random());
        return bytes;
    };
    std::vector<DeflateCase> cases;
    cases.push_back({"Empty", {}, 20});
    cases.push_back({"OneByte", {42}, 20});
    cases.push_back({"OneLongRun", std::vector<uint8_t>(1 << 20, 7), 0.01});
    // More literals than one block holds: the block ends midway and the stream goes on.
    cases.push_back({"NoiseOfManyBlocks", noise(300000), 1.01});
    // A repeat from exactly the window's 32 KiB back, and one from a byte further, out of reach.
    for (const std::size_t distance : {std::size_t{32768}, std::size_t{32769}}) {
        std::vector<uint8_t> repeated = noise(distance + 20000);
        std::copy(repeated.begin(), repeated.begin() + 20000, repeated.begin() + static_cast<long>(distance));
        cases.push_back({distance == 32768 ? "RepeatAtTheWindowsEnd" : "RepeatJustPastTheWindow", repeated,
                         distance == 32768 ? 0.65 : 1.01});
    }
    std::vector<uint8_t> rows;
    for (int y = 0; y < 300; ++y) { // rows of three colours with a little noise, as a picture's
        rows.push_back(0);
        for (int x = 0; x < 1300; ++x)
            for (int c = 0; c < 3; ++c)
                rows.push_back(static_cast<uint8_t>(x < 400 ? 10 * c : x < 900 ? 200 : (x * y + c) % 7 == 0 ? 255 : 3));
    }
    cases.push_back({"PictureRows", rows, 0.05});
    return cases;
}

class DeflateTest : public ::testing::TestWithParam<DeflateCase> {};

TEST_P(DeflateTest, ZlibInflatesEveryByteBack) {
    const DeflateCase &c = GetParam();
    const std::vector<uint8_t> stream = replay::zlib_compress(c.data.data(), c.data.size());
    int status = Z_DATA_ERROR;
    const std::vector<uint8_t> back = inflated(stream, c.data.size(), status);
    ASSERT_EQ(status, Z_OK);
    EXPECT_TRUE(back == c.data) << "inflated " << back.size() << " bytes of " << c.data.size();
    EXPECT_LE(static_cast<double>(stream.size()),
              c.at_most * static_cast<double>(std::max<std::size_t>(c.data.size(), 1)));
}

INSTANTIATE_TEST_SUITE_P(Inputs, DeflateTest, ::testing::ValuesIn(deflate_cases()),
                         [](const ::testing::TestParamInfo<DeflateCase> &info) { return info.param.name; });

TEST(PngEncode, UnwritablePathFailsWithTheSystemsReason) {
    std::string reason;
    EXPECT_FALSE(replay::write_png(pattern(2, 2), temp_file("no-such-dir/x.png"), reason));
    EXPECT_EQ(reason, "No such file or directory");
}

} // namespace
