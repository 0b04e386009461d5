// game_solver_test.cpp: the autorun's recursive solver on the headless backend: its moves, read
// back from the redraws in the trace and checked on the tests' tower model, and the picture of the
// solved board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "modes/autorun.h"
#include "modes/board.h"
#include "support/towers.h"

namespace {

using support::Move;

class GameSolverTest : public GameSession {
  protected:
    // Sets up the autorun's board for `disks` and runs the solver to its end.
    void solve(int disks) {
        open();
        n = disks;
        nr_auto = 0;
        Deseneaza_Tabla(false);
        ok = 0;
        mark = trace_lines();
        Muta_Discuri(n, 1, 2);
    }

    // The moves of the solver, one per redraw: its mend line names the source tower and the bar
    // drawn right after it in the disk's colour names the destination. Each move is checked
    // against a model of the towers and must be preceded by its pause and counter text.
    std::vector<Move> moves_checked(int disks) {
        support::Towers model(disks);
        std::vector<Move> moves;
        const std::vector<std::string> lines = calls(mark);
        for (size_t k = 0; k + 2 < lines.size(); k++) {
            int x0, y0, x1, y1, colour, left, top, right, bottom;
            if (std::sscanf(lines[k].c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1) != 4)
                continue;
            const int move = static_cast<int>(moves.size()) + 1;
            SCOPED_TRACE(::testing::Message() << "move " << move << ": " << lines[k]);
            EXPECT_EQ(std::sscanf(lines[k + 1].c_str(), "setcolor %d", &colour), 1);
            EXPECT_EQ(std::sscanf(lines[k + 2].c_str(), "bar %d %d %d %d", &left, &top, &right, &bottom), 4);
            const int i = support::tower_of_peg(x0), j = support::tower_of_peg((left + right) / 2);
            moves.emplace_back(i, j);
            if (i == 0 || j == 0) {
                ADD_FAILURE() << "the mend or the disk is not on a peg";
                continue;
            }
            const std::vector<std::string> lead = {"delay 300", "setcolor 7",
                                                   "outtextxy 10 10 \"Mutari: " + std::to_string(move) + "\""};
            if (k < 6 || !std::equal(lead.begin(), lead.end(), lines.begin() + (k - 6)))
                ADD_FAILURE() << "the move is not preceded by its pause and counter text";
            if (model.height(i) == 0) {
                ADD_FAILURE() << "move from an empty tower";
                continue;
            }
            const int half = model.top(i);
            EXPECT_TRUE(model.allowed(i, j)) << "larger disk onto a smaller one";
            EXPECT_EQ(colour, support::disk_colour(half));
            EXPECT_EQ(right - left, 2 * half);
            EXPECT_EQ(bottom, 550 - 50 * model.height(j));
            model.move(i, j);
        }
        return moves;
    }

    size_t mark = 0;
};

TEST_F(GameSolverTest, SolvesEveryCountInTheFewestLegalMoves) {
    for (int disks = 1; disks <= 6; disks++) {
        SCOPED_TRACE(::testing::Message() << "n = " << disks);
        solve(disks);
        const std::vector<Move> moves = moves_checked(disks);
        const int fewest = (1 << disks) - 1;
        EXPECT_EQ(static_cast<int>(moves.size()), fewest);
        EXPECT_EQ(nr_auto, fewest);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(nr[1], 0);
        EXPECT_EQ(nr[2], disks);
        EXPECT_EQ(nr[3], 0);
        for (int k = 1; k <= disks; k++)
            EXPECT_EQ(d[2][k], 150 - 25 * (k - 1)) << "level " << k;
        EXPECT_EQ(yy[2], 550 - 50 * disks);
    }
}

TEST_F(GameSolverTest, MovesInTheRecursiveOrder) {
    const std::vector<std::pair<int, std::vector<Move>>> cases = {
        {1, {{1, 2}}},
        {2, {{1, 3}, {1, 2}, {3, 2}}},
        {3, {{1, 2}, {1, 3}, {2, 3}, {1, 2}, {3, 1}, {3, 2}, {1, 2}}},
        {6, support::solution(6)},
    };
    for (const auto &[disks, expected] : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << disks);
        solve(disks);
        EXPECT_EQ(moves_checked(disks), expected);
    }
}

// Six disks solved: tower 2 shows the stack in the disks' colours, towers 1 and 3 only their
// mended pegs, and every pixel of the peg areas is accounted for.
TEST_F(GameSolverTest, SolvedBoardPicture) {
    const int disks = 6;
    solve(disks);
    const uint32_t kPeg = 0x20B2AA;
    const uint32_t kDiskRgb[] = {0xE0FFFF, 0xFFFF00, 0x00FFFF, 0xA52A2A, 0xADD8E6, 0xF08080};
    for (int t = 1; t <= 3; t++) {
        const int peg = 250 + 400 * (t - 1);
        int faults = 0;
        for (int y = 250; y < 550; y++)
            for (int x = peg - 150; x < peg + 150; x++) {
                const int level = (549 - y) / 50 + 1;
                uint32_t want = x == peg ? kPeg : 0;
                if (t == 2 && level <= disks) {
                    const int half = 150 - 25 * (level - 1);
                    if (x >= peg - half && x < peg + half)
                        want = kDiskRgb[level - 1];
                }
                if (pixel(x, y) != want && faults++ < 5)
                    ADD_FAILURE() << "tower " << t << " pixel (" << x << ", " << y << ") is " << std::hex << pixel(x, y)
                                  << ", want " << want;
            }
        EXPECT_EQ(faults, 0) << "tower " << t;
        for (int x = peg - 150; x < peg + 150; x++)
            EXPECT_EQ(pixel(x, 550), kPeg) << "base of tower " << t << " at x " << x;
    }
}

} // namespace
