// run_check.cpp: the checks of run_check.h. The trace walk knows each game by its board set-up
// (the play board clears with bar 0 0 1300 700, the autorun's with bar 0 0 1299 699), each player
// move by its "Mutari facute" counter, each automatic move by its "Mutari" counter and the end of
// an autorun by its delay 1000; these are the events that write the log, in the log's order.
#include "run_check.h"

#include <vector>

#include "board_model.h"
#include "trace_calls.h"

namespace monkey {

// Sums field by field, so a counter added to Coverage must be added here too, or the monkey's
// totals will leave it out.
void Coverage::add(const Coverage &o) {
    menus += o.menus;
    choosers += o.choosers;
    help_pages += o.help_pages;
    play_games += o.play_games;
    wins += o.wins;
    play_moves += o.play_moves;
    refusals += o.refusals;
    autoruns += o.autoruns;
    autoruns_completed += o.autoruns_completed;
    autoruns_stopped += o.autoruns_stopped;
    auto_moves += o.auto_moves;
    log_lines += o.log_lines;
    game_ms += o.game_ms;
}

namespace {

const std::string kVictoryText = "Bravo!!! Ti-ai indeplinit misiunea!";

std::string quoted(const std::string &s) { return "\"" + s + "\""; }

// Spells the call as the trace does, corners in the order x1 y1 x2 y2, because want() compares
// whole strings.
std::string bar_call(const Rect &r) {
    return "bar " + std::to_string(r.x1) + " " + std::to_string(r.y1) + " " + std::to_string(r.x2) + " " +
           std::to_string(r.y2);
}

std::string line_call(int x0, int y0, int x1, int y1) {
    return "line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
           std::to_string(y1);
}

std::string move_text(int from, int to) { return std::to_string(from) + " " + std::to_string(to); }

// Accepts "1 3" but neither "2 2" nor "1 4".
bool is_move_line(const std::string &s) {
    return s.size() == 3 && s[0] >= '1' && s[0] <= '3' && s[1] == ' ' && s[2] >= '1' && s[2] <= '3' && s[0] != s[2];
}

// Accepts 0 to 63 without leading zeros: "7" and "63" pass, "07" and "64" do not. 63 is the move
// count of six disks, 2^6 - 1. The length test comes first and keeps stoi within range.
bool is_total_line(const std::string &s) {
    if (s.empty() || s.size() > 2 || (s.size() == 2 && s[0] == '0'))
        return false;
    for (char ch : s)
        if (ch < '0' || ch > '9')
            return false;
    return std::stoi(s) <= 63;
}

// Splits test.out into lines; "" when every line is a move line or a total line ending in '\n'.
std::string read_log(const std::string &log, std::vector<std::string> &lines) {
    // An empty log is accepted here. For any other, the final newline guarantees that the find
    // below always has a match.
    if (!log.empty() && log.back() != '\n')
        return "test.out does not end with a newline";
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = log.find('\n', start);
        lines.push_back(log.substr(start, end - start));
        // The line is stored before it is tested, so that size() is its number counted from 1 and
        // back() its text.
        if (!is_move_line(lines.back()) && !is_total_line(lines.back()))
            return "test.out line " + std::to_string(lines.size()) + " `" + lines.back() +
                   "` is neither \"i j\" (towers 1 to 3, i != j) nor a total 0 to 63";
        start = end + 1;
    }
    return "";
}

// Replays the trace against its own towers model and takes one log line for each logged event it
// meets. Each board sets the model up afresh, and each move changes it only once the drawing and,
// in a play game, the log line agree with it. The first fault ends the walk.
class Walker {
  public:
    // Keeps references only, so the calls, the log and the coverage must outlive the walker.
    Walker(const std::vector<Call> &calls, const std::vector<std::string> &log, Coverage &coverage)
        : calls_(calls), log_(log), cov_(coverage) {}

