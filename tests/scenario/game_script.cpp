// The screen geometry, script builder and redraw checker of game_script.h.
#include "game_script.h"

#include <sstream>
#include <stdexcept>

namespace scenario {

// count is 1 to 6 and indexes the table directly, with no range check. The boxes stand in two rows
// of three, so 4 gives entry 3, (250, 500), the first box of the lower row.
Point digit_point(int count) {
    static const Point centres[] = {{250, 200}, {650, 200}, {1050, 200}, {250, 500}, {650, 500}, {1050, 500}};
    return centres[count - 1];
}

Point peg_area_point(int tower) { return {peg_x(tower), 260}; }

// Levels count from 1 at the bottom. A slot spans y from 550 - 50 * level to 600 - 50 * level, so
// level 1 covers 500 to 550 and its centre is 525.
Point disk_point(int tower, int level) { return {peg_x(tower), 575 - 50 * level}; }

// number must be 0 to 15, as it indexes the table directly.
Rgb bgi_colour(int number) {
    static const Rgb palette[16] = {{0, 0, 0},       {0, 0, 255},     {0, 255, 0},    {0, 255, 255},
                                    {255, 0, 0},     {255, 0, 255},   {165, 42, 42},  {211, 211, 211},
                                    {47, 79, 79},    {173, 216, 230}, {32, 178, 170}, {224, 255, 255},
                                    {240, 128, 128}, {219, 112, 147}, {255, 255, 0},  {255, 255, 255}};
    return palette[number];
}

// ---- Script ------------------------------------------------------------------------------------

Script &Script::add(long time, const std::string &command) {
    // Equal times pass, so several commands can share a millisecond. The throw comes before any
    // change, which leaves the script as it was.
    if (time < last_)
        throw std::logic_error("script time goes back: " + command);
    last_ = time;
    text_ += std::to_string(time) + " " + command + "\n";
    return *this;
}

Script &Script::click(long time, Point p) {
    return add(time, "click " + std::to_string(p.x) + " " + std::to_string(p.y));
}

Script &Script::key(long time, const std::string &key_name) { return add(time, "key " + key_name); }

Script &Script::snap(long time, const std::string &file) { return add(time, "snap " + file); }

Script &Script::end(long time) { return add(time, "end"); }

// With count 0 the script ends at the menu click, so a caller can chain commands from 8000 on;
// with a count, only from 9000 on.
Script choose(Point entry, int count) {
    Script script;
    script.click(kMenuClickTime, entry);
    if (count > 0)
        script.click(kChooserClickTime, digit_point(count));
    return script;
}

// ---- board calls -------------------------------------------------------------------------------

namespace {

// These strings are compared whole with trace lines stripped of their times, so the spacing and
// the order of the numbers matter.
std::string bar_call(int x1, int y1, int x2, int y2) {
    std::ostringstream os;
    os << "bar " << x1 << " " << y1 << " " << x2 << " " << y2;
    return os.str();
}

std::string line_call(int x1, int y1, int x2, int y2) {
    std::ostringstream os;
    os << "line " << x1 << " " << y1 << " " << x2 << " " << y2;
    return os.str();
}

std::string setcolor_call(int colour) { return "setcolor " + std::to_string(colour); }

} // namespace

std::vector<std::string> board_setup_calls(int n, bool play_mode) {
    std::vector<std::string> calls = {setcolor_call(kBlack),
                                      play_mode ? "bar 0 0 1300 700" : "bar 0 0 1299 699",
                                      "settextstyle 4 0 7",
                                      setcolor_call(kYellow),
                                      "outtextxy 900 0 " + quoted("MENIU"),
                                      setcolor_call(kLightGreen)};
    for (int t = 1; t <= 3; ++t) {
        calls.push_back(line_call(peg_x(t), 250, peg_x(t), 550));
        calls.push_back(line_call(peg_x(t) - 150, 550, peg_x(t) + 150, 550));
    }
    // Disks are listed from the bottom up, all around x 250. Level 1 is a bar from y 500 to 550,
    // resting on the base line; level 2 runs from 450 to 500.
    for (int level = 1; level <= n; ++level) {
        int a = start_half_width(level);
        calls.push_back(setcolor_call(disk_colour(a)));
        calls.push_back(bar_call(250 - a, 550 - 50 * level, 250 + a, 600 - 50 * level));
    }
    calls.push_back(setcolor_call(kBlack));
    calls.push_back("delay 200");
    return calls;
}

// Stops at the first fault, so moves and towers then hold just the moves that matched before it.
RedrawCheck check_redraws(const std::vector<std::string> &trace, int n, bool play_mode, int from) {
    RedrawCheck check{{}, "", Towers(n)};
    for (const TraceMove &move : moves_from_bars(trace)) {
        // Skipped moves are not played on the model, so `from` must lie where all n disks still
        // stand on tower 1.
        if (move.mend_index < from)
            continue;
        int i = move.source, j = move.destination;
        std::ostringstream where;
        where << "move " << check.moves.size() + 1 << " (" << i << "->" << j << ", trace line " << move.mend_index + 1
              << "): ";
        if (j == 0 || j == i) {
            check.fault = where.str() + "no disk drawn on another tower after the mend";
            return check;
        }
        if (!check.towers.allowed(i, j)) {
            check.fault = where.str() + "breaks the rule";
            return check;
        }
        // The half width of the moving disk gives both the bar's coordinates and its colour. It
        // and the two levels are read before the model moves the disk.
        int a = check.towers.top(i);
        // With three disks on the source, left is 3 and the erased bar runs from y 400 to 450. An
        // empty destination gives landed 1, a bar from 500 to 550.
        int left = static_cast<int>(check.towers.tower(i).size());       // level the disk leaves
        int landed = static_cast<int>(check.towers.tower(j).size()) + 1; // level it lands on
        std::vector<std::string> expected;
        expected.push_back(setcolor_call(kBlack));
        if (play_mode)
            expected.push_back("settextstyle 4 0 7");
        expected.push_back(bar_call(peg_x(i) - a, 550 - 50 * left, peg_x(i) + a, 600 - 50 * left));
        expected.push_back(setcolor_call(kLightGreen));
        // The erasing bar also wipes the peg behind the disk, so this line draws that piece again,
        // from the bottom up and one pixel higher than the bar: 449 to 399 for level 3.
        expected.push_back(line_call(peg_x(i), 599 - 50 * left, peg_x(i), 549 - 50 * left));
        expected.push_back(setcolor_call(disk_colour(a)));
        expected.push_back(bar_call(peg_x(j) - a, 550 - 50 * landed, peg_x(j) + a, 600 - 50 * landed));
        // The mend is entry 3 of the expected calls, or entry 4 when the play mode adds the text
        // style. A mend at index 20 in play mode gives start 16 and a range of seven calls, 16 to
        // 22.
        int start = move.mend_index - (play_mode ? 4 : 3);
        std::vector<std::string> actual = untimed_range(trace, start, start + static_cast<int>(expected.size()));
        // The calls must be adjacent as well as equal: an extra call between them shifts the range
        // and is reported as a fault.
        if (actual != expected) {
            std::ostringstream os;
            os << where.str() << "redraw calls differ; expected:";
            for (const auto &call : expected)
                os << " [" << call << "]";
            os << " got:";
            for (const auto &call : actual)
                os << " [" << call << "]";
            check.fault = os.str();
            return check;
        }
        // The model moves only after the redraw has matched, so the next move is judged from the
        // right stacks.
        check.towers.move(i, j);
        check.moves.emplace_back(i, j);
    }
    return check;
}

} // namespace scenario
