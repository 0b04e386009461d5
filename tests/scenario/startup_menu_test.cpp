// Scenarios of the start-up screens, the main loop and the menu, read from hanoi-replay's trace:
// the exact start-up sequence and its timing, the credits picture, the menu's drawing, its click
// rectangles, input left waiting from earlier screens, and which keys end the program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

// Compares traces line by line with the expected drawing, mostly at exact virtual times. The
// menu's drawing and the lines that end the program are kept as two shared sequences, and tests
// find the menu as what follows "delay 2500", the last line of the start-up. Key and mouse tests
// that find nothing leave no line in the trace, but they do take virtual time, which is why
// expected times lie a millisecond or two after kStartupEnd. Scripts must end with a key or an end
// line, or the run goes on to its limit and does not give status 0.
const std::vector<std::string> kMenuDrawing = {
    "setcolor 0",
    "bar 0 0 1300 700",
    "settextstyle 4 0 7",
    "setcolor 14",
    "outtextxy 335 100 " + quoted("MENIU"),
    "settextstyle 4 0 7",
    "setcolor 7",
    "outtextxy 335 270 " + quoted(">> AUTORUN"),
    "settextstyle 4 0 7",
    "setcolor 7",
    "outtextxy 335 400 " + quoted(">> PLAY"),
    "settextstyle 4 0 7",
    "setcolor 7",
    "outtextxy 335 530 " + quoted(">> AJUTOR"),
};

// A key at once, a cleared screen, the main loop's key test, the end.
const std::vector<std::string> kEndAfterMenuKey = {"kbhit 1", "setcolor 0", "bar 0 0 1300 700", "kbhit 1",
                                                   "closegraph"};

// The key at 1000 is not looked at until the start-up is over. Only the delays move the clock:
// 3000 for the title, eight times 200 for the credits and 2500 at the end give 7100, where the
// main loop's first key test finds the key and the menu is skipped.
TEST(StartUp, KeyDuringTitleEndsRightAfterCreditsWithoutMenu) {
    ReplayRun run = run_replay(Script().key(1000).text());
    SCOPED_TRACE(run.context());

    // Times are part of the comparison here, and the whole trace must match, so an extra, missing
    // or reordered call fails. The colour set before each bar is the one the snapshot test below
    // expects that disk to have.
    std::vector<std::string> expected = {
        "0 initgraph 1300 700",
        "0 settextstyle 5 0 11",
        "0 setcolor 14",
        "0 outtextxy 10 270 " + quoted("Turnurile din Hanoi"),
        "0 delay 3000",
        "3000 setcolor 0",
        "3000 bar 0 0 1300 700",
        "3000 settextstyle 6 0 5",
        "3000 setcolor 10",
        "3000 delay 200",
        "3200 outtextxy 100 150 " + quoted("Xado Brumi"),
        "3200 outtextxy 900 150 " + quoted("Kelto Flumo"),
        "3200 line 100 200 380 200",
        "3200 line 900 200 1220 200",
        "3200 line 650 250 650 550",
        "3200 line 500 550 800 550",
        "3200 delay 200",
        "3400 setcolor 11",
        "3400 bar 500 500 800 550",
        "3400 delay 200",
        "3600 setcolor 14",
        "3600 bar 525 450 775 500",
        "3600 delay 200",
        "3800 setcolor 3",
        "3800 bar 550 400 750 450",
        "3800 delay 200",
        "4000 setcolor 6",
        "4000 bar 575 350 725 400",
        "4000 delay 200",
        "4200 setcolor 9",
        "4200 bar 600 300 700 350",
        "4200 delay 200",
        "4400 setcolor 12",
        "4400 bar 625 250 675 300",
        "4400 delay 200",
        "4600 setcolor 0",
        "4600 delay 2500",
        "7100 kbhit 1",
        "7100 closegraph",
    };
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.trace, expected);
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.log.has_value()) << "test.out was not created";
    EXPECT_EQ(*run.log, "");
}

