// Scenarios of the help page, read from hanoi-replay's trace: its exact texts and styles, a key
// already waiting when it opens, and which clicks lead back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

// The calls are in drawing order and compared exactly, so the spaces at the start and end of the
// texts count. The style call after the last text is part of the page too.
const std::vector<std::string> kHelpPage = {
    "settextstyle 4 0 7",
    "setcolor 14",
    "outtextxy 900 0 " + quoted("MENIU"),
    "settextstyle 4 0 7",
    "setcolor 7",
    "outtextxy 10 10 " + quoted("AJUTOR"),
    "settextstyle 4 0 4",
    "outtextxy 10 200 " + quoted("+ Misiunea ta este sa aduci toate discurile de pe prima "),
    "outtextxy 10 240 " + quoted("   tija pe a doua, in aceeasi ordine(de la mare la mic"),
    "outtextxy 10 330 " + quoted("+ Te poti folosi de tija 3 pentru a indeplini misiunea."),
    "outtextxy 10 420 " + quoted("+ Nu ai voie sa pui o tija mai mare pe o tija mai mica!!!"),
    "outtextxy 10 510 " + quoted("+ Poti alege numarul de discuri cu care sa te joci."),
    "outtextxy 10 600 " + quoted("Succes! (Vei avea nevoie)"),
    "settextstyle 4 0 7",
};

TEST(Help, DrawnCompletelyThenLeftByAWaitingKey) {
    // The key comes during the menu's highlight, before the page is drawn.
    ReplayRun run = run_replay(choose(kHelpEntry).key(8100).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // Everything after this line is compared up to the end of the trace, so an extra call anywhere
    // on the page or at the exit fails the test.
    int highlight = find_last_line(run.trace, "outtextxy 335 530 " + quoted(">> AJUTOR"));
    // Stops here when the line is missing, before its index is used to cut the range.
    ASSERT_GE(highlight, 0);
    // the menu's clear, the command's clear, the page, then the key ends it and the program
    std::vector<std::string> expected = {"delay 500", "setcolor 0", "bar 0 0 1300 700", "setcolor 0",
                                         "bar 0 0 1300 700"};
    expected.insert(expected.end(), kHelpPage.begin(), kHelpPage.end());
    // The script holds a single key, yet kbhit reports it twice: the test does not take the key
    // away, so it ends the page and then the program.
    for (const char *line : {"kbhit 1", "kbhit 1", "closegraph"})
        expected.push_back(line);
    EXPECT_EQ(untimed_range(run.trace, highlight + 1, static_cast<int>(run.trace.size())), expected);
    // The count covers the whole trace, and the one mouseup is that of the click that chose the
    // help entry.
    EXPECT_EQ(filter_ops(run.trace, {"mouseup"}).size(), 1u) << "the page polled the mouse";
    // Comparing with an optional makes a missing log fail too, not just one with text in it.
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

struct HelpClick {
    int x, y;
    bool back; // leads back to the menu
};

// googletest uses this to print the parameter of a failing case in readable form.
std::ostream &operator<<(std::ostream &os, const HelpClick &c) { return os << "click (" << c.x << ", " << c.y << ")"; }

class HelpClickTest : public ::testing::TestWithParam<HelpClick> {};

TEST_P(HelpClickTest, OnlyTheMeniuButtonLeadsBack) {
    const HelpClick c = GetParam();
    // The page is drawn by 8500, so the click at 9000 falls on it. The key waits until 10000,
    // which leaves time for the 500 ms highlight and the menu's redraw before it ends the program.
    ReplayRun run = run_replay(choose(kHelpEntry).click(9000, {c.x, c.y}).key(10000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // The last text of the page marks where its drawing ends. The four calls after it are the same
    // for every click: the closing style, then the mouse read with both coordinates, whether or
    // not the click hits the button.
    int page = find_line(run.trace, "outtextxy 10 600 " + quoted("Succes! (Vei avea nevoie)"));
    ASSERT_GE(page, 0);
    EXPECT_EQ(untimed_range(run.trace, page + 1, page + 5),
              (std::vector<std::string>{"settextstyle 4 0 7", "mouseup 1", "mouseclickx " + std::to_string(c.x),
                                        "mouseclicky " + std::to_string(c.y)}));
    std::vector<std::string> rest = untimed_range(run.trace, page + 5, static_cast<int>(run.trace.size()));
    if (c.back) {
        std::vector<std::string> expected = {"setcolor 1", "outtextxy 900 0 " + quoted("MENIU"), "delay 500",
                                             "setcolor 0",
                                             // the page is left as it is; the menu clears it when drawn again
                                             "setcolor 0", "bar 0 0 1300 700", "settextstyle 4 0 7", "setcolor 14",
                                             "outtextxy 335 100 " + quoted("MENIU")};
        // What the menu does after its title is not compared. Taking the smaller size keeps a
        // trace that is too short as it is, so the comparison shows what is missing instead of
        // padding it with empty strings.
        rest.resize(std::min(rest.size(), expected.size()));
        EXPECT_EQ(rest, expected);
        // Both searches start at the page, since the title and a 500 ms delay already occur
        // earlier, when the menu was first shown and the help entry chosen.
        int menu = find_line(run.trace, "outtextxy 335 100 " + quoted("MENIU"), page);
        ASSERT_GE(menu, 0);
        int pause = find_line(run.trace, "delay 500", page);
        // A delay stamped 9001 would need the title at 9502: 500 ms of highlight and 1 ms for the
        // key test.
        EXPECT_EQ(time_of(run.trace[menu]), time_of(run.trace[pause]) + 501)
            << "highlight for 500 ms, then the main loop's key test";
    } else {
        // Compared in full: a click outside the button leaves no trace beyond its own reading, and
        // the page stays until the key.
        EXPECT_EQ(rest, (std::vector<std::string>{"kbhit 1", "kbhit 1", "closegraph"}));
    }
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

// The first two clicks are just inside opposite corners of the button. Those at x 900, y 0 and y
// 100 lie on its edges and must not count, so the test holds the bounds to x > 900 and 0 < y <
// 100.
INSTANTIATE_TEST_SUITE_P(Clicks, HelpClickTest,
                         ::testing::Values(HelpClick{901, 1, true}, HelpClick{1299, 99, true},
                                           HelpClick{1000, 50, true}, HelpClick{900, 50, false},
                                           HelpClick{950, 0, false}, HelpClick{950, 100, false},
                                           HelpClick{60, 40, false},    // on "AJUTOR"
                                           HelpClick{300, 215, false},  // on a rule line
                                           HelpClick{200, 620, false}), // on "Succes!"
                         [](const ::testing::TestParamInfo<HelpClick> &info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so coordinates cannot be negative and no click may be
                             // listed twice. The first case is named 901_1.
                             return std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                         });

} // namespace
} // namespace scenario
