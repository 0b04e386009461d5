// script_test.cpp: the replay script reader: the raw events each command becomes, the time limit,
// and malformed lines rejected with their line number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "replay/script.h"

namespace {

using bgi::headless::Event;
using Kind = Event::Kind;

// Each test feeds script text to the reader through parse() and compares the outcome with a table.
// For accepted scripts, the two describe() functions turn events and snapshots into short strings,
// so that a whole result can be compared, and printed on a mismatch, as one list. Rejected scripts
// are compared by their exact message, which ties the tables to the reader's wording. The default
// limits apply throughout.
bool parse(const std::string &text, replay::Script &script, std::string &error) {
    std::istringstream in(text);
    return replay::parse_script(in, 1300, 700, script, error);
}

// Keys are shown as the number of their character, since several have no visible one: Enter gives
// 13 and an arrow key 0. The button's enum value is the index into kButtons, so the names must
// stay in the order of that enum.
std::string describe(const Event &e) {
    static const char *const kButtons[] = {"left", "middle", "right", "other"};
    switch (e.kind) {
    case Kind::Button:
        return std::to_string(e.time) + (e.pressed ? " press " : " release ") + kButtons[static_cast<int>(e.button)] +
               " " + std::to_string(e.x) + " " + std::to_string(e.y);
    case Kind::Key:
        return std::to_string(e.time) + " key " + std::to_string(static_cast<int>(e.ch));
    case Kind::Close:
        return std::to_string(e.time) + " close";
    }
    // Reached only by a kind the switch does not list; the text then matches no expected entry.
    return "?";
}

// Events and snapshots in one list, snapshots first at equal times (their order of effect).
std::vector<std::string> describe(const replay::Script &script) {
    std::vector<std::string> out;
    size_t snap = 0;
    for (const Event &e : script.events) {
        // Merges two lists that are both in time order, snap keeping its place from one event to
        // the next. The <= puts a snapshot before an event of the same time: with "0 snap a.png"
        // and "0 click 1 1", the snapshot is written before the press, and the release finds none
        // left.
        for (; snap < script.snaps.size() && script.snaps[snap].time <= e.time; ++snap)
            out.push_back(std::to_string(script.snaps[snap].time) + " snap " + script.snaps[snap].file);
        out.push_back(describe(e));
    }
    // Snapshots later than the last event, or all of them when the script has no events, as in "5
    // snap b.png".
    for (; snap < script.snaps.size(); ++snap)
        out.push_back(std::to_string(script.snaps[snap].time) + " snap " + script.snaps[snap].file);
    return out;
}

TEST(ScriptParse, CommandsBecomeEventsInScriptOrder) {
    struct Case {
        std::string script;
        std::vector<std::string> events;
    };
    // A click becomes a press and a release at the same time and place. A single character stands
    // for itself, so "key 5" gives 53, the code of the digit; named keys give their control
    // character, or 0 when they have none, as for Left, F12 or Shift.
    const Case cases[] = {
        {"10 click 5 6\n", {"10 press left 5 6", "10 release left 5 6"}},
        {"10 rclick 1299 699\n", {"10 press right 1299 699", "10 release right 1299 699"}},
        {"10 mclick 5 6\n", {"10 press middle 5 6", "10 release middle 5 6"}},
        {"10 press 1 2\n20 release 3 4\n", {"10 press left 1 2", "20 release left 3 4"}},
        {"5 key q\n5 key >\n5 key 5\n", {"5 key 113", "5 key 62", "5 key 53"}},
        {"1 key space\n2 key Enter\n3 key Escape\n4 key Backspace\n5 key Tab\n",
         {"1 key 32", "2 key 13", "3 key 27", "4 key 8", "5 key 9"}},
        {"1 key Left\n2 key F12\n3 key Shift\n", {"1 key 0", "2 key 0", "3 key 0"}},
        {"4 key Ctrl\n5 key Alt\n6 key Down\n", {"4 key 0", "5 key 0", "6 key 0"}},
        {"7 close\n", {"7 close"}},
        {"0 snap a.png\n0 click 1 1\n", {"0 snap a.png", "0 press left 1 1", "0 release left 1 1"}},
        {"5 snap b.png\n", {"5 snap b.png"}},
        {"# comment\n\n   \n  # indented comment\n3 close\n", {"3 close"}},
        {"4 click 2 3\r\n", {"4 press left 2 3", "4 release left 2 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        replay::Script script;
        std::string error;
        ASSERT_TRUE(parse(c.script, script, error)) << error;
        EXPECT_EQ(describe(script), c.events);
    }
}

TEST(ScriptParse, LimitIsEndLineOrLastTimePlusAMinute) {
    struct Case {
        std::string script;
        int64_t limit;
    };
    // Without an end line the limit is the last time plus 60000 ms: 9000 + 60000 = 69000. A script
    // without commands counts from 0. An end line sets the limit to its own time, with no minute
    // added.
    const Case cases[] = {
        {"", 60000},
        {"# only a comment\n", 60000},
        {"100 click 1 1\n9000 key q\n", 69000},
        {"100 mclick 1 1\n200 key Left\n", 60200},
        {"100 click 1 1\n5000 end\n", 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        replay::Script script;
        std::string error;
        ASSERT_TRUE(parse(c.script, script, error)) << error;
        EXPECT_EQ(script.limit, c.limit);
    }
}

TEST(ScriptParse, MalformedLineNamesItsNumber) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Coordinates run from 0 to 1299 and 0 to 699, so 1300 and 700 are the first ones refused. Key
    // names are case-sensitive. A snapshot's name is the whole rest of the line without the white
    // space at its end, which is why the message quotes "a b.png" in full rather than complaining
    // of an extra field. After an end line comments may follow, but no command, not even one at
    // the same time.
    const Case cases[] = {
        {"100 click 1 1\n50 click 1 1\n", "script line 2: time 50 is smaller than the line before (100)"},
        {"# c\n\n10 jump 1 1\n", "script line 3: unknown command 'jump'"},
        {"10 click 1\n", "script line 1: missing field after '1'"},
        {"10 click 1 2 3\n", "script line 1: extra field '3'"},
        {"10 close now\n", "script line 1: extra field 'now'"},
        {"10 snap\n", "script line 1: missing field after 'snap'"},
        {"10 snap a b.png\n",
         "script line 1: the file name 'a b.png' holds white space, which a snapshot's name may not"},
        {"10 snap \"a b.png\"\n",
         "script line 1: the file name '\"a b.png\"' holds white space, which a snapshot's name may not"},
        {"10 snap a\tb  c.png \r\n",
         "script line 1: the file name 'a\\x09b  c.png' holds white space, which a snapshot's name may not"},
        {"10\n", "script line 1: missing command after the time"},
        {"-5 close\n", "script line 1: bad time '-5'"},
        {"1e3 close\n", "script line 1: bad time '1e3'"},
        {"10 click x 1\n", "script line 1: bad coordinates 'x 1'"},
        {"10 click -1 1\n", "script line 1: bad coordinates '-1 1'"},
        {"10 click 1300 0\n", "script line 1: coordinates 1300 0 outside the 1300 x 700 drawing area"},
        {"10 press 0 700\n", "script line 1: coordinates 0 700 outside the 1300 x 700 drawing area"},
        {"10 key ab\n", "script line 1: unknown key 'ab'"},
        {"10 key enter\n", "script line 1: unknown key 'enter'"},
        {"10 end\n20 end\n", "script line 2: a line after the end line"},
        {"10 end\n# a comment may follow\n10 key q\n", "script line 3: a line after the end line"},
        {"99999999999999 close\n", "script line 1: bad time '99999999999999'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        replay::Script script;
        // A marker that no successful parse in this table could leave behind, to show that the
        // reader did not write the limit before finding the error. The events and snapshots are
        // not compared.
        script.limit = 123;
        std::string error;
        EXPECT_FALSE(parse(c.script, script, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(script.limit, 123) << "a rejected script must leave the output alone";
    }
}

} // namespace