    std::string walk() {
        for (std::size_t i = 1; i < calls_.size() && fault_.empty(); ++i)
            if (calls_[i].time < calls_[i - 1].time)
                fail(i, "time goes back");
        // step() takes i by reference: a handler that has checked a group of calls leaves i on the
        // group's last one, and the loop's increment goes on from there.
        for (std::size_t i = 0; i < calls_.size() && fault_.empty(); ++i)
            step(i);
        // Lines left over mean that the game logged something the trace does not show.
        if (fault_.empty() && next_log_ < log_.size())
            fault_ = "test.out line " + std::to_string(next_log_ + 1) + " `" + log_[next_log_] +
                     "` is not accounted for: the trace shows " + std::to_string(next_log_) + " logged events";
        return fault_;
    }

  private:
    enum class Mode { None, Play, Autorun };

    void step(std::size_t &i) {
        const Call &c = calls_[i];
        // The full 1300 by 700 bar clears the victory screen too, so the play board is told by the
        // setcolor 10 four calls later; on the victory screen that place holds delay 3000. The
        // autorun's bar is recognised by its size alone.
        if ((c.is("bar", {0, 0, 1300, 700}) && i + 4 < calls_.size() && calls_[i + 4].is("setcolor", {10})) ||
            c.is("bar", {0, 0, 1299, 699})) {
            board(i);
        } else if (c.writes(335, 100, "MENIU")) {
            ++cov_.menus;
            // Autorun mode ends only in autorun_end(), so still being in it here means that the
            // closing pause and its total never came.
            if (mode_ == Mode::Autorun)
                fail(i, "the menu is back but the autorun has logged no total");
            mode_ = Mode::None;
        } else if (c.is("settextstyle", {4, 0, 9})) {
            ++cov_.choosers;
        } else if (c.writes(10, 10, "AJUTOR")) {
            // The text's position alone selects the handler, 10 0 for a play game and 10 10 for an
            // autorun; the handlers check the wording, so a wrong counter is reported as a fault
            // rather than passed over.
            ++cov_.help_pages;
        } else if (c.op == "outtextxy" && c.args == std::vector<int>{10, 0}) {
            play_move(i);
        } else if (c.op == "outtextxy" && c.args == std::vector<int>{10, 10}) {
            auto_move(i);
        } else if (c.is("delay", {1000})) {
            autorun_end(i);
        } else if (c.writes(10, 100, "Nu trisa...")) {
            ++cov_.refusals;
            if (mode_ != Mode::Play)
                fail(i, "a refusal outside a play game");
        } else if (c.writes(50, 300, kVictoryText) && i != victory_at_) {
            fail(i, "a victory screen without a winning move");
        }
    }

    // Keeps the first fault and ignores later ones. It returns false so that bool checks can end
    // with it directly. An index past the last call is reported as a trace that ends early.
    bool fail(std::size_t i, const std::string &what) {
        if (fault_.empty())
            fault_ = i < calls_.size() ? "trace line " + std::to_string(i + 1) + " `" + calls_[i].raw + "`: " + what
                                       : "the trace ends early: " + what;
        return false;
    }

    // The call at i without its time stamp must be `expected`.
    bool want(std::size_t i, const std::string &expected) {
        if (i >= calls_.size())
            return fail(i, "`" + expected + "` should follow");
        const std::string &raw = calls_[i].raw;
        // Drops everything up to the first space, the time stamp: "0 initgraph 1300 700" becomes
        // "initgraph 1300 700".
        if (raw.substr(raw.find(' ') + 1) != expected)
            return fail(i, "expected `" + expected + "`");
        return true;
    }

    bool take_log(std::size_t i, const std::string &event, std::string &line) {
        if (next_log_ >= log_.size())
            return fail(i,
                        event + " is missing from test.out, which has only " + std::to_string(log_.size()) + " lines");
        // Moves next_log_ past the line, which is why log_place() looks one back.
        line = log_[next_log_++];
        return true;
    }

    // Names the line taken last, so it may be called only after take_log() has succeeded.
    std::string log_place() const {
        return "test.out line " + std::to_string(next_log_) + " `" + log_[next_log_ - 1] + "`";
    }

