// framebuffer_fill_test.cpp: Framebuffer::fill against a pixel-by-pixel model, over a picture that
// already holds a pattern: whole-width runs longer than the fill's cached piece, partial rows, one
// pixel, rectangles clipped at every edge and empty ones, in black (the memset path) and in colours
// whose bytes differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bgi/framebuffer.h"

namespace {

constexpr int kWidth = 1300, kHeight = 700;

uint32_t pattern(int x, int y) { return static_cast<uint32_t>(x * 31 + y * 17) & 0xFFFFFF; }

TEST(FramebufferFill, PaintsExactlyTheClippedRectangle) {
    const bgi::Rect rects[] = {
        {0, 0, kWidth, kHeight}, {0, 10, kWidth, 12},      {0, 3, kWidth, 4},      {5, 5, 6, 6},
        {100, 250, 400, 550},    {-50, -5, 20, 9},         {1290, 690, 1400, 800}, {0, 0, 0, 700},
        {700, 100, 600, 200},    {-10, 0, kWidth + 10, 3},
    };
    const uint32_t colours[] = {0x000000, 0xFFFF55, 0x010000, 0xAAAAAA};
    for (const bgi::Rect &r : rects) {
        for (const uint32_t rgb : colours) {
            SCOPED_TRACE(testing::Message()
                         << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1 << " in " << std::hex << rgb);
            bgi::Framebuffer fb;
            fb.reset(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    fb.blend(x, y, pattern(x, y), 255);
            fb.clean();
            fb.fill(r, rgb);
            const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
            const int x1 = std::min(r.x1, kWidth), y1 = std::min(r.y1, kHeight);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                    wrong += fb.at(x, y) != (inside ? rgb : pattern(x, y));
                }
            EXPECT_EQ(wrong, 0);
            const bgi::Rect dirty = fb.dirty();
            if (x0 < x1 && y0 < y1) {
                EXPECT_TRUE(dirty.x0 == x0 && dirty.y0 == y0 && dirty.x1 == x1 && dirty.y1 == y1);
            } else {
                EXPECT_TRUE(dirty.empty());
            }
        }
    }
}

} // namespace
