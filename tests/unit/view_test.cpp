// window_view_test.cpp: the desktop window's picture at any window size: where it sits, which
// drawing-area pixel a window pixel shows (the black around the picture lying outside the area),
// and presentation of a changed part alone giving the same window as a full repaint.
#include <gtest/gtest.h>

#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/view.h"

namespace {

using bgi::Framebuffer;
using bgi::Rect;
using bgi::View;

// Within half a percent of a whole-number scale the picture takes it, to stay crisp.
TEST(WindowView, PictureKeepsTheAspectCentredAndIsCrispAtWholeScales) {
    struct Case {
        int width, height;
        Rect picture;
        int factor;
    };
    const Case cases[] = {
        {1300, 700, {0, 0, 1300, 700}, 1},     {2600, 1400, {0, 0, 2600, 1400}, 2},
        {2605, 1405, {2, 2, 2602, 1402}, 2},   {1950, 1050, {0, 0, 1950, 1050}, 0},
        {2400, 1050, {225, 0, 2175, 1050}, 0}, {1950, 1400, {0, 175, 1950, 1225}, 0},
        {1278, 720, {0, 16, 1278, 704}, 0},    {3840, 2160, {0, 46, 3840, 2114}, 0},
        {3900, 2100, {0, 0, 3900, 2100}, 3},   {1, 1, {0, 0, 1, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.width << " x " << c.height);
        const View view(1300, 700, c.width, c.height);
        const Rect p = view.picture();
        EXPECT_EQ(p.x0, c.picture.x0);
        EXPECT_EQ(p.y0, c.picture.y0);
        EXPECT_EQ(p.x1, c.picture.x1);
        EXPECT_EQ(p.y1, c.picture.y1);
        EXPECT_EQ(view.factor(), c.factor);
    }
}

TEST(WindowView, WindowPixelsMapToTheAreaPixelTheyShowAndTheBlackBandsOutside) {
    struct Case {
        int width, height, x, y, area_x, area_y;
    };
    const Case cases[] = {
        {1300, 700, 0, 0, 0, 0},
        {1300, 700, 1299, 699, 1299, 699},
        {1300, 700, 1350, 50, 1350, 50},
        {1300, 700, -3, -1, -3, -1},
        {2600, 1400, 1300, 840, 650, 420},
        {2600, 1400, 1301, 841, 650, 420},
        {2600, 1400, 2599, 1399, 1299, 699},
        {1950, 1050, 600, 630, 400, 420},
        {1950, 1050, 0, 0, 0, 0},
        {1950, 1050, 1949, 1049, 1299, 699},
        // Beside a picture of 1950 x 1050 at x 225: the band's last column is outside, not column 0.
        {2400, 1050, 224, 500, -1, 333},
        {2400, 1050, 225, 500, 0, 333},
        {2400, 1050, 2174, 10, 1299, 7},
        {2400, 1050, 2175, 10, 1300, 7},
        {2400, 1050, 2300, 50, 1383, 33},
        {1950, 1400, 975, 174, 650, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "window " << c.width << " x " << c.height << " at (" << c.x << ", " << c.y << ")");
        int x = 0, y = 0;
        View(1300, 700, c.width, c.height).to_area(c.x, c.y, x, y);
        EXPECT_EQ(x, c.area_x);
        EXPECT_EQ(y, c.area_y);
    }
}

// A picture where neighbouring pixels differ, so that any scaling fault shows.
Framebuffer pattern(int width, int height) {
    Framebuffer fb;
    fb.reset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fb.fill(Rect{x, y, x + 1, y + 1}, static_cast<uint32_t>((x * 37 + y * 101) * 2654435761U) & 0xFFFFFFU);
    return fb;
}

std::vector<uint32_t> render_all(const View &view, const Framebuffer &fb, int width) {
    const Rect p = view.picture();
    std::vector<uint32_t> window(static_cast<size_t>(width) * p.y1, 0);
    view.render(fb, p, &window[static_cast<size_t>(p.y0) * width + p.x0], static_cast<size_t>(width));
    return window;
}

TEST(WindowView, WholeScalesShowEveryPixelAsASquare) {
    const Framebuffer fb = pattern(13, 7);
    for (int factor = 1; factor <= 3; ++factor) {
        SCOPED_TRACE(::testing::Message() << "scale " << factor);
        const View view(13, 7, 13 * factor, 7 * factor);
        const std::vector<uint32_t> window = render_all(view, fb, 13 * factor);
        for (int y = 0; y < 7 * factor; ++y)
            for (int x = 0; x < 13 * factor; ++x)
                ASSERT_EQ(window[static_cast<size_t>(y) * 13 * factor + x], fb.at(x / factor, y / factor))
                    << "at (" << x << ", " << y << ")";
    }
}

TEST(WindowView, SmoothingBlendsNeighboursAndKeepsFlatColours) {
    Framebuffer fb;
    fb.reset(2, 1);
    fb.fill(Rect{1, 0, 2, 1}, 0xFFFFFF);
    // Three picture pixels over two area pixels (scale 1.5): the outer ones at the area pixels'
    // colours, the middle one half way.
    const std::vector<uint32_t> window = render_all(View(2, 1, 3, 2), fb, 3);
    EXPECT_EQ(window[0], 0x000000U);
    EXPECT_EQ(window[1], 0x7F7F7FU);
    EXPECT_EQ(window[2], 0xFFFFFFU);
    EXPECT_EQ(window[3], 0x000000U) << "the second row shows the same single area row";
    fb.fill(Rect{0, 0, 2, 1}, 0xD3D3D3);
    for (const uint32_t pixel : render_all(View(2, 1, 7, 4), fb, 7))
        EXPECT_EQ(pixel, 0xD3D3D3U);
}

// Presenting only the part shown for a change gives the window a full repaint would: for single
// changed pixels at the corners, edges and inside, at whole and smoothed scales, up and down.
TEST(WindowView, ThePartShownForAChangeHoldsEveryPixelItAffects) {
    const int sizes[][2] = {{26, 14}, {39, 21}, {52, 28}, {25, 13}, {45, 21}, {60, 40}, {100, 30}};
    const Rect changes[] = {{0, 0, 1, 1}, {25, 13, 26, 14}, {12, 0, 13, 1}, {0, 7, 1, 8}, {9, 5, 12, 8}};
    for (const auto &size : sizes)
        for (const Rect &change : changes) {
            SCOPED_TRACE(::testing::Message() << "window " << size[0] << " x " << size[1] << ", change at ("
                                              << change.x0 << ", " << change.y0 << ")");
            Framebuffer fb = pattern(26, 14);
            const View view(26, 14, size[0], size[1]);
            std::vector<uint32_t> window = render_all(view, fb, size[0]);
            fb.fill(change, 0xFFFFFF);
            const Rect part = view.shown(change);
            ASSERT_FALSE(part.empty());
            view.render(fb, part, &window[static_cast<size_t>(part.y0) * size[0] + part.x0],
                        static_cast<size_t>(size[0]));
            EXPECT_EQ(window, render_all(view, fb, size[0]));
        }
}

} // namespace
