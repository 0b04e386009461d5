// monkey.cpp: the monkey test. For each seed it generates a script of random input, runs
// hanoi-replay on it and checks the run (run_check.h); it prints a summary of what the runs did
// and reached, and names every failing seed, with its script written to a file.
//
//   monkey --replay PATH [--seeds N] [--first S] [--events E] [--fail-dir DIR] [--require-coverage]
//   monkey --print-script SEED [--events E]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_check.h"
#include "script_gen.h"
#include "support/process.h"

namespace {

struct Options {
    std::string replay;
    long seeds = 20;
    long first = 1;
    int events = 100;
    std::string fail_dir = ".";
    bool require_coverage = false;
    // Negative means that no script is to be printed; number() refuses negative values, so the
    // command line cannot set this by accident.
    long print_seed = -1;
};

// Exits with 2, which keeps a wrong command line apart from the 1 that main returns for failed
// runs.
[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr,
                 "monkey: %s\nusage: monkey --replay PATH [--seeds N] [--first S] [--events E] [--fail-dir DIR] "
                 "[--require-coverage]\n       monkey --print-script SEED [--events E]\n",
                 why);
    std::exit(2);
}

long number(const char *text) {
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An empty argument needs its own test, since strtol then leaves end at the terminator just as
    // after a full number. The test of *end refuses trailing text such as 12x.
    if (*text == '\0' || *end != '\0' || value < 0)
        usage("options take a non-negative number");
    return value;
}

Options parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The one option without a value, so it is handled before the code below takes the next
        // argument as one.
        if (arg == "--require-coverage") {
            o.require_coverage = true;
            continue;
        }
        if (i + 1 == argc)
            usage(("missing value after " + arg).c_str());
        const char *value = argv[++i];
        if (arg == "--replay")
            o.replay = value;
        else if (arg == "--seeds")
            o.seeds = number(value);
        else if (arg == "--first")
            o.first = number(value);
        else if (arg == "--events")
            o.events = static_cast<int>(number(value));
        else if (arg == "--fail-dir")
            o.fail_dir = value;
        else if (arg == "--print-script")
            o.print_seed = number(value);
        else
            usage(("unknown option " + arg).c_str());
    }
    // Printing a script runs nothing, so the binary is required only without --print-script. A
    // missing --replay leaves the path empty, which fails this test as well.
    if (o.print_seed < 0 && access(o.replay.c_str(), X_OK) != 0)
        usage("--replay must name an executable hanoi-replay");
    // Each run starts in a scratch directory of its own.
    if (o.print_seed < 0)
        o.replay = std::filesystem::absolute(o.replay).string();
    return o;
}

// The screens and endings that some run must have reached for the scripts to count as thorough.
std::string missing_coverage(const monkey::Coverage &c) {
    std::string missing;
    // Appends the name of each count that is zero, with a comma before all but the first: no help
    // page and no win give "the help page, a won game".
    auto need = [&](long count, const char *what) {
        if (count == 0)
            missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(c.menus, "the menu");
    need(c.choosers, "the chooser");
    need(c.help_pages, "the help page");
    need(c.play_games, "a play game");
    need(c.refusals, "a refused move");
    need(c.wins, "a won game");
    need(c.autoruns_completed, "a completed autorun");
    need(c.autoruns_stopped, "a stopped autorun");
    return missing;
}

} // namespace

int main(int argc, char **argv) {
    const Options o = parse(argc, argv);
    if (o.print_seed >= 0) {
        // Uses the same two inputs as the runs below, so a failing seed has to be printed with the
        // --events value it was run with.
        std::fputs(monkey::generate_script(static_cast<std::uint64_t>(o.print_seed), o.events).text.c_str(), stdout);
        return 0;
    }

    const auto started = std::chrono::steady_clock::now();
    monkey::Coverage total;
    long events = 0, failures = 0;
    for (long seed = o.first; seed < o.first + o.seeds; ++seed) {
        const monkey::MonkeyScript script = monkey::generate_script(static_cast<std::uint64_t>(seed), o.events);
        // Made anew for every seed, so that a run cannot pick up the test.out of the one before.
        const support::TempDir dir;
        const monkey::Verdict verdict = monkey::check_run(script, support::run_replay(o.replay, script.text, dir));
        events += script.events;
        // Failed runs count too, with whatever they reached before the fault.
        total.add(verdict.coverage);
        if (verdict.fault.empty())
            continue;
        ++failures;
        const std::string file = o.fail_dir + "/monkey-seed-" + std::to_string(seed) + ".script";
        // The temporary stream is closed at the end of this statement, so the script is on disk
        // before its name is printed. A later failure of the same seed replaces the file.
        std::ofstream(file) << script.text;
        std::printf("FAIL seed %ld: %s\n  script: %s\n", seed, verdict.fault.c_str(), file.c_str());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The range shown includes both ends: first 1 with 20 seeds prints 1-20.
    std::printf("monkey: seeds %ld-%ld: runs %ld, events %ld, failures %ld, game time %.0f s, wall %.1f s\n", o.first,
                o.first + o.seeds - 1, o.seeds, events, failures, total.game_ms / 1000.0, wall);
    std::printf("reached: %ld menus, %ld choosers, %ld help pages, %ld play games (%ld won, %ld moves, %ld refused), "
                "%ld autoruns (%ld completed, %ld stopped, %ld moves), %ld log lines\n",
                total.menus, total.choosers, total.help_pages, total.play_games, total.wins, total.play_moves,
                total.refusals, total.autoruns, total.autoruns_completed, total.autoruns_stopped, total.auto_moves,
                total.log_lines);
    // Coverage is judged on the sum over all seeds, so no single run has to reach everything. A
    // gap counts as one more failure and makes the exit status 1 even if every run passed its
    // checks.
    if (o.require_coverage) {
        const std::string missing = missing_coverage(total);
        if (!missing.empty()) {
            std::printf("FAIL coverage: no run reached %s\n", missing.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
