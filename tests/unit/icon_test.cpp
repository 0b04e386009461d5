// icon_test.cpp: the window icon's rasterizer on small pictures: shapes painted in document order,
// strokes inherited from a group, edges smoothed into partial opacity, rounded corners left
// transparent, comments and other elements skipped, the picture scaled to a given width.
#include <gtest/gtest.h>

#include "bgi/platform/icon/icon.h"

namespace {

using bgi::platform::draw_icon;
using bgi::platform::Icon;

// Pixels are stored row by row as 0xAARRGGBB. There is no range check here, so the tests assert
// the icon's size before they read from it.
uint32_t at(const Icon &icon, int x, int y) { return icon.pixels[static_cast<size_t>(y) * icon.width + x]; }

TEST(WindowIcon, PaintsRectsAndLinesInOrder) {
    const Icon icon = draw_icon(R"(<?xml version="1.0"?>
<!-- a <rect x="0" y="0" width="8" height="8" fill="#FFFFFF"/> in a comment -->
<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6" viewBox="0 0 8 6">
  <rect x="0" y="0" width="8" height="6" fill="#000080"/>
  <g stroke="#FF0000" stroke-width="2">
    <line x1="4" y1="0" x2="4" y2="6"/>
    <line x1="0" y1="1" x2="8" y2="1" stroke="#00FF00"/>
  </g>
  <circle cx="1" cy="4" r="1" fill="#FFFFFF"/>
  <line x1="0" y1="5" x2="8" y2="5"/>
  <rect x="6" y="3" width="1" height="2"/>
</svg>)");
    ASSERT_EQ(icon.width, 8);
    ASSERT_EQ(icon.height, 6);
    EXPECT_EQ(at(icon, 1, 4), 0xFF000080U) << "the circle is skipped";
    // A stroke spreads evenly to both sides of its line: at x = 4 with width 2 it covers x from 3
    // to 5, which is pixel columns 3 and 4.
    EXPECT_EQ(at(icon, 3, 3), 0xFFFF0000U) << "the group's stroke";
    EXPECT_EQ(at(icon, 4, 4), 0xFFFF0000U);
    // Both lines cover this pixel, since the horizontal one fills rows 0 and 1. The later one
    // wins, and its own stroke attribute overrides the group's.
    EXPECT_EQ(at(icon, 4, 0), 0xFF00FF00U) << "a line's own stroke, painted over the earlier line";
    EXPECT_EQ(at(icon, 2, 5), 0xFF000080U) << "a line outside the group has no stroke";
    EXPECT_EQ(at(icon, 6, 4), 0xFF000000U) << "a rect without fill is black";
}

TEST(WindowIcon, SmoothsEdgesAndLeavesRoundedCornersTransparent) {
    const Icon icon = draw_icon(R"(<svg width="16" height="16">
  <rect x="0" y="0" width="16" height="16" rx="6" fill="#FFFF00"/>
  <rect x="4.5" y="4" width="2" height="8" fill="#0000FF"/>
</svg>)");
    ASSERT_EQ(icon.width, 16);
    // The corner arc has its centre at (6, 6) and radius 6. Even the nearest point of this pixel,
    // (1, 1), is about 7.1 away, so nothing of it is painted.
    EXPECT_EQ(at(icon, 0, 0), 0U);
    EXPECT_EQ(at(icon, 15, 15), 0U);
    EXPECT_EQ(at(icon, 8, 0), 0xFFFFFF00U) << "the middle of an edge is untouched by the rounding";
    // The arc cuts through this pixel: its inner corner (2, 3) is 5 from the centre (6, 6), its
    // outer corner (1, 2) about 6.4, against a radius of 6.
    const uint32_t corner = at(icon, 1, 2);
    EXPECT_GT(corner >> 24, 0U);
    EXPECT_LT(corner >> 24, 255U);
    EXPECT_EQ(corner & 0xFFFFFFU, 0xFFFF00U) << "partial opacity, not a darker colour";
    EXPECT_EQ(at(icon, 5, 6), 0xFF0000FFU);
    // Half of each edge column is blue, half yellow.
    EXPECT_EQ(at(icon, 4, 6), 0xFF7F7F7FU);
    // The blue bar runs from x = 4.5 to 6.5, so it fills column 5 and half of columns 4 and 6.
    // Half of 255 is 127.5, which is stored as 127, or 0x7F.
    EXPECT_EQ(at(icon, 6, 6), 0xFF7F7F7FU);
}

TEST(WindowIcon, ScalesEveryShapeToTheGivenWidth) {
    const char *svg = R"(<svg width="4" height="2">
  <g stroke="#00FF00" stroke-width="0.5"><line x1="0" y1="1.25" x2="4" y2="1.25"/></g>
  <rect x="1" y="0" width="2" height="1" rx="0.25" fill="#FF0000"/>
</svg>)";
    const Icon own = draw_icon(svg);
    ASSERT_EQ(own.width, 4);
    // The line covers y from 1 to 1.5, half of row 1, hence an opacity of 127 out of 255.
    EXPECT_EQ(at(own, 0, 1) >> 24, 127U) << "at its own size the line covers half a row";
    EXPECT_EQ(at(own, 1, 0) >> 24, 255U) << "too small a radius to reach a sample";
    // The factor is 8 / 4 = 2. The line now covers y from 2 to 3, exactly row 2, and the rectangle
    // covers columns 2 to 5 in rows 0 and 1.
    const Icon icon = draw_icon(svg, 8);
    ASSERT_EQ(icon.width, 8);
    ASSERT_EQ(icon.height, 4) << "the height in proportion";
    EXPECT_EQ(at(icon, 0, 2), 0xFF00FF00U) << "the line and its stroke width, doubled, fill the row";
    EXPECT_EQ(at(icon, 0, 1), 0U);
    EXPECT_EQ(at(icon, 0, 3), 0U);
    EXPECT_EQ(at(icon, 3, 0), 0xFFFF0000U);
    EXPECT_EQ(at(icon, 3, 1), 0xFFFF0000U);
    EXPECT_EQ(at(icon, 1, 0), 0U);
    EXPECT_EQ(at(icon, 6, 0), 0U);
    const uint32_t corner = at(icon, 2, 0);
    EXPECT_GT(corner >> 24, 0U);
    EXPECT_LT(corner >> 24, 255U) << "the radius, doubled, rounds off part of the corner pixel";
}

TEST(WindowIcon, TheGamesIconIsTheDesktopEntrysPicture) {
    const Icon icon = draw_icon(bgi::platform::icon_svg);
    ASSERT_EQ(icon.width, 128);
    ASSERT_EQ(icon.height, 128);
    EXPECT_EQ(at(icon, 0, 0), 0U);
    EXPECT_EQ(at(icon, 24, 93), 0xFFE0FFFFU) << "the largest disk, on the first peg";
    EXPECT_EQ(at(icon, 104, 93), 0xFFF08080U) << "the smallest disk, on the third peg";
    // The same points are probed at a quarter of the size: (24, 93) becomes (6, 23), as 93 / 4 is
    // rounded down.
    const Icon small = draw_icon(bgi::platform::icon_svg, 32);
    ASSERT_EQ(small.width, 32);
    ASSERT_EQ(small.height, 32);
    EXPECT_EQ(at(small, 0, 0), 0U);
    EXPECT_EQ(at(small, 6, 23), 0xFFE0FFFFU) << "the largest disk, a quarter the size";
    EXPECT_EQ(at(small, 5, 14), 0xFFA52A2AU) << "the fourth disk";
}

} // namespace
