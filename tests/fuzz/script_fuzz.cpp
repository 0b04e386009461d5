// script_fuzz.cpp: libFuzzer target for the replay script reader. Any input is either rejected
// with the number of a line that exists, or accepted as events in time order inside the area.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::istringstream in(text);
    replay::Script script;
    std::string error;
    if (!replay::parse_script(in, 1300, 700, script, error)) {
        long line = 0;
        if (std::sscanf(error.c_str(), "script line %ld: ", &line) != 1 || line < 1)
            fail("error without a line number", error);
        long lines = 1;
        for (char ch : text)
            lines += ch == '\n';
        if (line > lines)
            fail("error names a line past the end", error);
        if (!script.events.empty() || !script.snaps.empty())
            fail("rejected script produced events", error);
        return 0;
    }
    int64_t last = 0;
    for (const bgi::headless::Event &e : script.events) {
        if (e.time < last)
            fail("events out of time order", std::to_string(e.time));
        if (e.x < 0 || e.x >= 1300 || e.y < 0 || e.y >= 700)
            fail("event outside the drawing area", std::to_string(e.x) + " " + std::to_string(e.y));
        last = e.time;
    }
    for (const replay::Snap &snap : script.snaps)
        if (snap.time > script.limit)
            fail("snapshot after the limit", snap.file);
    if (script.limit < last)
        fail("limit before the last event", std::to_string(script.limit));
    return 0;
}
