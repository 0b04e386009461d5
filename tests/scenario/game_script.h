// What the scenarios know about the game's screens: where to click, the colours, the usual
// timeline of a script, a script builder, and the check of a trace's move redraws against the
// tests' model of the three towers (support/towers.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "replay_runner.h"
#include "support/towers.h"

namespace scenario {

struct Point {
    int x = 0;
    int y = 0;
};

// The start-up ends at 7100 ms; the menu polls from 7101 on, reading the mouse at even
// milliseconds. A choice made in the menu at kMenuClickTime is followed by its 500 ms highlight,
// so the next screen is drawn at 8500 and reads the mouse at odd milliseconds: a digit clicked at
// kChooserClickTime is read at 9001, the board is drawn at 9501 and its pause is over at 9701.
constexpr long kStartupEnd = 7100;
constexpr long kMenuClickTime = 8000;
constexpr long kChooserClickTime = 9000;
constexpr long kBoardReadyTime = 9701;

// Points inside the click rectangles.
constexpr Point kAutorunEntry{500, 300};
constexpr Point kPlayEntry{500, 400};
constexpr Point kHelpEntry{500, 560};
constexpr Point kMeniuButton{1000, 50};
Point digit_point(int count);           // centre of a digit box of the chooser
Point peg_area_point(int tower);        // high in the tower's peg area, above stacks of under six: (xx, 260)
Point disk_point(int tower, int level); // centre of the disk slot at that level

// The RGB value of a BGI colour number.
Rgb bgi_colour(int number);
constexpr int kBlack = 0, kLightGray = 7, kLightGreen = 10, kYellow = 14;
// The pegs, the disks, the tower model and the solver are the tests' shared ones.
using support::disk_colour;
using support::peg_x;
using support::solution;
using support::start_half_width;
using support::Towers;

// A script, built line by line with non-decreasing times.
class Script {
  public:
    Script &add(long time, const std::string &command);
    Script &click(long time, Point p);
    Script &key(long time, const std::string &key_name = "q");
    Script &snap(long time, const std::string &file);
    Script &end(long time);
    const std::string &text() const { return text_; }
    long last_time() const { return last_; }

  private:
    std::string text_;
    long last_ = 0;
};

// A script that picks a menu entry at kMenuClickTime and, for a mode, a disk count at
// kChooserClickTime.
Script choose(Point entry, int count = 0);

// The calls of the board set-up for n disks, without time stamps.
std::vector<std::string> board_setup_calls(int n, bool play_mode);

// Walks the move redraws of a trace (from line `from` on) on a model that starts with n disks on
// tower 1: each move must be allowed by the rule, and be drawn with exactly the calls of the move
// redraw (erase, mend, disk in its colour, with their coordinates). The play mode selects the
// menu's text style between the first setcolor and the erase.
struct RedrawCheck {
    std::vector<std::pair<int, int>> moves;
    std::string fault; // empty when every redraw matched
    Towers towers;     // the model after the last move
};
RedrawCheck check_redraws(const std::vector<std::string> &trace, int n, bool play_mode, int from = 0);

} // namespace scenario