    // The clear, the MENIU button, the pegs, the stack of disks on tower 1 and the pause.
    void board(std::size_t &i) {
        // The bar's right edge tells the modes apart: 1300 for play, 1299 for the autorun.
        const bool play = calls_[i].args[2] == 1300;
        if (mode_ == Mode::Autorun) {
            fail(i, "a new board but the autorun has logged no total");
            return;
        }
        // The test for i == 0 has to come first, as the next one looks at the call before the bar.
        if (i == 0 || !want(i - 1, "setcolor 0") || !want(i + 1, "settextstyle 4 0 7") || !want(i + 2, "setcolor 14") ||
            !want(i + 3, "outtextxy 900 0 " + quoted("MENIU")) || !want(i + 4, "setcolor 10"))
            return;
        std::size_t j = i + 5;
        for (int t = 1; t <= 3; ++t, j += 2)
            if (!want(j, line_call(peg_x(t), 250, peg_x(t), 550)) ||
                !want(j + 1, line_call(peg_x(t) - 150, 550, peg_x(t) + 150, 550)))
                return;
        int n = 0;
        // The number of disks is read from the trace: each is a setcolor and a bar, and the
        // closing setcolor 0 is followed by a delay, which ends the loop. Disk n must fill level n
        // of tower 1 with the starting width for that level.
        for (; j + 1 < calls_.size() && calls_[j].op == "setcolor" && calls_[j + 1].op == "bar"; j += 2) {
            if (++n > 6) {
                fail(j, "a seventh disk on the board");
                return;
            }
            const int half = start_half_width(n);
            if (!want(j, "setcolor " + std::to_string(disk_colour(half))) ||
                !want(j + 1, bar_call(disk_slot(1, n, half))))
                return;
        }
        if (n == 0) {
            fail(j, "a board without disks");
            return;
        }
        if (!want(j, "setcolor 0") || !want(j + 1, "delay 200"))
            return;
        // The mode changes only after the whole board has matched; the model and the move count
        // start again with it.
        mode_ = play ? Mode::Play : Mode::Autorun;
        towers_ = Towers(n);
        moves_ = 0;
        ++(play ? cov_.play_games : cov_.autoruns);
        // Leaves i on the board's closing delay.
        i = j + 1;
    }

    // The five calls of a move redraw from i on: the erase, the peg mend and the disk on its new
    // tower, each where the towers model puts it. The move is read from the two bars.
    bool redraw(std::size_t i, int &from, int &to) {
        for (std::size_t k : {i, i + 4})
            if (k >= calls_.size() || calls_[k].op != "bar" || calls_[k].args.size() != 4)
                return fail(k, "a move redraw's bar should be here");
        // A disk is centred on its peg, so the middle of the bar's two x values is the peg's x. A
        // result of 0 is treated as no tower.
        from = tower_of_peg((calls_[i].args[0] + calls_[i].args[2]) / 2);
        to = tower_of_peg((calls_[i + 4].args[0] + calls_[i + 4].args[2]) / 2);
        if (from == 0 || towers_.height(from) == 0)
            return fail(i, "erases a disk where the towers model has none");
        if (to == 0 || to == from)
            return fail(i + 4, "draws the moved disk on no other tower");
        // Level and width come from the model, not from the trace, so a bar over the right peg but
        // of the wrong size or height is a fault. For level 1 the mended piece of peg runs from y
        // 549 to 499.
        const int level = towers_.height(from), half = towers_.top(from);
        if (!want(i, bar_call(disk_slot(from, level, half))) || !want(i + 1, "setcolor 10") ||
            !want(i + 2, line_call(peg_x(from), 599 - 50 * level, peg_x(from), 549 - 50 * level)) ||
            !want(i + 3, "setcolor " + std::to_string(disk_colour(half))) ||
            !want(i + 4, bar_call(disk_slot(to, towers_.height(to) + 1, half))))
            return false;
        // The drawing is compared first, so this reports a move that was drawn correctly but
        // breaks the rules. The model is left unchanged; the callers make the move.
        if (!towers_.allowed(from, to))
            return fail(i + 4, "puts a larger disk onto a smaller one");
        return true;
    }

