// towers.cpp: the board geometry, the tower model and the solvers of towers.h.
#include "towers.h"

namespace support {

int peg_x(int tower) { return 250 + 400 * (tower - 1); }

int tower_of_peg(int x) {
    for (int t = 1; t <= 3; ++t)
        if (peg_x(t) == x)
            return t;
    return 0;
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
        for (int disk : tower(t))
            if (disk == half_width)
                return t;
    return 0;
}

// The first move that brings the disks from `largest` (a level of the starting stack) up to the
// smallest onto `target`; {0, 0} when they are all there already.
Move Towers::gather(int largest, int target) const {
    if (largest > n_)
        return {0, 0};
    const int where = tower_of(start_half_width(largest));
    if (where == target)
        return gather(largest + 1, target);
    const int spare = 6 - where - target;
    const Move clear = gather(largest + 1, spare);
    return clear.first != 0 ? clear : Move{where, target};
}

Move Towers::next_solution_move() const { return gather(1, 2); }

std::vector<Move> solution(int n, int from, int to) {
    if (n == 0)
        return {};
    const int spare = 6 - from - to;
    std::vector<Move> moves = solution(n - 1, from, spare);
    moves.emplace_back(from, to);
    for (const Move &m : solution(n - 1, spare, to))
        moves.push_back(m);
    return moves;
}

} // namespace support
