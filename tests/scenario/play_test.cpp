// Scenarios of the player's game, read from hanoi-replay's trace, its move log and snapshots: won
// games, refused moves, destination clicks that drop the selection, the top disk's hit
// rectangle, the MENIU button from every state, and keys typed during play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

// A play-mode script with a model of the towers: moves are made with two clicks 100 ms apart,
// from 10000 ms on, when the board is ready.
class Game {
  public:
    explicit Game(int n) : script_(choose(kPlayEntry, n)), towers_(n) {}

    // The top disk of tower `from`, then the peg area of tower `to`.
    Game &move(int from, int to) {
        int level = static_cast<int>(towers_.tower(from).size());
        click(disk_point(from, level));
        click(peg_area_point(to));
        if (towers_.allowed(from, to))
            towers_.move(from, to);
        return *this;
    }
    Game &click(Point p) {
        script_.click(next(), p);
        return *this;
    }
    // A key typed `after` ms after the last line.
    Game &key(long after = 100) {
        script_.key(script_.last_time() + after);
        return *this;
    }
    Game &snap(const std::string &file) {
        script_.snap(next(), file);
        return *this;
    }
    std::string text() const { return script_.text(); }
    long last_time() const { return script_.last_time(); }

  private:
    long next() { return std::max(script_.last_time(), 9900L) + 100; }

    Script script_;
    Towers towers_;
};

std::string made_call(int count) { return "outtextxy 10 0 " + quoted("Mutari facute: " + std::to_string(count)); }

std::string minimum_call(int n) {
    return "outtextxy 10 40 " + quoted("Minimul de mutari: " + std::to_string((1 << n) - 1));
}

const std::vector<std::string> kRefusal = {"settextstyle 4 0 5", "setcolor 14",
                                           "outtextxy 10 100 " + quoted("Nu trisa..."), "setcolor 0",
                                           "settextstyle 4 0 7"};

// The key ends the click loop at its next test, then the main loop.
const std::vector<std::string> kKeyEnd = {"kbhit 1", "kbhit 1", "closegraph"};

const std::vector<std::string> kMenuStart = {"setcolor 0", "bar 0 0 1300 700", "settextstyle 4 0 7", "setcolor 14",
                                             "outtextxy 335 100 " + quoted("MENIU")};

const std::string kBravo = "outtextxy 50 300 " + quoted("Bravo!!! Ti-ai indeplinit misiunea!");

std::vector<std::string> after_line(const ReplayRun &run, int index) {
    return untimed_range(run.trace, index + 1, static_cast<int>(run.trace.size()));
}

int click_at(const ReplayRun &run, long time) { return find_click(run.trace, time); }

std::string log_of(const std::vector<std::pair<int, int>> &moves) {
    std::string log;
    for (const auto &m : moves)
        log += std::to_string(m.first) + " " + std::to_string(m.second) + "\n";
    return log;
}

struct Win {
    int n;
    const char *log; // the log spelled out, or nullptr to take it from the moves
};

std::ostream &operator<<(std::ostream &os, const Win &w) { return os << w.n << " disks"; }

class WinTest : public ::testing::TestWithParam<Win> {};

