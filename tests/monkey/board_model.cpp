// board_model.cpp: the screens' rectangles, the disk slots and the tower model of board_model.h.
#include "board_model.h"

namespace monkey {

Rect menu_entry(int entry) {
    static const Rect entries[] = {{311, 251, 999, 349}, {331, 371, 799, 469}, {331, 531, 899, 599}};
    return entries[entry - 1];
}

Rect digit_box(int count) {
    const int x = 200 + 400 * ((count - 1) % 3);
    const int y = count <= 3 ? 150 : 450;
    return {x + 1, y + 1, x + 99, y + 99};
}

int peg_x(int tower) { return 250 + 400 * (tower - 1); }

Rect peg_area(int tower) { return {peg_x(tower) - 150, 250, peg_x(tower) + 150, 550}; }

int tower_of_peg(int x) {
    for (int t = 1; t <= 3; ++t)
        if (peg_x(t) == x)
            return t;
    return 0;
}

Rect disk_slot(int tower, int level, int half_width) {
    return {peg_x(tower) - half_width, 550 - 50 * level, peg_x(tower) + half_width, 600 - 50 * level};
}

int start_half_width(int level) { return 175 - 25 * level; }

int disk_colour(int half_width) { return half_width % 14 + 1; }

Towers::Towers(int n) : n_(n) {
    for (int level = 1; level <= n; ++level)
        stacks_[0].push_back(start_half_width(level));
}

bool Towers::allowed(int from, int to) const { return height(from) > 0 && (height(to) == 0 || top(to) > top(from)); }

void Towers::move(int from, int to) {
    stacks_[to - 1].push_back(stacks_[from - 1].back());
    stacks_[from - 1].pop_back();
}

int Towers::tower_of(int half_width) const {
    for (int t = 1; t <= 3; ++t)
        for (int disk : stacks_[t - 1])
            if (disk == half_width)
                return t;
    return 0;
}

// The first move that brings the disks from `largest` (a level of the starting stack) up to the
// smallest onto `target`; {0, 0} when they are all there already.
std::pair<int, int> Towers::gather(int largest, int target) const {
    if (largest > n_)
        return {0, 0};
    const int where = tower_of(start_half_width(largest));
    if (where == target)
        return gather(largest + 1, target);
    const int spare = 6 - where - target;
    const std::pair<int, int> clear = gather(largest + 1, spare);
    return clear.first != 0 ? clear : std::make_pair(where, target);
}

std::pair<int, int> Towers::next_solution_move() const { return gather(1, 2); }

namespace {

void solve(int x, int from, int to, std::vector<std::pair<int, int>> &moves) {
    if (x == 0)
        return;
    solve(x - 1, from, 6 - from - to, moves);
    moves.emplace_back(from, to);
    solve(x - 1, 6 - from - to, to, moves);
}

} // namespace

std::vector<std::pair<int, int>> solver_moves(int n) {
    std::vector<std::pair<int, int>> moves;
    solve(n, 1, 2, moves);
    return moves;
}

} // namespace monkey
