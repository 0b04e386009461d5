// script.cpp: the replay script reader. Each line becomes the raw events a window would report
// (a click is a press and a release, a key the character it types or none); which of them count
// is the layer's business.
#include "replay/script.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <new>
#include <string_view>
#include <vector>

#include "game/move_log.h"
#include "os/snapshot_file.h"
#include "os/system_messages.h"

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

// Numbers of more digits than this are surely typing errors.
constexpr std::size_t kMaxDigits = 13;

bool parse_number(std::string_view field, int64_t &out) {
    if (field.empty() || field.size() > kMaxDigits)
        return false;
    int64_t value = 0;
    for (char ch : field) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
        value = value * 10 + (ch - '0');
    }
    out = value;
    return true;
}

std::string quoted(std::string_view field) { return "'" + shown(std::string(field)) + "'"; }

// Whether text is valid UTF-8: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool valid_utf8(std::string_view text) {
    constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000}; // by the count of continuation bytes
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (lead >= 0xF0 && lead < 0xF5)
            extra = 3;
        else if (lead >= 0xE0 && lead < 0xF0)
            extra = 2;
        else if (lead >= 0xC2 && lead < 0xE0)
            extra = 1;
        else if (lead >= 0x80)
            return false;
        if (text.size() - i <= extra)
            return false;
        uint32_t code = lead & (0x7F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Events gathered in chunks that never move, then handed over as one vector: the chunks are freed
// as they are copied into it, so the memory held stays near one copy of the events.
class EventStore {
  public:
    void push(const Event &event) {
        if (chunks_.empty() || chunks_.back().size() == kChunk) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunk);
        }
        chunks_.back().push_back(event);
        ++size_;
    }
    std::vector<Event> take() {
        std::vector<Event> all;
        all.reserve(size_);
        for (std::vector<Event> &chunk : chunks_) {
            all.insert(all.end(), chunk.begin(), chunk.end());
            std::vector<Event>().swap(chunk);
        }
        chunks_.clear();
        size_ = 0;
        return all;
    }
    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::vector<Event>> chunks_;
    std::size_t size_ = 0;
};

// The script read so far.
struct Reading {
    const Limits &limits;
    int width, height;
    EventStore events;
    std::vector<Snap> snaps;
    int64_t last_time = 0;
    bool has_end = false;
    int64_t limit = 0;
    int64_t line = 0; // the number of the line being read

    int64_t held() const { return static_cast<int64_t>(events.size()) + static_cast<int64_t>(snaps.size()); }
};

// One line's fields, split at white space as the C locale knows it.
struct Fields {
    static constexpr std::size_t kMax = 8; // more than any command takes
    std::string_view at[kMax];
    std::size_t count = 0;

    explicit Fields(std::string_view line) {
        std::size_t i = 0;
        while (count < kMax) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            if (i == line.size())
                break;
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            at[count++] = line.substr(start, i - start);
        }
    }
    // "" if the line has exactly n fields, else what is wrong.
    std::string need(std::size_t n) const {
        if (count < n)
            return "missing field after " + quoted(at[count - 1]);
        if (count > n)
            return "extra field " + quoted(at[n]);
        return "";
    }
};

