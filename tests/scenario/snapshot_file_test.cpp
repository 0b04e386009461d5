// Snapshot files and the names scripts give them, through hanoi-replay (or the web build's tool for
// node, which HANOI_REPLAY_OVERRIDE names): a snapshot replaces its file whole, through links, and
// a failed one leaves the earlier file and no other; a name that is not UTF-8 or that names the
// move log by any spelling is a malformed line; a UTF-8 name is the file's name byte for byte;
// names in messages are shortened and escaped; a snapshot that cannot be written ends the run at once
// with status 5 and the reason in the system's words; the usage that cannot be written ends with
// status 6.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_script.h"

namespace scenario {
namespace {

// The tool under test: the native one, or the one HANOI_REPLAY_OVERRIDE names.
std::string replay_tool() {
    const char *other = std::getenv("HANOI_REPLAY_OVERRIDE");
    return other != nullptr && *other != '\0' ? other : HANOI_REPLAY;
}

bool on_node() { return replay_tool() != HANOI_REPLAY; }

support::RunResult run_in(const TempDir &dir, const std::string &script, support::RunOptions options = {},
                          const std::vector<std::string> &args = {}) {
    options.dir = dir.path();
    std::vector<std::string> argv{replay_tool()};
    argv.insert(argv.end(), args.begin(), args.end());
    return support::run_process(argv, script, options);
}

std::string context(const support::RunResult &run) {
    return "status " + std::to_string(run.status) + ", stderr: " + run.err;
}

// The names in a directory, in order.
std::set<std::string> listing(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *entry = readdir(d))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(d);
    }
    return names;
}

void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

bool is_snapshot(const std::string &path) {
    const std::optional<Image> image = read_png(path);
    return image && image->width == 1300 && image->height == 700 && image->rgb8;
}

// The menu snapshot, then the key.
std::string snap_script(const std::string &file) { return Script().snap(7500, file).key(9000).text(); }

TEST(SnapFile, ReplacesTheEarlierFileWholeAndLeavesNoOtherFile) {
    TempDir dir;
    write_text(dir.path() + "/menu.png", "old");
    const support::RunResult run = run_in(dir, snap_script("menu.png"));
    ASSERT_EQ(run.status, 0) << context(run);
    EXPECT_TRUE(is_snapshot(dir.path() + "/menu.png"));
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"menu.png", "test.out"}));
}

