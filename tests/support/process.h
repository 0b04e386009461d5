// process.h: the process runner of every test kind. A child runs with its input fed from a string
// (or a file, or nothing, or blank lines without end) and its output (or /dev/full, or nothing, or
// a pipe without a reader) and standard error collected, in a working directory of the test's
// choosing, optionally as another user and under resource limits, and is killed by a watchdog if
// it hangs; run_replay runs hanoi-replay on a script this way and hands back its move log as well.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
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

// The child's standard input: the `input` text through a pipe, none (closed), the file input_path,
// or blank lines for as long as it reads them.
enum class Input { Text, Closed, File, EndlessBlankLines };
// The child's standard output: collected through a pipe, collected through a regular file (which
// a file size limit cuts), /dev/full, none (closed), or a pipe nobody reads (SIGPIPE ignored).
enum class Output { Pipe, File, DevFull, Closed, NoReader };

struct RunOptions {
    std::string dir;              // working directory; empty: the test's own
    std::vector<std::string> env; // NAME=value, added to the environment
    std::optional<User> user;     // the child drops to this user first
    Input input = Input::Text;
    std::string input_path; // Input::File
    Output output = Output::Pipe;
    rlim_t file_size = RLIM_INFINITY;                      // RLIMIT_FSIZE of the child
    rlim_t address_space = RLIM_INFINITY;                  // RLIMIT_AS of the child
    std::function<bool(const std::string &out)> stop_when; // SIGKILL once the output so far satisfies it
};

struct RunResult {
    int status = -1;       // exit status; 128 + the signal number when a signal ended it
    bool signaled = false; // a signal ended it (a crash, the watchdog or stop_when)
    bool hung = false;     // still running after the watchdog's limit, and killed
    bool stopped = false;  // killed because stop_when held
    std::string out;       // standard output (Output::Pipe and Output::File)
    std::string err;       // standard error, always through a pipe
    long max_rss_kb = 0;   // the child's peak resident memory
};

// A running child; killed when destroyed before its end. Its pipes are served (input written,
// output and standard error read) only inside read_until and finish.
class Process {
  public:
    Process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options = {});
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Serves the pipes until standard output holds `text`; false if the output ended or the
    // watchdog stopped the child first.
    bool read_until(const std::string &text);
    // Serves the pipes to the end and waits for the child.
    RunResult finish();

  private:
    bool serve(const std::string *until);

    TempDir io_; // holds the output file of Output::File
    RunOptions options_;
    std::string input_;
    std::size_t written_ = 0;
    pid_t pid_ = -1;
    int to_child_ = -1, from_out_ = -1, from_err_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    RunResult result_;
};

// Runs argv[0] (a path) with `input` on standard input, to its end.
RunResult run_process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options = {});

// A copy of an executable, and of the leak suppressions LSAN_OPTIONS names, in a scratch directory
// under `base` that every user may enter: for runs as another user, since the checkout and its
// build tree may lie where only their owner may go. env holds the LSAN_OPTIONS that names the copy.
struct PublicCopy {
    TempDir dir;
    std::string binary;
    std::vector<std::string> env;
    explicit PublicCopy(const std::string &executable, const std::string &base = temp_base());
};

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
