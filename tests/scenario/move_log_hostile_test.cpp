// The move log under hostile conditions, through hanoi-replay. A log that cannot be written costs
// one line on standard error and nothing else: the same trace byte for byte, the same status, and
// whatever stands in the log's place left as it was. A full file keeps whole lines only; a FIFO
// without a reader is skipped and one with a reader gets the moves; two games in one directory
// overwrite none of each other's lines; a process killed with SIGKILL after k accepted moves
// leaves exactly those k lines in the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "hostile_process.h"

namespace scenario {
namespace {

using hostile::Launch;
using support::RunResult;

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

// A working directory that the user nobody may use too.
struct Work {
    TempDir base;
    std::string path = base.path() + "/work";
    std::string log = path + "/test.out";
    Work() {
        chmod(base.path().c_str(), 0755);
        mkdir(path.c_str(), 0777);
        chmod(path.c_str(), 0777);
    }
};

std::string context(const RunResult &e) {
    return "status " + std::to_string(e.status) + (e.hung ? " (hung)" : "") + ", stderr: " + e.err;
}

RunResult session_in(const Work &work, bool unprivileged = false, rlim_t file_size = RLIM_INFINITY) {
    Launch how;
    how.dir = work.path;
    how.script = session_script();
    how.unprivileged = unprivileged;
    how.file_size = file_size;
    if (file_size != RLIM_INFINITY)
        how.output = support::Output::Pipe; // which the limit does not cut
    return hostile::run(how);
}

const RunResult &reference() {
    static const RunResult ref = [] {
        Work work;
        RunResult e = session_in(work);
        e.err += hostile::file_text(work.log) == kSessionLog ? "" : "the reference run logged the wrong moves";
        return e;
    }();
    return ref;
}

std::string log_error(const std::string &reason) {
    return "hanoi-replay: cannot write the move log test.out: " + reason + "\n";
}

void expect_as_reference(const RunResult &got, const std::string &err) {
    const RunResult &ref = reference();
    ASSERT_EQ(ref.status, 0) << context(ref);
    ASSERT_EQ(ref.err, "");
    EXPECT_EQ(got.status, ref.status);
    EXPECT_EQ(got.err, err);
    EXPECT_TRUE(got.out == ref.out) << "the trace changed (" << got.out.size() << " bytes, " << ref.out.size()
                                    << " with a writable log)";
}

bool is_directory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What stands in the log's place, how the run is refused it, and what must be left there after.
struct Unwritable {
    const char *name;
    void (*prepare)(const Work &work);
    const char *reason;
    bool unprivileged = false;
    void (*left)(const Work &work) = nullptr;
};

std::ostream &operator<<(std::ostream &os, const Unwritable &u) { return os << u.name; }

class UnwritableLogTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableLogTest, CostsOneLineOnStandardErrorAndNothingElse) {
    const Unwritable &u = GetParam();
    if (u.unprivileged && !hostile::unprivileged_runs_meet_permissions())
        GTEST_SKIP() << "this process cannot meet a permission fault";
    Work work;
    u.prepare(work);
    const RunResult got = session_in(work, u.unprivileged);
    SCOPED_TRACE(context(got));
    expect_as_reference(got, log_error(u.reason));
    if (u.left != nullptr)
        u.left(work);
}

INSTANTIATE_TEST_SUITE_P(
    MoveLog, UnwritableLogTest,
    ::testing::Values(
        Unwritable{"ADirectory", [](const Work &w) { mkdir(w.log.c_str(), 0755); }, "Is a directory", false,
                   [](const Work &w) { EXPECT_TRUE(is_directory(w.log)) << "test.out is no longer the directory"; }},
        Unwritable{"ADanglingSymlink", [](const Work &w) { ASSERT_EQ(symlink("gone/test.out", w.log.c_str()), 0); },
                   "No such file or directory"},
        Unwritable{"AReadOnlyFile",
                   [](const Work &w) {
                       std::ofstream(w.log) << "9 9\n";
                       chmod(w.log.c_str(), 0444);
                   },
                   "Permission denied", true},
        Unwritable{"InAReadOnlyDirectory", [](const Work &w) { chmod(w.path.c_str(), 0555); }, "Permission denied",
                   true, [](const Work &w) { EXPECT_NE(access(w.log.c_str(), F_OK), 0) << "test.out was made"; }},
        Unwritable{"OnAFullDisk", [](const Work &w) { ASSERT_EQ(symlink("/dev/full", w.log.c_str()), 0); },
                   "No space left on device"},
        Unwritable{"AFifoWithoutReader", [](const Work &w) { ASSERT_EQ(mkfifo(w.log.c_str(), 0644), 0); },
                   "No such device or address"}),
    [](const ::testing::TestParamInfo<Unwritable> &info) { return info.param.name; });

// A symbolic link named test.out whose target is missing is followed: the target is made the log.
TEST(MoveLogLink, ADanglingLinkIsFollowedAndItsTargetGetsTheMoves) {
    Work work;
    ASSERT_EQ(symlink("moves.txt", work.log.c_str()), 0);
    const RunResult got = session_in(work);
    SCOPED_TRACE(context(got));
    expect_as_reference(got, "");
    struct stat st;
    ASSERT_EQ(lstat(work.log.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    EXPECT_EQ(hostile::file_text(work.path + "/moves.txt"), kSessionLog);
}

// A file size limit that cuts the second line: the log keeps the first line whole and takes back
// the part of the second that fitted.
TEST(MoveLogFull, KeepsWholeLinesOnly) {
    Work work;
    const RunResult got = session_in(work, false, 6);
    SCOPED_TRACE(context(got));
    expect_as_reference(got, log_error("File too large"));
    EXPECT_EQ(hostile::file_text(work.log), "1 3\n");
}

TEST(MoveLogFifo, WithAReaderGetsTheMoves) {
    Work work;
    ASSERT_EQ(mkfifo(work.log.c_str(), 0644), 0);
    // Opened without waiting for a writer; what the game writes waits in the FIFO until read.
    const int reader = open(work.log.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const RunResult got = session_in(work);
    std::string received;
    char buf[4096];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;)
        received.append(buf, static_cast<std::size_t>(n));
    close(reader);
    SCOPED_TRACE(context(got));
    expect_as_reference(got, "");
    EXPECT_EQ(received, kSessionLog);
}

// A three-disk game that moves the top disk between tower 1 and tower `to` `moves` times: lines
// "1 to" and "to 1" in turn.
std::string shuttle_script(int to, int moves, std::vector<std::string> &log) {
    Script script = choose(kPlayEntry, 3);
    long t = 10000;
    for (int i = 0; i < moves; ++i, t += 200) {
        const int from = i % 2 == 0 ? 1 : to, dest = i % 2 == 0 ? to : 1;
        script.click(t, disk_point(from, from == 1 ? 3 : 1)).click(t + 100, peg_area_point(dest));
        log.push_back(std::to_string(from) + " " + std::to_string(dest));
    }
    return script.key(t + 1000).text();
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Game A starts, logs its first moves and stalls on a trace nobody reads; game B starts in the same
// directory (emptying the log), plays to its end; then A goes on. The log holds all of B's lines and
// the lines A wrote after B's start, each whole, none written over.
TEST(MoveLogShared, TwoGamesInOneDirectoryOverwriteNoLine) {
    Work work;
    std::vector<std::string> log_a, log_b;
    Launch a;
    a.dir = work.path;
    a.script = shuttle_script(3, 2000, log_a);
    a.output = support::Output::Pipe;
    hostile::Child game_a(a);
    ASSERT_TRUE(game_a.read_until(" outtextxy 10 0 " + quoted("Mutari facute: 20") + "\n"));

    Launch b;
    b.dir = work.path;
    b.script = shuttle_script(2, 300, log_b);
    const RunResult ended_b = hostile::run(b);
    const RunResult ended_a = game_a.finish();
    ASSERT_EQ(ended_b.status, 0) << context(ended_b);
    ASSERT_EQ(ended_a.status, 0) << context(ended_a);

    const std::string text = hostile::file_text(work.log);
    ASSERT_EQ(text.find('\0'), std::string::npos) << "a writer wrote past the end of the emptied log";
    std::vector<std::string> got_a, got_b;
    for (const std::string &line : lines_of(text)) {
        if (line == "1 3" || line == "3 1")
            got_a.push_back(line);
        else if (line == "1 2" || line == "2 1")
            got_b.push_back(line);
        else
            ADD_FAILURE() << "torn or foreign line '" << line << "'";
    }
    EXPECT_EQ(got_b, log_b);
    ASSERT_FALSE(got_a.empty()) << "game A logged nothing after game B started";
    ASSERT_LE(got_a.size(), log_a.size());
    EXPECT_TRUE(std::equal(got_a.begin(), got_a.end(), log_a.end() - static_cast<long>(got_a.size())))
        << "game A's lines are not the end of its moves";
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
    const TempDir work;

    // The process is killed once the k-th move's counter has come through its trace: it has then
    // written that move's log line, and is still running.
    const std::string marker = " outtextxy 10 0 " + quoted("Mutari facute: " + std::to_string(k)) + "\n";
    support::RunOptions options;
    options.dir = work.path();
    options.stop_when = [&](const std::string &trace) { return trace.find(marker) != std::string::npos; };
    const support::RunResult run = support::run_process({HANOI_REPLAY}, script, options);

    ASSERT_TRUE(run.stopped) << "move " << k << " never showed in the trace (" << run.out.size() << " bytes read, "
                             << (run.hung ? "hung" : "the trace ended") << "); stderr: " << run.err;
    ASSERT_TRUE(run.signaled && run.status == 128 + SIGKILL)
        << "the replay ended by itself before the kill, with status " << run.status;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(hostile::file_text(work.path() + "/test.out"), want_log) << "killed after " << k << " accepted moves";
}

INSTANTIATE_TEST_SUITE_P(Log, KilledAfterMovesTest, ::testing::Values(1, 4, 6));

} // namespace
} // namespace scenario
