// layer_input_test.cpp: the input state behind mouseup, mouseclickx/y and kbhit, the virtual
// clock, the trace lines and the end of a headless session (limit, close, snapshots).
#include <gtest/gtest.h>

#include <cstdio>
#include <png.h>
#include <unistd.h>
#include <vector>

#include "bgi/platform/backend.h"
#include "layer_fixture.h"

namespace {

using InputTest = LayerTest;

// Both clicks come due inside the one delay, so no poll falls between them. The right click counts
// like the left one and overwrites its position, and the first mouseup() clears the shared flag,
// which is why the second finds nothing.
TEST_F(InputTest, ReleaseFlagIsOneFlagAndPositionIsTheLatestClick) {
    open("10 click 100 200\n20 rclick 300 400\n");
    delay(50);
    EXPECT_TRUE(mouseup());
    EXPECT_EQ(mouseclickx(), 300);
    EXPECT_EQ(mouseclicky(), 400);
    EXPECT_FALSE(mouseup()) << "two clicks between polls give one true result";
}

TEST_F(InputTest, WhichButtonsAndEventsCount) {
    struct Case {
        const char *script;
        bool reported;
        int x, y;
    };
    // All events are due well before 100 ms, so the single poll sees only their combined result. A
    // press moves the position without raising the flag, a release does both, and the middle
    // button does neither. The mclick row expects 0 0 right after rows that ended at 11 12, so it
    // also relies on open() starting with a cleared position.
    const Case cases[] = {
        {"5 click 11 12\n", true, 11, 12},
        {"5 rclick 11 12\n", true, 11, 12},
        {"5 mclick 11 12\n", false, 0, 0},
        {"5 press 11 12\n", false, 11, 12},
        {"5 release 11 12\n", true, 11, 12},
        {"5 click 11 12\n6 press 500 600\n", true, 500, 600},            // still held: its press
        {"5 click 11 12\n6 press 500 600\n7 release 1 2\n", true, 1, 2}, // pressed and released again
        {"5 click 11 12\n6 mclick 500 600\n", true, 11, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        open(c.script);
        delay(100);
        EXPECT_EQ(mouseup(), c.reported);
        EXPECT_EQ(mouseclickx(), c.x);
        EXPECT_EQ(mouseclicky(), c.y);
    }
}

// Raw reports as a window backend makes them, some of which the core must not count.
TEST_F(InputTest, CoreCountsOnlyLeftAndRightInsideTheDrawingArea) {
    struct Case {
        bgi::Button button;
        int x, y;
        bool counted;
    };
    // The drawing area is half-open: 1299, 699 is its last pixel, while x = 1300 or y = 700 is
    // already outside.
    const Case cases[] = {
        {bgi::Button::Left, 0, 0, true},        {bgi::Button::Right, 1299, 699, true},
        {bgi::Button::Middle, 10, 10, false},   {bgi::Button::Other, 10, 10, false},
        {bgi::Button::Left, -1, 10, false},     {bgi::Button::Left, 10, -1, false},
        {bgi::Button::Left, 1300, 10, false},   {bgi::Button::Right, 10, 700, false},
        {bgi::Button::Left, -100000, 5, false}, {bgi::Button::Right, 5, 2147483647, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(c.button) << " at " << c.x << " " << c.y);
        open("5 click 7 8\n");
        delay(10); // the scripted click sets the position to (7, 8) and the release flag
        // This poll also uses up the scripted click's flag, so the mouseup() below answers for the
        // reported button alone.
        ASSERT_TRUE(mouseup());
        bgi::report_button(c.button, true, c.x, c.y);
        bgi::report_button(c.button, false, c.x, c.y);
        EXPECT_EQ(mouseup(), c.counted);
        EXPECT_EQ(mouseclickx(), c.counted ? c.x : 7);
        EXPECT_EQ(mouseclicky(), c.counted ? c.y : 8);
    }
}

TEST_F(InputTest, ClickDuringDelayIsReportedByTheNextPoll) {
    open("1000 click 5 6\n");
    delay(3000);
    // The click at 1000 does not cut the delay short; the clock runs the full 3000 ms and the
    // click stays pending.
    EXPECT_EQ(bgi::headless::clock_ms(), 3000);
    EXPECT_TRUE(mouseup());
    EXPECT_EQ(mouseclickx(), 5);
}

TEST_F(InputTest, TypedKeyWaitsForever) {
    open("10 key q\n");
    // The key is due at 10, so this poll at time 0 finds nothing and moves the clock to 1; the
    // delay then carries it to 21, past the key. Since kbhit() does not take the key out, each
    // later call still reports it.
    EXPECT_EQ(kbhit(), 0);
    delay(20);
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(kbhit(), 0) << "call " << i;
}

// A key counts for kbhit only when it types a character (the backend reports the others as 0).
TEST_F(InputTest, OnlyKeysThatTypeACharacterCount) {
    const struct {
        const char *key;
        bool counts;
    } cases[] = {{"q", true},      {"5", true},         {">", true},     {"space", true}, {"Enter", true},
                 {"Escape", true}, {"Backspace", true}, {"Tab", true},   {"Left", false}, {"Up", false},
                 {"F5", false},    {"Shift", false},    {"Ctrl", false}, {"Alt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        open(std::string("3 key ") + c.key + "\n");
        delay(100);
        EXPECT_EQ(kbhit() != 0, c.counts);
    }
}

TEST_F(InputTest, OnlyDelayAndEmptyPollsMoveTheClock) {
    open("3 click 1 1\n");
    EXPECT_FALSE(mouseup()); // 0 -> 1
    EXPECT_EQ(kbhit(), 0);   // 1 -> 2
    EXPECT_FALSE(mouseup()); // 2 -> 3
    EXPECT_EQ(bgi::headless::clock_ms(), 3);
    EXPECT_TRUE(mouseup()) << "an event due at the clock is handed over at the poll";
    EXPECT_EQ(bgi::headless::clock_ms(), 3) << "a poll that reports something takes no time";
    setcolor(RED);
    bar(0, 0, 10, 10);
    getmaxx();
    EXPECT_EQ(bgi::headless::clock_ms(), 3);
    // Drawing calls and getmaxx left the clock at 3, so the delay ends at exactly 3 + 250 = 253.
    delay(250);
    EXPECT_EQ(bgi::headless::clock_ms(), 253);
}

TEST_F(InputTest, TraceHasOneLinePerCallAndPollsOnlyWhenTheyReport) {
    open("2 click 500 400\n4 key q\n");
    settextstyle(5, HORIZ_DIR, 11);
    setcolor(YELLOW);
    outtextxy(10, 270, "say \"hi\" \\ bye");
    // The first two polls are empty, take the clock from 0 to 2 and leave no trace line; the third
    // meets the click due at 2. The three kbhit() calls repeat this from 2 to 4, where the key is
    // due.
    mouseup();
    mouseup();
    mouseup();
    mouseclickx();
    mouseclicky();
    kbhit();
    kbhit();
    kbhit();
    delay(3000);
    bar(0, 0, 1300, 700);
    line(1, 2, 3, 4);
    getmaxx();
    getmaxy();
    closegraph();
    // A call is stamped with the clock at its start: the delay is logged at 4 and the bar after it
    // at 3004. Quotes and backslashes in text are escaped, so each call stays readable as one
    // line.
    EXPECT_EQ(trace, "0 initgraph 1300 700\n"
                     "0 settextstyle 5 0 11\n"
                     "0 setcolor 14\n"
                     "0 outtextxy 10 270 \"say \\\"hi\\\" \\\\ bye\"\n"
                     "2 mouseup 1\n"
                     "2 mouseclickx 500\n"
                     "2 mouseclicky 400\n"
                     "4 kbhit 1\n"
                     "4 delay 3000\n"
                     "3004 bar 0 0 1300 700\n"
                     "3004 line 1 2 3 4\n"
                     "3004 getmaxx 1299\n"
                     "3004 getmaxy 699\n"
                     "3004 closegraph\n");
}

// Reads an 8-bit RGB PNG into 0x00RRGGBB pixels; empty on failure.
std::vector<uint32_t> read_png(const std::string &path, int &width, int &height) {
    png_image image{};
    // libpng's simplified API needs a zeroed structure with the version set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // The format must be set after the header is read, which fills it in with the file's own, and
    // before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return pixels;
    // Set only on success, so a caller that starts with zeros fails its size check before it
    // indexes an empty vector.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // Three bytes make one pixel: 255, 0, 0 becomes 0xFF0000.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return pixels;
}

TEST_F(InputTest, SnapshotShowsThePictureAsTheClockReachedItsTime) {
    const std::string dir = ::testing::TempDir();
    const std::string at0 = dir + "snap0.png", at100 = dir + "snap100.png", at150 = dir + "snap150.png";
    open("0 snap " + at0 + "\n100 snap " + at100 + "\n150 snap " + at150 + "\n");
    setcolor(WHITE);
    bar(0, 0, 10, 10); // time 0: after the first snapshot
    delay(100);
    setcolor(RED);
    bar(0, 0, 10, 10); // time 100: after the second
    delay(100);
    // The second delay runs from 100 to 200 and so passes the snapshot at 150; all three files
    // must be written before they are read below.
    EXPECT_TRUE(replay::unreached_snaps().empty());

    struct Expect {
        std::string file;
        uint32_t corner;
    };
    for (const Expect &e : {Expect{at0, 0x000000}, Expect{at100, 0xFFFFFF}, Expect{at150, 0xFF0000}}) {
        SCOPED_TRACE(e.file);
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = read_png(e.file, width, height);
        ASSERT_EQ(width, 1300);
        ASSERT_EQ(height, 700);
        // Pixel (5, 5) lies inside the 10 x 10 bar, while the last pixel of the picture is never
        // painted.
        EXPECT_EQ(pixels[5 * 1300 + 5], e.corner);
        EXPECT_EQ(pixels[699 * 1300 + 1299], 0u);
        std::remove(e.file.c_str());
    }
}

using InputDeathTest = LayerTest;

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run. The loop
// has no other way out: each empty poll adds 1 ms until the clock reaches 500.
TEST_F(InputDeathTest, ReachingTheLimitEndsWithStatus3) {
    EXPECT_EXIT(
        {
            open("500 end\n");
            while (!mouseup()) {
            }
        },
        ::testing::ExitedWithCode(3), "hanoi-replay: still running at 500 ms");
}

// The message names 100 ms, not 3000: the delay stops at the limit instead of running to its end.
TEST_F(InputDeathTest, DelayPastTheLimitEndsWithStatus3) {
    EXPECT_EXIT(
        {
            open("100 end\n");
            delay(3000);
        },
        ::testing::ExitedWithCode(3), "still running at 100 ms");
}

// The close at 40 falls inside the delay, which must not return. If it did, status 9 and the
// printed text would both fail the test, as the pattern demands an empty stderr.
TEST_F(InputDeathTest, CloseButtonEndsWithStatus0) {
    EXPECT_EXIT(
        {
            open("40 close\n");
            delay(1000);
            std::fprintf(stderr, "ran on after close\n");
            std::exit(9);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Closing at 10 would normally give status 0; the snapshot still waiting for 20 turns it into 4.
TEST_F(InputDeathTest, SnapshotNeverReachedEndsWithStatus4) {
    EXPECT_EXIT(
        {
            open("10 close\n20 snap " + ::testing::TempDir() + "never.png\n");
            delay(100);
        },
        ::testing::ExitedWithCode(4), "snap .*never.png never reached");
}

} // namespace
