// trace_calls.cpp: the trace reader of trace_calls.h. A line is "T op" followed by its arguments,
// each after one space: integers, and for outtextxy a last argument in double quotes.
#include "trace_calls.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace monkey {

namespace {

// Advances pos past an optional minus sign and the digits, leaving it on the first character not
// consumed. On failure pos may already be past the sign, so callers give up on the line.
bool read_int(const std::string &s, std::size_t &pos, long &value) {
    const std::size_t start = pos;
    if (pos < s.size() && s[pos] == '-')
        ++pos;
    const std::size_t digits = pos;
    // The cap of 18 digits keeps the value within a 64-bit long, so std::stol does not throw. A
    // nineteenth digit stays unread and fails the caller's check for a space.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - digits < 18)
        ++pos;
    if (pos == digits)
        return false;
    value = std::stol(s.substr(start, pos - start));
    return true;
}

bool read_quoted(const std::string &s, std::size_t &pos, std::string &text) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    for (++pos; pos < s.size(); ++pos) {
        if (s[pos] == '"') {
            ++pos;
            return true;
        }
        // A backslash makes the next character literal, so \" adds a quote instead of closing the
        // string; a backslash ending the line is an error.
        if (s[pos] == '\\' && ++pos == s.size())
            return false;
        text += s[pos];
    }
    return false;
}

bool parse_call(const std::string &line, Call &call, std::string &why) {
    call = Call{};
    // Set before any check, so parse_trace can quote the line in its error.
    call.raw = line;
    std::size_t pos = 0;
    if (!read_int(line, pos, call.time) || call.time < 0 || pos >= line.size() || line[pos] != ' ') {
        why = "no time stamp";
        return false;
    }
    const std::size_t name = ++pos;
    while (pos < line.size() && std::islower(static_cast<unsigned char>(line[pos])))
        ++pos;
    call.op = line.substr(name, pos - name);
    if (call.op.empty()) {
        why = "no operation";
        return false;
    }
    while (pos < line.size()) {
        // The increment steps onto the argument and rejects a trailing space; a second space fails
        // in read_int instead.
        if (line[pos] != ' ' || ++pos == line.size()) {
            why = "arguments not separated by single spaces";
            return false;
        }
        long value = 0;
        // The string is recognised by position: in `7 outtextxy 200 150 "1"` two integers are
        // already stored, so "1" goes to text, not args.
        if (call.op == "outtextxy" && call.args.size() == 2) {
            if (!read_quoted(line, pos, call.text)) {
                why = "bad string argument";
                return false;
            }
        } else if (read_int(line, pos, value)) {
            call.args.push_back(static_cast<int>(value));
        } else {
            why = "bad integer argument";
            return false;
        }
    }
    return true;
}

} // namespace

bool Call::is(const char *name, std::initializer_list<int> ints) const {
    // Sizes are compared first because this form of std::equal would read past a shorter ints.
    return op == name && text.empty() && args.size() == ints.size() &&
           std::equal(args.begin(), args.end(), ints.begin());
}

bool Call::writes(int x, int y, const std::string &str) const {
    return op == "outtextxy" && args.size() == 2 && args[0] == x && args[1] == y && text == str;
}

// An empty trace succeeds with no calls. On failure, calls keeps the lines read before the bad
// one.
bool parse_trace(const std::string &trace, std::vector<Call> &calls, std::string &error) {
    calls.clear();
    std::size_t start = 0;
    for (int number = 1; start < trace.size(); ++number) {
        std::size_t end = trace.find('\n', start);
        if (end == std::string::npos) {
            error = "trace line " + std::to_string(number) + " has no newline";
            return false;
        }
        Call call;
        std::string why;
        if (!parse_call(trace.substr(start, end - start), call, why)) {
            error = "trace line " + std::to_string(number) + " `" + call.raw + "`: " + why;
            return false;
        }
        calls.push_back(std::move(call));
        start = end + 1;
    }
    return true;
}

} // namespace monkey
