// layer_draw_test.cpp: bars, lines, colours and text through the layer's operations, checked on
// the picture.
#include <gtest/gtest.h>

#include <vector>

#include "bgi/text/text.h"
#include "layer_fixture.h"

namespace {

using DrawTest = LayerTest;

// The left and top edges are painted, the right and bottom ones are not. The corners may come in
// any order, and whatever lies outside the window is cut off.
TEST_F(DrawTest, BarFillsFromTopLeftToOneShortOfBottomRight) {
    struct Case {
        int left, top, right, bottom;
        long count;
        bgi::Rect box;
    };
    // The second row leaves column 1299 and row 699 black. With negative corners only the part
    // from 0 on counts: -10 to 5 and -20 to 6 give 5 x 6 pixels. The three rows around (200, 150)
    // describe the same square with its corners swapped.
    const Case cases[] = {
        {0, 0, 1300, 700, 910000, {0, 0, 1300, 700}},
        {0, 0, 1299, 699, 1299L * 699, {0, 0, 1299, 699}},
        {0, 0, 1, 1, 1, {0, 0, 1, 1}},
        {200, 150, 300, 250, 100L * 100, {200, 150, 300, 250}},
        {300, 250, 200, 150, 100L * 100, {200, 150, 300, 250}},
        {300, 150, 200, 250, 100L * 100, {200, 150, 300, 250}},
        {-10, -20, 5, 6, 5L * 6, {0, 0, 5, 6}},
        {1290, 690, 1400, 800, 10L * 10, {1290, 690, 1300, 700}},
        {5000, 5000, 6000, 6000, 0, {1300, 700, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bar(" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << ")");
        open();
        setcolor(LIGHTCYAN);
        bar(c.left, c.top, c.right, c.bottom);
        const Painted p = painted();
        EXPECT_EQ(p.count, c.count);
        // With nothing painted the box keeps its inverted starting value, whose corner (1300, 700)
        // lies outside the picture and must not be read.
        if (c.count > 0) {
            EXPECT_EQ(box_text(p.box), box_text(c.box));
            EXPECT_EQ(pixel(p.box.x0, p.box.y0), 0xE0FFFFu);
        }
    }
}

TEST_F(DrawTest, BarWithEqualEdgesPaintsNothing) {
    // Equal in x, equal in y, and equal in both. As the far edge is left out, no column or no row
    // remains.
    const int edges[][4] = {{10, 10, 10, 50}, {10, 10, 50, 10}, {7, 7, 7, 7}};
    for (const auto &e : edges) {
        SCOPED_TRACE(::testing::Message() << "bar(" << e[0] << ", " << e[1] << ", " << e[2] << ", " << e[3] << ")");
        open();
        setcolor(WHITE);
        bar(e[0], e[1], e[2], e[3]);
        EXPECT_EQ(painted().count, 0);
    }
}

// The start point is painted and the end point is not, whichever way the line runs.
TEST_F(DrawTest, LineStopsBeforeItsEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> first_last; // first and last pixel painted
        long count;
    };
    // Pixels are listed by position, not in drawing order: the upward line from 499 to 449 paints
    // 499 down to 450, so 450 comes first. The last line would run on to 719, but only its pixel
    // at 699 is inside the window.
    const Case cases[] = {
        {250, 250, 250, 550, {{250, 250}, {250, 549}}, 300},
        {650, 499, 650, 449, {{650, 450}, {650, 499}}, 50},
        {100, 550, 400, 550, {{100, 550}, {399, 550}}, 300},
        {400, 550, 100, 550, {{101, 550}, {400, 550}}, 300},
        {0, 0, 10, 10, {{0, 0}, {9, 9}}, 10},
        {1299, 699, 1299, 720, {{1299, 699}, {1299, 699}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "line(" << c.x0 << ", " << c.y0 << ", " << c.x1 << ", " << c.y1 << ")");
        open();
        setcolor(LIGHTGREEN);
        line(c.x0, c.y0, c.x1, c.y1);
        const Painted p = painted();
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.box.x0, c.first_last[0].first);
        EXPECT_EQ(p.box.y0, c.first_last[0].second);
        // The box's far edges lie one past the last painted pixel, hence the - 1.
        EXPECT_EQ(p.box.x1 - 1, c.first_last[1].first);
        EXPECT_EQ(p.box.y1 - 1, c.first_last[1].second);
        EXPECT_EQ(pixel(c.first_last[0].first, c.first_last[0].second), 0x20B2AAu);
    }
}

TEST_F(DrawTest, LineOfNoLengthPaintsNothing) {
    open();
    setcolor(WHITE);
    line(5, 5, 5, 5);
    EXPECT_EQ(painted().count, 0);
}

TEST_F(DrawTest, EveryColourNumberPaintsItsRgb) {
    const uint32_t rgb[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xA52A2A, 0xD3D3D3,
                              0x2F4F4F, 0xADD8E6, 0x20B2AA, 0xE0FFFF, 0xF08080, 0xDB7093, 0xFFFF00, 0xFFFFFF};
    open();
    for (int c = 0; c < 16; ++c) {
        setcolor(c);
        // Squares of 10 pixels side by side. They don't overlap because a bar leaves out its right
        // edge, and each is read at its centre once all are drawn.
        bar(c * 10, 0, c * 10 + 10, 10);
    }
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(pixel(c * 10 + 5, 5), rgb[c]) << "colour " << c;
}

TEST_F(DrawTest, WindowOpensBlackAndDrawsWhiteUntilAColourIsSet) {
    open();
    EXPECT_EQ(painted().count, 0);
    // Bars take their colour from setcolor, and no call has been made yet in this session.
    bar(0, 0, 2, 2);
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
}

TEST_F(DrawTest, BarCoversTextOfAnotherColour) {
    open();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(YELLOW);
    outtextxy(900, 0, "MENIU");
    setcolor(LIGHTCYAN);
    bar(850, 0, 1300, 100);
    const Painted p = painted();
    // The count shows that no text sticks out beyond the bar, but it can't tell yellow from cyan.
    // The sampled grid below checks the colour.
    EXPECT_EQ(p.count, 450L * 100);
    for (int x = 850; x < 1300; x += 7)
        for (int y = 0; y < 100; y += 3)
            ASSERT_EQ(pixel(x, y), 0xE0FFFFu) << x << "," << y;
}

// Draws text into a fresh picture and returns every pixel of the area it can reach.
std::vector<uint32_t> region(int x0, int y0, int x1, int y1) {
    // Reads the picture as it stands, row by row, with x1 and y1 left out. Callers draw first, and
    // compare only regions of equal size.
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels.push_back(bgi::framebuffer().at(x, y));
    return pixels;
}

TEST_F(DrawTest, TextDrawnOverANarrowerTextReplacesItCompletely) {
    open();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(LIGHTGRAY);
    outtextxy(10, 10, "Mutari: 10");
    // The reference: the wider text alone on black. The second session must end with the same
    // pixels although another text was drawn there first.
    const std::vector<uint32_t> fresh = region(0, 0, 700, 120);

    open();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 7);
    setcolor(LIGHTGRAY);
    outtextxy(10, 10, "Mutari: 9");
    outtextxy(10, 10, "Mutari: 10");
    // Comparing inside EXPECT_TRUE keeps gtest from printing the two pixel vectors when they
    // differ.
    EXPECT_TRUE(region(0, 0, 700, 120) == fresh) << "\"Mutari: 9\" shows through \"Mutari: 10\"";
}

TEST_F(DrawTest, ShorterTextLeavesTheEndOfALongerOne) {
    const bgi::TextStyle style{GOTHIC_FONT, HORIZ_DIR, 5};
    // The text starts at x = 10, so its box ends at 10 plus the measured width. The style measured
    // here must match the settextstyle calls below, or the two regions would be split in the wrong
    // place.
    const int short_end = 10 + bgi::measure_text(style, "7").width;
    open();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 5);
    setcolor(LIGHTGRAY);
    outtextxy(10, 0, "7");
    const std::vector<uint32_t> short_alone = region(0, 0, short_end, 100);

