// The move log under hostile conditions, through hanoi-replay. A log that cannot be written costs
// one line on standard error and nothing else: the same trace byte for byte, the same status. A
// full file keeps whole lines only; a FIFO without a reader is skipped and one with a reader gets
// the moves; two games in one directory overwrite none of each other's lines.
#include <gtest/gtest.h>

#include <fcntl.h>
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

using hostile::Ended;
using hostile::Launch;

// A won two-disk game (1 3, 1 2, 3 2), then a complete two-disk autorun, then the key.
const std::string kSessionLog = "1 3\n1 2\n3 2\n3\n";

std::string session_script() {
    Script script = choose(kPlayEntry, 2);
    script.click(10000, disk_point(1, 2)).click(10100, peg_area_point(3));
    script.click(10200, disk_point(1, 1)).click(10300, peg_area_point(2));
    script.click(10400, disk_point(3, 1)).click(10500, peg_area_point(2));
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

std::string context(const Ended &e) {
    return "status " + std::to_string(e.status) + (e.hung ? " (hung)" : "") + ", stderr: " + e.err;
}

Ended session_in(const Work &work, bool unprivileged = false, rlim_t file_size = RLIM_INFINITY) {
    Launch how;
    how.work = work.path;
    how.script = session_script();
    how.unprivileged = unprivileged;
    how.file_size = file_size;
    if (file_size != RLIM_INFINITY)
        how.output = hostile::Output::Pipe; // which the limit does not cut
    return hostile::run(how);
}

const Ended &reference() {
    static const Ended ref = [] {
        Work work;
        Ended e = session_in(work);
        e.err += hostile::file_text(work.log) == kSessionLog ? "" : "the reference run logged the wrong moves";
        return e;
    }();
    return ref;
}

std::string log_error(const std::string &reason) {
    return "hanoi-replay: cannot write the move log test.out: " + reason + "\n";
}

void expect_as_reference(const Ended &got, const std::string &err) {
    const Ended &ref = reference();
    ASSERT_EQ(ref.status, 0) << context(ref);
    ASSERT_EQ(ref.err, "");
    EXPECT_EQ(got.status, ref.status);
    EXPECT_EQ(got.err, err);
    EXPECT_TRUE(got.trace == ref.trace) << "the trace changed (" << got.trace.size() << " bytes, " << ref.trace.size()
                                        << " with a writable log)";
}

struct Unwritable {
    const char *name;
    void (*prepare)(const Work &work);
    const char *reason;
    bool unprivileged = false;
};

std::ostream &operator<<(std::ostream &os, const Unwritable &u) { return os << u.name; }

class UnwritableLogTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableLogTest, CostsOneLineOnStandardErrorAndNothingElse) {
    const Unwritable &u = GetParam();
    if (u.unprivileged && !hostile::unprivileged_runs_meet_permissions())
        GTEST_SKIP() << "this process cannot meet a permission fault";
    Work work;
    u.prepare(work);
    const Ended got = session_in(work, u.unprivileged);
    SCOPED_TRACE(context(got));
    expect_as_reference(got, log_error(u.reason));
}

INSTANTIATE_TEST_SUITE_P(
    MoveLog, UnwritableLogTest,
    ::testing::Values(Unwritable{"ADirectory", [](const Work &w) { mkdir(w.log.c_str(), 0755); }, "Is a directory"},
                      Unwritable{"ADanglingSymlink",
                                 [](const Work &w) { ASSERT_EQ(symlink("gone/test.out", w.log.c_str()), 0); },
                                 "No such file or directory"},
                      Unwritable{"AReadOnlyFile",
                                 [](const Work &w) {
                                     std::ofstream(w.log) << "9 9\n";
                                     chmod(w.log.c_str(), 0444);
                                 },
                                 "Permission denied", true},
                      Unwritable{"InAReadOnlyDirectory", [](const Work &w) { chmod(w.path.c_str(), 0555); },
                                 "Permission denied", true},
                      Unwritable{"OnAFullDisk",
                                 [](const Work &w) { ASSERT_EQ(symlink("/dev/full", w.log.c_str()), 0); },
                                 "No space left on device"},
                      Unwritable{"AFifoWithoutReader", [](const Work &w) { ASSERT_EQ(mkfifo(w.log.c_str(), 0644), 0); },
                                 "No such device or address"}),
    [](const ::testing::TestParamInfo<Unwritable> &info) { return info.param.name; });

// A symbolic link named test.out whose target is missing is followed: the target is made the log.
TEST(MoveLogLink, ADanglingLinkIsFollowedAndItsTargetGetsTheMoves) {
    Work work;
    ASSERT_EQ(symlink("moves.txt", work.log.c_str()), 0);
    const Ended got = session_in(work);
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
    const Ended got = session_in(work, false, 6);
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
    const Ended got = session_in(work);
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
    a.work = work.path;
    a.script = shuttle_script(3, 2000, log_a);
    a.output = hostile::Output::Pipe;
    hostile::Child game_a(a);
    ASSERT_TRUE(game_a.read_until(" outtextxy 10 0 " + quoted("Mutari facute: 20") + "\n"));

    Launch b;
    b.work = work.path;
    b.script = shuttle_script(2, 300, log_b);
    const Ended ended_b = hostile::run(b);
    const Ended ended_a = game_a.finish();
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

} // namespace
} // namespace scenario
