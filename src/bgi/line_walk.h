// line_walk.h: the points of a line, from its start towards its end point (which is left out),
// limited to a width x height area before any stepping, so that a line reaching far outside costs
// no more than one inside. The points are those of the classic Bresenham walk; point i of the
// walk is computed directly from i, in 64-bit arithmetic that no int coordinates can overflow.
#pragma once

#include <cstdint>

namespace bgi {

namespace line_detail {

// Along the major axis the walk moves one step per point; along the minor one, after i steps,
// it has moved floor((minor * i + floor(major / 2)) / major) steps (minor <= major, i < major,
// so the product stays below 2^64).
inline uint64_t minor_steps(uint64_t major, uint64_t minor, uint64_t i) { return (minor * i + major / 2) / major; }

// The steps i in [lo, hi] whose coordinate start + dir * i lies in [0, size).
inline bool clip_major(int64_t start, int dir, int64_t size, int64_t &lo, int64_t &hi) {
    const int64_t first = dir > 0 ? -start : start - (size - 1), last = dir > 0 ? size - 1 - start : start;
    lo = first > lo ? first : lo;
    hi = last < hi ? last : hi;
    return lo <= hi;
}

} // namespace line_detail

// Calls plot(x, y) for each point of the walk from (x0, y0) towards (x1, y1) that lies in
// 0 <= x < width, 0 <= y < height, in the walk's order.
template <typename Plot> void for_each_line_point(int x0, int y0, int x1, int y1, int width, int height, Plot plot) {
    using line_detail::minor_steps;
    const int64_t dx = x1 > x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
    const int64_t dy = y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    // In the walk's own frame: the major axis (a, stepping every point) and the minor one (b).
    const int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
    const int a_dir = (x_major ? x0 < x1 : y0 < y1) ? 1 : -1, b_dir = (x_major ? y0 < y1 : x0 < x1) ? 1 : -1;
    const int64_t a_size = x_major ? width : height, b_size = x_major ? height : width;
    int64_t lo = 0, hi = major - 1;
    if (major == 0 || !line_detail::clip_major(a0, a_dir, a_size, lo, hi))
        return;
    // The minor coordinate moves monotonically: the steps whose minor offset k lies in [k_lo, k_hi].
    int64_t k_lo = b_dir > 0 ? -b0 : b0 - (b_size - 1), k_hi = b_dir > 0 ? b_size - 1 - b0 : b0;
    if (k_hi < 0)
        return;
    const auto k_at = [&](int64_t i) {
        return static_cast<int64_t>(
            minor_steps(static_cast<uint64_t>(major), static_cast<uint64_t>(minor), static_cast<uint64_t>(i)));
    };
    // First step with k >= k_lo, and last with k <= k_hi, by bisection over [lo, hi].
    int64_t l = lo, h = hi + 1;
    while (l < h) {
        const int64_t mid = l + (h - l) / 2;
        if (k_at(mid) >= k_lo)
            h = mid;
        else
            l = mid + 1;
    }
    lo = l;
    l = lo - 1;
    h = hi;
    while (l < h) {
        const int64_t mid = h - (h - l) / 2;
        if (k_at(mid) <= k_hi)
            l = mid;
        else
            h = mid - 1;
    }
    hi = l;
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t a = a0 + a_dir * i, b = b0 + b_dir * k_at(i);
        if (x_major)
            plot(static_cast<int>(a), static_cast<int>(b));
        else
            plot(static_cast<int>(b), static_cast<int>(a));
    }
}

} // namespace bgi
