// Runs hanoi-replay as a child process (fork and exec, three pipes served with poll so that no
// pipe can fill up and block either side), and the trace and snapshot helpers of replay_runner.h.
#include "replay_runner.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scenario {

namespace {

// A run of the virtual clock takes well under a second of real time; a run still going after this
// long is hung, and is stopped so that the test reports it instead of waiting forever.
constexpr auto kWatchdog = std::chrono::seconds(120);

std::string read_file(const std::string &path, bool *exists) {
    std::ifstream in(path, std::ios::binary);
    *exists = static_cast<bool>(in);
    std::ostringstream out;
    if (in)
        out << in.rdbuf();
    return out.str();
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// ---- TempDir -----------------------------------------------------------------------------------

TempDir::TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hanoi-scenario-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp: " + std::string(strerror(errno)));
    path_ = buf.data();
}

TempDir::~TempDir() {
    if (path_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir(TempDir &&other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir &TempDir::operator=(TempDir &&other) noexcept {
    if (this != &other) {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

// ---- ReplayRun ---------------------------------------------------------------------------------

std::string ReplayRun::file(const std::string &name) const { return dir.path() + "/" + name; }

std::string ReplayRun::context() const {
    std::ostringstream os;
    os << "script:\n" << script << (script.empty() || script.back() == '\n' ? "" : "\n");
    os << "exit status " << status << (killed_by_watchdog ? " (hung, killed)" : "") << "\n";
    if (!err.empty())
        os << "stderr: " << err << (err.back() == '\n' ? "" : "\n");
    const std::size_t tail = 25;
    std::size_t from = trace.size() > tail ? trace.size() - tail : 0;
    os << "trace (" << trace.size() << " lines), last " << trace.size() - from << ":\n";
    for (std::size_t i = from; i < trace.size(); ++i)
        os << "  " << trace[i] << "\n";
    return os.str();
}

ReplayRun run_replay(const std::string &script, const std::optional<std::string> &existing_log) {
    ReplayRun run;
    run.script = script;
    if (existing_log) {
        std::ofstream(run.file("test.out"), std::ios::binary) << *existing_log;
    }

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork: " + std::string(strerror(errno)));
    if (pid == 0) {
        if (chdir(run.dir.path().c_str()) != 0)
            _exit(126);
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        execl(HANOI_REPLAY, HANOI_REPLAY, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    // A child that stops reading its input early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    int to_child = in_pipe[1];
    int from_out = out_pipe[0];
    int from_err = err_pipe[0];
    set_nonblocking(to_child);

    std::string out_text;
    std::size_t written = 0;
    if (script.empty()) {
        close(to_child);
        to_child = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    char buf[65536];
    while (from_out >= 0 || from_err >= 0) {
        if (std::chrono::steady_clock::now() > deadline && !run.killed_by_watchdog) {
            kill(pid, SIGKILL);
            run.killed_by_watchdog = true;
        }
        pollfd fds[3];
        int count = 0;
        int out_slot = -1, err_slot = -1, in_slot = -1;
        if (from_out >= 0) {
            fds[count] = {from_out, POLLIN, 0};
            out_slot = count++;
        }
        if (from_err >= 0) {
            fds[count] = {from_err, POLLIN, 0};
            err_slot = count++;
        }
        if (to_child >= 0) {
            fds[count] = {to_child, POLLOUT, 0};
            in_slot = count++;
        }
        if (poll(fds, count, 1000) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll: " + std::string(strerror(errno)));
        }
        auto drain = [&](int slot, int &fd, std::string &sink) {
            if (slot < 0 || !(fds[slot].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fd);
                fd = -1;
            }
        };
        drain(out_slot, from_out, out_text);
        drain(err_slot, from_err, run.err);
        if (in_slot >= 0 && (fds[in_slot].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(to_child, script.data() + written, script.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if (written == script.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    if (to_child >= 0)
        close(to_child);

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.trace = split_lines(out_text);

    bool exists = false;
    std::string log = read_file(run.file("test.out"), &exists);
    if (exists)
        run.log = log;
    return run;
}

// ---- trace lines -------------------------------------------------------------------------------

long time_of(const std::string &line) { return std::strtol(line.c_str(), nullptr, 10); }

std::string untimed(const std::string &line) {
    std::size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::string op_of(const std::string &line) {
    std::string rest = untimed(line);
    return rest.substr(0, rest.find(' '));
}

std::vector<int> int_args(const std::string &line) {
    std::istringstream in(untimed(line));
    std::string op;
    in >> op;
    std::vector<int> args;
    int value;
    while (in >> value)
        args.push_back(value);
    return args;
}

std::vector<std::string> filter_ops(const std::vector<std::string> &trace, const std::vector<std::string> &ops) {
    std::vector<std::string> kept;
    for (const auto &line : trace) {
        std::string op = op_of(line);
        for (const auto &wanted : ops) {
            if (op == wanted) {
                kept.push_back(line);
                break;
            }
        }
    }
    return kept;
}

int find_line(const std::vector<std::string> &trace, const std::string &text, int from) {
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
        if (untimed(trace[i]) == text)
            return i;
    return -1;
}

int find_last_line(const std::vector<std::string> &trace, const std::string &text) {
    for (int i = static_cast<int>(trace.size()) - 1; i >= 0; --i)
        if (untimed(trace[i]) == text)
            return i;
    return -1;
}

int count_lines(const std::vector<std::string> &trace, const std::string &text) {
    int count = 0;
    for (const auto &line : trace)
        count += untimed(line) == text;
    return count;
}

std::vector<std::string> last_lines(const std::vector<std::string> &trace, std::size_t count) {
    int from = static_cast<int>(trace.size()) - static_cast<int>(count);
    return untimed_range(trace, from, static_cast<int>(trace.size()));
}

int find_click(const std::vector<std::string> &trace, long time) {
    for (int i = 0; i + 2 < static_cast<int>(trace.size()); ++i)
        if (untimed(trace[i]) == "mouseup 1" && time_of(trace[i]) >= time && time_of(trace[i]) <= time + 1)
            return i + 2;
    return -1;
}

std::vector<std::string> untimed_range(const std::vector<std::string> &trace, int from, int to) {
    std::vector<std::string> lines;
    int end = std::min(to, static_cast<int>(trace.size()));
    for (int i = std::max(from, 0); i < end; ++i)
        lines.push_back(untimed(trace[i]));
    return lines;
}

std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "\"";
}

int tower_at_peg(int x) {
    switch (x) {
    case 250:
        return 1;
    case 650:
        return 2;
    case 1050:
        return 3;
    default:
        return 0;
    }
}

std::vector<TraceMove> moves_from_bars(const std::vector<std::string> &trace) {
    std::vector<TraceMove> moves;
    for (int i = 0; i < static_cast<int>(trace.size()); ++i) {
        if (op_of(trace[i]) != "line")
            continue;
        std::vector<int> a = int_args(trace[i]);
        if (a.size() != 4 || a[0] != a[2] || a[1] - a[3] != 50 || tower_at_peg(a[0]) == 0)
            continue;
        TraceMove move;
        move.source = tower_at_peg(a[0]);
        move.mend_index = i;
        for (int k = i + 1; k < static_cast<int>(trace.size()); ++k) {
            if (op_of(trace[k]) != "bar")
                continue;
            std::vector<int> bar = int_args(trace[k]);
            if (bar.size() == 4)
                move.destination = tower_at_peg((bar[0] + bar[2]) / 2);
            break;
        }
        moves.push_back(move);
    }
    return moves;
}

// ---- snapshots ---------------------------------------------------------------------------------

std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Image::at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

std::optional<Image> read_png(const std::string &path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return std::nullopt;

    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb8 = png.format == PNG_FORMAT_RGB;
    png.format = PNG_FORMAT_RGB;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::string rect_mismatch(const Image &image, int x1, int y1, int x2, int y2, Rgb want) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (image.at(x, y) != want) {
                std::ostringstream os;
                os << "pixel (" << x << ", " << y << ") is " << image.at(x, y) << ", want " << want << " in x " << x1
                   << ".." << x2 - 1 << ", y " << y1 << ".." << y2 - 1;
                return os.str();
            }
    return "";
}

int count_colour(const Image &image, int x1, int y1, int x2, int y2, Rgb want) {
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            count += image.at(x, y) == want;
    return count;
}

} // namespace scenario