    // One accepted player move: the message area cleared, both counter lines, the redraw.
    void play_move(std::size_t &i) {
        if (mode_ != Mode::Play) {
            fail(i, "a move counter outside a play game");
            return;
        }
        const int n = towers_.disks();
        int from = 0, to = 0;
        // Four calls lead up to the counter, hence the test of i before looking back. moves_
        // counts the moves already made, so the counter must show one more; with three disks the
        // minimum shown must be 7.
        if (i < 4 || !want(i - 4, "setcolor 0") || !want(i - 3, "bar 0 100 400 200") ||
            !want(i - 2, "settextstyle 4 0 5") || !want(i - 1, "setcolor 7") ||
            !want(i, "outtextxy 10 0 " + quoted("Mutari facute: " + std::to_string(moves_ + 1))) ||
            !want(i + 1, "outtextxy 10 40 " + quoted("Minimul de mutari: " + std::to_string((1 << n) - 1))) ||
            !want(i + 2, "setcolor 0") || !want(i + 3, "settextstyle 4 0 7") || !redraw(i + 4, from, to))
            return;
        std::string line;
        if (!take_log(i, "player move " + std::to_string(moves_ + 1) + " (" + move_text(from, to) + ")", line))
            return;
        if (line != move_text(from, to)) {
            // Used only to word the message. is_move_line() is tested first because a total line
            // such as "7" has no third character to read.
            const bool legal = is_move_line(line) && towers_.allowed(line[0] - '0', line[2] - '0');
            fail(i, log_place() + " is logged for this move, which the board shows as " + move_text(from, to) +
                        (is_move_line(line) ? legal ? "" : "; the logged move is illegal here" : ""));
            return;
        }
        towers_.move(from, to);
        ++moves_;
        ++cov_.play_moves;
        // The redraw takes i + 4 to i + 8, so this leaves i on its last bar and a victory must
        // begin at the next call.
        i += 8;
        if (towers_.solved())
            victory(i + 1);
    }

    // After the winning move: a pause, then the victory screen (unless the trace ends on the way).
    void victory(std::size_t i) {
        const std::string calls[] = {"delay 500",          "setcolor 0",  "bar 0 0 1300 700",
                                     "settextstyle 4 0 6", "setcolor 14", "outtextxy 50 300 " + quoted(kVictoryText),
                                     "delay 3000"};
        // Calls beyond the end of the trace are not demanded, but each one present must match in
        // order.
        for (const std::string &call : calls)
            if (i < calls_.size() && !want(i++, call))
                return;
        // With all seven calls present i stands just after the delay, two past the text: starting
        // at 20 it ends at 27, and the text is call 25.
        victory_at_ = i - 2;
        // From here until the next play board, a move counter or a refusal is a fault.
        mode_ = Mode::None;
        ++cov_.wins;
    }

    // One automatic move: the counter, then the redraw of the solver's next move.
    void auto_move(std::size_t &i) {
        // Tested before the mode, so that other text drawn at this position gets a message of its
        // own.
        if (calls_[i].text.rfind("Mutari: ", 0) != 0) {
            fail(i, "unexpected text at the automatic run's counter");
            return;
        }
        if (mode_ != Mode::Autorun) {
            fail(i, "an automatic move counter outside an autorun");
            return;
        }
        const std::vector<std::pair<int, int>> solver = solution(towers_.disks());
        // Guards the index below: three disks have 7 moves, so an eighth counter is reported here.
        if (static_cast<std::size_t>(moves_) >= solver.size()) {
            fail(i, "more automatic moves than the solver makes");
            return;
        }
        int from = 0, to = 0;
        if (!want(i - 1, "setcolor 7") ||
            !want(i, "outtextxy 10 10 " + quoted("Mutari: " + std::to_string(moves_ + 1))) ||
            !want(i + 1, "setcolor 0") || !redraw(i + 2, from, to))
            return;
        const std::pair<int, int> expected = solver[moves_];
        if (from != expected.first || to != expected.second) {
            fail(i + 2, "automatic move " + std::to_string(moves_ + 1) + " is " + move_text(from, to) +
                            ", the solver's is " + move_text(expected.first, expected.second));
            return;
        }
        towers_.move(from, to);
        ++moves_;
        ++cov_.auto_moves;
        // The redraw takes i + 2 to i + 6; this leaves i on its last bar.
        i += 6;
    }

