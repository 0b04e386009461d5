// trace_calls.h: hanoi-replay's trace, read line by line into calls: the time stamp, the
// operation, its integer arguments and, for outtextxy, its text with the escapes undone.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace monkey {

struct Call {
    long time = 0;
    std::string op;
    std::vector<int> args;
    std::string text; // outtextxy only
    std::string raw;  // the line as written

    // The operation with exactly these integer arguments.
    bool is(const char *name, std::initializer_list<int> ints) const;
    // outtextxy of this text at (x, y).
    bool writes(int x, int y, const std::string &str) const;
};

// Reads a whole trace. On a line that is not a well-formed call returns false, with its number
// (from 1) and the reason in `error`.
bool parse_trace(const std::string &trace, std::vector<Call> &calls, std::string &error);

} // namespace monkey