// Reads one non-blank, non-comment line into r; returns "" or what is wrong with it.
std::string parse_line(const Fields &f, Reading &r, int64_t &time, bool &is_end) {
    if (!parse_number(f.at[0], time))
        return "bad time " + quoted(f.at[0]);
    if (time > r.limits.max_time)
        return "bad time " + quoted(f.at[0]) + ": the longest run is " + std::to_string(r.limits.max_time) + " ms";
    if (f.count < 2)
        return "missing command after the time";
    const std::string_view command = f.at[1];
    Event event;
    event.time = time;
    if (command == "click" || command == "rclick" || command == "mclick" || command == "press" ||
        command == "release") {
        if (std::string wrong = f.need(4); !wrong.empty())
            return wrong;
        int64_t x = 0, y = 0;
        if (!parse_number(f.at[2], x) || !parse_number(f.at[3], y))
            return "bad coordinates '" + shown(std::string(f.at[2])) + " " + shown(std::string(f.at[3])) + "'";
        if (x >= r.width || y >= r.height)
            return "coordinates " + std::string(f.at[2]) + " " + std::string(f.at[3]) + " outside the " +
                   std::to_string(r.width) + " x " + std::to_string(r.height) + " drawing area";
        event.kind = Kind::Button;
        event.x = static_cast<int32_t>(x);
        event.y = static_cast<int32_t>(y);
        event.button = command == "rclick" ? Button::Right : command == "mclick" ? Button::Middle : Button::Left;
        if (command != "release") {
            event.pressed = true;
            r.events.push(event);
        }
        if (command != "press") {
            event.pressed = false;
            r.events.push(event);
        }
        return "";
    }
    if (command == "key") {
        if (std::string wrong = f.need(3); !wrong.empty())
            return wrong;
        const std::string_view key = f.at[2];
        event.kind = Kind::Key;
        if (key.size() == 1 && std::isgraph(static_cast<unsigned char>(key[0]))) {
            event.ch = key[0];
        } else {
            const NamedKey *found = nullptr;
            for (const NamedKey &named : kNamedKeys)
                if (key == named.name)
                    found = &named;
            if (found == nullptr)
                return "unknown key " + quoted(key);
            event.ch = found->ch;
        }
        r.events.push(event);
        return "";
    }
    if (command == "close" || command == "end") {
        if (std::string wrong = f.need(2); !wrong.empty())
            return wrong;
        is_end = command == "end";
        if (!is_end) {
            event.kind = Kind::Close;
            r.events.push(event);
        }
        return "";
    }
    if (command == "snap") {
        // Fields end at white space, so a name cannot hold any: the message shows the whole name.
        if (f.count > 3) {
            const std::string_view &last = f.at[f.count - 1];
            const std::string_view name(f.at[2].data(),
                                        static_cast<std::size_t>(last.data() + last.size() - f.at[2].data()));
            return "the file name " + quoted(name) + " holds white space, which a snapshot's name may not";
        }
        if (std::string wrong = f.need(3); !wrong.empty())
            return wrong;
        const std::string file(f.at[2]);
        for (char ch : file)
            if (std::iscntrl(static_cast<unsigned char>(ch)))
                return "control character in the file name " + quoted(file);
        if (!valid_utf8(file))
            return "the file name " + quoted(file) + " is not UTF-8";
        if (snapshot_file::same_file(file, kMoveLogFile))
            return names_the_log(file);
        if (static_cast<int64_t>(r.snaps.size()) >= r.limits.max_snaps)
            return "more than " + std::to_string(r.limits.max_snaps) + " snapshots, the most a script may hold";
        r.snaps.push_back(Snap{time, file, r.line});
        return "";
    }
    return "unknown command " + quoted(command);
}

// Takes in one whole line; returns "" or what is wrong with it.
std::string take_line(std::string_view text, Reading &r) {
    const Fields f(text);
    if (f.count == 0 || f.at[0][0] == '#')
        return "";
    int64_t time = 0;
    bool is_end = false;
    std::string wrong = parse_line(f, r, time, is_end);
    if (wrong.empty() && time < r.last_time)
        wrong =
            "time " + std::to_string(time) + " is smaller than the line before (" + std::to_string(r.last_time) + ")";
    if (wrong.empty() && r.has_end)
        wrong = "a line after the end line";
    if (wrong.empty() && r.held() > r.limits.max_events)
        wrong = "more than " + std::to_string(r.limits.max_events) + " events, the most a script may hold";
    if (!wrong.empty())
        return wrong;
    r.last_time = time;
    if (is_end) {
        r.has_end = true;
        r.limit = time;
    }
    return "";
}

