// game_state_test.cpp: the reset of the towers between games and the two lines of the move log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/move_log.h"
#include "game/state.h"

namespace {

// Loads the state with known non-zero values, resets it, then compares slot by slot: the counts,
// xx, yy and the disk levels must drop to 0, while c and the listed scalars must keep what was put
// in.
TEST(GameResetTest, EmptiesEveryTowerSlotAndKeepsRectanglesAndScalars) {
    for (int t = 0; t <= 4; t++) {
        nr[t] = 7 + t;
        xx[t] = 100 + t;
        yy[t] = 200 + t;
        for (int k = 0; k <= 9; k++) {
            // Runs from 1 to 50 without repeats. The + 1 keeps d[0][0] from starting at 0, where a
            // missed reset would go unnoticed.
            d[t][k] = 10 * t + k + 1;
            // Each rectangle carries its own indices: slot 2, level 3 holds (2, 3, 102, 103), so
            // the check can recompute it without a saved copy.
            c[t][k] = coordonate{t, k, t + 100, k + 100};
        }
    }
    struct Scalar {
        const char *name;
        int *var;
    };
    const Scalar scalars[] = {{"n", &n},
                              {"a", &a},
                              {"b", &b},
                              {"comanda", &comanda},
                              {"ok", &ok},
                              {"nr_auto", &nr_auto},
                              {"nr_mutari", &nr_mutari},
                              {"mx", &mx},
                              {"my", &my},
                              {"w", &w},
                              {"h", &h}};
    int value = 1;
    // Hands out 1 to 11 in table order, so an overwritten or swapped scalar stands out. The last
    // loop counts from 1 again in the same order.
    for (const Scalar &s : scalars)
        *s.var = value++;

    Goleste_TOT();

    for (int t = 0; t <= 4; t++) {
        SCOPED_TRACE(::testing::Message() << "slot " << t);
        EXPECT_EQ(nr[t], 0);
        EXPECT_EQ(xx[t], 0);
        EXPECT_EQ(yy[t], 0);
        for (int k = 0; k <= 9; k++) {
            EXPECT_EQ(d[t][k], 0) << "level " << k;
            EXPECT_EQ(c[t][k].x1, t) << "level " << k;
            EXPECT_EQ(c[t][k].y1, k) << "level " << k;
            EXPECT_EQ(c[t][k].x2, t + 100) << "level " << k;
            EXPECT_EQ(c[t][k].y2, k + 100) << "level " << k;
        }
    }
    value = 1;
    for (const Scalar &s : scalars)
        EXPECT_EQ(*s.var, value++) << s.name;
}

// Opens the file anew on each call, so it sees only what has already left the writer's buffer.
// Binary mode keeps the bytes unconverted.
std::string log_contents() {
    std::ifstream in("test.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each write must reach the file at once: the stream stays open while the file is read back.
TEST(GameMoveLogTest, EachLineReachesTheFileAsWritten) {
    struct Case {
        const char *call;
        std::function<void()> write;
        const char *bytes;
    };
    const Case cases[] = {
        {"Scrie_Mutare(1, 3)", [] { Scrie_Mutare(1, 3); }, "1 3\n"},
        {"Scrie_Mutare(3, 2)", [] { Scrie_Mutare(3, 2); }, "3 2\n"},
        {"Scrie_Total(0)", [] { Scrie_Total(0); }, "0\n"},
        {"Scrie_Total(63)", [] { Scrie_Total(63); }, "63\n"},
    };
    fout.open();
    ASSERT_TRUE(fout.is_open());
    for (const Case &row : cases) {
        SCOPED_TRACE(row.call);
        const std::string before = log_contents();
        row.write();
        const std::string after = log_contents();
        // Fatal, because the substr below throws if the file has become shorter than it was before
        // the write.
        ASSERT_EQ(after.size(), before.size() + std::string(row.bytes).size());
        EXPECT_EQ(after.substr(0, before.size()), before);
        EXPECT_EQ(after.substr(before.size()), row.bytes);
    }
}

} // namespace
