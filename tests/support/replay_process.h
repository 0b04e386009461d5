// replay_process.h: runs a hanoi-replay binary with a script on standard input, in a scratch
// directory that is its working directory, and hands back what it left behind: exit status,
// trace, standard error and the move log. Shared by the scenario and monkey tests.
#pragma once

#include <optional>
#include <string>

namespace support {

// A directory of its own under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(TempDir &&other) noexcept;
    TempDir &operator=(TempDir &&other) noexcept;
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

struct ReplayResult {
    int status = -1;                // exit status; 128 + the signal number when a signal ended it
    bool signaled = false;          // a signal ended it (a crash, or the watchdog)
    bool hung = false;              // still running after the watchdog's limit, and killed
    std::string trace;              // standard output
    std::string err;                // standard error
    std::optional<std::string> log; // test.out; nullopt when the run left none
};

// Runs `binary` in `dir` with `script` on standard input, to its end.
ReplayResult run_replay(const std::string &binary, const std::string &script, const TempDir &dir);

} // namespace support
