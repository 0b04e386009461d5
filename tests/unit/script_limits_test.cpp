// script_limits_test.cpp: the script reader's limits (time, events, snapshots, size, line length
// with either line end), file names with control characters or that are not UTF-8, and how fields
// are shown in messages; with limits small enough to reach in a test where the real ones are large.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "replay/script.h"

namespace {

// Scripts given as strings run through the reader for a 1300 x 700 area, and the verdict, the
// message or the resulting time limit is compared with a table. Most go through parse(), which
// wraps the text in a stream; the endless script needs a stream buffer of its own and calls the
// reader directly. Nearly all limit cases take their bounds from small_limits(), so the lengths
// and counts in the tables are tied to those numbers and must change with them. The file name
// tests run under the default limits.
bool parse(const std::string &text, replay::Script &script, std::string &error,
           const replay::Limits &limits = replay::Limits{}) {
    std::istringstream in(text);
    return replay::parse_script(in, 1300, 700, script, error, limits);
}

replay::Limits small_limits() {
    replay::Limits limits;
    limits.max_time = 1000;
    limits.max_events = 4;
    limits.max_snaps = 2;
    limits.max_bytes = 200;
    limits.max_line = 30;
    return limits;
}

TEST(ScriptLimits, ScriptsAtTheLimitsAreAccepted) {
    struct Case {
        const char *name;
        std::string script;
        int64_t limit;
    };
    // Under small_limits() the quantity named sits exactly on its bound. A click makes a press and
    // a release, so click, key and snap count 2 + 1 + 1 = 4 events; "1 key q" is 7 characters and
    // 23 blanks bring it to 30, the CR of a CRLF not counting; 193 newlines and the 7 bytes of "5
    // close" make 200. A resulting limit such as 60003 may exceed max_time, which bounds the times
    // written in the script.
    const Case cases[] = {
        {"time", "1000 end\n", 1000},
        {"events", "1 click 1 1\n2 key q\n3 snap a.png\n", 60003},
        {"line", "1 key q" + std::string(23, ' ') + "\n", 60001},
        {"line with CRLF", "1 key q" + std::string(23, ' ') + "\r\n", 60001},
        {"snapshots", "1 snap a.png\n2 snap a.png\n", 60002},
        {"bytes", std::string(193, '\n') + "5 close", 60005},
        {"real time limit", "86400000 end\n", 86400000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replay::Script script;
        std::string error;
        const replay::Limits limits = std::string(c.name) == "real time limit" ? replay::Limits{} : small_limits();
        ASSERT_TRUE(parse(c.script, script, error, limits)) << error;
        EXPECT_EQ(script.limit, c.limit);
    }
}

TEST(ScriptLimits, ScriptsPastTheLimitsAreRefused) {
    struct Case {
        std::string script;
        std::string error;
    };
    // One step past each bound. Two clicks already fill the 4 events, so the key is the fifth;
    // with a click, a key and two snapshots the second snapshot is the fifth, since snapshots
    // count as events too. One CR directly before the newline is dropped, so "\r\r\n" leaves 30 +
    // 1 characters.
    const Case cases[] = {
        {"1001 end\n", "script line 1: bad time '1001': the longest run is 1000 ms"},
        {"1 click 1 1\n2 click 1 1\n3 key q\n", "script line 3: more than 4 events, the most a script may hold"},
        {"1 click 1 1\n2 key q\n3 snap a.png\n4 snap b.png\n",
         "script line 4: more than 4 events, the most a script may hold"},
        {"1 key q" + std::string(24, ' ') + "\n", "script line 1: longer than 30 characters"},
        {"1 key q" + std::string(24, ' ') + "\r\n", "script line 1: longer than 30 characters"},
        {"1 key q" + std::string(23, ' ') + "\r\r\n", "script line 1: longer than 30 characters"},
        {"1 key q" + std::string(23, ' ') + "\r", "script line 1: longer than 30 characters"}, // a CR that ends no line
        {"1 snap a.png\n2 snap b.png\n3 snap c.png\n",
         "script line 3: more than 2 snapshots, the most a script may hold"},
        {"#\n#\n" + std::string(40, 'x'), "script line 3: longer than 30 characters"},
        {std::string(201, '\n'), "script line 202: the script is longer than 200 bytes, the most it may be"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        replay::Script script;
        std::string error;
        EXPECT_FALSE(parse(c.script, script, error, small_limits()));
        EXPECT_EQ(error, c.error);
    }
}

// A stream that never ends: blank lines for ever.
class EndlessLines : public std::streambuf {
  public:
    EndlessLines() : chunk_(1 << 16, '\n') {}

  protected:
    // Called when the buffer is used up: it rewinds to the start of the same block and returns the
    // first character without consuming it. End of file is never returned, so the reader has to
    // stop by itself.
    int_type underflow() override {
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type('\n');
    }

  private:
    std::string chunk_;
};

TEST(ScriptLimits, AnEndlessStreamIsRefusedAtTheSizeLimit) {
    EndlessLines lines;
    std::istream in(&lines);
    replay::Limits limits;
    limits.max_bytes = 1 << 20;
    replay::Script script;
    std::string error;
    EXPECT_FALSE(replay::parse_script(in, 1300, 700, script, error, limits));
    // The message must start right after the first ": ", whatever line number stands before it. If
    // neither text were found, npos + 2 would wrap round to 1 and differ from npos, so the check
    // still fails.
    EXPECT_EQ(error.find("the script is longer than 1048576 bytes"), error.find(": ") + 2) << error;
}

TEST(ScriptSnap, FileNamesWithControlCharactersAreMalformed) {
    for (const char ch : {'\0', '\x01', '\x1b', '\x7f', '\x1f'}) {
        // The character is appended as a char, which keeps the NUL case in the script; inside a
        // plain literal it would end the string.
        const std::string script = std::string("5 snap a") + ch + "b.png\n";
        SCOPED_TRACE(static_cast<int>(ch));
        replay::Script parsed;
        std::string error;
        EXPECT_FALSE(parse(script, parsed, error));
        EXPECT_EQ(error.rfind("script line 1: control character in the file name 'a\\x", 0), 0u) << error;
    }
    replay::Script parsed;
    std::string error;
    ASSERT_TRUE(parse("5 snap d\xc3\xa9j\xc3\xa0.png\n", parsed, error)) << error;
    ASSERT_EQ(parsed.snaps.size(), 1u);
    EXPECT_EQ(parsed.snaps[0].file, "d\xc3\xa9j\xc3\xa0.png");
}

TEST(ScriptSnap, FileNamesMustBeUtf8) {
    // The valid names lie at the edges of what UTF-8 can encode; the others are overlong forms, a
    // surrogate, a value past the last code point, sequences cut short and a lone continuation
    // byte.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"\xc2\x80", true},
        {"\xed\x9f\xbf", true},
        {"\xee\x80\x80", true},
        {"\xf4\x8f\xbf\xbf", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xc1\xbf", false},
        {"\xe0\x9f\xbf", false},
        {"\xf0\x8f\xbf\xbf", false},
        {"\xed\xbf\xbf", false},
        {"\xf5\x80\x80\x80", false},
        {"\xe2\x82", false},
        {"\xe2\x82x", false},
        {"\xbf", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(replay::shown(c.name));
        replay::Script parsed;
        std::string error;
        EXPECT_EQ(parse("5 snap a" + c.name + ".png\n", parsed, error), c.valid) << error;
        if (!c.valid) {
            EXPECT_EQ(error, "script line 1: the file name 'a" + replay::shown(c.name) + ".png' is not UTF-8");
        }
    }
}

TEST(ScriptMessages, FieldsAreShortenedAndEscaped) {
    struct Case {
        std::string field;
        std::string shown;
    };
    // The bound of 40 counts characters of the field, not of the output: 39 letters and one escape
    // character fill it, though the escape is shown as four. A backslash is escaped as well, so
    // text that merely looks like an escape stays distinguishable.
    const Case cases[] = {
        {"jump", "jump"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
        {std::string(1000000, 'k'), std::string(40, 'k') + "..."},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there", "tab\\x09here"},
        {"back\\slash", "back\\x5cslash"},
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
        {std::string(39, 'x') + "\x1b\x1b", std::string(39, 'x') + "\\x1b..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(replay::shown(c.field), c.shown);
    }
}

} // namespace
