// The move log under faults. A test.out that cannot be created (a directory of that name in its
// place, or a read-only working directory) changes nothing else: the same trace byte for byte,
// the same exit status, and one line on standard error that says why. And a process killed with SIGKILL after k
// accepted moves leaves exactly those k lines in the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "game_script.h"
#include "replay_runner.h"

namespace scenario {
namespace {

// A won two-disk game with a refused move in it (1 3, refused 1 3, 1 2, 3 2), then a complete
// two-disk autorun, then the key: three move lines and a total line.
const std::string kSessionLog = "1 3\n1 2\n3 2\n3\n";

std::string session_script() {
    Script script = choose(kPlayEntry, 2);
    script.click(10000, disk_point(1, 2)).click(10100, peg_area_point(3));
    script.click(10200, disk_point(1, 1)).click(10300, peg_area_point(3));
    script.click(10400, disk_point(1, 1)).click(10500, peg_area_point(2));
    script.click(10600, disk_point(3, 1)).click(10700, peg_area_point(2));
    // the victory screen is over at 14200
    script.click(15000, kAutorunEntry).click(16000, digit_point(2)).key(20000).end(30000);
    return script.text();
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The first line at which two traces part, for failure messages.
std::string first_difference(const std::string &want, const std::string &got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b)
            return "no difference";
        if (la != lb || more_a != more_b)
            return "line " + std::to_string(line) + ": `" + (more_a ? la : "<end>") + "` with a writable log, `" +
                   (more_b ? lb : "<end>") + "` without";
    }
}

// Root writes into a read-only directory; its runs drop to the user nobody to meet the fault.
struct Credentials {
    bool drop = false;
    uid_t uid = 65534;
    gid_t gid = 65534;
};

Credentials unprivileged() {
    Credentials who;
    who.drop = geteuid() == 0;
    if (const passwd *pw = getpwnam("nobody")) {
        who.uid = pw->pw_uid;
        who.gid = pw->pw_gid;
    }
    return who;
}

// In a child: take on `who`, enter `work`. False when either fails.
bool become(const Credentials &who, const std::string &work) {
    if (who.drop && (setgroups(0, nullptr) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0))
        return false;
    return chdir(work.c_str()) == 0;
}

// Starts hanoi-replay in `work` with the script as its input, its trace on `out_fd` and its
// standard error on `err_fd`.
pid_t spawn_replay(const std::string &work, const std::string &script_file, int out_fd, int err_fd,
                   const Credentials &who) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(script_file.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
            dup2(err_fd, STDERR_FILENO) < 0 || !become(who, work))
            _exit(126);
        execl(HANOI_REPLAY, HANOI_REPLAY, static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Outcome {
    int status = -1;
    std::string trace;
    std::string err;
};

// One run to its end, in `work`.
Outcome replay_in(const std::string &work, const std::string &script, const Credentials &who) {
    TempDir io;
    chmod(io.path().c_str(), 0755);
    const std::string in = io.path() + "/script", out = io.path() + "/trace", err = io.path() + "/stderr";
    std::ofstream(in) << script;
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn_replay(work, in, out_fd, err_fd, who);
    close(out_fd);
    close(err_fd);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    outcome.trace = read_file(out);
    outcome.err = read_file(err);
    return outcome;
}

// Whether a process with `who`'s rights can create a file in `dir`.
bool can_create_in(const std::string &dir, const Credentials &who) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!become(who, dir))
            _exit(2);
        const int fd = open("probe", O_WRONLY | O_CREAT, 0644);
        _exit(fd >= 0 ? 0 : 1);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

// A scratch directory with a working directory in it that anyone can enter and write to.
struct Workplace {
    TempDir base;
    std::string work = base.path() + "/work";
    Workplace() {
        chmod(base.path().c_str(), 0755);
        mkdir(work.c_str(), 0777);
        chmod(work.c_str(), 0777);
    }
};

// The session with a writable log, as the reference for the faulty runs.
struct Reference {
    Outcome outcome;
    std::string log;
};

Reference reference_run(const Credentials &who) {
    Workplace place;
    Reference ref{replay_in(place.work, session_script(), who), ""};
    ref.log = read_file(place.work + "/test.out");
    return ref;
}

void expect_same_as(const Reference &ref, const Outcome &got, const std::string &reason) {
    ASSERT_EQ(ref.outcome.status, 0) << ref.outcome.err;
    ASSERT_EQ(ref.log, kSessionLog) << "the session should log its moves and total with a writable log";
    EXPECT_EQ(got.status, ref.outcome.status);
    EXPECT_EQ(got.err, "hanoi-replay: cannot write the move log test.out: " + reason + "\n");
    EXPECT_TRUE(got.trace == ref.outcome.trace) << first_difference(ref.outcome.trace, got.trace);
}

TEST(MoveLogFault, ADirectoryNamedTestOutChangesNothingElse) {
    const Credentials who;
    const Reference ref = reference_run(who);
    Workplace place;
    ASSERT_EQ(mkdir((place.work + "/test.out").c_str(), 0755), 0);
    const Outcome got = replay_in(place.work, session_script(), who);
    SCOPED_TRACE("script:\n" + session_script());
    expect_same_as(ref, got, "Is a directory");
    struct stat st;
    ASSERT_EQ(stat((place.work + "/test.out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "test.out is no longer the directory";
}

TEST(MoveLogFault, AReadOnlyWorkingDirectoryChangesNothingElse) {
    const Credentials who = unprivileged();
    Workplace place;
    chmod(place.work.c_str(), 0555);
    if (can_create_in(place.work, who))
        GTEST_SKIP() << "this process can write into a directory of mode 0555 (and cannot drop to the user nobody)";
    const Reference ref = reference_run(who);
    const Outcome got = replay_in(place.work, session_script(), who);
    SCOPED_TRACE("script:\n" + session_script());
    expect_same_as(ref, got, "Permission denied");
    EXPECT_FALSE(exists(place.work + "/test.out"));
}

// A three-disk game that stops after k accepted moves of the solution and then waits forever:
// a megabyte of trace from clicks that do nothing (the trace is block-buffered, so this pushes
// the lines of the k-th move out through the pipe), then the top disk of a tower is selected and
// the game waits for a destination that never comes, under a time limit it does not reach before
// the kill (the longest a script allows).
std::string waiting_script(int k, std::string &log) {
    Script script = choose(kPlayEntry, 3);
    Towers towers(3);
    long t = 10000;
    const std::vector<std::pair<int, int>> moves = solution(3, 1, 2);
    for (int i = 0; i < k; ++i) {
        const auto [from, to] = moves[i];
        script.click(t, disk_point(from, static_cast<int>(towers.tower(from).size())));
        script.click(t + 100, peg_area_point(to));
        towers.move(from, to);
        log += std::to_string(from) + " " + std::to_string(to) + "\n";
        t += 200;
    }
    for (int i = 0; i < 16000; ++i, t += 3)
        script.click(t, Point{50, 650});
    const int tower = towers.tower(1).empty() ? 3 : 1;
    script.click(t + 100, disk_point(tower, static_cast<int>(towers.tower(tower).size())));
    return script.end(86400000).text();
}

class KilledAfterMovesTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledAfterMovesTest, LeavesEveryAcceptedMoveInTheLog) {
    const int k = GetParam();
    std::string want_log;
    const std::string script = waiting_script(k, want_log);
    TempDir io, work;
    const std::string in = io.path() + "/script", err = io.path() + "/stderr";
    std::ofstream(in) << script;
    int trace_pipe[2];
    ASSERT_EQ(pipe(trace_pipe), 0);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn_replay(work.path(), in, trace_pipe[1], err_fd, Credentials{});
    close(trace_pipe[1]);
    close(err_fd);

    // Read the trace until the k-th move's counter has come through: the process has then
    // written that move's log line, and is still running.
    const std::string marker = " outtextxy 10 0 " + quoted("Mutari facute: " + std::to_string(k)) + "\n";
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::string trace;
    bool seen = false, ended = false;
    char buf[65536];
    while (!seen && !ended && std::chrono::steady_clock::now() < watchdog) {
        pollfd fd{trace_pipe[0], POLLIN, 0};
        if (poll(&fd, 1, 1000) <= 0)
            continue;
        const ssize_t got = read(trace_pipe[0], buf, sizeof buf);
        ended = got <= 0;
        if (got > 0)
            trace.append(buf, static_cast<std::size_t>(got));
        seen = trace.find(marker) != std::string::npos;
    }
    kill(pid, SIGKILL);
    close(trace_pipe[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);

    ASSERT_TRUE(seen) << "move " << k << " never showed in the trace (" << trace.size() << " bytes read, "
                      << (ended ? "the trace ended" : "hung") << "); stderr: " << read_file(err);
    ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL)
        << "the replay ended by itself before the kill, with status " << WEXITSTATUS(wstatus);
    EXPECT_EQ(read_file(err), "");
    EXPECT_EQ(read_file(work.path() + "/test.out"), want_log) << "killed after " << k << " accepted moves";
}

INSTANTIATE_TEST_SUITE_P(Log, KilledAfterMovesTest, ::testing::Values(1, 4, 6));

} // namespace
} // namespace scenario
