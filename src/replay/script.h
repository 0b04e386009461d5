// script.h: the replay script reader. One command per line, "T command args"; a malformed line
// rejects the whole script with its line number, so a run never starts half-understood.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "bgi/platform/headless.h"

namespace replay {

struct Snap {
    int64_t time = 0;
    std::string file;
};

struct Script {
    std::vector<bgi::headless::Event> events; // raw events in time order; equal times keep script order
    std::vector<Snap> snaps;                  // in time order
    int64_t limit = 60000;                    // the run's time limit in ms
};

// Reads a script for a drawing area of width x height. On a malformed line returns false with
// error "script line N: <what>".
bool parse_script(std::istream &in, int width, int height, Script &out, std::string &error);

} // namespace replay