TEST_P(WinTest, FewestMovesOntoTowerTwoLogEachMoveAndShowTheVictory) {
    const Win w = GetParam();
    const int n = w.n;
    std::vector<std::pair<int, int>> moves = solution(n, 1, 2);
    Game game(n);
    for (const auto &m : moves)
        game.move(m.first, m.second);
    long last_click = game.last_time();
    game.key(5000); // after the victory screen, at the menu
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    ASSERT_TRUE(run.log.has_value());
    EXPECT_EQ(*run.log, w.log ? std::string(w.log) : log_of(moves));
    EXPECT_EQ(std::count(run.log->begin(), run.log->end(), '\n'), (1 << n) - 1);

    int board = find_line(run.trace, "line 250 250 250 550") - 6;
    ASSERT_GE(board, 0);
    std::vector<std::string> setup = board_setup_calls(n, true);
    EXPECT_EQ(untimed_range(run.trace, board, board + static_cast<int>(setup.size())), setup);

    RedrawCheck check = check_redraws(run.trace, n, true, board);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.moves, moves);

    // The counter lines come with each accepted move and not before the first one.
    std::vector<TraceMove> drawn = moves_from_bars(run.trace);
    ASSERT_EQ(drawn.size(), moves.size());
    EXPECT_EQ(find_line(run.trace, made_call(1)), drawn[0].mend_index - 6);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        int at = drawn[k].mend_index - 10;
        EXPECT_EQ(untimed_range(run.trace, at, at + 6),
                  (std::vector<std::string>{"setcolor 0", "bar 0 100 400 200", "settextstyle 4 0 5", "setcolor 7",
                                            made_call(static_cast<int>(k) + 1), minimum_call(n)}))
            << "move " << k + 1;
    }

    // The last move is followed by the victory screen, 500 ms later, for 3 s; then the menu.
    int last = drawn.back().mend_index + 2;
    std::vector<std::string> victory = {"delay 500",   "setcolor 0", "bar 0 0 1300 700", "settextstyle 4 0 6",
                                        "setcolor 14", kBravo,       "delay 3000"};
    victory.insert(victory.end(), kMenuStart.begin(), kMenuStart.end());
    EXPECT_EQ(untimed_range(run.trace, last + 1, last + 1 + static_cast<int>(victory.size())), victory);
    ASSERT_GT(run.trace.size(), static_cast<std::size_t>(last + 8));
    EXPECT_EQ(time_of(run.trace[last + 1]), last_click);
    EXPECT_EQ(time_of(run.trace[last + 2]), last_click + 500);
    EXPECT_EQ(time_of(run.trace[last + 8]), last_click + 3501);
}

INSTANTIATE_TEST_SUITE_P(Disks, WinTest,
                         ::testing::Values(Win{1, "1 2\n"}, Win{2, "1 3\n1 2\n3 2\n"},
                                           Win{3, "1 2\n1 3\n2 3\n1 2\n3 1\n3 2\n1 2\n"}, Win{6, nullptr}),
                         [](const ::testing::TestParamInfo<Win> &info) { return "n" + std::to_string(info.param.n); });

TEST(Play, RefusedMoveShowsNuTrisaUntilTheNextAcceptedMove) {
    Game game(2);
    game.move(1, 3);
    game.move(1, 3); // the larger disk onto the smaller one
    long refused_at = game.last_time();
    game.snap("refused.png").move(1, 2);
    long accepted_at = game.last_time();
    game.snap("accepted.png").key();
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1 3\n1 2\n"));

    int refused = click_at(run, refused_at);
    ASSERT_GE(refused, 0);
    std::vector<std::string> expected = kRefusal;
    expected.push_back("mouseup 1"); // nothing more until the next click
    EXPECT_EQ(untimed_range(run.trace, refused + 1, refused + 7), expected);

    // The refusal is not counted: the next accepted move is the second.
    int accepted = click_at(run, accepted_at);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(untimed_range(run.trace, accepted + 1, accepted + 7),
              (std::vector<std::string>{"setcolor 0", "bar 0 100 400 200", "settextstyle 4 0 5", "setcolor 7",
                                        made_call(2), minimum_call(2)}));
    EXPECT_EQ(count_lines(run.trace, made_call(3)), 0);

    auto before = read_png(run.file("refused.png"));
    auto after = read_png(run.file("accepted.png"));
    ASSERT_TRUE(before.has_value() && after.has_value()) << "snapshots missing";
    EXPECT_GT(count_colour(*before, 10, 100, 400, 200, bgi_colour(kYellow)), 100) << "no yellow message";
    EXPECT_EQ(rect_mismatch(*after, 0, 100, 400, 200, bgi_colour(kBlack)), "") << "the message is still there";
    EXPECT_GT(count_colour(*after, 10, 0, 400, 100, bgi_colour(kLightGray)), 100) << "no counter lines";
}

enum class Outcome { Move, Drop, Refuse };

struct Destination {
    int source;
    int x, y;
    Outcome outcome;
};

std::ostream &operator<<(std::ostream &os, const Destination &d) {
    return os << "from tower " << d.source << " to (" << d.x << ", " << d.y << ")";
}

class DestinationTest : public ::testing::TestWithParam<Destination> {};

