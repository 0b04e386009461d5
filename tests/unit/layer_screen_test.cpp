// layer_screen_test.cpp: the core's presentation on a window canvas, through the headless
// backend's canvas: nothing shown before the first picture, the whole canvas drawn with it and
// whenever its size is reported later, then only the part a change affects, scaled by the view, and window positions
// mapped back to the drawing area (the black bands beside the picture are no click).
#include <gtest/gtest.h>

#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/headless/headless.h"
#include "bgi/present/view.h"
#include "layer_fixture.h"

namespace {

using ScreenTest = LayerTest;
using bgi::Rect;

constexpr uint32_t kYellow = 0xFFFF00;

uint32_t canvas_at(int width, int x, int y) {
    return bgi::headless::canvas_pixels()[static_cast<size_t>(y) * width + x];
}

// The canvas a full repaint of the present picture gives.
std::vector<uint32_t> full_repaint(int width, int height) {
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, 0);
    const bgi::View view(1300, 700, width, height);
    const Rect p = view.picture();
    view.render(bgi::framebuffer(), p, &canvas[static_cast<size_t>(p.y0) * width + p.x0], static_cast<size_t>(width));
    return canvas;
}

// Nothing is shown before the game's first picture, not even a black canvas (a window's first
// frame is the title): the first poll or delay shows the whole canvas with the picture, once.
TEST_F(ScreenTest, TheFirstPictureIsTheFirstShown) {
    open();
    bgi::headless::set_canvas(2600, 1400);
    EXPECT_TRUE(bgi::headless::shown_rects().empty()) << "shown before the first picture";
    setcolor(YELLOW);
    bar(100, 100, 200, 150);
    delay(10);
    ASSERT_EQ(bgi::headless::shown_rects().size(), 1U);
    EXPECT_EQ(box_text(bgi::headless::shown_rects()[0]), "0 0 2600 1400") << "the whole canvas at first";
    EXPECT_EQ(bgi::headless::canvas_pixels(), full_repaint(2600, 1400));
    mouseup();
    EXPECT_EQ(bgi::headless::shown_rects().size(), 1U) << "nothing changed, nothing shown";
}

// A game that shows nothing before it polls still gets its black canvas then.
TEST_F(ScreenTest, APollShowsTheFirstPictureThoughNothingWasDrawn) {
    open();
    bgi::headless::set_canvas(1300, 700);
    mouseup();
    ASSERT_EQ(bgi::headless::shown_rects().size(), 1U);
    EXPECT_EQ(box_text(bgi::headless::shown_rects()[0]), "0 0 1300 700");
    EXPECT_EQ(bgi::headless::canvas_pixels(), full_repaint(1300, 700));
}

TEST_F(ScreenTest, AtScaleTwoAChangeShowsItsSquaresAlone) {
    open();
    bgi::headless::set_canvas(2600, 1400);
    mouseup();
    ASSERT_EQ(bgi::headless::shown_rects().size(), 1U);
    EXPECT_EQ(box_text(bgi::headless::shown_rects()[0]), "0 0 2600 1400") << "the whole canvas at first";

    setcolor(YELLOW);
    bar(100, 100, 200, 150);
    mouseup();
    ASSERT_EQ(bgi::headless::shown_rects().size(), 2U);
    EXPECT_EQ(box_text(bgi::headless::shown_rects()[1]), "200 200 400 300");
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    for (const Probe &p : {Probe{199, 200, 0}, Probe{200, 199, 0}, Probe{200, 200, kYellow}, Probe{399, 299, kYellow},
                           Probe{400, 299, 0}, Probe{399, 300, 0}}) {
        SCOPED_TRACE(::testing::Message() << "canvas pixel (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(canvas_at(2600, p.x, p.y), p.rgb);
    }
    mouseup();
    EXPECT_EQ(bgi::headless::shown_rects().size(), 2U) << "nothing changed, nothing shown";
}

// Changes shown one by one, scaled and smoothed, leave the canvas a full repaint would give, also
// after the canvas changes size.
TEST_F(ScreenTest, ChangedPartsAddUpToAFullRepaint) {
    open();
    bgi::headless::set_canvas(1950, 1050);
    const int colours[] = {YELLOW, LIGHTCYAN, BLUE, LIGHTRED};
    for (int i = 0; i < 4; ++i) {
        setcolor(colours[i]);
        bar(100 + 250 * i, 250, 300 + 250 * i, 550);
        mouseup();
    }
    EXPECT_EQ(bgi::headless::canvas_pixels(), full_repaint(1950, 1050));
    bgi::headless::set_canvas(2400, 1050);
    EXPECT_EQ(bgi::headless::canvas_pixels(), full_repaint(2400, 1050)) << "black bands and the picture between";
}

// Clicks come in window pixels; the core maps them through the view of the canvas's size.
TEST_F(ScreenTest, ClicksAreMappedThroughTheView) {
    struct Case {
        int width, height, x, y;
        bool counts;
        int area_x, area_y;
    };
    const Case cases[] = {
        {2600, 1400, 1000, 600, true, 500, 300},
        {1950, 1050, 1299, 10, true, 866, 7},
        {2400, 1050, 224, 500, false, 0, 0}, // on the band left of the picture
        {2400, 1050, 225, 500, true, 0, 333},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "canvas " << c.width << " x " << c.height << ", click at (" << c.x << ", " << c.y << ")");
        open("10 click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n20 end\n");
        bgi::headless::set_canvas(c.width, c.height);
        delay(10);
        ASSERT_EQ(mouseup(), c.counts);
        if (c.counts) {
            EXPECT_EQ(mouseclickx(), c.area_x);
            EXPECT_EQ(mouseclicky(), c.area_y);
        }
    }
}

} // namespace