// A link of that name is followed, as opening the file would: the link stays, its target is the
// picture.
TEST(SnapFile, IsWrittenThroughASymbolicLink) {
    TempDir dir;
    mkdir((dir.path() + "/pictures").c_str(), 0755);
    write_text(dir.path() + "/pictures/menu.png", "old");
    ASSERT_EQ(symlink("pictures/menu.png", (dir.path() + "/current.png").c_str()), 0);
    ASSERT_EQ(symlink("pictures/new.png", (dir.path() + "/dangling.png").c_str()), 0);
    const support::RunResult run =
        run_in(dir, Script().snap(7500, "current.png").snap(7600, "dangling.png").key(9000).text());
    ASSERT_EQ(run.status, 0) << context(run);
    struct stat st;
    ASSERT_EQ(lstat((dir.path() + "/current.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    EXPECT_TRUE(is_snapshot(dir.path() + "/pictures/menu.png"));
    EXPECT_TRUE(is_snapshot(dir.path() + "/pictures/new.png"));
    EXPECT_EQ(listing(dir.path() + "/pictures"), (std::set<std::string>{"menu.png", "new.png"}));
}

// What a run on a full disk leaves: its status, standard error, the earlier picture's text and the
// directory's names; nullopt where this process may not mount a small tmpfs in a mount namespace
// of its own.
struct FullDiskRun {
    int status = -1;
    std::string err, picture;
    std::set<std::string> names;
};

std::optional<FullDiskRun> run_on_a_full_disk(const std::string &script) {
    TempDir work, out;
    write_text(out.path() + "/script", script);
    // The disk is filled before the run: the picture's own file cannot get a single block.
    const std::string shell =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 97\n"
        "cd \"$1\" && printf old > menu.png && { dd if=/dev/zero of=filler bs=4096 2>/dev/null; true; }\n"
        "\"$2\" < \"$3/script\" > \"$3/trace\" 2> \"$3/err\"; echo $? > \"$3/status\"\n"
        "cat menu.png > \"$3/picture\"; ls -A > \"$3/names\"\n";
    const support::RunResult run =
        support::run_process({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", shell, "sh",
                              work.path(), replay_tool(), out.path()},
                             "");
    const std::optional<std::string> status = support::read_file(out.path() + "/status");
    if (run.status != 0 || !status)
        return std::nullopt;
    FullDiskRun result;
    result.status = std::atoi(status->c_str());
    result.err = support::read_file(out.path() + "/err").value_or("");
    result.picture = support::read_file(out.path() + "/picture").value_or("");
    std::ifstream names(out.path() + "/names");
    for (std::string name; std::getline(names, name);)
        result.names.insert(name);
    return result;
}

TEST(SnapFile, AFailureOnAFullDiskLeavesTheEarlierFileAndNoOther) {
    const std::optional<FullDiskRun> run = run_on_a_full_disk(snap_script("menu.png"));
    if (!run)
        GTEST_SKIP() << "this process may not mount a tmpfs in a mount namespace of its own (it needs root)";
    EXPECT_EQ(run->status, 5) << run->err;
    EXPECT_EQ(run->err, "hanoi-replay: cannot write snapshot menu.png: No space left on device\n");
    EXPECT_EQ(run->picture, "old");
    EXPECT_EQ(run->names, (std::set<std::string>{"filler", "menu.png", "test.out"}));
}

// A file size limit cuts the picture; node ends on SIGXFSZ itself, before the program can see it.
TEST(SnapFile, AFailureAtAFileSizeLimitLeavesTheEarlierFileAndNoOther) {
    if (on_node())
        GTEST_SKIP() << "node does not hold off SIGXFSZ";
    TempDir dir;
    write_text(dir.path() + "/menu.png", "old");
    support::RunOptions options;
    options.file_size = 4096;
    const support::RunResult run = run_in(dir, snap_script("menu.png"), options);
    EXPECT_EQ(run.status, 5) << context(run);
    EXPECT_EQ(run.err, "hanoi-replay: cannot write snapshot menu.png: File too large\n");
    EXPECT_EQ(support::read_file(dir.path() + "/menu.png"), std::optional<std::string>("old"));
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"menu.png", "test.out"}));
}

struct LogSpelling {
    const char *name;
    std::string file; // relative to the working directory; "@" stands for its absolute path
    bool log_exists;
};

std::ostream &operator<<(std::ostream &os, const LogSpelling &s) { return os << s.name; }

class LogSpellingTest : public ::testing::TestWithParam<LogSpelling> {};

TEST_P(LogSpellingTest, IsAMalformedLineAndTheLogStaysAsItWas) {
    const LogSpelling &s = GetParam();
    TempDir dir;
    mkdir((dir.path() + "/sub").c_str(), 0755);
    ASSERT_EQ(symlink(".", (dir.path() + "/here").c_str()), 0);
    ASSERT_EQ(symlink("test.out", (dir.path() + "/log-link").c_str()), 0);
    ASSERT_EQ(symlink("../test.out", (dir.path() + "/sub/up-link").c_str()), 0);
    if (s.log_exists) {
        write_text(dir.path() + "/test.out", "1 3\n");
        ASSERT_EQ(link((dir.path() + "/test.out").c_str(), (dir.path() + "/hard").c_str()), 0);
    }
    std::string file = s.file;
    if (file.rfind('@', 0) == 0)
        file = dir.path() + file.substr(1);
    const support::RunResult run = run_in(dir, snap_script(file));
    SCOPED_TRACE(context(run));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("hanoi-replay: script line 1: the file name '", 0), 0u);
    const std::string end = "' names the move log test.out\n";
    EXPECT_TRUE(run.err.size() > end.size() && run.err.compare(run.err.size() - end.size(), end.size(), end) == 0);
    EXPECT_EQ(run.out, "") << "the game ran";
    EXPECT_EQ(support::read_file(dir.path() + "/test.out"),
              s.log_exists ? std::optional<std::string>("1 3\n") : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    SnapFile, LogSpellingTest,
    ::testing::Values(LogSpelling{"Plain", "test.out", true}, LogSpelling{"PlainBeforeTheFirstRun", "test.out", false},
                      LogSpelling{"DotSlash", "./test.out", true}, LogSpelling{"UpAndBack", "sub/../test.out", false},
                      LogSpelling{"DoubleSlash", "sub//..//test.out", true},
                      LogSpelling{"Absolute", "@/test.out", false},
                      LogSpelling{"ThroughALinkedDirectory", "here/test.out", false},
                      LogSpelling{"ASymbolicLink", "log-link", true},
                      LogSpelling{"ADanglingSymbolicLink", "log-link", false},
                      LogSpelling{"ALinkElsewhere", "sub/up-link", false}, LogSpelling{"AHardLink", "hard", true}),
    [](const ::testing::TestParamInfo<LogSpelling> &info) { return info.param.name; });

