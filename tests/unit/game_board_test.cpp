// game_board_test.cpp: the board set-up and the move redraw: their calls, the tower arrays they
// leave, and the hit rectangles the play mode records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/towers.h"
#include "game_fixture.h"
#include "modes/board.h"

namespace {

using GameBoardTest = GameSession;

// yy is checked as the y of each stack's top edge: 550 when empty, 50 less per disk, so six disks
// on tower 1 give 250.
TEST_F(GameBoardTest, SetUpStacksTheDisksOnTowerOne) {
    for (int disks = 1; disks <= 6; disks++) {
        SCOPED_TRACE(::testing::Message() << "n = " << disks);
        // A fresh session for each count, so that disks and trace lines of the previous round do
        // not carry over.
        open();
        n = disks;
        Deseneaza_Tabla(true);
        EXPECT_EQ(nr[1], disks);
        EXPECT_EQ(nr[2], 0);
        EXPECT_EQ(nr[3], 0);
        EXPECT_EQ(yy[1], 550 - 50 * disks);
        EXPECT_EQ(yy[2], 550);
        EXPECT_EQ(yy[3], 550);
        EXPECT_EQ(xx[1], 250);
        EXPECT_EQ(xx[2], 650);
        EXPECT_EQ(xx[3], 1050);
        for (int k = 1; k <= disks; k++) {
            SCOPED_TRACE(::testing::Message() << "level " << k);
            // Level 1 is the bottom disk with half-width 150, level 6 the top one with 25. Around
            // the peg at 250 that makes the rectangles 100, 500 to 400, 550 and 225, 250 to 275,
            // 300.
            const int half = 150 - 25 * (k - 1);
            EXPECT_EQ(d[1][k], half);
            EXPECT_EQ(c[1][k].x1, 250 - half);
            EXPECT_EQ(c[1][k].y1, 550 - 50 * k);
            EXPECT_EQ(c[1][k].x2, 250 + half);
            EXPECT_EQ(c[1][k].y2, 600 - 50 * k);
        }
    }
}

// The first move of a three-disk game, 1 -> 2: the 100 disk erased, the peg mended, the disk in
// CYAN on tower 2. The play mode selects the button's style between the first two calls.
TEST_F(GameBoardTest, RedrawErasesMendsAndDrawsTheMovedDisk) {
    for (bool joc : {false, true}) {
        SCOPED_TRACE(joc ? "play mode" : "autorun");
        open();
        n = 3;
        Deseneaza_Tabla(joc);
        // Taken before Muta_Disc, so a drawing call made by either function would appear in the
        // comparison, while those of the set-up are left out.
        const size_t mark = trace_lines();
        Muta_Disc(1, 2);
        Deseneaza_Mutare(1, 2, joc);

        // The top disk of three has half-width 100 and lies at level 3: 250 - 100 to 250 + 100
        // across, 400 to 450 down. The peg line covers that same height. On tower 2 the disk lands
        // at level 1, 650 - 100 to 650 + 100, 500 to 550.
        std::vector<std::string> expected = {"setcolor 0",           "bar 150 400 350 450", "setcolor 10",
                                             "line 250 449 250 399", "setcolor 3",          "bar 550 500 750 550"};
        if (joc)
            expected.insert(expected.begin() + 1, "settextstyle 4 0 7");
        EXPECT_EQ(calls(mark), expected);
        EXPECT_EQ(yy[1], 450);
        EXPECT_EQ(yy[2], 500);
        // Three steps of 25 down from 150 give 75, one step past the smallest disk drawn.
        EXPECT_EQ(a, 75) << "the set-up's working half-width is left alone";
    }
}

TEST_F(GameBoardTest, PlayModeRecordsTheRectangleWhereTheDiskLands) {
    struct Case {
        const char *what;
        int disks;
        std::vector<std::pair<int, int>> moves;
        int tower, level;
        coordonate rect;
    };
    // In the second case the 25 disk waits on tower 3 while the 50 disk goes to tower 2, then
    // lands on it: 650 - 25 to 650 + 25 across, and level 2 spans 450 to 500.
    const Case cases[] = {
        {"150 to level 1 of tower 3", 1, {{1, 3}}, 3, 1, {900, 500, 1200, 550}},
        {"25 to level 2 of tower 2", 6, {{1, 3}, {1, 2}, {3, 2}}, 2, 2, {625, 450, 675, 500}},
        {"100 to level 1 of tower 2", 3, {{1, 2}}, 2, 1, {550, 500, 750, 550}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.what);
        open();
        n = row.disks;
        Deseneaza_Tabla(true);
        // Each move is both made and redrawn, as the rectangle is expected from the redraw; only
        // the last landing place is compared.
        for (const auto &[i, j] : row.moves) {
            Muta_Disc(i, j);
            Deseneaza_Mutare(i, j, true);
        }
        const coordonate &got = c[row.tower][row.level];
        EXPECT_EQ(got.x1, row.rect.x1);
        EXPECT_EQ(got.y1, row.rect.y1);
        EXPECT_EQ(got.x2, row.rect.x2);
        EXPECT_EQ(got.y2, row.rect.y2);
    }
}

TEST_F(GameBoardTest, AutorunRecordsNoRectangle) {
    open();
    // Every entry gets four different negative values, which no rectangle on the board has, so
    // even a single overwritten or swapped field shows. The fill follows open() so that nothing
    // done there can replace it.
    for (int t = 0; t <= 4; t++)
        for (int k = 0; k <= 9; k++)
            c[t][k] = coordonate{-1, -2, -3, -4};
    n = 6;
    Deseneaza_Tabla(false);
    Muta_Disc(1, 3);
    Deseneaza_Mutare(1, 3, false);
    Muta_Disc(1, 2);
    Deseneaza_Mutare(1, 2, false);
    // The ranges reach past towers 1 to 3 and levels 1 to 6, so a write to a neighbouring entry is
    // caught too.
    for (int t = 0; t <= 4; t++)
        for (int k = 0; k <= 9; k++) {
            SCOPED_TRACE(::testing::Message() << "c[" << t << "][" << k << "]");
            EXPECT_EQ(c[t][k].x1, -1);
            EXPECT_EQ(c[t][k].y1, -2);
            EXPECT_EQ(c[t][k].x2, -3);
            EXPECT_EQ(c[t][k].y2, -4);
        }
}

} // namespace
