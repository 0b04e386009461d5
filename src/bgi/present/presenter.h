// presenter.h: the drawing area's picture on the window's canvas, for every windowed backend: the
// view for the canvas's size (placement, scale, smoothing), drawing the changed part of the
// picture, and the mapping of window pixels back to drawing-area pixels.
#pragma once

#include "bgi/framebuffer.h"

namespace bgi::presenter {

// initgraph: the picture to show from now on; forgets any earlier window.
void attach(Framebuffer &fb);

// Shows what changed in the picture since it was last shown, and marks it shown (before the window
// has reported a size, nothing is shown).
void present();

// The drawing-area pixel under window pixel (x, y); off the picture, a position outside the area.
void to_area(int x, int y, int &area_x, int &area_y);

} // namespace bgi::presenter
