// belief.h: the script generator's guess of where the game stands as the script's input reaches
// it: the screen, the time from which that screen polls, the towers of a game in progress and the
// pending release. It follows the game's screens and pauses closely enough to aim clicks; the
// checker never relies on it.
#pragma once

#include "board_model.h"

namespace monkey {

// The start-up and the victory screen are the menu's pause before it first polls.
enum class Screen { Menu, Chooser, Help, Play, Autorun };

class Belief {
  public:
    // Hands the game an input event at time t (never before the last one).
    void press(long t, int x, int y);
    void release(long t, int x, int y);

    // Brings the guess up to time t: pauses that end, releases the game reads meanwhile, automatic
    // moves.
    void advance(long t);

    Screen screen() const { return screen_; }
    // The screen is inside a pause until then; a click made earlier is read when it ends.
    long busy_until() const { return ready_; }
    int chooser_command() const { return chooser_for_; }
    const Towers &towers() const { return towers_; }
    int selected() const { return selected_; }

  private:
    void handle_click(long t, int x, int y);
    void click_menu(long t, int x, int y);
    void click_chooser(long t, int x, int y);
    void click_play(long t, int x, int y);
    void poll_autorun();
    void to_menu(long t);

    Screen screen_ = Screen::Menu;
    long ready_ = 7100;   // the end of the start-up screens
    int chooser_for_ = 0; // 1 autorun, 2 play
    Towers towers_;
    int selected_ = 0;      // the tower whose top disk waits for its destination, or 0
    long next_poll_ = 0;    // the autorun's next MENIU poll
    int moves_left_ = 0;    // automatic moves still to come
    bool released_ = false; // a release the game has not read yet
    long released_at_ = 0;  // and when it was made
    int x_ = 0, y_ = 0;     // the click position the game would read
};

} // namespace monkey
