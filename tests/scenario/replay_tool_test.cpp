// Scenarios of hanoi-replay as a tool and of the move log's life: the log created or emptied at
// start, malformed scripts rejected with their line number, the run limit, snapshots the game
// never reached, and the close button.
#include <gtest/gtest.h>

#include <string>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

// Judges whole runs of hanoi-replay by their exit status, trace, standard error and test.out.
// Scripts come from Script or choose, or are raw text where a line must be malformed or the layout
// matters; run_replay plays them in a fresh directory, and context() is attached so that a failure
// shows the run. The statuses told apart are 0 for a game that ended by key or by close, 2 for a
// malformed script, 3 for a run stopped at its limit and 4 for a snapshot not reached. Nothing is
// shared between tests, since every run has its own directory.
struct ExistingLog {
    const char *name;
    std::optional<std::string> content;
};

// GoogleTest prints parameters through this operator, so a failure shows the short name and not
// the 200000-character content.
std::ostream &operator<<(std::ostream &os, const ExistingLog &e) { return os << e.name; }

class MoveLogAtStartTest : public ::testing::TestWithParam<ExistingLog> {};

TEST_P(MoveLogAtStartTest, IsEmptyAfterARunThatPlaysNoGame) {
    const ExistingLog &e = GetParam();
    // A key at 1000 falls in the title screen and ends the program before the menu, so only
    // start-up can have touched the log.
    ReplayRun run = run_replay(Script().key(1000).text(), e.content);
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(run.log.has_value()) << "test.out missing";
    EXPECT_EQ(*run.log, "");
}

INSTANTIATE_TEST_SUITE_P(Log, MoveLogAtStartTest,
                         ::testing::Values(ExistingLog{"Missing", std::nullopt},
                                           ExistingLog{"HoldsMoveLines", std::string("1 3\n1 2\n3 2\n3\n")},
                                           ExistingLog{"HoldsALargeFile", std::string(200000, '7') + "\n"}),
                         [](const ::testing::TestParamInfo<ExistingLog> &info) { return info.param.name; });

TEST(MoveLog, StaysEmptyWhenOnlyTheMenuAndHelpAreUsed) {
    // Help is opened, left through MENIU at 9000 and opened again at 10000; the two headings
    // counted below prove that both visits happened. The old line "2 1" must be gone although no
    // game is played.
    ReplayRun run = run_replay(choose(kHelpEntry).click(9000, kMeniuButton).click(10000, kHelpEntry).key(11000).text(),
                               std::string("2 1\n"));
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(count_lines(run.trace, "outtextxy 10 10 " + quoted("AJUTOR")), 2);
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

TEST(MoveLog, HoldsEveryGameOfTheRunInOrder) {
    // Two disks solved by the player (1 3, 1 2, 3 2), then an autorun with two disks.
    Script script = choose(kPlayEntry, 2);
    // Clicks come in pairs, a disk and then its destination. The second argument of disk_point
    // counts from the bottom: with two disks, (1, 2) is the small one on top of tower 1, and once
    // it has left, (1, 1) is the large one.
    script.click(10000, disk_point(1, 2)).click(10100, peg_area_point(3));
    script.click(10200, disk_point(1, 1)).click(10300, peg_area_point(2));
    script.click(10400, disk_point(3, 1)).click(10500, peg_area_point(2));
    // the victory screen ends at 14000; the menu is back right after it
    script.click(15000, kAutorunEntry).click(16000, digit_point(2)).key(20000);
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    // Play logs one line for each move, while the autorun logs only its number of moves: two disks
    // take 2 * 2 - 1 = 3, hence the last line. Both games land in one file because the log is
    // emptied at program start, not between games.
    EXPECT_EQ(run.log, std::optional<std::string>("1 3\n1 2\n3 2\n3\n"));

    // The autorun starts from a fresh board: the towers were emptied between the games.
    int board = find_line(run.trace, "bar 0 0 1299 699");
    ASSERT_GE(board, 0);
    // The check begins at the autorun's own board, so the player's earlier moves in the same trace
    // do not count.
    RedrawCheck check = check_redraws(run.trace, 2, false, board);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.moves, (std::vector<std::pair<int, int>>{{1, 3}, {1, 2}, {3, 2}}));
}

struct BadScript {
    const char *name;
    const char *script;
    // Counted from 1, with comment and blank lines included.
    int line;
};

std::ostream &operator<<(std::ostream &os, const BadScript &b) { return os << b.name; }

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, IsRejectedBeforeTheGameStarts) {
    const BadScript &b = GetParam();
    ReplayRun run = run_replay(b.script);
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 2);
    // An empty trace shows that the whole script is checked before anything is played: several
    // cases have a valid first line and fail only on the second.
    EXPECT_TRUE(run.trace.empty()) << "the game ran";
    std::string prefix = "hanoi-replay: script line " + std::to_string(b.line) + ": ";
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << "want a message starting with \"" << prefix << "\"";
    // The extra 1 stands for the final newline, so at least one character of description must
    // follow the prefix.
    EXPECT_GT(run.err.size(), prefix.size() + 1) << "no description of the fault";
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line";
}

