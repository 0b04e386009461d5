// framebuffer_fill_test.cpp: Framebuffer::fill against a pixel-by-pixel model, over a picture that
// already holds a pattern: whole-width runs longer than the fill's cached piece, partial rows, one
// pixel, rectangles clipped at every edge and empty ones, in black (the memset path) and in colours
// whose bytes differ. Then long runs of every drawing operation against the same model, where
// clearing to the last clear's colour writes only the rows' drawn spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Random fills (a third of them in the colour last cleared to, some of the whole picture, in
// another colour or the same), blends and pastes, each checked pixel by pixel against a model
// that writes every pixel it is told to.
TEST(FramebufferFill, OperationsInAnyOrderMatchTheModel) {
    constexpr int kW = 41, kH = 23;
    const uint32_t colours[] = {0x000000, 0xFFFF55, 0x0000AA, 0x010101};
    for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
        bgi::Framebuffer fb, source;
        fb.reset(kW, kH);
        source.reset(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                source.blend(x, y, pattern(x, y), 255);
        std::vector<uint32_t> model(static_cast<std::size_t>(kW) * kH, 0);
        uint32_t cleared = 0;
        for (int step = 0; step < 400; ++step) {
            const int x0 = pick(kW + 10) - 5, y0 = pick(kH + 10) - 5;
            const bgi::Rect r{x0, y0, x0 + pick(kW), y0 + pick(kH)};
            const int cx0 = std::max(r.x0, 0), cy0 = std::max(r.y0, 0);
            const int cx1 = std::min(r.x1, kW), cy1 = std::min(r.y1, kH);
            const int kind = pick(8);
            if (kind < 5) {
                const bool whole = kind == 4;
                const uint32_t rgb = kind < 2 ? cleared : colours[pick(4)];
                const bgi::Rect target = whole ? bgi::Rect{0, 0, kW, kH} : r;
                fb.fill(target, rgb);
                for (int y = std::max(target.y0, 0); y < std::min(target.y1, kH); ++y)
                    for (int x = std::max(target.x0, 0); x < std::min(target.x1, kW); ++x)
                        model[static_cast<std::size_t>(y) * kW + x] = rgb;
                if (whole)
                    cleared = rgb;
            } else if (kind < 7) {
                const int x = pick(kW), y = pick(kH);
                const unsigned coverage = static_cast<unsigned>(pick(3)) * 127;
                fb.blend(x, y, 0xFFFFFF, coverage);
                bgi::Framebuffer one;
                one.reset(1, 1);
                one.fill(bgi::Rect{0, 0, 1, 1}, model[static_cast<std::size_t>(y) * kW + x]);
                one.blend(0, 0, 0xFFFFFF, coverage);
                model[static_cast<std::size_t>(y) * kW + x] = one.at(0, 0);
            } else if (cx0 < cx1 && cy0 < cy1) {
                const int fx = pick(kW - (cx1 - cx0) + 1), fy = pick(kH - (cy1 - cy0) + 1);
                fb.paste(bgi::Rect{cx0, cy0, cx1, cy1}, source, fx, fy);
                for (int y = cy0; y < cy1; ++y)
                    for (int x = cx0; x < cx1; ++x)
                        model[static_cast<std::size_t>(y) * kW + x] = source.at(fx + x - cx0, fy + y - cy0);
            }
            int wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    wrong += fb.at(x, y) != model[static_cast<std::size_t>(y) * kW + x];
            ASSERT_EQ(wrong, 0) << "after step " << step << " (kind " << kind << ")";
        }
    }
}

} // namespace