// The reader over any source of bytes: read(buffer, size, why) gives the count read, 0 at the end, or
// -1 with a reason when the source fails.
template <typename Read>
bool parse(Read read, int width, int height, const Limits &limits, Script &out, std::string &error) {
    Reading r{limits, width, height, {}, {}, 0, false, 0, 1};
    std::string line;
    int64_t number = 1, bytes = 0;
    const char *why = nullptr;
    const auto fail = [&](const std::string &what) {
        error = line_prefix(number) + what;
        return false;
    };
    const auto too_long = [&] { return fail("longer than " + std::to_string(limits.max_line) + " characters"); };
    try {
        // On the heap: under emscripten the whole stack may be 64 KiB.
        std::vector<char> buffer(std::size_t{1} << 16);
        for (;;) {
            const int64_t got = read(buffer.data(), buffer.size(), why);
            if (got < 0) {
                error = std::string("cannot read the script: ") + why;
                return false;
            }
            bytes += got;
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
            std::size_t start = 0;
            for (std::size_t end; got > 0 && start <= chunk.size(); start = end + 1) {
                end = chunk.find('\n', start);
                const std::size_t stop = end == std::string_view::npos ? chunk.size() : end;
                // The line end is not counted, LF or CRLF: a CR may stand past the limit, where an
                // LF may follow it.
                const std::size_t length = line.size() + (stop - start);
                const char last = stop > start ? chunk[stop - 1] : line.empty() ? '\0' : line.back();
                if (length > limits.max_line + (last == '\r' ? 1 : 0))
                    return too_long();
                line.append(chunk.data() + start, stop - start);
                if (end == std::string_view::npos)
                    break;
                if (std::string wrong = take_line(line, r); !wrong.empty())
                    return fail(wrong);
                line.clear();
                r.line = ++number;
            }
            if (bytes > limits.max_bytes)
                return fail("the script is longer than " + std::to_string(limits.max_bytes) +
                            " bytes, the most it may be");
            if (got == 0)
                break;
        }
        if (line.size() > limits.max_line) // a last line whose CR ends no line
            return too_long();
        if (std::string wrong = take_line(line, r); !wrong.empty())
            return fail(wrong);
        Script script;
        script.events = r.events.take();
        script.snaps = std::move(r.snaps);
        script.limit = r.has_end ? r.limit : r.last_time + 60000;
        out = std::move(script);
        return true;
    } catch (const std::bad_alloc &) {
        error = "cannot read the script: out of memory";
        return false;
    }
}

} // namespace

std::string line_prefix(int64_t number) { return "script line " + std::to_string(number) + ": "; }

std::string names_the_log(const std::string &file) {
    return "the file name " + quoted(file) + " names the move log " + kMoveLogFile;
}

std::string shown(const std::string &field) {
    static const char kHex[] = "0123456789abcdef";
    constexpr std::size_t kShown = 40;
    std::string out;
    for (std::size_t i = 0; i < field.size() && i < kShown; ++i) {
        const auto ch = static_cast<unsigned char>(field[i]);
        if (ch < 0x20 || ch >= 0x7f || ch == '\\')
            out += {'\\', 'x', kHex[ch >> 4], kHex[ch & 15]};
        else
            out += static_cast<char>(ch);
    }
    if (field.size() > kShown)
        out += "...";
    return out;
}

bool parse_script(std::istream &in, int width, int height, Script &out, std::string &error, const Limits &limits) {
    const auto read = [&in](char *buffer, std::size_t size, const char *&why) -> int64_t {
        in.read(buffer, static_cast<std::streamsize>(size));
        if (in.bad()) {
            why = "the stream failed";
            return -1;
        }
        return static_cast<int64_t>(in.gcount());
    };
    return parse(read, width, height, limits, out, error);
}

bool parse_script(std::FILE *in, int width, int height, Script &out, std::string &error, const Limits &limits) {
    const auto read = [in](char *buffer, std::size_t size, const char *&why) -> int64_t {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, size, in);
        if (got == 0 && std::ferror(in)) {
            why = system_message(errno != 0 ? errno : EIO);
            return -1;
        }
        return static_cast<int64_t>(got);
    };
    return parse(read, width, height, limits, out, error);
}

} // namespace replay
