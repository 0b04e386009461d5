// Scenarios of the disk-count chooser and the autorun, read from hanoi-replay's trace, its move log
// and a snapshot: the chooser's drawing and strict digit boxes, complete runs for 1 to 6 disks
// checked move by move on a model of the towers, the stops by MENIU and by key, and the picture of
// a finished board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

int moves_for(int n) { return (1 << n) - 1; }

std::string counter_call(int count) { return "outtextxy 10 10 " + quoted("Mutari: " + std::to_string(count)); }

const std::vector<std::string> kChooserDrawing = {
    "getmaxx 1299",
    "getmaxy 699",
    "setcolor 0",
    "bar 0 0 1300 700",
    "settextstyle 4 0 7",
    "setcolor 14",
    "outtextxy 900 0 " + quoted("MENIU"),
    "settextstyle 4 0 9",
    "setcolor 7",
    "outtextxy 200 150 " + quoted("1"),
    "outtextxy 600 150 " + quoted("2"),
    "outtextxy 1000 150 " + quoted("3"),
    "outtextxy 200 450 " + quoted("4"),
    "outtextxy 600 450 " + quoted("5"),
    "outtextxy 1000 450 " + quoted("6"),
};

TEST(Chooser, DrawnCompletelyThenLeftAtOnceByAWaitingKey) {
    // The key comes during the menu's highlight, before the chooser is drawn.
    ReplayRun run = run_replay(choose(kAutorunEntry).key(8100).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    int start = find_line(run.trace, "getmaxx 1299");
    ASSERT_GE(start, 0);
    std::vector<std::string> expected = kChooserDrawing;
    for (const char *line : {"kbhit 1", "setcolor 0", "bar 0 0 1300 700", "kbhit 1", "closegraph"})
        expected.push_back(line);
    EXPECT_EQ(untimed_range(run.trace, start, static_cast<int>(run.trace.size())), expected);
    EXPECT_EQ(time_of(run.trace[start]), 8500);
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

enum class Pick { Nothing, Meniu, Digit };

struct ChooserClick {
    int x, y;
    Pick pick;
    int count; // for a digit
};

std::ostream &operator<<(std::ostream &os, const ChooserClick &c) {
    return os << "click (" << c.x << ", " << c.y << ")";
}

class ChooserClickTest : public ::testing::TestWithParam<ChooserClick> {};

TEST_P(ChooserClickTest, OnlyTheInsideOfADigitBoxOrTheMeniuButtonCounts) {
    const ChooserClick c = GetParam();
    // The key arrives 100 ms after the click: it ends whatever screen follows.
    ReplayRun run = run_replay(choose(kAutorunEntry).click(9000, {c.x, c.y}).key(9100).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    int click = find_click(run.trace, kChooserClickTime);
    ASSERT_GE(click, 0) << "the click was not read at once";
    ASSERT_EQ(untimed(run.trace.at(click)), "mouseclicky " + std::to_string(c.y));
    std::vector<std::string> expected;
    switch (c.pick) {
    case Pick::Nothing:
        expected = {"kbhit 1", "setcolor 0", "bar 0 0 1300 700", "kbhit 1", "closegraph"};
        EXPECT_EQ(run.log, std::optional<std::string>(""));
        break;
    case Pick::Meniu:
        expected = {"settextstyle 4 0 7",
                    "setcolor 1",
                    "outtextxy 900 0 " + quoted("MENIU"),
                    "delay 500",
                    "setcolor 0",
                    "bar 0 0 1300 700",
                    "kbhit 1",
                    "closegraph"};
        EXPECT_EQ(run.log, std::optional<std::string>(""));
        break;
    case Pick::Digit: {
        Point at = digit_point(c.count);
        int x = at.x - 50, y = at.y - 50;
        expected = {"setcolor 1",
                    "outtextxy " + std::to_string(x) + " " + std::to_string(y) + " " + quoted(std::to_string(c.count)),
                    "delay 500",
                    "setcolor 0",
                    "bar " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 100) + " " +
                        std::to_string(y + 100),
                    "setcolor 0",
                    "bar 0 0 1300 700"};
        for (const auto &call : board_setup_calls(c.count, false))
            expected.push_back(call);
        // The key is found by the solver's first test: no move, a total of 0.
        for (const char *line : {"kbhit 1", "setcolor 0", "bar 0 0 1300 700", "delay 1000", "kbhit 1", "closegraph"})
            expected.push_back(line);
        EXPECT_EQ(run.log, std::optional<std::string>("0\n"));
        break;
    }
    }
    EXPECT_EQ(untimed_range(run.trace, click + 1, static_cast<int>(run.trace.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ChooserClickTest,
    ::testing::Values(ChooserClick{250, 200, Pick::Digit, 1}, ChooserClick{650, 200, Pick::Digit, 2},
                      ChooserClick{1050, 200, Pick::Digit, 3}, ChooserClick{250, 500, Pick::Digit, 4},
                      ChooserClick{650, 500, Pick::Digit, 5}, ChooserClick{1050, 500, Pick::Digit, 6},
                      // just inside the corners
                      ChooserClick{201, 151, Pick::Digit, 1}, ChooserClick{299, 249, Pick::Digit, 1},
                      ChooserClick{1001, 451, Pick::Digit, 6}, ChooserClick{1099, 549, Pick::Digit, 6},
                      // on the edges
                      ChooserClick{200, 200, Pick::Nothing, 0}, ChooserClick{300, 200, Pick::Nothing, 0},
                      ChooserClick{250, 150, Pick::Nothing, 0}, ChooserClick{250, 250, Pick::Nothing, 0},
                      ChooserClick{600, 500, Pick::Nothing, 0}, ChooserClick{700, 500, Pick::Nothing, 0},
                      ChooserClick{650, 450, Pick::Nothing, 0}, ChooserClick{650, 550, Pick::Nothing, 0},
                      ChooserClick{1000, 200, Pick::Nothing, 0}, ChooserClick{1100, 200, Pick::Nothing, 0},
                      // between the boxes
                      ChooserClick{450, 350, Pick::Nothing, 0},
                      // the MENIU button: x > 900, 0 < y < 100, no bound on the right
                      ChooserClick{1250, 50, Pick::Meniu, 0}, ChooserClick{901, 1, Pick::Meniu, 0},
                      ChooserClick{1299, 99, Pick::Meniu, 0}, ChooserClick{900, 50, Pick::Nothing, 0},
                      ChooserClick{950, 0, Pick::Nothing, 0}, ChooserClick{950, 100, Pick::Nothing, 0}),
    [](const ::testing::TestParamInfo<ChooserClick> &info) {
        return std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
    });

class CompleteRunTest : public ::testing::TestWithParam<int> {};

TEST_P(CompleteRunTest, SolvesOntoTowerTwoOneMoveEvery300Ms) {
    const int n = GetParam();
    ReplayRun run = run_replay(choose(kAutorunEntry, n).key(40000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>(std::to_string(moves_for(n)) + "\n"));

    // The board set-up, right after the chooser's exit clear.
    int board = find_line(run.trace, "bar 0 0 1299 699") - 1;
    ASSERT_GE(board, 0);
    std::vector<std::string> setup = board_setup_calls(n, false);
    int setup_end = board + static_cast<int>(setup.size());
    EXPECT_EQ(untimed_range(run.trace, board, setup_end), setup);
    EXPECT_EQ(time_of(run.trace[board]), kBoardReadyTime - 200);

    // Every move legal and drawn exactly; the whole stack ends on tower 2.
    RedrawCheck check = check_redraws(run.trace, n, false, board);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(static_cast<int>(check.moves.size()), moves_for(n));
    EXPECT_EQ(check.towers.tower(2).size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(check.towers.tower(1).empty());
    EXPECT_TRUE(check.towers.tower(3).empty());

    // Each move is one block: pause, counter, redraw; blocks follow each other with nothing
    // between them, and the run ends with the one-second pause and then the menu.
    std::vector<TraceMove> moves = moves_from_bars(run.trace);
    ASSERT_EQ(static_cast<int>(moves.size()), moves_for(n));
    int expected_block = setup_end;
    for (int k = 1; k <= moves_for(n); ++k) {
        SCOPED_TRACE("move " + std::to_string(k));
        int block = moves[k - 1].mend_index - 6;
        ASSERT_EQ(block, expected_block) << "something drawn between two moves";
        EXPECT_EQ(untimed_range(run.trace, block, block + 3),
                  (std::vector<std::string>{"delay 300", "setcolor 7", counter_call(k)}));
        EXPECT_EQ(time_of(run.trace[block + 1]) - time_of(run.trace[block]), 300);
        expected_block = block + 9;
    }
    // One key test per solver call down to the first move, one in the move itself.
    EXPECT_EQ(time_of(run.trace[setup_end]), kBoardReadyTime + n + 1);
    ASSERT_GT(run.trace.size(), static_cast<std::size_t>(expected_block + 1));
    EXPECT_EQ(untimed(run.trace[expected_block]), "delay 1000");
    EXPECT_EQ(untimed(run.trace[expected_block + 1]), "setcolor 0");
    EXPECT_EQ(untimed(run.trace[expected_block + 2]), "bar 0 0 1300 700");
    EXPECT_EQ(untimed(run.trace[expected_block + 5]), "outtextxy 335 100 " + quoted("MENIU"));
    EXPECT_EQ(time_of(run.trace[expected_block + 1]), time_of(run.trace[expected_block]) + 1001)
        << "the menu follows the pause and the main loop's key test";
}

INSTANTIATE_TEST_SUITE_P(Disks, CompleteRunTest, ::testing::Range(1, 7));

// The line index and time of the pause before move k of a complete run with n disks.
struct Pause {
    int index = -1;
    long time = -1;
};

Pause pause_before(const ReplayRun &complete, int k) {
    int seen = 0;
    for (int i = 0; i < static_cast<int>(complete.trace.size()); ++i)
        if (untimed(complete.trace[i]) == "delay 300" && ++seen == k)
            return {i, time_of(complete.trace[i])};
    return {};
}

struct RunClick {
    int n;
    int k; // the click comes during the pause before move k
    int x, y;
    int total; // the total line expected
};

std::ostream &operator<<(std::ostream &os, const RunClick &c) {
    return os << c.n << " disks, click (" << c.x << ", " << c.y << ") before move " << c.k;
}

class RunClickTest : public ::testing::TestWithParam<RunClick> {};

TEST_P(RunClickTest, MeniuStopsAfterTheMoveInProgressOtherClicksDoNothing) {
    const RunClick c = GetParam();
    ReplayRun complete = run_replay(choose(kAutorunEntry, c.n).key(40000).text());
    Pause pause = pause_before(complete, c.k);
    ASSERT_GE(pause.index, 0) << "no move " << c.k << " in the complete run\n" << complete.context();

    ReplayRun run = run_replay(choose(kAutorunEntry, c.n).click(pause.time + 150, {c.x, c.y}).key(40000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>(std::to_string(c.total) + "\n"));

    int board = find_line(run.trace, "bar 0 0 1299 699");
    RedrawCheck check = check_redraws(run.trace, c.n, false, board);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(static_cast<int>(check.moves.size()), c.total);
    EXPECT_EQ(count_lines(run.trace, counter_call(c.total)), 1);
    EXPECT_EQ(count_lines(run.trace, counter_call(c.total + 1)), 0);

    // The click is read by the poll that follows move k, when its redraw is done.
    std::vector<TraceMove> moves = moves_from_bars(run.trace);
    ASSERT_GE(static_cast<int>(moves.size()), c.k);
    int poll = moves[c.k - 1].mend_index + 3;
    ASSERT_GT(run.trace.size(), static_cast<std::size_t>(poll + 3));
    EXPECT_EQ(untimed_range(run.trace, poll, poll + 3),
              (std::vector<std::string>{"mouseup 1", "mouseclickx " + std::to_string(c.x),
                                        "mouseclicky " + std::to_string(c.y)}));
    EXPECT_EQ(time_of(run.trace[poll]), pause.time + 300);

    if (c.total == c.k) {
        // Highlight, then one clear per solver call still open, then the pause and the menu.
        int open_calls = c.n;
        for (int k = c.k; k % 2 == 0; k /= 2)
            --open_calls;
        std::vector<std::string> expected = {"setcolor 1", "outtextxy 900 0 " + quoted("MENIU"), "delay 500"};
        for (int i = 0; i < open_calls; ++i) {
            expected.push_back("setcolor 0");
            expected.push_back("bar 0 0 1300 700");
        }
        expected.push_back("delay 1000");
        expected.push_back("setcolor 0");
        expected.push_back("bar 0 0 1300 700");
        expected.push_back("settextstyle 4 0 7");
        expected.push_back("setcolor 14");
        expected.push_back("outtextxy 335 100 " + quoted("MENIU"));
        EXPECT_EQ(untimed_range(run.trace, poll + 3, poll + 3 + static_cast<int>(expected.size())), expected);
        EXPECT_EQ(time_of(run.trace.at(poll + 6)), pause.time + 800) << "highlight not 500 ms";
    } else {
        // The run goes on with the next pause at once.
        EXPECT_EQ(untimed(run.trace.at(poll + 3)), "delay 300");
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, RunClickTest,
                         ::testing::Values(RunClick{1, 1, 901, 1, 1}, RunClick{3, 1, 1000, 50, 1},
                                           RunClick{3, 3, 1000, 50, 3}, RunClick{3, 4, 1299, 99, 4},
                                           RunClick{3, 7, 1000, 50, 7}, RunClick{6, 10, 1299, 99, 10},
                                           RunClick{6, 63, 1000, 50, 63},
                                           // clicks that are not on the MENIU button
                                           RunClick{3, 2, 250, 525, 7}, RunClick{3, 2, 650, 400, 7},
                                           RunClick{3, 5, 900, 50, 7}, RunClick{3, 5, 1000, 100, 7},
                                           RunClick{3, 6, 1000, 0, 7}),
                         [](const ::testing::TestParamInfo<RunClick> &info) {
                             const RunClick &c = info.param;
                             return "n" + std::to_string(c.n) + "_move" + std::to_string(c.k) + "_" +
                                    std::to_string(c.x) + "_" + std::to_string(c.y);
                         });

struct RunKey {
    const char *name;
    int n;
    int k;                          // the key comes during the pause before move k; 0 for the board's pause
    std::vector<std::string> after; // the calls after the last move (or the board) to the end
};

std::ostream &operator<<(std::ostream &os, const RunKey &k) { return os << k.name; }

class RunKeyTest : public ::testing::TestWithParam<RunKey> {};

TEST_P(RunKeyTest, StopsBeforeTheNextMoveLogsTheTotalAndEnds) {
    const RunKey &c = GetParam();
    long key_time = kBoardReadyTime - 100;
    if (c.k > 0) {
        ReplayRun complete = run_replay(choose(kAutorunEntry, c.n).key(40000).text());
        Pause pause = pause_before(complete, c.k);
        ASSERT_GE(pause.index, 0) << complete.context();
        key_time = pause.time + 150;
    }
    ReplayRun run = run_replay(choose(kAutorunEntry, c.n).key(key_time).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>(std::to_string(c.k) + "\n"));

    int board = find_line(run.trace, "bar 0 0 1299 699");
    RedrawCheck check = check_redraws(run.trace, c.n, false, board);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(static_cast<int>(check.moves.size()), c.k);
    EXPECT_EQ(last_lines(run.trace, c.after.size()), c.after);
    // Nothing but those calls follows the board or the last move.
    std::vector<TraceMove> moves = moves_from_bars(run.trace);
    int setup_last = board - 2 + static_cast<int>(board_setup_calls(c.n, false).size());
    int last = moves.empty() ? setup_last : moves.back().mend_index + 2;
    EXPECT_EQ(run.trace.size(), last + 1 + c.after.size());
}

const std::vector<std::string> kOneClear = {"kbhit 1", "setcolor 0", "bar 0 0 1300 700"};

std::vector<std::string> ending(int clears) {
    std::vector<std::string> lines;
    for (int i = 0; i < clears; ++i)
        lines.insert(lines.end(), kOneClear.begin(), kOneClear.end());
    for (const char *line : {"delay 1000", "kbhit 1", "closegraph"})
        lines.push_back(line);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Keys, RunKeyTest,
                         ::testing::Values(
                             // the first solver call finds the key
                             RunKey{"DuringBoardPause", 3, 0, ending(1)},
                             // after move 3 of 3 disks: the move to come and the second half of the solver each find it
                             RunKey{"BeforeThirdOfThree", 3, 3, ending(2)},
                             // the last move made: no call is left to find it
                             RunKey{"BeforeLastOfTwo", 2, 3, ending(0)}),
                         [](const ::testing::TestParamInfo<RunKey> &info) { return info.param.name; });

TEST(Autorun, RunAfterAStoppedOneStartsAfresh) {
    // Three disks stopped by MENIU during the first pause, then two disks run to the end.
    Script script = choose(kAutorunEntry, 3);
    script.click(kBoardReadyTime + 100, kMeniuButton);
    script.click(12000, kAutorunEntry).click(13000, digit_point(2)).key(20000);
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1\n3\n"));

    int second = find_last_line(run.trace, "bar 0 0 1299 699");
    ASSERT_GT(second, find_line(run.trace, "bar 0 0 1299 699"));
    RedrawCheck check = check_redraws(run.trace, 2, false, second);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.moves.size(), 3u);
    EXPECT_EQ(count_lines(run.trace, counter_call(1)), 2);
    EXPECT_EQ(count_lines(run.trace, counter_call(3)), 1);
}

TEST(FinishedBoard, SnapshotShowsTheStackOnTowerTwoAndMendedPegs) {
    const int n = 6;
    ReplayRun complete = run_replay(choose(kAutorunEntry, n).key(40000).text());
    int pause = find_line(complete.trace, "delay 1000");
    ASSERT_GE(pause, 0) << complete.context();

    ReplayRun run =
        run_replay(choose(kAutorunEntry, n).snap(time_of(complete.trace[pause]) + 500, "board.png").key(40000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    auto image = read_png(run.file("board.png"));
    ASSERT_TRUE(image.has_value()) << "board.png missing or unreadable";
    ASSERT_EQ(image->width, 1300);
    ASSERT_EQ(image->height, 700);

    const Rgb black = bgi_colour(kBlack), green = bgi_colour(kLightGreen);
    for (int level = 1; level <= n; ++level) {
        int a = start_half_width(level);
        int top = 550 - 50 * level;
        EXPECT_EQ(rect_mismatch(*image, 650 - a, top, 650 + a, top + 50, bgi_colour(disk_colour(a))), "")
            << "disk " << a << " on tower 2";
        EXPECT_EQ(rect_mismatch(*image, 650 + a, top, 651 + a, top + 50, black), "") << "right of disk " << a;
    }
    for (int t : {1, 3}) {
        SCOPED_TRACE("tower " + std::to_string(t));
        int x = peg_x(t);
        EXPECT_EQ(rect_mismatch(*image, x - 150, 250, x, 550, black), "");
        EXPECT_EQ(rect_mismatch(*image, x, 250, x + 1, 550, green), "") << "peg not mended";
        EXPECT_EQ(rect_mismatch(*image, x + 1, 250, x + 151, 550, black), "");
        EXPECT_EQ(image->at(x, 249), black) << "peg drawn above its top";
    }
    for (int t = 1; t <= 3; ++t) {
        int x = peg_x(t);
        EXPECT_EQ(rect_mismatch(*image, x - 150, 550, x + 150, 551, green), "") << "base " << t;
        EXPECT_EQ(image->at(x + 150, 550), black);
    }
    // The texts: the counter at the top left, the yellow MENIU at the top right; black around.
    EXPECT_GT(count_colour(*image, 10, 10, 600, 100, bgi_colour(kLightGray)), 100) << "counter";
    EXPECT_GT(count_colour(*image, 900, 0, 1300, 100, bgi_colour(kYellow)), 100) << "MENIU";
    EXPECT_EQ(rect_mismatch(*image, 0, 100, 1300, 250, black), "");
    EXPECT_EQ(rect_mismatch(*image, 0, 551, 1300, 700, black), "");
    EXPECT_EQ(rect_mismatch(*image, 0, 250, 100, 551, black), "");
    EXPECT_EQ(rect_mismatch(*image, 1200, 250, 1300, 551, black), "");
}

} // namespace
} // namespace scenario
