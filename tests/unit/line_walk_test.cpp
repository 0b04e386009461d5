// line_walk_test.cpp: line() against the walk it has always drawn: the same points for every line
// inside the drawing area, those of its part inside for lines that reach out, and lines with
// extreme coordinates drawn without stepping through the points outside.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "bgi/line_walk.h"
#include "layer_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// The walk as line() drew it before it was clipped: every point, stepped one by one (in 64 bits
// here, so that the reference itself cannot overflow), kept where it lies in the area.
Points stepped(int x0, int y0, int x1, int y1, int width, int height) {
    const int64_t dx = x1 > x0 ? int64_t{x1} - x0 : int64_t{x0} - x1, sx = x0 < x1 ? 1 : -1;
    const int64_t dy = -(y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1), sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy, x = x0, y = y0;
    Points points;
    while (x != x1 || y != y1) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            points.emplace_back(static_cast<int>(x), static_cast<int>(y));
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return points;
}

Points walked(int x0, int y0, int x1, int y1, int width, int height) {
    Points points;
    bgi::for_each_line_point(x0, y0, x1, y1, width, height, [&](int x, int y) { points.emplace_back(x, y); });
    return points;
}

TEST(LineWalk, SamePointsAsTheSteppedWalk) {
    std::mt19937 random(20240607);
    struct Range {
        const char *name;
        int lo, hi;
    };
    // Inside the area; then reaching out of it on any side, by a little or by much.
    const Range ranges[] = {{"inside", 0, 1299}, {"around", -400, 1700}, {"far", -20000, 20000}};
    for (const Range &r : ranges) {
        std::uniform_int_distribution<int> coordinate(r.lo, r.hi);
        for (int i = 0; i < 3000; ++i) {
            const int x0 = coordinate(random), y0 = coordinate(random) % 700, x1 = coordinate(random),
                      y1 = coordinate(random) % 700;
            SCOPED_TRACE(::testing::Message() << r.name << " line " << x0 << " " << y0 << " " << x1 << " " << y1);
            ASSERT_EQ(walked(x0, y0, x1, y1, 1300, 700), stepped(x0, y0, x1, y1, 1300, 700));
            ASSERT_EQ(walked(x0, x1, y0, y1, 1300, 700), stepped(x0, x1, y0, y1, 1300, 700));
        }
    }
    // Every short line in a small area, across all its edges and in every direction.
    for (int x0 = -3; x0 <= 8; ++x0)
        for (int y0 = -3; y0 <= 8; ++y0)
            for (int x1 = -3; x1 <= 8; ++x1)
                for (int y1 = -3; y1 <= 8; ++y1)
                    ASSERT_EQ(walked(x0, y0, x1, y1, 6, 5), stepped(x0, y0, x1, y1, 6, 5))
                        << x0 << " " << y0 << " " << x1 << " " << y1;
}

using LineTest = LayerTest;

TEST_F(LineTest, ExtremeCoordinatesDrawOnlyThePartInside) {
    struct Case {
        int x0, y0, x1, y1;
        long count;
        bgi::Rect box;
    };
    const Case cases[] = {
        {-200000000, 5, 200000000, 5, 1300, {0, 5, 1300, 6}},
        {5, INT_MAX, 5, INT_MIN, 700, {5, 0, 6, 700}},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 700, {0, 0, 700, 700}},
        {INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0, {1300, 700, 0, 0}},
        {INT_MIN, 10, INT_MIN, 20, 0, {1300, 700, 0, 0}},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 700, {0, 0, 700, 700}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "line(" << c.x0 << ", " << c.y0 << ", " << c.x1 << ", " << c.y1 << ")");
        open();
        setcolor(WHITE);
        line(c.x0, c.y0, c.x1, c.y1);
        const Painted p = painted();
        EXPECT_EQ(p.count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(box_text(p.box), box_text(c.box));
        }
    }
}

} // namespace