TEST(SnapFile, NamesBesideTheLogAreWritten) {
    TempDir dir;
    mkdir((dir.path() + "/sub").c_str(), 0755);
    const support::RunResult run =
        run_in(dir, Script().snap(7500, "test.out.png").snap(7500, "sub/test.out").key(9000).text());
    ASSERT_EQ(run.status, 0) << context(run);
    EXPECT_TRUE(is_snapshot(dir.path() + "/test.out.png"));
    EXPECT_TRUE(is_snapshot(dir.path() + "/sub/test.out"));
}

TEST(SnapFile, NamesThatAreNotUtf8AreMalformed) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xff.png", "a\\xff.png"},                            // a byte that UTF-8 never has
        {"a\xc3.png", "a\\xc3.png"},                            // a lead byte without its continuation
        {"a\x80.png", "a\\x80.png"},                            // a continuation without a lead
        {"a\xc0\xaf.png", "a\\xc0\\xaf.png"},                   // an overlong '/'
        {"a\xed\xa0\x80.png", "a\\xed\\xa0\\x80.png"},          // a surrogate
        {"a\xf4\x90\x80\x80.png", "a\\xf4\\x90\\x80\\x80.png"}, // past U+10FFFF
    };
    for (const auto &[file, shown] : cases) {
        SCOPED_TRACE(shown);
        TempDir dir;
        const support::RunResult run = run_in(dir, snap_script(file));
        EXPECT_EQ(run.status, 2) << context(run);
        EXPECT_EQ(run.err, "hanoi-replay: script line 1: the file name '" + shown + "' is not UTF-8\n");
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{}) << "the game ran";
    }
}

TEST(SnapFile, AUtf8NameIsTheFilesNameByteForByte) {
    // e acute, a grave, a four-byte emoji and the right-to-left override.
    const std::string file = "d\xc3\xa9j\xc3\xa0-\xf0\x9f\x98\x80-\xe2\x80\xae.png";
    TempDir dir;
    const support::RunResult run = run_in(dir, snap_script(file));
    ASSERT_EQ(run.status, 0) << context(run);
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{file, "test.out"}));
    EXPECT_TRUE(is_snapshot(dir.path() + "/" + file));
}

TEST(SnapMessages, NamesAreShortenedAndEscaped) {
    TempDir dir;
    const support::RunResult failed =
        run_in(dir, snap_script("no-such-dir/\xe2\x80\xae" + std::string(60, 'x') + ".png"));
    EXPECT_EQ(failed.status, 5) << context(failed);
    // 40 bytes of the name: the folder's 12, the override's 3, then 25 of the x's.
    EXPECT_EQ(failed.err, "hanoi-replay: cannot write snapshot no-such-dir/\\xe2\\x80\\xae" + std::string(25, 'x') +
                              "...: No such file or directory\n");

    const support::RunResult missed = run_in(dir, Script().key(1000).snap(9000, "late\xe2\x80\xae.png").text());
    EXPECT_EQ(missed.status, 4) << context(missed);
    EXPECT_EQ(missed.err.rfind("hanoi-replay: snap late\\xe2\\x80\\xae.png never reached: the game ended at ", 0), 0u)
        << missed.err;
    EXPECT_EQ(std::count(missed.err.begin(), missed.err.end(), '\n'), 1);
}