// Each script has a single fault. Coordinates run from 0 to 1299 and from 0 to 699, so 1300 and
// 700 are the first values refused, and a time may not be lower than the one before it, as 7999
// after 8000.
INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptTest,
    ::testing::Values(
        BadScript{"TimeGoesBack", "8000 click 500 400\n7999 key q\n", 2},
        BadScript{"UnknownCommand", "8000 click 500 400\n9000 jump 1 2\n", 2},
        BadScript{"CommentsAndBlankLinesAreCounted", "# menu\n\n8000 tap 500 400\n", 3},
        BadScript{"MissingCoordinate", "8000 click 500\n", 1},
        BadScript{"ExtraCoordinate", "8000 rclick 500 400 3\n", 1},
        BadScript{"MissingKey", "1000 key q\n8000 key\n", 2}, BadScript{"ExtraKeyField", "8000 key q q\n", 1},
        BadScript{"ExtraFieldAfterEnd", "8000 end 9000\n", 1}, BadScript{"MissingSnapFile", "8000 snap\n", 1},
        BadScript{"MissingTime", "click 500 400\n", 1}, BadScript{"TimeNotANumber", "8k click 500 400\n", 1},
        BadScript{"CoordinateNotANumber", "8000 click 5o0 400\n", 1},
        BadScript{"CoordinateNotAnInteger", "8000 press 500.5 400\n", 1},
        BadScript{"XPastTheRightEdge", "8000 click 1300 400\n", 1},
        BadScript{"YPastTheBottomEdge", "8000 release 500 700\n", 1}, BadScript{"NegativeX", "8000 mclick -1 400\n", 1},
        BadScript{"NegativeY", "1000 key q\n8000 click 500 -1\n", 2}),
    [](const ::testing::TestParamInfo<BadScript> &info) { return info.param.name; });

TEST(Script, CornersOfTheDrawingAreaAreAccepted) {
    // Five events share the time 8000, so equal times are accepted where a falling one is not. The
    // last line is a key, which lets the game end by itself with status 0.
    std::string script = "# corners\n\n8000 click 0 0\n8000 click 1299 699\n8000 rclick 0 699\n"
                         "8000 press 1299 0\n8000 release 1299 0\n9000 key q\n";
    ReplayRun run = run_replay(script);
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(untimed(run.trace.back()), "closegraph");
}

TEST(Limit, EndLineStopsAGameThatIsStillRunning) {
    ReplayRun run = run_replay(Script().end(8000).text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "hanoi-replay: still running at 8000 ms\n");
    ASSERT_FALSE(run.trace.empty());
    EXPECT_LE(time_of(run.trace.back()), 8000);
    // A stopped game does not get to close its window, so closegraph must be absent.
    EXPECT_EQ(find_line(run.trace, "closegraph"), -1);
}

TEST(Limit, WithoutEndLineIsTheLastEventPlusOneMinute) {
    // A click on the menu's heading changes nothing; the menu polls until the limit.
    ReplayRun run = run_replay(Script().click(8000, {400, 130}).text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 3);
    // The last event is at 8000, and 8000 + 60000 = 68000.
    EXPECT_EQ(run.err, "hanoi-replay: still running at 68000 ms\n");
}

TEST(Snap, NeverReachedBecauseTheGameEndedFirst) {
    // The key at 1000 ends the game after the credits, well before 9000. The game itself still
    // closes normally; only the status and the message tell of the missing picture.
    ReplayRun run = run_replay(Script().key(1000).snap(9000, "late.png").text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("late.png"), std::string::npos) << "the snapshot is not named";
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(untimed(run.trace.back()), "closegraph");
}

TEST(Close, EndsThePlayModeWhileADiskIsSelectedAndKeepsTheLog) {
    // One accepted move, then a disk selected and the window closed while the destination waits.
    Script script = choose(kPlayEntry, 2);
    script.click(10000, disk_point(1, 2)).click(10100, peg_area_point(3));
    // The close arrives between the two clicks of a move, so the second move is never completed
    // and only "1 3" may be in the log.
    script.click(10200, disk_point(1, 1)).add(10300, "close");
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1 3\n"));
}

TEST(Close, EndsTheMenuWithStatusZero) {
    ReplayRun run = run_replay(Script().add(8000, "close").text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 0);
    // Comparing with an optional that holds an empty string demands that test.out exists and is
    // empty; a missing file would be nullopt and fail.
    EXPECT_EQ(run.log, std::optional<std::string>(""));
    EXPECT_GE(find_line(run.trace, "outtextxy 335 100 " + quoted("MENIU")), 0) << "no menu";
}

} // namespace
} // namespace scenario
