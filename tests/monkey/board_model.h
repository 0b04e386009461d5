// board_model.h: what the monkey knows of the game's geometry: the click rectangles of every
// screen and the disk slots. The pegs, the disks and the tower model with its solvers are the
// tests' shared ones (support/towers.h).
#pragma once

#include "support/towers.h"

namespace monkey {

using support::disk_colour;
using support::Move;
using support::peg_x;
using support::solution;
using support::start_half_width;
using support::tower_of_peg;
using support::Towers;

constexpr int kWidth = 1300, kHeight = 700;

// A rectangle of window pixels, all four bounds inside.
struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Menu entries 1 (autorun), 2 (play), 3 (help).
Rect menu_entry(int entry);
// The inside of the chooser's box for a count of 1 to 6 (the box's edges are no part of it).
Rect digit_box(int count);
// The MENIU button of the chooser, the help page and both modes.
constexpr Rect kMeniuButton{901, 1, kWidth - 1, 99};
// The square around tower t's peg that names the tower in play mode.
Rect peg_area(int tower);

// The slot a disk of this half-width fills at `level` (1 = bottom) of a tower: its bar's corners,
// which are also its hit rectangle.
Rect disk_slot(int tower, int level, int half_width);

} // namespace monkey
