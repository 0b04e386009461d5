// game_towers_test.cpp: the move rule and the move step on the tower arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/state.h"
#include "game/towers.h"

namespace {

// The three towers as half-widths, bottom first.
using Towers = std::vector<std::vector<int>>;

// The towers live in global arrays, so each case first rebuilds them with stack(), and same_as()
// compares them with copies taken earlier.
class GameTowersTest : public ::testing::Test {
  protected:
    // Needs exactly three towers of at most nine disks. Towers and levels count from 1 in the
    // arrays: {150, 50} as the first tower gives nr[1] = 2, d[1][1] = 150 and d[1][2] = 50, with
    // level 0 left at 0.
    static void stack(const Towers &towers) {
        Goleste_TOT();
        for (int t = 1; t <= 3; t++) {
            const std::vector<int> &disks = towers[t - 1];
            nr[t] = static_cast<int>(disks.size());
            for (size_t k = 0; k < disks.size(); k++)
                d[t][k + 1] = disks[k];
        }
    }
    // Compares the whole arrays, so a write to slot 0, slot 4 or a level above the top disk is
    // noticed too.
    static bool same_as(const int (&nr0)[5], const int (&d0)[5][10]) {
        return std::memcmp(nr0, nr, sizeof nr) == 0 && std::memcmp(d0, d, sizeof d) == 0;
    }
};

struct RuleCase {
    const char *what;
    Towers towers;
    int i, j;
    bool accepted;
};

// Both table tests walk these rows; the step test skips the refused ones. The source tower has a
// disk in each row, which the step test relies on when it reads the top.
const RuleCase kRuleCases[] = {
    {"25 onto 50", {{150, 50}, {125, 25}, {}}, 2, 1, true},
    {"50 onto 25", {{150, 50}, {125, 25}, {}}, 1, 2, false},
    {"125 onto 150", {{150}, {125}, {}}, 2, 1, true},
    {"150 onto 125", {{150}, {125}, {}}, 1, 2, false},
    {"50 onto empty", {{150, 50}, {125, 25}, {}}, 1, 3, true},
    {"150 onto empty", {{150}, {}, {}}, 1, 2, true},
    {"top of a six-stack onto empty", {{150, 125, 100, 75, 50, 25}, {}, {}}, 1, 3, true},
    {"destination is the source", {{150, 50}, {125, 25}, {}}, 1, 1, false},
    {"destination is the source, single disk", {{}, {}, {75}}, 3, 3, false},
};

TEST_F(GameTowersTest, RuleAcceptsOnlyEmptyOrLargerDestinationAndChangesNothing) {
    for (const RuleCase &rc : kRuleCases) {
        SCOPED_TRACE(::testing::Message() << rc.what << ": " << rc.i << " -> " << rc.j);
        stack(rc.towers);
        int nr0[5], d0[5][10];
        std::memcpy(nr0, nr, sizeof nr);
        std::memcpy(d0, d, sizeof d);
        EXPECT_EQ(Mutare_Permisa(rc.i, rc.j), rc.accepted);
        EXPECT_TRUE(same_as(nr0, d0));
    }
}

TEST_F(GameTowersTest, StepPutsTheSourceTopOnTheDestinationAndLeavesTheOldLevelStale) {
    for (const RuleCase &rc : kRuleCases) {
        if (!rc.accepted)
            continue;
        SCOPED_TRACE(::testing::Message() << rc.what << ": " << rc.i << " -> " << rc.j);
        stack(rc.towers);
        // Read before the move, as the step changes both counts. For the first row this gives from
        // = 2, to = 2 and disk = 25; afterwards tower 1 holds three disks with 25 at level 3.
        const int from = nr[rc.i], to = nr[rc.j], disk = d[rc.i][from];
        // The tower numbers 1, 2 and 3 add up to 6, so moving from 2 to 1 leaves 3. This holds
        // only for i different from j, which the accepted rows guarantee.
        const int other = 6 - rc.i - rc.j;
        int other_levels[10];
        std::memcpy(other_levels, d[other], sizeof other_levels);
        const int other_nr = nr[other];

        Muta_Disc(rc.i, rc.j);

        EXPECT_EQ(nr[rc.i], from - 1);
        EXPECT_EQ(nr[rc.j], to + 1);
        EXPECT_EQ(d[rc.j][to + 1], disk);
        EXPECT_EQ(d[rc.i][from], disk) << "the level left behind keeps its value";
        for (int k = 1; k <= to; k++)
            EXPECT_EQ(d[rc.j][k], rc.towers[rc.j - 1][k - 1]) << "destination level " << k;
        EXPECT_EQ(nr[other], other_nr);
        EXPECT_EQ(std::memcmp(other_levels, d[other], sizeof other_levels), 0) << "tower " << other;
        // Level 0 is never a disk's place: on an empty tower the first disk goes to level 1.
        EXPECT_EQ(d[rc.i][0], 0);
        EXPECT_EQ(d[rc.j][0], 0);
    }
}

TEST_F(GameTowersTest, TopOfThreeToTowerTwo) {
    stack({{150, 125, 100}, {}, {}});
    Muta_Disc(1, 2);
    EXPECT_EQ(nr[1], 2);
    EXPECT_EQ(nr[2], 1);
    EXPECT_EQ(nr[3], 0);
    EXPECT_EQ(d[2][1], 100);
    // Only nr tells how high a tower is: the 100 is still stored at level 3, but with nr[1] = 2
    // the top is the 125 at level 2.
    EXPECT_EQ(d[1][3], 100);
    EXPECT_EQ(d[1][2], 125);
}

} // namespace
