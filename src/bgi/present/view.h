// view.h: where the drawing area's picture sits on a window's canvas of any size, and how it is
// scaled there, on every windowed platform. The picture keeps its aspect, centred, as large as the
// canvas allows; a whole-number scale shows every pixel as a crisp square, any other is smoothed
// (bilinear).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bgi/framebuffer.h"

namespace bgi {

class View {
  public:
    // The picture of an area_width x area_height drawing area fitted into a window of
    // window_width x window_height (both at least 1).
    View(int area_width, int area_height, int window_width, int window_height);

    // The picture's rectangle in window coordinates.
    Rect picture() const { return picture_; }

    // The drawing-area pixel under window pixel (x, y); outside the picture, a position outside
    // the drawing area.
    void to_area(int x, int y, int &area_x, int &area_y) const;

    // The window rectangle (inside the picture) whose pixels depend on the area rectangle r.
    Rect shown(Rect r) const;

    // Paints the window rectangle part (inside the picture) from fb into target, which points at
    // part's top-left pixel, in 0x00RRGGBB pixels with pitch pixels per row.
    void render(const Framebuffer &fb, Rect part, uint32_t *target, std::size_t pitch) const;

  private:
    // The smoothing in one direction for one picture pixel: two neighbouring area pixels, and the
    // weight 0..256 of the second.
    struct Tap {
        int first, second;
        unsigned weight;
    };
    static std::vector<Tap> taps(int area_size, int picture_size);

    int area_width_, area_height_;
    Rect picture_;
    int factor_ = 0;
    std::vector<Tap> columns_, rows_; // per picture column and row
};

} // namespace bgi