TEST_P(DestinationTest, OnlyThePegAreasOfTheOtherTowersAreDestinations) {
    const Destination d = GetParam();
    // Three disks spread out: 150 on tower 1, 100 on tower 2, 125 on tower 3.
    Game game(3);
    game.move(1, 2).move(1, 3);
    game.click(disk_point(d.source, 1)).click({d.x, d.y});
    long dest_at = game.last_time();
    game.key();
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    int dest = click_at(run, dest_at);
    ASSERT_GE(dest, 0) << "the destination click was not read at once";
    std::string log = "1 2\n1 3\n";
    std::vector<std::string> rest = after_line(run, dest);
    switch (d.outcome) {
    case Outcome::Drop:
        EXPECT_EQ(rest, kKeyEnd);
        break;
    case Outcome::Refuse: {
        std::vector<std::string> expected = kRefusal;
        expected.insert(expected.end(), kKeyEnd.begin(), kKeyEnd.end());
        EXPECT_EQ(rest, expected);
        break;
    }
    case Outcome::Move: {
        int target = d.x < 450 ? 1 : d.x < 850 ? 2 : 3;
        log += std::to_string(d.source) + " " + std::to_string(target) + "\n";
        ASSERT_GE(rest.size(), 6u);
        EXPECT_EQ(rest[4], made_call(3));
        RedrawCheck check = check_redraws(run.trace, 3, true);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.moves.size(), 3u);
        EXPECT_EQ(last_lines(run.trace, kKeyEnd.size()), kKeyEnd);
        break;
    }
    }
    EXPECT_EQ(run.log, std::optional<std::string>(log));
}

INSTANTIATE_TEST_SUITE_P(Areas, DestinationTest,
                         ::testing::Values(
                             // the 100 disk on tower 2 may go anywhere: the bounds of areas 1 and 3
                             Destination{2, 100, 250, Outcome::Move}, Destination{2, 400, 550, Outcome::Move},
                             Destination{2, 99, 400, Outcome::Drop}, Destination{2, 401, 400, Outcome::Drop},
                             Destination{2, 250, 249, Outcome::Drop}, Destination{2, 250, 551, Outcome::Drop},
                             Destination{2, 900, 250, Outcome::Move}, Destination{2, 1200, 550, Outcome::Move},
                             Destination{2, 899, 400, Outcome::Drop}, Destination{2, 1201, 400, Outcome::Drop},
                             Destination{2, 1050, 249, Outcome::Drop}, Destination{2, 1050, 551, Outcome::Drop},
                             Destination{2, 650, 400, Outcome::Drop}, Destination{2, 650, 525, Outcome::Drop},
                             // from tower 1 (150): under the bases, over the pegs, its own area; a refusal
                             Destination{1, 650, 551, Outcome::Drop}, Destination{1, 650, 249, Outcome::Drop},
                             Destination{1, 1050, 551, Outcome::Drop}, Destination{1, 1050, 249, Outcome::Drop},
                             Destination{1, 250, 400, Outcome::Drop}, Destination{1, 650, 400, Outcome::Refuse},
                             // from tower 3 (125): the bounds of area 2, its own area
                             Destination{3, 250, 551, Outcome::Drop}, Destination{3, 250, 249, Outcome::Drop},
                             Destination{3, 500, 250, Outcome::Refuse}, Destination{3, 800, 550, Outcome::Refuse},
                             Destination{3, 499, 400, Outcome::Drop}, Destination{3, 801, 400, Outcome::Drop},
                             Destination{3, 650, 249, Outcome::Drop}, Destination{3, 650, 551, Outcome::Drop},
                             Destination{3, 1050, 400, Outcome::Drop}, Destination{3, 250, 400, Outcome::Move},
                             // between the areas, and far off
                             Destination{3, 450, 400, Outcome::Drop}, Destination{3, 1250, 650, Outcome::Drop}),
                         [](const ::testing::TestParamInfo<Destination> &info) {
                             const Destination &d = info.param;
                             return "from" + std::to_string(d.source) + "_" + std::to_string(d.x) + "_" +
                                    std::to_string(d.y);
                         });

struct HitCase {
    int x, y;
    bool selects;
};

std::ostream &operator<<(std::ostream &os, const HitCase &h) {
    return os << "first click (" << h.x << ", " << h.y << ")";
}

class TopDiskHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(TopDiskHitTest, InclusiveRectangleOfTheTopDiskOnly) {
    const HitCase h = GetParam();
    // Three disks: the top one is 150..350 x 400..450. A selected disk goes to tower 2.
    Game game(3);
    game.click({h.x, h.y}).click(peg_area_point(2));
    long second = game.last_time();
    game.key();
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    SCOPED_TRACE("first click (" + std::to_string(h.x) + ", " + std::to_string(h.y) + ")");
    ASSERT_EQ(run.status, 0);

