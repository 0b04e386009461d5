// script.h: the replay script reader. One command per line, "T command args"; a malformed line
// rejects the whole script with its line number, so a run never starts half-understood. The text is
// read line by line and never held whole; a script beyond the limits below is refused before it
// can take much memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

#include "bgi/platform/headless/headless.h"

namespace replay {

struct Snap {
    int64_t time = 0;
    std::string file;
    int64_t line = 0; // the script's line that asks for it
};

struct Script {
    std::vector<bgi::headless::Event> events; // raw events in time order; equal times keep script order
    std::vector<Snap> snaps;                  // in time order
    int64_t limit = 60000;                    // the run's time limit in ms
};

// What a script may hold. The time limit keeps the cost of a run bounded (an idle millisecond of
// the virtual clock still costs a poll of the game); the others bound the memory a script takes.
struct Limits {
    int64_t max_time = 86400000;  // ms, a day: no line's time may lie beyond it
    int64_t max_events = 1000000; // raw events (a click is two) and snapshots
    int64_t max_snaps = 10000;    // snapshots, each a file of its own and the time to write it
    int64_t max_bytes = 32 << 20; // the whole text
    std::size_t max_line = 1024;  // one line's characters, without its line end (LF or CRLF)
};

// Reads a script for a drawing area of width x height. On a malformed line returns false with
// error "script line N: <what>"; when the input cannot be read, "cannot read the script: <why>".
bool parse_script(std::istream &in, int width, int height, Script &out, std::string &error,
                  const Limits &limits = Limits{});
bool parse_script(std::FILE *in, int width, int height, Script &out, std::string &error,
                  const Limits &limits = Limits{});

// How a message about a script's line starts: "script line N: ".
std::string line_prefix(int64_t number);

// What is wrong with a snapshot's file name that names the move log.
std::string names_the_log(const std::string &file);

// A field of the script as error messages show it: at most 40 characters, then "...", with every
// byte outside printable ASCII (and the backslash) written as \xNN.
std::string shown(const std::string &field);

} // namespace replay
