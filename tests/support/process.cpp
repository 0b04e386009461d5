// process.cpp: the child processes of process.h (the streams and limits set up between fork and
// exec, pipes served with poll so that none can fill up and block either side, a watchdog), the
// public copies of executables and the scratch directories.
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace support {

namespace {

// A run of the virtual clock takes well under a second of real time; a run still going after this
// long is hung, and is stopped so that the test reports it instead of waiting forever.
constexpr auto kWatchdog = std::chrono::seconds(120);

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void fail(const char *what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// In the child: become `user` (groups first, while still allowed to change them).
bool become(const User &user) { return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0; }

// Gives back the raw wait status, to be taken apart with the W... macros; a wait broken off by a
// signal is simply repeated.
int wait_for(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return wstatus;
}

} // namespace

// ---- TempDir -----------------------------------------------------------------------------------

std::string temp_base() {
    const char *base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return base && *base ? base : "/tmp";
}

TempDir::TempDir() : TempDir(temp_base()) {}

TempDir::TempDir(const std::string &base) {
    std::string pattern = base + "/hanoi-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. The directory
    // is open to its owner only.
    if (!mkdtemp(pattern.data()))
        fail("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    // An empty path marks an object whose directory has moved to another TempDir, which now
    // deletes it.
    if (path_.empty())
        return;
    // With an error code remove_all reports failure without throwing a filesystem error, as a
    // destructor requires.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A moved-from string has no guaranteed value, so it is cleared by hand; otherwise both objects
// might delete the directory.
TempDir::TempDir(TempDir &&other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir &TempDir::operator=(TempDir &&other) noexcept {
    if (this != &other) {
        std::error_code ec;
        // The directory held so far is deleted before the other one is taken over.
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

// ---- runs --------------------------------------------------------------------------------------

Process::Process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options)
    : options_(options), input_(input), deadline_(std::chrono::steady_clock::now() + kWatchdog) {
    // Built before the fork: the child only calls what is safe between fork and exec.
    std::vector<char *> args;
    // The pointers borrow the strings of argv, and exec needs the closing null. argv[0] is the
    // file to run, so argv must not be empty.
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_strings;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // An inherited variable that options.env also sets is dropped, so the child sees one
        // value: with "TMPDIR=/x" in options.env, the parent's own TMPDIR entry is left out.
        bool replaced = false;
        for (const std::string &set : options.env)
            replaced = replaced || set.substr(0, set.find('=')) == name;
        if (!replaced)
            env_strings.push_back(entry);
    }
    env_strings.insert(env_strings.end(), options.env.begin(), options.env.end());
    // Filled only once env_strings is complete, since a growing vector would move its strings and
    // leave these pointers dangling.
    std::vector<char *> env;
    env.reserve(env_strings.size() + 1);
    for (const std::string &entry : env_strings)
        env.push_back(const_cast<char *>(entry.c_str()));
    env.push_back(nullptr);

    // The child's ends of its streams (-1: closed), and ours.
    int in_fd = -1, out_fd = -1, in_pipe[2], out_pipe[2], err_pipe[2];
    if (options.input == Input::Text || options.input == Input::EndlessBlankLines) {
        if (pipe(in_pipe) != 0)
            fail("pipe");
        in_fd = in_pipe[0];
        to_child_ = in_pipe[1];
        // Only our end is non-blocking. A blocking write of a long input could wait for a child
        // that is itself waiting for us to empty its output.
        set_nonblocking(to_child_);
    } else if (options.input == Input::File && (in_fd = open(options.input_path.c_str(), O_RDONLY)) < 0) {
        fail(("open " + options.input_path).c_str());
    }
    if (options.output == Output::Pipe || options.output == Output::NoReader) {
        if (pipe(out_pipe) != 0)
            fail("pipe");
        out_fd = out_pipe[1];
        from_out_ = out_pipe[0];
    } else if (options.output == Output::File) {
        out_fd = open((io_.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (options.output == Output::DevFull) {
        out_fd = open("/dev/full", O_WRONLY);
    }
    if ((options.output == Output::File || options.output == Output::DevFull) && out_fd < 0)
        fail("open");
    if (pipe(err_pipe) != 0)
        fail("pipe");
    from_err_ = err_pipe[0];
    // Without close-on-exec the child would keep the writing end of its own input open and would
    // not see end of file after we close ours.
    for (int fd : {to_child_, from_out_, from_err_})
        if (fd >= 0)
            fcntl(fd, F_SETFD, FD_CLOEXEC);

    pid_ = fork();
    if (pid_ < 0)
        fail("fork");
    // In the child, a failed setup step exits with 126 and a failed exec with 127, the numbers
    // shells use.
    if (pid_ == 0) {
        const rlimit size{options.file_size, options.file_size};
        const rlimit space{options.address_space, options.address_space};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0 || setrlimit(RLIMIT_AS, &space) != 0)
            _exit(126);
        // An ignored signal stays ignored across exec: without a reader the program gets a write
        // error instead of being killed. The default is set explicitly because the parent ignores
        // SIGPIPE once it has started a Process.
        signal(SIGPIPE, options.output == Output::NoReader ? SIG_IGN : SIG_DFL);
        if (dup2(err_pipe[1], STDERR_FILENO) < 0 ||
            (in_fd >= 0 ? dup2(in_fd, STDIN_FILENO) < 0 : close(STDIN_FILENO) != 0) ||
            (out_fd >= 0 ? dup2(out_fd, STDOUT_FILENO) < 0 : close(STDOUT_FILENO) != 0))
            _exit(126);
        // The streams are in place as 0 to 2 by now, so only the spare descriptors above them go.
        for (int fd : {in_fd, out_fd, err_pipe[1]})
            if (fd > STDERR_FILENO)
                close(fd);
        // The directory is entered after the change of user, so that user needs the right to enter
        // it.
        if ((options.user && !become(*options.user)) || (!options.dir.empty() && chdir(options.dir.c_str()) != 0))
            _exit(126);
        // There is no PATH search, and a relative args[0] is resolved from options.dir, which is
        // already the working directory.
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    // If the parent kept the writing ends, serve would not see end of file when the child exits.
    for (int fd : {in_fd, out_fd, err_pipe[1]})
        if (fd >= 0)
            close(fd);
    if (options.output == Output::NoReader) {
        close(from_out_);
        from_out_ = -1;
    }
    // A child that stops reading its input early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // With no text to send, the child gets end of file at once, before serve first runs.
    if (options.input == Input::Text && input_.empty()) {
        close(to_child_);
        to_child_ = -1;
    }
}

Process::~Process() {
    for (int fd : {to_child_, from_out_, from_err_})
        if (fd >= 0)
            close(fd);
    // finish sets pid_ to -1, so only a child not yet waited for is killed; waiting for it leaves
    // no zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        wait_for(pid_);
    }
}

// Moves data in all three directions until output and error are both closed, or until the wanted
// text has appeared in the output. The state is kept in members, so a later call carries on where
// this one stopped.
bool Process::serve(const std::string *until) {
    static const std::string blank_lines(65536, '\n');
    char buf[65536];
    while (from_out_ >= 0 || from_err_ >= 0) {
        // Tested before polling, so text gathered by an earlier call is found without waiting for
        // more.
        if (until && result_.out.find(*until) != std::string::npos)
            return true;
        // The deadline runs from construction, across all calls. After the kill the loop goes on,
        // to collect what is left in the pipes.
        if (std::chrono::steady_clock::now() > deadline_ && !result_.hung && !result_.stopped) {
            kill(pid_, SIGKILL);
            result_.hung = true;
        }
        pollfd fds[3];
        int count = 0;
        // Only open streams are polled, so their places in fds vary; -1 means not polled this
        // turn.
        int out_slot = -1, err_slot = -1, in_slot = -1;
        if (from_out_ >= 0) {
            fds[count] = {from_out_, POLLIN, 0};
            out_slot = count++;
        }
        if (from_err_ >= 0) {
            fds[count] = {from_err_, POLLIN, 0};
            err_slot = count++;
        }
        if (to_child_ >= 0) {
            fds[count] = {to_child_, POLLOUT, 0};
            in_slot = count++;
        }
        // The timeout of 100 ms brings the loop back to the deadline check even when the child is
        // silent.
        if (poll(fds, count, 100) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        // Returns true only when new bytes were added. A hang-up is read as well, since data may
        // still be waiting in the pipe; end of file or a real error closes the stream and sets it
        // to -1, which lets the loop end.
        auto drain = [&](int slot, int &fd, std::string &sink) {
            if (slot < 0 || !(fds[slot].revents & (POLLIN | POLLHUP | POLLERR)))
                return false;
            const ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
                return true;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
            return false;
        };
        // drain stands first so that it runs on every turn; stop_when is asked only after new
        // output and sees all of it so far. A child stopped this way is not reported as hung.
        if (drain(out_slot, from_out_, result_.out) && options_.stop_when && !result_.stopped && !result_.hung &&
            options_.stop_when(result_.out)) {
            kill(pid_, SIGKILL);
            result_.stopped = true;
        }
        drain(err_slot, from_err_, result_.err);
        if (in_slot >= 0 && (fds[in_slot].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const bool endless = options_.input == Input::EndlessBlankLines;
            const std::string &text = endless ? blank_lines : input_;
            // A pipe may take only part: of 100000 bytes it might accept 65536, leaving written_
            // at 65536 and 34464 for later turns. Endless input restarts at 0, as every byte is
            // the same newline.
            const ssize_t put = write(to_child_, text.data() + written_, text.size() - written_);
            if (put > 0)
                written_ = endless ? 0 : written_ + static_cast<std::size_t>(put);
            // A write error such as EPIPE only means that the child reads no more; its output is
            // still collected.
            if ((!endless && written_ == text.size()) || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child_);
                to_child_ = -1;
            }
        }
    }
    // The text may have come with the last read before the streams closed.
    return until && result_.out.find(*until) != std::string::npos;
}

bool Process::read_until(const std::string &text) { return serve(&text); }

RunResult Process::finish() {
    serve(nullptr);
    // Input can still be open here, as with endless blank lines; closing it gives a child that is
    // still reading its end of file.
    if (to_child_ >= 0) {
        close(to_child_);
        to_child_ = -1;
    }
    // The child may have closed its standard error and still run.
    int wstatus = 0;
    rusage usage{};
    // wait4 reports the resource use of this one child. It does not block, so the deadline still
    // holds for a child that closed its streams and runs on.
    while (wait4(pid_, &wstatus, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline_ && !result_.hung) {
            kill(pid_, SIGKILL);
            result_.hung = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The process number may be reused from here on, so the destructor must not signal it. For the
    // same reason finish is to be called once.
    pid_ = -1;
    result_.signaled = WIFSIGNALED(wstatus);
    // Death by signal is given as a shell gives it: SIGKILL, 9, becomes 137.
    result_.status = result_.signaled ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
    result_.max_rss_kb = usage.ru_maxrss;
    // Output to a file bypasses serve, so result_.out stays empty until the child has ended.
    if (options_.output == Output::File)
        result_.out = read_file(io_.path() + "/out").value_or("");
    return result_;
}

RunResult run_process(const std::vector<std::string> &argv, const std::string &input, const RunOptions &options) {
    return Process(argv, input, options).finish();
}

PublicCopy::PublicCopy(const std::string &executable, const std::string &base)
    : dir(base), binary(dir.path() + "/" + std::filesystem::path(executable).filename().string()) {
    namespace fs = std::filesystem;
    // mkdtemp leaves the directory closed to other users, who could not reach the copy without
    // this.
    chmod(dir.path().c_str(), 0755);
    fs::copy_file(executable, binary);
    chmod(binary.c_str(), 0755);
    const char *lsan = std::getenv("LSAN_OPTIONS");
    std::string settings = lsan ? lsan : "";
    const std::string key = "suppressions=";
    // The suppressions file gets a public copy as well, and the option is pointed at it. In
    // "suppressions=/a/s.supp:x=1" the 9 characters up to the colon are replaced and ":x=1" stays;
    // without a colon the path runs to the end.
    const std::size_t at = settings.find(key);
    if (at == std::string::npos)
        return;
    const std::size_t from = at + key.size(), to = settings.find(':', from);
    const std::size_t length = to == std::string::npos ? std::string::npos : to - from;
    const std::string copy = dir.path() + "/lsan.supp";
    fs::copy_file(settings.substr(from, length), copy);
    chmod(copy.c_str(), 0644);
    env.push_back("LSAN_OPTIONS=" + settings.replace(from, length, copy));
}

bool can_enter(const User &user, const std::string &path) {
    // The change of user cannot be undone, so a child makes it and answers through its exit
    // status.
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0)
        _exit(become(user) && access(path.c_str(), X_OK) == 0 ? 0 : 1);
    const int wstatus = wait_for(pid);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

ReplayResult run_replay(const std::string &binary, const std::string &script, const TempDir &dir) {
    RunOptions options;
    // The program runs inside dir, which is where its test.out is looked for below; a relative
    // binary path would be resolved from there too.
    options.dir = dir.path();
    RunResult run = run_process({binary}, script, options);
    ReplayResult result;
    result.status = run.status;
    result.signaled = run.signaled;
    result.hung = run.hung;
    result.trace = std::move(run.out);
    result.err = std::move(run.err);
    // Stays nullopt when the run left no such file.
    result.log = read_file(dir.path() + "/test.out");
    return result;
}

std::optional<std::string> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    // An empty file yields an empty string, distinct from the nullopt of a file that cannot be
    // opened.
    out << in.rdbuf();
    return out.str();
}

} // namespace support
