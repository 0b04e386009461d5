// view_test.cpp: the picture on a window's canvas of any size, on every platform: where it sits,
// which drawing-area pixel a window pixel shows (the black around the picture lying outside the
// area), presentation of a changed part alone giving the same canvas as a full repaint, and the
// size a window starts at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/backend.h"
#include "bgi/present/view.h"

namespace {

using bgi::Framebuffer;
using bgi::Rect;
using bgi::View;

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

// Whether every picture pixel shows the area pixel under it unmixed, each a factor x factor square.
bool crisp(const View &view, const Framebuffer &fb, int width, int factor) {
    const Rect p = view.picture();
    const std::vector<uint32_t> window = render_all(view, fb, width);
    for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x)
            if (window[static_cast<size_t>(y) * width + x] != fb.at((x - p.x0) / factor, (y - p.y0) / factor))
                return false;
    return true;
}

// Within half a percent of a whole-number scale the picture takes it, to stay crisp.
TEST(View, PictureKeepsTheAspectCentredAndIsCrispAtWholeScales) {
    struct Case {
        int width, height;
        Rect picture;
        int factor; // 0: smoothed
    };
    const Case cases[] = {
        {1300, 700, {0, 0, 1300, 700}, 1},
        {2600, 1400, {0, 0, 2600, 1400}, 2},
        {2605, 1405, {2, 2, 2602, 1402}, 2},
        {1950, 1050, {0, 0, 1950, 1050}, 0},
        {2400, 1050, {225, 0, 2175, 1050}, 0},
        {1950, 1400, {0, 175, 1950, 1225}, 0},
        {1278, 720, {0, 16, 1278, 704}, 0},
        {3840, 2160, {0, 46, 3840, 2114}, 0},
        {3900, 2100, {0, 0, 3900, 2100}, 3},
        {1, 1, {0, 0, 1, 1}, 0},
        // A phone held sideways, 844 x 390 at device-pixel ratio 3: bands left and right.
        {2532, 1170, {179, 0, 2352, 1170}, 0},
        // A page's box of 1040 x 560 at ratio 1.25.
        {1300, 700, {0, 0, 1300, 700}, 1},
    };
    const Framebuffer fb = pattern(1300, 700);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.width << " x " << c.height);
        const View view(1300, 700, c.width, c.height);
        const Rect p = view.picture();
        EXPECT_EQ(p.x0, c.picture.x0);
        EXPECT_EQ(p.y0, c.picture.y0);
        EXPECT_EQ(p.x1, c.picture.x1);
        EXPECT_EQ(p.y1, c.picture.y1);
        // A smoothed picture, held to the nearest pixels of its size, shows blended ones.
        const int nearest = std::max(1, (p.x1 - p.x0) / 1300);
        EXPECT_EQ(crisp(view, fb, c.width, nearest), c.factor != 0);
    }
}

TEST(View, WindowPixelsMapToTheAreaPixelTheyShowAndTheBlackBandsOutside) {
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

TEST(View, WholeScalesShowEveryPixelAsASquare) {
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

TEST(View, SmoothingBlendsNeighboursAndKeepsFlatColours) {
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
TEST(View, ThePartShownForAChangeHoldsEveryPixelItAffects) {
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

// The desktop's scale rounded to a whole number, the picture then shrunk, aspect kept, until the
// window with its frame fits the usable area.
TEST(StartSize, DesktopScaleRoundedAndCappedByTheUsableArea) {
    struct Case {
        const char *what;
        double scale;
        int usable_width, usable_height, frame_width, frame_height;
        int width, height;
    };
    const Case cases[] = {
        {"96 dpi on a large screen", 1.0, 2560, 1440, 8, 36, 1300, 700},
        {"144 dpi rounds up to 2", 1.5, 3840, 2160, 16, 39, 2600, 1400},
        {"144 dpi on a full-HD work area", 1.5, 1920, 1040, 22, 45, 1848, 995},
        {"192 dpi", 2.0, 3840, 2160, 16, 39, 2600, 1400},
        {"120 dpi rounds down to 1", 1.25, 2560, 1440, 8, 36, 1300, 700},
        {"a 1280 x 720 screen at 96 dpi", 1.0, 1280, 720, 8, 31, 1272, 685},
        {"no scale known", 0.0, 2560, 1440, 8, 36, 1300, 700},
        {"a bogus scale", std::nan(""), 2560, 1440, 8, 36, 1300, 700},
        {"a huge scale is capped by the screen", 1e9, 2560, 1440, 0, 0, 2560, 1378},
        {"a screen smaller than the frame", 1.0, 10, 10, 20, 20, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bgi::Size size =
            bgi::start_size(1300, 700, c.scale, c.usable_width, c.usable_height, c.frame_width, c.frame_height);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

} // namespace
