// The move log under faults. A test.out that cannot be created (a directory of that name in its
// place, or a read-only working directory) changes nothing else: the same trace byte for byte,
// the same exit status, and one line on standard error that says why. And a process killed with SIGKILL after k
// accepted moves leaves exactly those k lines in the file.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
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

std::string read_file(const std::string &path) { return support::read_file(path).value_or(""); }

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
std::optional<support::User> unprivileged() {
    if (geteuid() != 0)
        return std::nullopt;
    support::User nobody{65534, 65534};
    if (const passwd *pw = getpwnam("nobody"))
        nobody = {pw->pw_uid, pw->pw_gid};
    return nobody;
}

// The first temporary folder the runs' user can enter: the checkout and its build tree may lie
// where only their owner may go.
std::optional<std::string> reachable_temp(const std::optional<support::User> &who) {
    if (!who)
        return support::temp_base();
    for (const std::string &base : {support::temp_base(), std::string("/tmp"), std::string("/var/tmp")})
        if (support::can_enter(*who, base))
            return base;
    return std::nullopt;
}

// Where the runs happen: beside a copy of hanoi-replay that the runs' user can reach, a working
// directory that anyone may enter and write to.
struct Workplace {
    support::PublicCopy copy;
    std::string work = copy.dir.path() + "/work";
    support::RunOptions options;

    Workplace(const std::string &temp, const std::optional<support::User> &who) : copy(HANOI_REPLAY, temp) {
        mkdir(work.c_str(), 0777);
        chmod(work.c_str(), 0777);
        options.dir = work;
        options.user = who;
        options.env = copy.env;
    }

    support::RunResult run(const std::string &script) const {
        return support::run_process({copy.binary}, script, options);
    }
};

// The session with a writable log, as the reference for the faulty runs.
struct Reference {
    support::RunResult outcome;
    std::string log;
};

Reference reference_run(const std::string &temp, const std::optional<support::User> &who) {
    const Workplace place(temp, who);
    Reference ref{place.run(session_script()), ""};
    ref.log = read_file(place.work + "/test.out");
    return ref;
}

void expect_same_as(const Reference &ref, const support::RunResult &got, const std::string &reason) {
    ASSERT_EQ(ref.outcome.status, 0) << ref.outcome.err;
    ASSERT_EQ(ref.log, kSessionLog) << "the session should log its moves and total with a writable log";
    EXPECT_EQ(got.status, ref.outcome.status);
    EXPECT_EQ(got.err, "hanoi-replay: cannot write the move log test.out: " + reason + "\n");
    EXPECT_TRUE(got.out == ref.outcome.out) << first_difference(ref.outcome.out, got.out);
}

TEST(MoveLogFault, ADirectoryNamedTestOutChangesNothingElse) {
    const std::string temp = support::temp_base();
    const Reference ref = reference_run(temp, std::nullopt);
    const Workplace place(temp, std::nullopt);
    ASSERT_EQ(mkdir((place.work + "/test.out").c_str(), 0755), 0);
    const support::RunResult got = place.run(session_script());
    SCOPED_TRACE("script:\n" + session_script());
    expect_same_as(ref, got, "Is a directory");
    struct stat st;
    ASSERT_EQ(stat((place.work + "/test.out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "test.out is no longer the directory";
}

TEST(MoveLogFault, AReadOnlyWorkingDirectoryChangesNothingElse) {
    const std::optional<support::User> who = unprivileged();
    const std::optional<std::string> temp = reachable_temp(who);
    ASSERT_TRUE(temp) << "no temporary folder ($TMPDIR, /tmp, /var/tmp) that the user nobody may enter";
    const Workplace place(*temp, who);
    chmod(place.work.c_str(), 0555);
    const support::RunResult probe = support::run_process({"/bin/sh", "-c", "echo > probe"}, "", place.options);
    if (probe.status == 0)
        GTEST_SKIP() << "this process can write into a directory of mode 0555 (and cannot drop to the user nobody)";
    const Reference ref = reference_run(*temp, who);
    const support::RunResult got = place.run(session_script());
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
    EXPECT_EQ(read_file(work.path() + "/test.out"), want_log) << "killed after " << k << " accepted moves";
}

INSTANTIATE_TEST_SUITE_P(Log, KilledAfterMovesTest, ::testing::Values(1, 4, 6));

} // namespace
} // namespace scenario
