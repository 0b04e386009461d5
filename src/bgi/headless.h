// headless.h: the headless backend's own interface, for hanoi-replay and the tests. A session
// runs on a virtual clock (0 at start, moved only by delay and by polls that find nothing),
// takes its input from a script, writes snapshots and prints one trace line per layer call.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bgi {
class Framebuffer;
}

namespace bgi::headless {

struct Event {
    enum class Kind { Press, Release, Key, Close, Snap };
    long time = 0;
    Kind kind = Kind::Press;
    int x = 0, y = 0; // Press, Release
    char ch = 0;      // Key: the character typed, 0 for a key that types none
    std::string file; // Snap
};

struct Script {
    std::vector<Event> events; // in time order; equal times keep script order
    long limit = 60000;        // the run's time limit in ms
};

// Reads a replay script. On a malformed line returns false with error "script line N: <what>".
bool parse_script(std::istream &in, int width, int height, Script &out, std::string &error);

// Starts a session: clock 0, the script's events pending. Trace lines go to *trace_sink when it is
// given, else to stdout.
void start(Script script, std::string *trace_sink = nullptr);

long clock_ms();

// The picture as it stands (empty before initgraph).
const Framebuffer &framebuffer();

// Files of snap lines whose time the clock has not reached.
std::vector<std::string> unreached_snaps();

// Writes fb as an 8-bit RGB PNG; false if the file cannot be written.
bool write_png(const Framebuffer &fb, const std::string &path);

} // namespace bgi::headless
