// run_check.h: the monkey's verdict on one run. The process must end cleanly (status 0, nothing
// on standard error, the window closed unless the script closed it), every line of test.out must
// be well-formed, and walking the trace game by game must account for every log line: each move
// line is the move the board redraw shows and is legal from the start of its game, each total
// line is the number of automatic moves its run drew, and every redraw matches a model of the
// towers.
#pragma once

#include <string>

#include "script_gen.h"
#include "support/process.h"

namespace monkey {

using support::ReplayResult;

// How far the runs got into the game: evidence that the scripts reach every screen.
struct Coverage {
    long menus = 0, choosers = 0, help_pages = 0;
    long play_games = 0, wins = 0, play_moves = 0, refusals = 0;
    long autoruns = 0, autoruns_completed = 0, autoruns_stopped = 0, auto_moves = 0;
    long log_lines = 0;
    long game_ms = 0; // virtual time of the runs' last calls

    void add(const Coverage &other);
};

struct Verdict {
    std::string fault; // empty when the run passed every check
    Coverage coverage;
};

Verdict check_run(const MonkeyScript &script, const ReplayResult &run);

} // namespace monkey
