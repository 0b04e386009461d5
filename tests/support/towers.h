// towers.h: the board as every test kind sees it: where the pegs stand, the disks of the starting
// stack and their colours, a model of the three towers under the move rule, and the recursive
// solver with the next move of a shortest way home from any position.
#pragma once

#include <array>
#include <utility>
#include <vector>

namespace support {

using Move = std::pair<int, int>; // from tower, to tower (1 to 3)

// The x of tower t's peg: 250, 650, 1050.
int peg_x(int tower);
// The tower whose peg stands at x, or 0.
int tower_of_peg(int x);
// The half-width of the disk at `level` (1 = bottom) of the starting stack: 150, 125, ... 25.
int start_half_width(int level);
// The colour number of a disk of this half-width.
int disk_colour(int half_width);

// The three towers, each a list of half-widths from the bottom up; n disks start on tower 1.
class Towers {
  public:
    explicit Towers(int n = 0);
    int disks() const { return n_; }
    const std::vector<int> &tower(int t) const { return stacks_[t - 1]; }
    int height(int t) const { return static_cast<int>(tower(t).size()); }
    int top(int t) const { return tower(t).empty() ? 0 : tower(t).back(); }
    // The move rule: a disk goes onto an empty tower or a larger disk.
    bool allowed(int from, int to) const;
    void move(int from, int to);
    bool solved() const { return n_ > 0 && height(2) == n_; }
    // The first move of a shortest way to bring every disk onto tower 2; {0, 0} when solved.
    Move next_solution_move() const;

  private:
    int tower_of(int half_width) const;
    Move gather(int largest, int target) const;

    int n_;
    std::array<std::vector<int>, 3> stacks_;
};

// The recursive solver: the fewest moves that bring n disks from tower `from` to tower `to`.
std::vector<Move> solution(int n, int from = 1, int to = 2);

} // namespace support
