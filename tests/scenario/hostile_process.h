// hostile_process.h: runs hanoi-replay the way a hostile tester would: standard input closed, a
// directory or an endless stream of blank lines; standard output closed, /dev/full or a pipe
// without a reader; arguments; limits on file size and address space; and, for root, as the user
// nobody (from a copy of the binary that any user can run, wherever the checkout lives). The runs
// go through the tests' one process runner (support/process.h), on its options and results.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "replay_runner.h"
#include "support/process.h"

namespace scenario::hostile {

// A run: the process runner's options (working directory, input, output, limits), with the script
// fed as a file where the input is Input::Text, the arguments, and whether root runs it as the
// user nobody. The trace is collected through a file by default, which a file size limit cuts.
struct Launch : support::RunOptions {
    Launch() { output = support::Output::File; }
    std::string script;
    std::vector<std::string> args;
    bool unprivileged = false;
};

// A started run, its trace through a pipe with Output::Pipe.
class Child {
  public:
    explicit Child(const Launch &how);

    // Reads the piped trace until text has come through; false if it ended first.
    bool read_until(const std::string &text);
    // Waits for the end, reading the rest of a piped trace and standard error (a pipe, which no
    // file size limit cuts).
    support::RunResult finish();

  private:
    TempDir io_; // the script's file
    support::Process process_;
};

support::RunResult run(const Launch &how);

// Whether runs with unprivileged = true are refused what `mode` 0444 or 0555 forbids.
bool unprivileged_runs_meet_permissions();

// Reads a whole file; "" when it is missing.
std::string file_text(const std::string &path);

} // namespace scenario::hostile