TEST(StartUp, SnapshotsShowTitleAndFinishedCredits) {
    // 2000 lies inside the title's delay (0 to 3000) and 7000 inside the last one (4600 to 7100),
    // when the picture is complete. The key at 7050 comes before the main loop's test at 7100, so
    // no menu is drawn.
    ReplayRun run = run_replay(Script().snap(2000, "title.png").snap(7000, "credits.png").key(7050).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    auto title = read_png(run.file("title.png"));
    // The pointer-like uses below need a value, so the test stops here if the file cannot be read.
    ASSERT_TRUE(title.has_value()) << "title.png missing or unreadable";
    EXPECT_EQ(title->width, 1300);
    EXPECT_EQ(title->height, 700);
    EXPECT_TRUE(title->rgb8) << "snapshot is not 8-bit RGB";
    // Yellow text at (10, 270) on black: nothing above or left of its box, and no colour but
    // yellow, black and their blends.
    EXPECT_GT(count_colour(*title, 10, 270, 1300, 700, bgi_colour(kYellow)), 1000)
        << "the title's yellow text is missing";
    EXPECT_EQ(rect_mismatch(*title, 0, 0, 1300, 270, bgi_colour(kBlack)), "");
    EXPECT_EQ(rect_mismatch(*title, 0, 270, 10, 700, bgi_colour(kBlack)), "");
    std::string foreign;
    // Both loops stop at the first foreign pixel, so a failure reports one position instead of
    // thousands.
    for (int y = 270; y < 700 && foreign.empty(); ++y)
        for (int x = 10; x < 1300 && foreign.empty(); ++x) {
            Rgb c = title->at(x, y);
            // Yellow blended with black keeps red and green equal and blue at zero, whatever the
            // share of each; any other pixel is foreign.
            if (c.b != 0 || c.r != c.g) {
                std::ostringstream os;
                os << "colour " << c << " at (" << x << ", " << y << ")";
                foreign = os.str();
            }
        }
    EXPECT_EQ(foreign, "") << "a colour that is no blend of yellow and black";

    auto credits = read_png(run.file("credits.png"));
    ASSERT_TRUE(credits.has_value()) << "credits.png missing or unreadable";
    struct Disk {
        int x1, y1, x2, y2, colour;
    };
    // Corners and colours repeat the bar and setcolor lines of the start-up trace, from the widest
    // disk at the bottom to the narrowest at the top. Each is 50 pixels high and 50 narrower than
    // the one below it.
    const Disk disks[] = {{500, 500, 800, 550, 11}, {525, 450, 775, 500, 14}, {550, 400, 750, 450, 3},
                          {575, 350, 725, 400, 6},  {600, 300, 700, 350, 9},  {625, 250, 675, 300, 12}};
    for (const Disk &d : disks) {
        // The right and bottom limits are exclusive: for the first disk x runs from 500 to 799 and
        // y from 500 to 549, so the base line at y = 550 is not part of it.
        EXPECT_EQ(rect_mismatch(*credits, d.x1, d.y1, d.x2, d.y2, bgi_colour(d.colour)), "");
        // The bar leaves its right column unpainted.
        EXPECT_EQ(credits->at(d.x2, d.y1 + 25), bgi_colour(kBlack)) << "right of bar at " << d.x1;
    }
    // The peg is hidden behind the disks; the base line is LIGHTGREEN up to its end point.
    EXPECT_EQ(rect_mismatch(*credits, 500, 550, 800, 551, bgi_colour(kLightGreen)), "");
    // A line leaves its end point unpainted, so x = 800 on the base line stays black, as do the
    // ends of the two underlines checked below.
    EXPECT_EQ(credits->at(800, 550), bgi_colour(kBlack));
    // The peg and the top disk both begin at y = 250, so the pixel just above must still be black.
    EXPECT_EQ(credits->at(650, 249), bgi_colour(kBlack));
    // The lines under the credit lines.
    EXPECT_EQ(rect_mismatch(*credits, 100, 200, 380, 201, bgi_colour(kLightGreen)), "");
    EXPECT_EQ(rect_mismatch(*credits, 900, 200, 1220, 201, bgi_colour(kLightGreen)), "");
    EXPECT_EQ(credits->at(380, 200), bgi_colour(kBlack));
    EXPECT_EQ(credits->at(1220, 200), bgi_colour(kBlack));
}

TEST(Menu, DrawnRightAfterStartUpAndEndedByKey) {
    ReplayRun run = run_replay(Script().key(9000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    int start = find_line(run.trace, "delay 2500");
    // Checked before the increment: -1 plus one would be 0, and the comparison would silently
    // start at the first line of the trace.
    ASSERT_GE(start, 0);
    ++start;
    // Guards the direct indexing in the loop below.
    ASSERT_GE(run.trace.size(), start + kMenuDrawing.size() + kEndAfterMenuKey.size());
    EXPECT_EQ(untimed_range(run.trace, start, start + static_cast<int>(kMenuDrawing.size())), kMenuDrawing);
    // The main loop's key test at 7100 finds nothing and takes one millisecond, and drawing takes
    // none, so the whole menu is stamped 7101.
    for (std::size_t i = 0; i < kMenuDrawing.size(); ++i)
        EXPECT_EQ(time_of(run.trace[start + i]), kStartupEnd + 1) << run.trace[start + i];
    // Nothing is drawn while the menu polls; the key ends it at the first poll that sees it.
    EXPECT_EQ(run.trace.size(), start + kMenuDrawing.size() + kEndAfterMenuKey.size());
    EXPECT_EQ(last_lines(run.trace, kEndAfterMenuKey.size()), kEndAfterMenuKey);
    // The poll at 9000 takes the key in; the key test right after it sees it.
    EXPECT_EQ(time_of(run.trace.back()), 9001);
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

TEST(Menu, KeyAlreadyWaitingEndsWithoutPollingTheMouse) {
    // The click waits from the credits screen on; the key arrives right after the main loop's test.
    ReplayRun run = run_replay(Script().click(kStartupEnd - 50, kPlayEntry).key(kStartupEnd + 1).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // The end sequence follows the drawing directly: the menu's first key test already sees the
    // key. With the key at 7101, one millisecond after the main loop's test, the menu is still
    // drawn.
    std::vector<std::string> expected = kMenuDrawing;
    expected.insert(expected.end(), kEndAfterMenuKey.begin(), kEndAfterMenuKey.end());
    int start = find_line(run.trace, "delay 2500") + 1;
    EXPECT_EQ(untimed_range(run.trace, start, static_cast<int>(run.trace.size())), expected);
    // A key test that succeeds takes no time, unlike one that fails, so even closegraph is still
    // at 7101.
    for (int i = start; i < static_cast<int>(run.trace.size()); ++i)
        EXPECT_EQ(time_of(run.trace[i]), kStartupEnd + 1) << run.trace[i];
    // The menu tests the key before the mouse, so the waiting click is never asked for. Were the
    // order reversed, the click would open PLAY first.
    EXPECT_EQ(filter_ops(run.trace, {"mouseup"}).size(), 0u);
}

// What a menu choice leads to, told from the trace; Mixed when the signs contradict each other.
enum class Body { None, Autorun, Play, Help, Mixed };

// Help is known by its heading, and both modes pass through the disk chooser, known by getmaxx.
// The full-size bar marks the autorun's board and the first peg's line marks the play board.
Body body_run(const ReplayRun &run) {
    bool help = find_line(run.trace, "outtextxy 10 10 " + quoted("AJUTOR")) >= 0;
    bool chooser = find_line(run.trace, "getmaxx 1299") >= 0;
    bool autorun_board = find_line(run.trace, "bar 0 0 1299 699") >= 0;
    bool play_board = find_line(run.trace, "line 250 250 250 550") >= 0;
    if (help && !chooser)
        return Body::Help;
    // The peg's line is not consulted here, so it may be present or absent in an autorun; for
    // Play, on the other hand, the autorun's bar must be absent.
    if (chooser && autorun_board && !help)
        return Body::Autorun;
    if (chooser && play_board && !autorun_board && !help)
        return Body::Play;
    if (!help && !chooser)
        return Body::None;
    // Reached for instance when the chooser was shown but no board followed, or when help and the
    // chooser both appear in one run.
    return Body::Mixed;
}

struct MenuClick {
    const char *button; // script command: click, rclick or mclick
    int x, y;
    Body expected;
};

// Gives failures a readable parameter, such as "click 310 300".
std::ostream &operator<<(std::ostream &os, const MenuClick &c) { return os << c.button << " " << c.x << " " << c.y; }

class MenuClickTest : public ::testing::TestWithParam<MenuClick> {};

// Each case is one click on the menu, a second click meant for the disk chooser and a key that
// ends the run. The same script serves all cases, including those where no chooser appears.
TEST_P(MenuClickTest, ChoosesTheEntryWhoseRectangleHoldsTheClick) {
    const MenuClick c = GetParam();
    // For a mode, disk count 1 is then chosen, so that the board tells autorun from play.
    Script script;
    script.add(kMenuClickTime, std::string(c.button) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    // When the first click chooses nothing, this one lands on the menu itself and must miss every
    // entry too, or the run would not count as None.
    script.click(kChooserClickTime, digit_point(1)).key(12000);
    ReplayRun run = run_replay(script.text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // Compared as integers, so that a failure prints numbers which follow the order of Body.
    EXPECT_EQ(static_cast<int>(body_run(run)), static_cast<int>(c.expected));
    // The first release the game was told about: the menu click, unless the game never hears of
    // it.
    int at = find_line(run.trace, "mouseup 1");
    ASSERT_GE(at, 0);
    if (std::string(c.button) == "mclick") {
        // A middle click is not reported at all, so the first release seen is that of the chooser
        // click.
        EXPECT_EQ(time_of(run.trace[at]), kChooserClickTime) << "middle button reported";
    } else {
        // Ties the test to a menu click at 8000; the 8500 below depends on the same time.
        EXPECT_EQ(run.trace[at], "8000 mouseup 1");
        EXPECT_EQ(
            untimed_range(run.trace, at + 1, at + 3),
            (std::vector<std::string>{"mouseclickx " + std::to_string(c.x), "mouseclicky " + std::to_string(c.y)}));
    }
    if (c.expected == Body::None) {
        // The menu stays as drawn: nothing but polls until the key ends it.
        int end = static_cast<int>(run.trace.size() - kEndAfterMenuKey.size());
        // Only lines whose operation starts with "mouse" may appear, since failed polls leave no
        // trace and a redraw would show as setcolor, bar or outtextxy.
        for (const std::string &line : untimed_range(run.trace, at, end))
            EXPECT_EQ(line.rfind("mouse", 0), 0u) << "drawn while the menu waits: " << line;
        EXPECT_EQ(last_lines(run.trace, kEndAfterMenuKey.size()), kEndAfterMenuKey);
    } else {
        // Both tables are indexed by the value of Body, so their order must follow the enum: None,
        // Autorun, Play, Help. They have no entry for Mixed, which no case expects.
        static const char *texts[] = {"", ">> AUTORUN", ">> PLAY", ">> AJUTOR"};
        static const int ys[] = {0, 270, 400, 530};
        int entry = static_cast<int>(c.expected);
        // The entry is written again at its own place in colour 1, held for 500 ms, and then the
        // screen is cleared twice, once by the menu and once by the command it starts.
        std::vector<std::string> highlight = {"setcolor 1",
                                              "outtextxy 335 " + std::to_string(ys[entry]) + " " + quoted(texts[entry]),
                                              "delay 500", "setcolor 0", "bar 0 0 1300 700",
                                              // the command's own clear
                                              "setcolor 0", "bar 0 0 1300 700"};
        // The three lines at to at + 2 are mouseup, mouseclickx and mouseclicky, so the seven
        // lines of the highlight begin at at + 3.
        EXPECT_EQ(untimed_range(run.trace, at + 3, at + 10), highlight);
        ASSERT_GT(run.trace.size(), static_cast<std::size_t>(at + 6));
        // at + 6 is the "setcolor 0" that follows the delay, the first line stamped after it: 8000
        // + 500.
        EXPECT_EQ(time_of(run.trace[at + 6]), 8500) << "highlight not shown for 500 ms";
    }
    // An autorun with one disk makes one move and logs that number. Play has made no move by the
    // time the key ends it, so its log stays empty like that of help.
    EXPECT_EQ(run.log, std::optional<std::string>(c.expected == Body::Autorun ? "1\n" : ""));
}

// The limits are strict on all sides, so the cases come in neighbours: x = 310 misses AUTORUN
// while 311 hits it, and 999 hits while 1000 misses. A changed comparison or a shifted rectangle
// moves at least one of them.
INSTANTIATE_TEST_SUITE_P(Bounds, MenuClickTest,
                         ::testing::Values(
                             // >> AUTORUN: 310 < x < 1000, 250 < y < 350
                             MenuClick{"click", 310, 300, Body::None}, MenuClick{"click", 1000, 300, Body::None},
                             MenuClick{"click", 500, 250, Body::None}, MenuClick{"click", 500, 350, Body::None},
                             MenuClick{"click", 311, 300, Body::Autorun}, MenuClick{"click", 999, 251, Body::Autorun},
                             MenuClick{"click", 999, 349, Body::Autorun},
                             // >> PLAY: 330 < x < 800, 370 < y < 470
                             MenuClick{"click", 330, 400, Body::None}, MenuClick{"click", 800, 400, Body::None},
                             MenuClick{"click", 500, 470, Body::None}, MenuClick{"click", 500, 370, Body::None},
                             MenuClick{"click", 331, 371, Body::Play}, MenuClick{"click", 799, 469, Body::Play},
                             // right of ">> PLAY", inside the width of the first entry's rectangle
                             MenuClick{"click", 900, 400, Body::None},
                             // >> AJUTOR: 330 < x < 900, 530 < y < 600
                             MenuClick{"click", 330, 550, Body::None}, MenuClick{"click", 900, 550, Body::None},
                             MenuClick{"click", 500, 530, Body::None}, MenuClick{"click", 500, 600, Body::None},
                             MenuClick{"click", 331, 531, Body::Help}, MenuClick{"click", 899, 599, Body::Help},
                             // the gaps between the entries, and the heading
                             MenuClick{"click", 500, 360, Body::None}, MenuClick{"click", 500, 500, Body::None},
                             MenuClick{"click", 400, 130, Body::None},
                             // the right button counts like the left one, the middle one not at all
                             MenuClick{"rclick", 500, 400, Body::Play}, MenuClick{"mclick", 500, 400, Body::None}),
                         [](const ::testing::TestParamInfo<MenuClick> &info) {
                             // GoogleTest wants unique names of letters, digits and underscores;
                             // button and position together give that, as in click_310_300. The
                             // button is needed because the left-hand and right-hand parts alone
                             // would repeat for 500, 400.
                             return std::string(info.param.button) + "_" + std::to_string(info.param.x) + "_" +
                                    std::to_string(info.param.y);
                         });

struct PendingInput {
    const char *name;
    const char *script; // input made before the menu is drawn
    int x, y;           // the position the menu's first poll must read
    // Holds the text's y and the quoted text, the rest of the outtextxy line after "outtextxy 335
    // ".
    const char *entry;  // the entry it must highlight
};

std::ostream &operator<<(std::ostream &os, const PendingInput &p) { return os << p.name; }

class MenuPendingInputTest : public ::testing::TestWithParam<PendingInput> {};

TEST_P(MenuPendingInputTest, FirstPollHandlesWhatWaitsFromTheStartUp) {
    const PendingInput p = GetParam();
    // Plain joining works because each case's script ends with a newline. The key at 12000 ends
    // whatever screen the waiting click has opened.
    std::string script = std::string(p.script) + "12000 key q\n";
    ReplayRun run = run_replay(script);
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // The first poll of the menu: kbhit at 7101, mouseup at 7102.
    int at = find_line(run.trace, "mouseup 1");
    ASSERT_GE(at, 0);
    // The main loop's key test takes 7100 and the menu's takes 7101, so the first mouse poll comes
    // at 7102.
    EXPECT_EQ(run.trace[at], std::to_string(kStartupEnd + 2) + " mouseup 1");
    EXPECT_EQ(untimed_range(run.trace, at + 1, at + 5),
              (std::vector<std::string>{"mouseclickx " + std::to_string(p.x), "mouseclicky " + std::to_string(p.y),
                                        "setcolor 1", std::string("outtextxy 335 ") + p.entry}));
    // Two clicks made before the menu still give one report, so the earlier one is not delivered
    // later to the screen that was opened.
    EXPECT_EQ(count_lines(run.trace, "mouseup 1"), 1) << "one release flag, reported once";
}

// The position is the latest one, whether or not its button was released: in the last case the
// release at 5000 sets the flag, the press at 6000 moves the position to (500, 560), and the menu
// opens AJUTOR instead of PLAY.
INSTANTIATE_TEST_SUITE_P(
    BeforeTheMenu, MenuPendingInputTest,
    ::testing::Values(PendingInput{"ClickDuringTitle", "1000 click 500 300\n", 500, 300, "270 \">> AUTORUN\""},
                      PendingInput{"ClickDuringCredits", "5000 click 500 400\n", 500, 400, "400 \">> PLAY\""},
                      PendingInput{"TwoClicksGiveTheSecondPosition", "5000 click 500 400\n6000 click 500 560\n", 500,
                                   560, "530 \">> AJUTOR\""},
                      PendingInput{"HeldPressMovesThePosition",
                                   "4000 press 500 400\n5000 release 500 400\n6000 press 500 560\n", 500, 560,
                                   "530 \">> AJUTOR\""}),
    [](const ::testing::TestParamInfo<PendingInput> &info) { return info.param.name; });

struct KeyCase {
    const char *key;
    bool ends;
};

std::ostream &operator<<(std::ostream &os, const KeyCase &k) { return os << "key " << k.key; }

class MenuKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeyTest, OnlyKeysThatTypeACharacterEndTheProgram) {
    const KeyCase k = GetParam();
    // The end line bounds the cases where the key does nothing; without it they would run on to
    // the default limit of a minute after the key.
    ReplayRun run = run_replay(Script().key(8000, k.key).end(20000).text());
    SCOPED_TRACE(run.context());
    if (k.ends) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(last_lines(run.trace, kEndAfterMenuKey.size()), kEndAfterMenuKey);
        ASSERT_FALSE(run.trace.empty());
        // The menu alternates key test and mouse poll, each a millisecond long, so a key at 8000
        // is seen at 8000 or at 8001.
        EXPECT_LE(time_of(run.trace.back()), 8001);
    } else {
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("hanoi-replay: still running at 20000 ms"), std::string::npos);
        // Not a single key test may have succeeded: the key is ignored by kbhit itself, not merely
        // by the menu.
        EXPECT_EQ(find_line(run.trace, "kbhit 1"), -1);
        EXPECT_EQ(find_line(run.trace, "closegraph"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Values(KeyCase{"q", true}, KeyCase{"5", true}, KeyCase{">", true},
                                           KeyCase{"space", true}, KeyCase{"Enter", true}, KeyCase{"Escape", true},
                                           KeyCase{"Backspace", true}, KeyCase{"Tab", true}, KeyCase{"Left", false},
                                           KeyCase{"Right", false}, KeyCase{"Up", false}, KeyCase{"Down", false},
                                           KeyCase{"F1", false}, KeyCase{"F12", false}, KeyCase{"Shift", false},
                                           KeyCase{"Ctrl", false}, KeyCase{"Alt", false}),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             std::string name = info.param.key;
                             // ">" is not allowed in a GoogleTest name. The explicit std::string
                             // keeps both returns of the lambda the same type, which its deduced
                             // return type requires.
                             if (name == ">")
                                 return std::string("Greater");
                             return name;
                         });

TEST(MainLoop, ChooserLeftThroughMeniuShowsTheMenuAgain) {
    // Autorun chosen, the chooser left through MENIU: the menu comes back and takes a second
    // command (help) as the first time.
    ReplayRun run =
        run_replay(choose(kAutorunEntry).click(9000, kMeniuButton).click(10000, kHelpEntry).key(11000).text());
    SCOPED_TRACE(run.context());
    ASSERT_EQ(run.status, 0);

    // The click on MENIU is recognised by its y of 50; the click on AUTORUN before it lies between
    // 250 and 350 and cannot match.
    int click = find_line(run.trace, "mouseclicky 50");
    ASSERT_GE(click, 0);
    std::vector<std::string> expected = {"settextstyle 4 0 7", "setcolor 1", "outtextxy 900 0 " + quoted("MENIU"),
                                         "delay 500",          "setcolor 0", "bar 0 0 1300 700"};
    // The chooser clears the screen and the menu's own drawing begins with another clear, so that
    // pair of lines is expected twice in a row.
    expected.insert(expected.end(), kMenuDrawing.begin(), kMenuDrawing.end());
    EXPECT_EQ(untimed_range(run.trace, click + 1, click + 1 + static_cast<int>(expected.size())), expected);
    // The search starts at the MENIU click, so only a help screen opened from the menu's second
    // showing counts.
    EXPECT_GE(find_line(run.trace, "outtextxy 10 10 " + quoted("AJUTOR"), click), 0);
    // The chooser was left without a disk count, so no game started and nothing was logged.
    EXPECT_EQ(run.log, std::optional<std::string>(""));
}

} // namespace
} // namespace scenario