    // The autorun's end: its total line, with the moves its counter showed.
    void autorun_end(std::size_t i) {
        if (mode_ != Mode::Autorun) {
            fail(i, "the autorun's closing pause outside an autorun");
            return;
        }
        std::string line;
        if (!take_log(i, "the total of an autorun of " + std::to_string(moves_) + " moves", line))
            return;
        // The total must equal the moves drawn, also when the run was stopped early.
        if (line != std::to_string(moves_)) {
            fail(i, log_place() + " should be the total " + std::to_string(moves_) +
                        ", the automatic moves this run drew");
            return;
        }
        // With three disks, 7 moves count as completed and 4 as stopped.
        ++(moves_ == (1 << towers_.disks()) - 1 ? cov_.autoruns_completed : cov_.autoruns_stopped);
        mode_ = Mode::None;
    }

    const std::vector<Call> &calls_;
    const std::vector<std::string> &log_;
    Coverage &cov_;
    std::string fault_;
    std::size_t next_log_ = 0;
    // The largest size_t, which no call's index equals, stands for no victory so far.
    std::size_t victory_at_ = static_cast<std::size_t>(-1);
    Mode mode_ = Mode::None;
    Towers towers_;
    int moves_ = 0;
};

// The order matters: a run killed by the watchdog also ends by a signal, so hung is tested first.
// Any output on standard error is a fault, even with exit status 0.
std::string check_process(const MonkeyScript &script, const ReplayResult &run) {
    if (run.hung)
        return "still running long after its time limit: killed by the watchdog";
    // The status of a signalled run is 128 plus the signal's number, so 137 is reported as signal
    // 9.
    if (run.signaled)
        return "ended by signal " + std::to_string(run.status - 128);
    const std::string err = run.err.empty() ? "" : "; standard error: " + run.err.substr(0, 2000);
    if (run.status != 0)
        return "exit status " + std::to_string(run.status) + " (the script ends at " + std::to_string(script.end_time) +
               " ms)" + err;
    if (!err.empty())
        return "exit status 0" + err;
    // check_run() dereferences the log once this function has found no fault, so a missing one
    // must be caught here; an empty one passes.
    if (!run.log)
        return "no test.out";
    return "";
}

} // namespace

// Each stage relies on the one before: the process ended normally, the log is well formed, the
// trace parses, its first and last calls fit the script, and then the walk compares trace and log.
Verdict check_run(const MonkeyScript &script, const ReplayResult &run) {
    Verdict verdict;
    verdict.fault = check_process(script, run);
    if (!verdict.fault.empty())
        return verdict;
    std::vector<std::string> log;
    verdict.fault = read_log(*run.log, log);
    if (!verdict.fault.empty())
        return verdict;
    std::vector<Call> calls;
    if (!parse_trace(run.trace, calls, verdict.fault))
        return verdict;
    if (calls.empty() || calls.front().raw != "0 initgraph 1300 700")
        return {"the trace does not start with `0 initgraph 1300 700`", verdict.coverage};
    const bool closed = calls.back().op == "closegraph";
    // Equality is the faulty case: a script that closes the window must leave a trace without a
    // final closegraph, and any other script must end in one.
    if (closed == script.closes)
        return {script.closes ? "the window was closed, yet the trace ends with closegraph"
                              : "the trace ends with `" + calls.back().raw + "`, not with closegraph after the key",
                verdict.coverage};
    verdict.coverage.log_lines = static_cast<long>(log.size());
    verdict.coverage.game_ms = calls.back().time;
    // The walker counts straight into the verdict's coverage, so a run with a fault still reports
    // what it reached before it.
    verdict.fault = Walker(calls, log, verdict.coverage).walk();
    return verdict;
}

} // namespace monkey