    EXPECT_EQ(run.log, std::optional<std::string>(h.selects ? "1 2\n" : ""));
    int dest = click_at(run, second);
    ASSERT_GE(dest, 0);
    if (h.selects) {
        RedrawCheck check = check_redraws(run.trace, 3, true);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.moves, (std::vector<std::pair<int, int>>{{1, 2}}));
    } else {
        // The second click is then a first click on the empty tower 2: nothing happens.
        EXPECT_EQ(after_line(run, dest), kKeyEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeDisks, TopDiskHitTest,
                         ::testing::Values(HitCase{150, 400, true}, HitCase{350, 450, true}, HitCase{150, 450, true},
                                           HitCase{350, 400, true}, HitCase{250, 425, true}, HitCase{149, 425, false},
                                           HitCase{351, 425, false},
                                           HitCase{250, 399, false},  // the peg above the stack
                                           HitCase{250, 451, false},  // the disk below the top one
                                           HitCase{110, 525, false},  // the bottom disk
                                           HitCase{120, 300, false}), // empty space of the peg area
                         [](const ::testing::TestParamInfo<HitCase> &info) {
                             return std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                         });

TEST(Play, CompleteStackOnTowerThreeIsNoWin) {
    Game game(2);
    game.move(1, 2).move(1, 3).move(2, 3); // both disks on tower 3
    game.move(3, 1);                       // and play goes on
    game.key();
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1 2\n1 3\n2 3\n3 1\n"));
    EXPECT_EQ(find_line(run.trace, kBravo), -1);
    EXPECT_EQ(count_lines(run.trace, "delay 500"), 2) << "a pause besides the two highlights";
    EXPECT_EQ(count_lines(run.trace, made_call(4)), 1);
    EXPECT_EQ(last_lines(run.trace, kKeyEnd.size()), kKeyEnd);
}

struct MeniuCase {
    const char *name;
    int before;  // 0: nothing; 1: one accepted move; 2: a refused move; 3: a disk selected
    Point click; // the click that may hit the MENIU button
    bool hits;
    const char *log;
};

std::ostream &operator<<(std::ostream &os, const MeniuCase &c) { return os << c.name; }

class PlayMeniuTest : public ::testing::TestWithParam<MeniuCase> {};

TEST_P(PlayMeniuTest, LeavesTheGameInTheMenuStyle) {
    const MeniuCase c = GetParam();
    Game game(2);
    if (c.before == 1 || c.before == 2)
        game.move(1, 3);
    if (c.before == 2)
        game.move(1, 3);
    if (c.before == 3)
        game.click(disk_point(1, 2));
    game.click(c.click);
    long click_time = game.last_time();
    game.key(1000); // once the menu is back, or still in the game
    ReplayRun run = run_replay(game.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>(c.log));

    int click = click_at(run, click_time);
    ASSERT_GE(click, 0);
    std::vector<std::string> rest = after_line(run, click);
    if (c.hits) {
        std::vector<std::string> expected = {"setcolor 1", "outtextxy 900 0 " + quoted("MENIU"), "delay 500",
                                             "setcolor 0"};
        expected.insert(expected.end(), kMenuStart.begin(), kMenuStart.end());
        rest.resize(std::min(rest.size(), expected.size()));
        EXPECT_EQ(rest, expected);
        // The blue label is written in size 7, exactly over the yellow one.
        std::vector<std::string> styles =
            filter_ops(std::vector<std::string>(run.trace.begin(), run.trace.begin() + click), {"settextstyle"});
        ASSERT_FALSE(styles.empty());
        EXPECT_EQ(untimed(styles.back()), "settextstyle 4 0 7");
    } else {
        EXPECT_EQ(rest, kKeyEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Button, PlayMeniuTest,
                         ::testing::Values(MeniuCase{"RightAfterTheBoard", 0, {1000, 50}, true, ""},
                                           MeniuCase{"AfterAnAcceptedMove", 1, {1000, 50}, true, "1 3\n"},
                                           MeniuCase{"AfterARefusedMove", 2, {1000, 50}, true, "1 3\n"},
                                           MeniuCase{"AsTheDestination", 3, {1000, 50}, true, ""},
                                           MeniuCase{"TopLeftCorner", 0, {901, 1}, true, ""},
                                           MeniuCase{"RightEdge", 0, {1299, 99}, true, ""},
                                           MeniuCase{"LeftOfTheButton", 0, {900, 50}, false, ""},
                                           MeniuCase{"BelowTheButton", 0, {950, 100}, false, ""},
                                           MeniuCase{"TopRowIsNoClick", 0, {950, 0}, false, ""}),
                         [](const ::testing::TestParamInfo<MeniuCase> &info) { return info.param.name; });

TEST(Play, KeyWhileADiskIsSelectedIsSeenAfterTheDestinationClick) {
    // One disk: the destination click still moves it and wins; the key then ends the program.
    Script script = choose(kPlayEntry, 1);
    script.click(10000, disk_point(1, 1)).key(10050).click(10100, peg_area_point(2));
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1 2\n"));

    int dest = click_at(run, 10100);
    ASSERT_GE(dest, 0) << "the destination click was not read at 10100";
    EXPECT_GT(find_line(run.trace, "kbhit 1"), dest) << "the key was seen before the click";
    std::vector<std::string> tail = {kBravo, "delay 3000", "kbhit 1", "closegraph"};
    EXPECT_EQ(last_lines(run.trace, tail.size()), tail);
}

TEST(Play, ClickDuringTheVictoryScreenIsHandledByTheMenu) {
    Script script = choose(kPlayEntry, 1);
    script.click(10000, disk_point(1, 1)).click(10100, peg_area_point(2));
    script.click(12000, kHelpEntry).key(20000); // while the victory screen shows
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    int bravo = find_line(run.trace, kBravo);
    ASSERT_GE(bravo, 0);
    int menu = find_line(run.trace, "outtextxy 335 530 " + quoted(">> AJUTOR"), bravo);
    ASSERT_GE(menu, 0);
    // The menu's first poll reads it, then the help page follows.
    EXPECT_EQ(untimed_range(run.trace, menu + 1, menu + 5),
              (std::vector<std::string>{"mouseup 1", "mouseclickx 500", "mouseclicky 560", "setcolor 1"}));
    EXPECT_EQ(time_of(run.trace.at(menu + 1)), time_of(run.trace[menu]) + 1);
    EXPECT_GE(find_line(run.trace, "outtextxy 10 10 " + quoted("AJUTOR"), menu), 0);
    EXPECT_EQ(run.log, std::optional<std::string>("1 2\n"));
}

TEST(Play, DestinationWaitIgnoresKeysAndClicksOnTheEdgeRowAndColumn) {
    // A disk selected, a key, clicks at x = 0 and at y = 0: the wait goes on until the limit.
    Script script = choose(kPlayEntry, 1);
    script.click(10000, disk_point(1, 1)).key(10050).click(10100, {0, 400});
    script.click(10200, {650, 0}).end(20000);
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(find_line(run.trace, "kbhit 1"), -1);
    EXPECT_EQ(count_lines(run.trace, "mouseup 1"), 5) << "menu, chooser, disk and the two clicks";
    EXPECT_EQ(run.log, std::optional<std::string>(""));

    // The same, with a real destination click after them: the move is made.
    script = choose(kPlayEntry, 1);
    script.click(10000, disk_point(1, 1)).click(10100, {0, 400}).click(10200, {650, 0});
    script.click(10300, peg_area_point(2)).key(20000);
    ReplayRun moved = run_replay(script.text());
    SCOPED_TRACE(moved.context());
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.log, std::optional<std::string>("1 2\n"));
    int edge = click_at(moved, 10100);
    ASSERT_GE(edge, 0);
    EXPECT_EQ(untimed_range(moved.trace, edge - 1, edge + 6),
              (std::vector<std::string>{"mouseclickx 0", "mouseclicky 400", "mouseup 1", "mouseclickx 650",
                                        "mouseclicky 0", "mouseup 1", "mouseclickx 650"}));
    EXPECT_EQ(time_of(moved.trace.at(edge + 4)), 10300);
    EXPECT_GE(find_line(moved.trace, kBravo), 0);
}

TEST(Play, KeyWaitingWhenTheBoardIsDrawnEndsTheModeAtOnce) {
    ReplayRun run = run_replay(choose(kPlayEntry, 3).key(kBoardReadyTime - 100).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);
    int pause = find_last_line(run.trace, "delay 200");
    ASSERT_GE(pause, 0);
    EXPECT_EQ(after_line(run, pause), kKeyEnd);
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

} // namespace
} // namespace scenario
