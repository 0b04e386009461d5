// process.h: the process runner of every test kind. A child runs with its input fed from a string
// and its output and standard error collected, in a working directory of the test's choosing,
// optionally as another user, and is killed by a watchdog if it hangs; run_replay runs hanoi-replay
// on a script this way and hands back the move log it left as well.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support {

// A directory of its own under `base` ($TMPDIR, or /tmp, by default), removed with everything in
// it on destruction.
class TempDir {
  public:
    TempDir();
    explicit TempDir(const std::string &base);
    ~TempDir();
    TempDir(TempDir &&other) noexcept;
    TempDir &operator=(TempDir &&other) noexcept;
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// The directory TempDir uses by default.
std::string temp_base();

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
};

struct RunOptions {
    std::string dir;                                       // working directory; empty: the test's own
    std::vector<std::string> env;                          // NAME=value, added to the environment
    std::optional<User> user;                              // the child drops to this user first
    std::function<bool(const std::string &out)> stop_when; // SIGKILL once the output so far satisfies it
};

struct RunResult {
    int status = -1;       // exit status; 128 + the signal number when a signal ended it
    bool signaled = false; // a signal ended it (a crash, the watchdog or stop_when)
    bool hung = false;     // still running after the watchdog's limit, and killed
    bool stopped = false;  // killed because stop_when held
    std::string out;       // standard output
    std::string err;       // standard error
};

// Runs argv[0] (a path) with `input` on standard input, to its end.
RunResult run_process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options = {});

// Whether `user` can enter (search) directory `path`, asked of a child that drops to that user.
bool can_enter(const User &user, const std::string &path);

struct ReplayResult {
    int status = -1;                // exit status; 128 + the signal number when a signal ended it
    bool signaled = false;          // a signal ended it (a crash, or the watchdog)
    bool hung = false;              // still running after the watchdog's limit, and killed
    std::string trace;              // standard output
    std::string err;                // standard error
    std::optional<std::string> log; // test.out; nullopt when the run left none
};

// Runs the hanoi-replay `binary` in `dir` with `script` on standard input, to its end.
ReplayResult run_replay(const std::string &binary, const std::string &script, const TempDir &dir);

// The whole content of a file; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string &path);

} // namespace support
