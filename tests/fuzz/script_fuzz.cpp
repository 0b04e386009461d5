// script_fuzz.cpp: libFuzzer target for the replay script reader, under its own limits and under
// small ones that fuzzed inputs reach. Any input is either rejected with the number of a line
// that exists, in one short line free of control characters, or accepted as events in time order
// inside the area, within the limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/script.h"

namespace {

void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void check(const std::string &text, const replay::Limits &limits) {
    std::istringstream in(text);
    replay::Script script;
    std::string error;
    if (!replay::parse_script(in, 1300, 700, script, error, limits)) {
        long line = 0;
        if (std::sscanf(error.c_str(), "script line %ld: ", &line) != 1 || line < 1)
            fail("error without a line number", error);
        long lines = 1;
        for (char ch : text)
            lines += ch == '\n';
        if (line > lines)
            fail("error names a line past the end", error);
        // Two fields of 40 characters at most, each written as up to 160.
        if (error.size() > 512)
            fail("error message too long", error.substr(0, 512));
        for (char ch : error)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                fail("control character in the error message", error);
        if (!script.events.empty() || !script.snaps.empty())
            fail("rejected script produced events", error);
        return;
    }
    if (static_cast<int64_t>(text.size()) > limits.max_bytes)
        fail("script past the size limit accepted", std::to_string(text.size()));
    if (static_cast<int64_t>(script.events.size() + script.snaps.size()) > limits.max_events)
        fail("script past the event limit accepted", std::to_string(script.events.size()));
    int64_t last = 0;
    for (const bgi::headless::Event &e : script.events) {
        if (e.time < last)
            fail("events out of time order", std::to_string(e.time));
        if (e.time > limits.max_time)
            fail("event past the time limit", std::to_string(e.time));
        if (e.x < 0 || e.x >= 1300 || e.y < 0 || e.y >= 700)
            fail("event outside the drawing area", std::to_string(e.x) + " " + std::to_string(e.y));
        last = e.time;
    }
    for (const replay::Snap &snap : script.snaps) {
        if (snap.time > script.limit)
            fail("snapshot after the limit", snap.file);
        for (char ch : snap.file)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                fail("control character in a snapshot's file name", snap.file);
    }
    if (script.limit < last)
        fail("limit before the last event", std::to_string(script.limit));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    check(text, replay::Limits{});
    replay::Limits small;
    small.max_time = 100000;
    small.max_events = 8;
    small.max_bytes = 512;
    small.max_line = 64;
    check(text, small);
    return 0;
}
