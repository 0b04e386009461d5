// belief.cpp: the generator's guess of the game's screen, after the click rules and pauses of
// each screen: 500 ms highlights, the board's 200 ms pause, an automatic move every 303 ms or so
// (its 300 ms pause and the key tests around it), the victory screen's 3.5 s.
#include "belief.h"

#include <algorithm>

namespace monkey {

namespace {

constexpr long kHighlight = 500;
constexpr long kBoardPause = 200;
constexpr long kAutoStep = 303;
constexpr long kAutorunEnd = 1000;
// The winning move's own 500 ms pause, then 3000 ms of the victory screen; the trace check expects
// the same two delays.
constexpr long kVictory = 500 + 3000;

} // namespace

// Time moves on before the position changes, so a release already due by t is handled where it was
// made. One still waiting for a pause to end is handled at the new position instead.
void Belief::press(long t, int x, int y) {
    advance(t);
    x_ = x;
    y_ = y;
}

void Belief::release(long t, int x, int y) {
    advance(t);
    x_ = x;
    y_ = y;
    released_ = true;
    released_at_ = t;
    // Reads the release at once if the screen is already polling; otherwise it stays pending until
    // a later call reaches ready_.
    advance(t);
}

// Loops because one handled event can make another due: a chooser click may start an autorun whose
// first polls also fall before t.
void Belief::advance(long t) {
    for (;;) {
        if (screen_ == Screen::Autorun) {
            if (next_poll_ > t)
                return;
            poll_autorun();
        } else if (released_ && ready_ <= t) {
            released_ = false;
            // A click made during a pause counts from the pause's end: with ready_ at 1200, a
            // release at 800 is handled at 1200 and one at 1500 at 1500.
            handle_click(std::max(ready_, released_at_), x_, y_);
        } else {
            return;
        }
    }
}

void Belief::handle_click(long t, int x, int y) {
    switch (screen_) {
    case Screen::Menu:
        click_menu(t, x, y);
        break;
    case Screen::Chooser:
        click_chooser(t, x, y);
        break;
    case Screen::Help:
        if (kMeniuButton.contains(x, y))
            to_menu(t + kHighlight);
        break;
    case Screen::Play:
        click_play(t, x, y);
        break;
    case Screen::Autorun:
        break;
    }
}

void Belief::click_menu(long t, int x, int y) {
    for (int entry = 1; entry <= 3; ++entry)
        if (menu_entry(entry).contains(x, y)) {
            screen_ = entry == 3 ? Screen::Help : Screen::Chooser;
            chooser_for_ = entry;
            ready_ = t + kHighlight;
        }
}

void Belief::click_chooser(long t, int x, int y) {
    if (kMeniuButton.contains(x, y)) {
        to_menu(t + kHighlight);
        return;
    }
    for (int count = 1; count <= 6; ++count)
        if (digit_box(count).contains(x, y)) {
            towers_ = Towers(count);
            selected_ = 0;
            // A click at 1000 gives ready_ 1700 and a first autorun poll at 2003; three disks
            // leave 1 << 3 minus 1, or 7, moves.
            ready_ = t + kHighlight + kBoardPause;
            if (chooser_for_ == 2) {
                screen_ = Screen::Play;
            } else {
                screen_ = Screen::Autorun;
                next_poll_ = ready_ + kAutoStep;
                moves_left_ = (1 << count) - 1;
            }
            return;
        }
}

void Belief::click_play(long t, int x, int y) {
    if (x == 0 || y == 0)
        return;
    if (selected_ != 0) {
        for (int to = 1; to <= 3; ++to)
            if (to != selected_ && peg_area(to).contains(x, y)) {
                if (towers_.allowed(selected_, to))
                    towers_.move(selected_, to);
                break;
            }
        // The second click ends the selection whether it moved the disk, was refused or hit no
        // peg.
        selected_ = 0;
    } else {
        for (int t2 = 1; t2 <= 3; ++t2)
            if (peg_area(t2).contains(x, y)) {
                const int level = towers_.height(t2);
                // Choosing a source needs a hit on the top disk itself, while a destination needs
                // only the peg's area.
                if (level > 0 && disk_slot(t2, level, towers_.top(t2)).contains(x, y))
                    selected_ = t2;
                break;
            }
    }
    if (towers_.solved())
        to_menu(t + kVictory);
    else if (kMeniuButton.contains(x, y))
        to_menu(t + kHighlight);
}

// Each poll counts one move and drops any pending release, so a click off the button is not kept
// for the menu. A stop on the last move still takes the longer, stopped ending.
void Belief::poll_autorun() {
    const long at = next_poll_;
    const bool stop = released_ && kMeniuButton.contains(x_, y_);
    released_ = false;
    --moves_left_;
    if (stop)
        to_menu(at + kHighlight + kAutorunEnd);
    else if (moves_left_ == 0)
        to_menu(at + kAutorunEnd);
    else
        next_poll_ += kAutoStep;
}

void Belief::to_menu(long t) {
    screen_ = Screen::Menu;
    ready_ = t;
    selected_ = 0;
}

} // namespace monkey
