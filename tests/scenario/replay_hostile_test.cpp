// hanoi-replay under hostile conditions: snapshots and traces that cannot be written, input that
// cannot be read or never ends, scripts beyond the limits, fields that would garble a message,
// control characters in file names, arguments, and a memory limit. Each run ends with its own
// status and exactly one line on standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "hostile_process.h"

namespace scenario {
namespace {

using hostile::Launch;
using support::Input;
using support::Output;
using support::RunResult;

// The stderr text goes last because it normally carries its own line end, so the status and the
// hung mark stay readable in front of it.
std::string context(const RunResult &e) {
    return "status " + std::to_string(e.status) + (e.hung ? " (hung)" : "") + ", stderr: " + e.err;
}

// Accepts exactly one terminated line. Since a line feed is itself below 0x20, a second one
// anywhere before the end fails the same test as any other control character; empty text and text
// without a final newline fail at once.
bool one_clean_line(const std::string &text) {
    if (text.empty() || text.back() != '\n')
        return false;
    // Stops short of the final newline, which was checked above. The cast matters where char is
    // signed: a byte such as 0xc3 would otherwise be negative, compare below 0x20 and be taken for
    // a control character.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)
            return false;
    return true;
}

// A working directory that the user nobody may use too.
struct Work {
    // Must stay declared before path, whose initializer calls base.path(): members are initialized
    // in the order of their declaration.
    TempDir base;
    std::string path = base.path() + "/work";
    Work() {
        // 0755 lets another user pass through the base directory to reach work; without it the
        // open mode of the inner directory would be of no use.
        chmod(base.path().c_str(), 0755);
        mkdir(path.c_str(), 0777);
        // The umask may strip bits from the mode given to mkdir, so chmod sets 0777 again,
        // exactly.
        chmod(path.c_str(), 0777);
    }
};

// The menu, then the key: a short game whose trace fits in the output buffer.
const std::string kShortGame = Script().key(9000).text();

// A long trace: thousands of clicks that the menu reads and ignores, then the key.
std::string long_game() {
    // The loop adds 6000 clicks, at 8000, 8002 and so on up to 19998. The key at 21000 comes after
    // the last of them, so the times in the script never go backwards.
    Script script;
    for (long t = 8000; t < 20000; t += 2)
        script.click(t, Point{50, 650});
    return script.key(21000).text();
}

// One way for a snapshot to fail. The reason is compared word for word with the end of the
// message, and read_only_file has a default so that only the row that needs it has to set it.
struct SnapFault {
    const char *name;
    const char *file;   // relative to the working directory, or absolute
    const char *reason; // strerror
    bool read_only_file = false;
};

// GoogleTest prints a parameter with this operator; without one it would fall back to dumping the
// bytes of the struct.
std::ostream &operator<<(std::ostream &os, const SnapFault &f) { return os << f.name; }

class SnapFaultTest : public ::testing::TestWithParam<SnapFault> {};

TEST_P(SnapFaultTest, EndsWithStatusFiveNamingTheFileAndTheReason) {
    const SnapFault &f = GetParam();
    Work work;
    // Made for all the cases, though only ADirectory names it: there the snapshot's target already
    // exists as a directory.
    mkdir((work.path + "/pictures").c_str(), 0755);
    Launch how;
    how.dir = work.path;
    if (f.read_only_file) {
        // Root ignores permission bits, so the mode 0444 set below would stop nothing in a
        // privileged run. Where the helper finds no way to meet permissions, the case is skipped
        // and not failed.
        if (!hostile::unprivileged_runs_meet_permissions())
            GTEST_SKIP() << "this process cannot meet a read-only file";
        // The temporary stream is destroyed at the end of this statement, so the text is written
        // and the file closed before chmod takes the write permission away. The other order could
        // keep the test itself from creating the content.
        std::ofstream(work.path + "/" + f.file) << "old";
        chmod((work.path + "/" + f.file).c_str(), 0444);
        // The working directory is open to all, so a new file could be made there and renamed over
        // the old one. The expected "Permission denied" therefore has to follow from the mode of
        // the file itself.
        how.unprivileged = true;
    }
    how.script = Script().snap(7500, f.file).key(9000).text();
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    EXPECT_EQ(e.status, 5);
    EXPECT_EQ(e.err, std::string("hanoi-replay: cannot write snapshot ") + f.file + ": " + f.reason + "\n");
    // The script would go on to its key at 9000 after the snapshot at 7500. A closegraph in the
    // trace would show that the game had reached its normal end in spite of the failure.
    EXPECT_EQ(e.out.find("closegraph"), std::string::npos) << "the run went on after the failed snapshot";
}

INSTANTIATE_TEST_SUITE_P(Replay, SnapFaultTest,
                         ::testing::Values(SnapFault{"DevFull", "/dev/full", "No space left on device"},
                                           SnapFault{"MissingDirectory", "no/such/dir/a.png",
                                                     "No such file or directory"},
                                           SnapFault{"ADirectory", "pictures", "Is a directory"},
                                           SnapFault{"ReadOnlyFile", "old.png", "Permission denied", true}),
                         [](const ::testing::TestParamInfo<SnapFault> &info) { return info.param.name; });

// One way for standard output to fail. With long_trace false the trace fits in the buffer and the
// error appears only when it is flushed at the end; with true the buffer overflows and a write
// fails while the game runs.
struct TraceFault {
    const char *name;
    Output output;
    bool long_trace;
    const char *reason;
};

std::ostream &operator<<(std::ostream &os, const TraceFault &f) { return os << f.name; }

class TraceFaultTest : public ::testing::TestWithParam<TraceFault> {};

TEST_P(TraceFaultTest, EndsWithStatusSixAndOneLine) {
    const TraceFault &f = GetParam();
    Work work;
    Launch how;
    how.dir = work.path;
    how.output = f.output;
    how.script = f.long_trace ? long_game() : kShortGame;
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    // The same status is expected for an early and a late failure. For a pipe without a reader it
    // also means that the program reports the broken pipe itself and is not ended by SIGPIPE.
    EXPECT_EQ(e.status, 6);
    EXPECT_EQ(e.err, std::string("hanoi-replay: cannot write the trace: ") + f.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Replay, TraceFaultTest,
    ::testing::Values(TraceFault{"DevFullAtExit", Output::DevFull, false, "No space left on device"},
                      TraceFault{"DevFullDuringTheRun", Output::DevFull, true, "No space left on device"},
                      TraceFault{"PipeWithoutReaderAtExit", Output::NoReader, false, "Broken pipe"},
                      TraceFault{"PipeWithoutReaderDuringTheRun", Output::NoReader, true, "Broken pipe"},
                      TraceFault{"Closed", Output::Closed, false, "Bad file descriptor"}),
    [](const ::testing::TestParamInfo<TraceFault> &info) { return info.param.name; });

// With standard output closed, the move log must not take its place and receive the trace.
TEST(TraceFault, ClosedOutputIsNotReplacedByTheMoveLog) {
    Work work;
    Launch how;
    how.dir = work.path;
    // A newly opened file gets the lowest free descriptor. With descriptor 1 closed, test.out
    // could be given that number, and whatever is written to standard output would then land in
    // the log.
    how.output = Output::Closed;
    how.script = kShortGame;
    const RunResult e = hostile::run(how);
    EXPECT_EQ(e.status, 6) << context(e);
    EXPECT_EQ(hostile::file_text(work.path + "/test.out"), "");
}

// One unreadable or endless input. The path matters for Input::File; the Closed row leaves it
// empty.
struct BadInput {
    const char *name;
    Input input;
    const char *path;
    const char *err;
};

std::ostream &operator<<(std::ostream &os, const BadInput &b) { return os << b.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithStatusTwoBeforeTheGameStarts) {
    const BadInput &b = GetParam();
    Work work;
    Launch how;
    how.dir = work.path;
    how.input = b.input;
    how.input_path = b.path;
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, b.err);
    EXPECT_EQ(e.out, "") << "the game ran";
    // The trace alone could be empty because it was never flushed, so the missing move log serves
    // as a second sign that the game had not begun.
    EXPECT_FALSE(std::ifstream(work.path + "/test.out").good()) << "the game started: it created the move log";
}

INSTANTIATE_TEST_SUITE_P(Replay, BadInputTest,
                         ::testing::Values(BadInput{"ADirectory", Input::File, "/",
                                                    "hanoi-replay: cannot read the script: Is a directory\n"},
                                           BadInput{"Closed", Input::Closed, "",
                                                    "hanoi-replay: cannot read the script: Bad file descriptor\n"},
                                           BadInput{"DevZero", Input::File, "/dev/zero",
                                                    "hanoi-replay: script line 1: longer than 1024 characters\n"}),
                         [](const ::testing::TestParamInfo<BadInput> &info) { return info.param.name; });

// An endless stream of blank lines (more than 2^31 of them, were it read to the end) is refused at
// the size limit, with the number of the line reached.
TEST(Limits, EndlessBlankLinesAreRefusedAtTheSizeLimit) {
    Work work;
    Launch how;
    how.dir = work.path;
    how.input = Input::EndlessBlankLines;
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    EXPECT_EQ(e.status, 2);
    long long line = 0;
    // sscanf returns 1 as soon as the number is read and does not report whether the text after it
    // matched, so the rest of the message is checked separately below. The assertion keeps a line
    // number that was never read out of the comparisons.
    ASSERT_EQ(std::sscanf(e.err.c_str(), "hanoi-replay: script line %lld: ", &line), 1);
    EXPECT_GT(line, 32LL << 20) << "the line number lost count";
    // A blank line is one byte, so the line number follows the byte count: 32 << 20 is 33554432,
    // the limit itself. The upper bound leaves room for 65536 bytes read past it, plus one because
    // lines count from 1.
    EXPECT_LE(line, (32LL << 20) + (1 << 16) + 1);
    EXPECT_NE(e.err.find(": the script is longer than 33554432 bytes, the most it may be\n"), std::string::npos);
}

// Builds a script of equal click lines, all at time 8000, and then last_line, which must bring its
// own newline.
std::string clicks(long lines, const std::string &last_line) {
    std::string text;
    // A click line is 15 bytes long, so 16 for each reserves enough to build even half a million
    // lines without reallocating.
    text.reserve(static_cast<std::size_t>(lines) * 16 + last_line.size());
    for (long i = 0; i < lines; ++i)
        text += "8000 click 5 5\n";
    return text + last_line;
}

// Scripts beyond the limits, and fields that would garble the message (shortened and escaped in
// it): refused with status 2 and one line free of control characters, before the game runs.
struct RefusedScript {
    const char *name;
    std::string script;
    std::string err;
};

std::ostream &operator<<(std::ostream &os, const RefusedScript &r) { return os << r.name; }

class RefusedScriptTest : public ::testing::TestWithParam<RefusedScript> {};

TEST_P(RefusedScriptTest, EndsWithStatusTwoAndOneCleanLine) {
    const RefusedScript &r = GetParam();
    Work work;
    Launch how;
    how.dir = work.path;
    how.script = r.script;
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, r.err);
    EXPECT_TRUE(one_clean_line(e.err)) << "a control character reached the terminal";
    EXPECT_EQ(e.out, "") << "the game ran";
    // In the NulInASnapFile row a name cut at its NUL would be just "a", so a file of that name
    // would show that the check had been passed by.
    EXPECT_FALSE(std::ifstream(work.path + "/a").good()) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(
    Replay, RefusedScriptTest,
    ::testing::Values(
        RefusedScript{"TimeOfTheIdleDaysAfter", "1000000000000 end\n",
                      "hanoi-replay: script line 1: bad time '1000000000000': the longest run is 86400000 ms\n"},
        RefusedScript{"TimeJustPastADay", "86400001 key q\n",
                      "hanoi-replay: script line 1: bad time '86400001': the longest run is 86400000 ms\n"},
        RefusedScript{"MoreThanAMillionEvents", clicks(500001, ""),
                      "hanoi-replay: script line 500001: more than 1000000 events, the most a script may hold\n"},
        RefusedScript{"LongLine", "# " + std::string(1023, 'x') + "\n",
                      "hanoi-replay: script line 1: longer than 1024 characters\n"},
        RefusedScript{"LongKey", "8000 key " + std::string(1000, 'k') + "\n",
                      "hanoi-replay: script line 1: unknown key '" + std::string(40, 'k') + "...'\n"},
        RefusedScript{"EscapeSequence", "8000 key \x1b[2J\x1b]0;owned\x07\n",
                      "hanoi-replay: script line 1: unknown key '\\x1b[2J\\x1b]0;owned\\x07'\n"},
        RefusedScript{"NulInACommand", std::string("8000 cl\0ick 5 5\n", 16),
                      "hanoi-replay: script line 1: unknown command 'cl\\x00ick'\n"},
        RefusedScript{"NulInASnapFile", std::string("8000 snap a\0b.png\n", 18),
                      "hanoi-replay: script line 1: control character in the file name 'a\\x00b.png'\n"},
        RefusedScript{"EscapeInASnapFile", "8000 snap a\x1b[1mb.png\n",
                      "hanoi-replay: script line 1: control character in the file name 'a\\x1b[1mb.png'\n"},
        RefusedScript{"DeleteInASnapFile", "8000 snap a\x7f.png\n",
                      "hanoi-replay: script line 1: control character in the file name 'a\\x7f.png'\n"}),
    [](const ::testing::TestParamInfo<RefusedScript> &info) { return info.param.name; });

// What the reader holds for a script of a million events (refused only at its last line, so that
// the game never runs): at most 40 bytes an event beyond what a one-line script needs.
TEST(Limits, AMillionEventsTakeAtMostFortyBytesEach) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator adds its own memory to every block";
#endif
    Work work;
    Launch how;
    how.dir = work.path;
    // The one-line script fails on the same unknown command as the large one, so both runs take
    // the same way out and their difference leaves out what the program needs for itself.
    how.script = "8000 jump\n";
    const RunResult small = hostile::run(how);
    how.script = clicks(500000, "8000 jump\n");
    const RunResult large = hostile::run(how);
    ASSERT_EQ(small.status, 2) << context(small);
    ASSERT_EQ(large.status, 2) << context(large);
    EXPECT_EQ(large.err, "hanoi-replay: script line 500001: unknown command 'jump'\n");
    // Kilobytes are turned into bytes and divided by the million events, rounding down: a growth
    // of 39063 KB is 40000512 bytes and gives 40.
    const long bytes_per_event = (large.max_rss_kb - small.max_rss_kb) * 1024 / 1000000;
    EXPECT_LE(bytes_per_event, 40) << "peak resident " << small.max_rss_kb << " KB for one line, " << large.max_rss_kb
                                   << " KB for a million events";
}

// Under an address-space limit, from too little for the program to load to plenty: every run ends
// with an exit status and one line, never with an uncaught exception's abort; some limit lets the
// program start but not hold the script.
TEST(Limits, AMemoryLimitEndsWithAStatusAndOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit allows";
#endif
    Work work;
    Launch how;
    how.dir = work.path;
    how.script = clicks(500000, "8000 jump\n");
    bool out_of_memory = false;
    // Each limit is an eighth above the one before: 16 MB, 18 MB, 20.25 MB and so on up to 512 MB,
    // some thirty runs. Finer steps cost time; coarser ones could jump over the narrow range in
    // which the program loads but the script does not fit.
    for (rlim_t limit = 16 << 20; limit <= (512u << 20); limit += limit / 8) {
        how.address_space = limit;
        const RunResult e = hostile::run(how);
        SCOPED_TRACE("address space " + std::to_string(limit >> 20) + " MB: " + context(e));
        EXPECT_FALSE(e.signaled);
        // The first newline must also be the last character, which rules out a second line. Empty
        // output is accepted as well.
        EXPECT_TRUE(e.err.empty() || e.err.find('\n') == e.err.size() - 1);
        // Only this message ties the run to status 2. Lower limits may stop the program before it
        // can speak, and higher ones let it read on to the unknown command.
        if (e.err == "hanoi-replay: cannot read the script: out of memory\n") {
            EXPECT_EQ(e.status, 2);
            out_of_memory = true;
        }
    }
    EXPECT_TRUE(out_of_memory) << "no limit was found between loading and holding the script";
}

// A command line and what it should give. usage_on_stdout selects the stream that must carry the
// usage; the other one must stay empty.
struct Arguments {
    const char *name;
    std::vector<std::string> args;
    int status;
    bool usage_on_stdout;
};

std::ostream &operator<<(std::ostream &os, const Arguments &a) { return os << a.name; }

class ArgumentsTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(ArgumentsTest, HelpPrintsTheUsageAnythingElseIsRefused) {
    const Arguments &a = GetParam();
    Work work;
    Launch how;
    how.dir = work.path;
    how.args = a.args;
    // A playable script is supplied so that a program that ignored its arguments would run the
    // game and be found out by the move log.
    how.script = kShortGame;
    const RunResult e = hostile::run(how);
    SCOPED_TRACE(context(e));
    EXPECT_EQ(e.status, a.status);
    const std::string &usage = a.usage_on_stdout ? e.out : e.err;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(usage.rfind("usage: hanoi-replay < SCRIPT > TRACE\n", 0), 0u);
    EXPECT_NE(usage.find("5 a snapshot not written, 6 the trace not written"), std::string::npos);
    EXPECT_NE(usage.find("A snap FILE name\nis UTF-8 without white space or control characters"), std::string::npos);
    EXPECT_EQ(a.usage_on_stdout ? e.err : e.out, "");
    EXPECT_FALSE(std::ifstream(work.path + "/test.out").good()) << "the game ran";
}

// Only a lone --help succeeds. An empty string still counts as an argument, and "-" is not
// accepted as a name for standard input.
INSTANTIATE_TEST_SUITE_P(Replay, ArgumentsTest,
                         ::testing::Values(Arguments{"Help", {"--help"}, 0, true},
                                           Arguments{"AScriptFile", {"script.txt"}, 2, false},
                                           Arguments{"HelpAndMore", {"--help", "x"}, 2, false},
                                           Arguments{"EmptyArgument", {""}, 2, false},
                                           Arguments{"Dash", {"-"}, 2, false}),
                         [](const ::testing::TestParamInfo<Arguments> &info) { return info.param.name; });

} // namespace
} // namespace scenario
