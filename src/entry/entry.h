// entry.h: the game, from its title screen to its end: what each program's main calls once it
// has set up what it needs (the game's src/main.cpp, the replay tool's src/replay/main.cpp).
#pragma once

// Names the program (its messages on standard error start with program), opens the window, plays
// until a key ends the main loop, closes it; the program's exit status.
int run_game(const char *program);