// A snapshot that cannot be written: status 5 at once, the reason in the system's own words, the
// same under node as natively.
struct SnapError {
    const char *name;
    std::function<void(const std::string &dir)> make; // what stands in the working directory
    std::string file;
    std::function<std::string()> reason;
};

std::ostream &operator<<(std::ostream &os, const SnapError &e) { return os << e.name; }

class SnapErrorTest : public ::testing::TestWithParam<SnapError> {};

TEST_P(SnapErrorTest, EndsWithStatusFiveAndTheSystemsReason) {
    const SnapError &e = GetParam();
    TempDir dir;
    e.make(dir.path());
    const support::RunResult run = run_in(dir, snap_script(e.file));
    EXPECT_FALSE(run.hung) << "the run waited on " << e.file;
    EXPECT_EQ(run.status, 5) << context(run);
    const std::string name = e.file.size() > 40 ? e.file.substr(0, 40) + "..." : e.file;
    EXPECT_EQ(run.err, "hanoi-replay: cannot write snapshot " + name + ": " + e.reason() + "\n");
}

std::string said(const char *text) { return text; }

INSTANTIATE_TEST_SUITE_P(
    SnapFile, SnapErrorTest,
    ::testing::Values(SnapError{"AFifoWithoutReader",
                                [](const std::string &dir) { ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0); },
                                "fifo", [] { return said("No such device or address"); }},
                      SnapError{"ANameTooLong", [](const std::string &) {}, std::string(300, 'a') + ".png",
                                [] { return said("File name too long"); }},
                      SnapError{"ASymbolicLinkLoop",
                                [](const std::string &dir) { ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0); },
                                "loop/a.png", [] { return said("Too many levels of symbolic links"); }},
                      SnapError{"NotADirectory", [](const std::string &dir) { write_text(dir + "/file", "x"); },
                                "file/a.png", [] { return said("Not a directory"); }},
                      // Written in place only by whom may write it; then no new file can be made beside it.
                      SnapError{"AProcFile", [](const std::string &) {}, "/proc/self/status",
                                [] {
                                    return access("/proc/self/status", W_OK) == 0 ? said("No such file or directory")
                                                                                  : said(std::strerror(errno));
                                }}),
    [](const ::testing::TestParamInfo<SnapError> &info) { return info.param.name; });

TEST(Usage, ThatCannotBeWrittenEndsWithStatusSixAndOneLine) {
    TempDir dir;
    support::RunOptions options;
    options.output = support::Output::DevFull;
    const support::RunResult run = run_in(dir, "", options, {"--help"});
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.err, "hanoi-replay: cannot write the usage: No space left on device\n");
}

TEST(Limits, MoreThanTenThousandSnapshotsAreRefused) {
    std::string script;
    for (int i = 0; i < 10001; ++i)
        script += "8000 snap many.png\n";
    TempDir dir;
    const support::RunResult run = run_in(dir, script);
    EXPECT_EQ(run.status, 2) << context(run);
    EXPECT_EQ(run.err, "hanoi-replay: script line 10001: more than 10000 snapshots, the most a script may hold\n");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{}) << "the game ran";
}

// The limit leaves the line end out, LF or CRLF alike.
TEST(Limits, ALineOfTheMostCharactersEndingInCrlfIsAccepted) {
    const std::string longest = "# " + std::string(1022, 'x');
    for (const std::string &end : {std::string("\n"), std::string("\r\n")}) {
        SCOPED_TRACE(end.size());
        TempDir dir;
        std::string fits = longest, past = longest + "x";
        fits.append(end).append("8000 key q").append(end);
        past.append(end).append("8000 key q").append(end);
        const support::RunResult accepted = run_in(dir, fits);
        EXPECT_EQ(accepted.status, 0) << context(accepted);
        const support::RunResult refused = run_in(dir, past);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "hanoi-replay: script line 1: longer than 1024 characters\n");
    }
}

} // namespace
} // namespace scenario
