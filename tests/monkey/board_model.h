// board_model.h: what the monkey knows of the game's geometry (the click rectangles of every
// screen, the pegs, the disk slots) and a model of the three towers with a solver that finds the
// next move towards a full stack on tower 2 from any position.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace monkey {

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
int peg_x(int tower);
// The tower whose peg is at x, or 0.
int tower_of_peg(int x);

// The slot a disk of this half-width fills at `level` (1 = bottom) of a tower: its bar's corners,
// which are also its hit rectangle.
Rect disk_slot(int tower, int level, int half_width);
// The half-width of the disk at `level` of the starting stack: 150, 125, ... 25.
int start_half_width(int level);
// The colour number of a disk.
int disk_colour(int half_width);

// The three towers, each a list of half-widths from the bottom up.
class Towers {
  public:
    explicit Towers(int n = 0);
    int disks() const { return n_; }
    int height(int tower) const { return static_cast<int>(stacks_[tower - 1].size()); }
    int top(int tower) const { return stacks_[tower - 1].empty() ? 0 : stacks_[tower - 1].back(); }
    // The move rule: a disk goes onto an empty tower or a larger disk.
    bool allowed(int from, int to) const;
    void move(int from, int to);
    bool solved() const { return n_ > 0 && height(2) == n_; }
    // The first move of a shortest way to bring every disk onto tower 2; {0, 0} when solved.
    std::pair<int, int> next_solution_move() const;

  private:
    int tower_of(int half_width) const;
    std::pair<int, int> gather(int largest, int target) const;

    int n_;
    std::array<std::vector<int>, 3> stacks_;
};

// The moves of the recursive solver for n disks from tower 1 to tower 2, in order.
std::vector<std::pair<int, int>> solver_moves(int n);

} // namespace monkey
