// script.cpp: the replay script reader. Each line becomes the raw events a window would report
// (a click is a press and a release, a key the character it types or none); which of them count
// is the layer's business.
#include "replay/script.h"

#include <cctype>
#include <istream>
#include <sstream>

namespace replay {
namespace {

using bgi::Button;
using bgi::headless::Event;
using Kind = Event::Kind;

// Keys by script name: the character each types, 0 for keys that type none.
struct NamedKey {
    const char *name;
    char ch;
};
constexpr NamedKey kNamedKeys[] = {
    {"space", ' '}, {"Enter", '\r'}, {"Escape", 27}, {"Backspace", 8}, {"Tab", '\t'}, {"Left", 0},
    {"Right", 0},   {"Up", 0},       {"Down", 0},    {"F1", 0},        {"F2", 0},     {"F3", 0},
    {"F4", 0},      {"F5", 0},       {"F6", 0},      {"F7", 0},        {"F8", 0},     {"F9", 0},
    {"F10", 0},     {"F11", 0},      {"F12", 0},     {"Shift", 0},     {"Ctrl", 0},   {"Alt", 0},
};

// Times up to about 31 years of milliseconds; more is surely a typing error.
constexpr int64_t kMaxTime = 1000000000000;

bool parse_number(const std::string &field, int64_t max, int64_t &out) {
    if (field.empty() || field.size() > 13)
        return false;
    int64_t value = 0;
    for (char ch : field) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
        value = value * 10 + (ch - '0');
    }
    if (value > max)
        return false;
    out = value;
    return true;
}

struct LineReader {
    std::vector<std::string> fields;
    std::string error;

    bool need(size_t count) {
        if (fields.size() < count)
            error = "missing field after '" + fields.back() + "'";
        else if (fields.size() > count)
            error = "extra field '" + fields[count] + "'";
        return error.empty();
    }
};

// Reads one non-blank, non-comment line into events; false with r.error set if it is malformed.
bool parse_line(LineReader &r, int width, int height, int64_t &time, Script &script, bool &is_end) {
    if (!parse_number(r.fields[0], kMaxTime, time)) {
        r.error = "bad time '" + r.fields[0] + "'";
        return false;
    }
    if (r.fields.size() < 2) {
        r.error = "missing command after the time";
        return false;
    }
    const std::string &command = r.fields[1];
    Event event;
    event.time = time;
    if (command == "click" || command == "rclick" || command == "mclick" || command == "press" ||
        command == "release") {
        if (!r.need(4))
            return false;
        int64_t x = 0, y = 0;
        if (!parse_number(r.fields[2], kMaxTime, x) || !parse_number(r.fields[3], kMaxTime, y)) {
            r.error = "bad coordinates '" + r.fields[2] + " " + r.fields[3] + "'";
            return false;
        }
        if (x >= width || y >= height) {
            r.error = "coordinates " + r.fields[2] + " " + r.fields[3] + " outside the " + std::to_string(width) +
                      " x " + std::to_string(height) + " drawing area";
            return false;
        }
        event.kind = Kind::Button;
        event.x = static_cast<int32_t>(x);
        event.y = static_cast<int32_t>(y);
        event.button = command == "rclick" ? Button::Right : command == "mclick" ? Button::Middle : Button::Left;
        if (command != "release") {
            event.pressed = true;
            script.events.push_back(event);
        }
        if (command != "press") {
            event.pressed = false;
            script.events.push_back(event);
        }
        return true;
    }
    if (command == "key") {
        if (!r.need(3))
            return false;
        const std::string &key = r.fields[2];
        event.kind = Kind::Key;
        if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
            event.ch = key[0];
        } else {
            const NamedKey *found = nullptr;
            for (const NamedKey &named : kNamedKeys)
                if (key == named.name)
                    found = &named;
            if (found == nullptr) {
                r.error = "unknown key '" + key + "'";
                return false;
            }
            event.ch = found->ch;
        }
        script.events.push_back(event);
        return true;
    }
    if (command == "close" || command == "end") {
        if (!r.need(2))
            return false;
        is_end = command == "end";
        if (!is_end) {
            event.kind = Kind::Close;
            script.events.push_back(event);
        }
        return true;
    }
    if (command == "snap") {
        if (!r.need(3))
            return false;
        script.snaps.push_back(Snap{time, r.fields[2]});
        return true;
    }
    r.error = "unknown command '" + command + "'";
    return false;
}

} // namespace

bool parse_script(std::istream &in, int width, int height, Script &out, std::string &error) {
    Script script;
    int64_t last_time = 0;
    bool has_end = false;
    std::string text;
    for (int64_t number = 1; std::getline(in, text); ++number) {
        LineReader r;
        std::istringstream words(text);
        for (std::string word; words >> word;)
            r.fields.push_back(word);
        if (r.fields.empty() || r.fields[0][0] == '#')
            continue;
        int64_t time = 0;
        bool is_end = false;
        if (parse_line(r, width, height, time, script, is_end) && time < last_time)
            r.error =
                "time " + std::to_string(time) + " is smaller than the line before (" + std::to_string(last_time) + ")";
        if (has_end && r.error.empty())
            r.error = "a line after the end line";
        if (!r.error.empty()) {
            error = "script line " + std::to_string(number) + ": " + r.error;
            return false;
        }
        last_time = time;
        if (is_end) {
            has_end = true;
            script.limit = time;
        }
    }
    if (!has_end)
        script.limit = last_time + 60000;
    out = std::move(script);
    return true;
}

} // namespace replay
