// hostile_process.h: runs hanoi-replay the way a hostile tester would: standard input closed, a
// directory or an endless stream of blank lines; standard output closed, /dev/full or a pipe
// without a reader; arguments; limits on file size and address space; and, for root, as the user
// nobody (from a copy of the binary that any user can run, wherever the checkout lives). The runs
// go through the tests' one process runner (support/process.h).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "replay_runner.h"
#include "support/process.h"

namespace scenario::hostile {

enum class Input { Script, Closed, Path, EndlessBlankLines };
enum class Output { Capture, Pipe, DevFull, Closed, NoReader };

struct Launch {
    std::string work; // the working directory
    Input input = Input::Script;
    std::string script;     // Input::Script
    std::string input_path; // Input::Path
    Output output = Output::Capture;
    std::vector<std::string> args;
    bool unprivileged = false; // when root, run as the user nobody
    rlim_t file_size = RLIM_INFINITY;
    rlim_t address_space = RLIM_INFINITY;
};

struct Ended {
    int status = -1; // exit status, or 128 + the signal
    bool signaled = false;
    bool hung = false; // still running after two minutes, and killed
    std::string trace; // Output::Capture
    std::string err;
    long max_rss_kb = 0;
};

// A started run, its trace through a pipe with Output::Pipe.
class Child {
  public:
    explicit Child(const Launch &how);

    // Reads the piped trace until text has come through; false if it ended first.
    bool read_until(const std::string &text);
    // Waits for the end, reading the rest of a piped trace and standard error (a pipe, which no
    // file size limit cuts).
    Ended finish();

  private:
    TempDir io_; // the script's file
    support::Process process_;
};

Ended run(const Launch &how);

// Whether runs with unprivileged = true are refused what `mode` 0444 or 0555 forbids.
bool unprivileged_runs_meet_permissions();

// Reads a whole file; "" when it is missing.
std::string file_text(const std::string &path);

} // namespace scenario::hostile