    open();
    settextstyle(GOTHIC_FONT, HORIZ_DIR, 5);
    setcolor(LIGHTGRAY);
    outtextxy(10, 0, "Mutari facute: 100");
    // Must be taken before the short text is drawn over the long one, as it records what has to
    // survive.
    const std::vector<uint32_t> long_end = region(short_end, 0, 1300, 100);
    outtextxy(10, 0, "7");
    EXPECT_TRUE(region(0, 0, short_end, 100) == short_alone) << "inside its box only the short text shows";
    EXPECT_TRUE(region(short_end, 0, 1300, 100) == long_end) << "past its box the longer text stays";
    // Shows that the longer text really reaches well past the short one; otherwise the comparison
    // above could pass on two black regions.
    EXPECT_GT(painted().box.x1, short_end + 100);
}

TEST_F(DrawTest, TextSizeAboveTenDrawsAsTen) {
    open();
    settextstyle(5, HORIZ_DIR, 10);
    setcolor(YELLOW);
    outtextxy(10, 270, "Turnurile din Hanoi");
    const std::vector<uint32_t> ten = region(0, 250, 1300, 450);
    // Guards the comparison at the end: two empty pictures would be equal as well.
    ASSERT_GT(painted().count, 0);

    open();
    settextstyle(5, HORIZ_DIR, 11);
    setcolor(YELLOW);
    outtextxy(10, 270, "Turnurile din Hanoi");
    EXPECT_TRUE(region(0, 250, 1300, 450) == ten);
}

TEST_F(DrawTest, QueriesGiveTheLargestCoordinates) {
    open();
    EXPECT_EQ(getmaxx(), 1299);
    EXPECT_EQ(getmaxy(), 699);
}

} // namespace
