// script_gen.cpp: the generator of script_gen.h. Each step picks a time, brings the guess of the
// game's screen up to it (belief.h), aims a point for that screen or at random, and delivers it
// as a click, a right or middle click, a held press or a lone press or release.
#include "script_gen.h"

#include "belief.h"
#include "board_model.h"

namespace monkey {

namespace {

// splitmix64: the same scripts from the same seed on every platform.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    long range(long lo, long hi) { return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool chance(int percent) { return range(0, 99) < percent; }
    bool permille(int p) { return range(0, 999) < p; }

  private:
    std::uint64_t state_;
};

struct Point {
    int x, y;
};

const char *const kTypingKeys[] = {"q", "5", ">", "Z", "space", "Enter", "Escape", "Backspace", "Tab"};
const char *const kSilentKeys[] = {"Left", "Right", "Up", "Down", "F1", "F12", "Shift", "Ctrl", "Alt"};

// The longest the game can take to end once a key is waiting: the start-up screens (7.1 s) with
// room to spare; a victory screen or a stopping autorun take less.
constexpr long kEndMargin = 12000;

class Generator {
  public:
    Generator(std::uint64_t seed, int events) : rng_(seed), budget_(events) {
        out_.text = "# monkey seed " + std::to_string(seed) + "\n";
    }

    MonkeyScript run() {
        while (out_.events < budget_) {
            const long t = next_time();
            belief_.advance(t);
            if (rng_.permille(2)) {
                finish_with_key(t);
                return out_;
            }
            if (rng_.permille(2)) {
                line(t, "close");
                out_.closes = true;
                end(t);
                return out_;
            }
            if (rng_.chance(2))
                line(t, std::string("key ") + pick(kSilentKeys));
            else
                deliver(t, aim());
        }
        finish_with_key(next_time());
        return out_;
    }

  private:
    template <typename T, std::size_t N> T pick(T (&items)[N]) { return items[rng_.range(0, N - 1)]; }

    void line(long t, const std::string &command) {
        last_ = t;
        out_.text += std::to_string(t) + " " + command + "\n";
        ++out_.events;
    }

    void end(long t) {
        out_.end_time = t + kEndMargin;
        out_.text += std::to_string(out_.end_time) + " end\n";
    }

    // A typed key, and a click after it for a play mode that may be waiting for a destination:
    // that wait reads no keys.
    void finish_with_key(long t) {
        line(t, std::string("key ") + pick(kTypingKeys));
        const Point p{static_cast<int>(rng_.range(1, kWidth - 1)), static_cast<int>(rng_.range(1, kHeight - 1))};
        line(t + rng_.range(5, 60), "click " + coords(p));
        end(last_);
    }

    long next_time() {
        const long busy = belief_.busy_until();
        if (busy > last_)
            return rng_.chance(75) ? busy + rng_.range(1, 60) : last_ + rng_.range(0, busy - last_);
        if (belief_.screen() == Screen::Autorun)
            return last_ + rng_.range(50, 2500);
        const long r = rng_.range(0, 99);
        if (r < 2)
            return last_;
        if (r < 57)
            return last_ + rng_.range(2, 150);
        if (r < 82)
            return last_ + rng_.range(150, 700);
        if (r < 94)
            return last_ + rng_.range(700, 2500);
        return last_ + rng_.range(2500, 9000);
    }

    static std::string coords(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

    void deliver(long t, Point p) {
        const long r = rng_.range(0, 99);
        if (r < 70) {
            click(t, "click", p);
        } else if (r < 82) {
            click(t, "rclick", p);
        } else if (r < 87) {
            line(t, "mclick " + coords(p));
        } else if (r < 95) {
            line(t, "press " + coords(p));
            belief_.press(t, p.x, p.y);
            const long up = t + rng_.range(1, 900);
            const Point q = rng_.chance(60) ? p : aim();
            line(up, "release " + coords(q));
            belief_.release(up, q.x, q.y);
        } else if (r < 98) {
            line(t, "press " + coords(p));
            belief_.press(t, p.x, p.y);
        } else {
            line(t, "release " + coords(p));
            belief_.release(t, p.x, p.y);
        }
    }

    void click(long t, const char *command, Point p) {
        line(t, std::string(command) + " " + coords(p));
        belief_.press(t, p.x, p.y);
        belief_.release(t, p.x, p.y);
    }

    // A point of r, now and then on one of its edges or corners.
    Point inside(Rect r) {
        Point p{static_cast<int>(rng_.range(r.x1, r.x2)), static_cast<int>(rng_.range(r.y1, r.y2))};
        if (rng_.chance(20)) {
            p.x = rng_.chance(50) ? r.x1 : r.x2;
            if (rng_.chance(50))
                p.y = rng_.chance(50) ? r.y1 : r.y2;
        }
        return p;
    }

    Point anywhere() {
        Point p{static_cast<int>(rng_.range(0, kWidth - 1)), static_cast<int>(rng_.range(0, kHeight - 1))};
        if (rng_.chance(10))
            (rng_.chance(50) ? p.x : p.y) = 0;
        return p;
    }

    // Any screen's rectangle, or anywhere at all.
    Point noise() {
        switch (rng_.range(0, 9)) {
        case 0:
            return inside(menu_entry(static_cast<int>(rng_.range(1, 3))));
        case 1:
            return inside(digit_box(static_cast<int>(rng_.range(1, 6))));
        case 2:
            return inside(kMeniuButton);
        case 3:
            return inside(peg_area(static_cast<int>(rng_.range(1, 3))));
        case 4: {
            const int level = static_cast<int>(rng_.range(1, 6));
            return inside(disk_slot(static_cast<int>(rng_.range(1, 3)), level,
                                    start_half_width(static_cast<int>(rng_.range(1, 6)))));
        }
        default:
            return anywhere();
        }
    }

    Point top_disk(int tower) {
        const Towers &towers = belief_.towers();
        return inside(disk_slot(tower, towers.height(tower), towers.top(tower)));
    }

    Point aim() {
        switch (belief_.screen()) {
        case Screen::Menu:
            if (rng_.chance(50))
                return inside(menu_entry(rng_.chance(30) ? 1 : rng_.chance(70) ? 2 : 3));
            return noise();
        case Screen::Chooser:
            if (rng_.chance(55))
                return inside(digit_box(disk_count()));
            return rng_.chance(25) ? inside(kMeniuButton) : noise();
        case Screen::Help:
            return rng_.chance(30) ? inside(kMeniuButton) : noise();
        case Screen::Autorun:
            return rng_.chance(12) ? inside(kMeniuButton) : noise();
        case Screen::Play:
            return aim_in_play();
        }
        return noise();
    }

    // Play games are kept small enough to be finished now and then; the autorun takes any count.
    int disk_count() {
        if (belief_.chooser_command() != 2)
            return static_cast<int>(rng_.range(1, 6));
        const long r = rng_.range(0, 99);
        return r < 25 ? 1 : r < 50 ? 2 : r < 75 ? 3 : r < 87 ? 4 : r < 95 ? 5 : 6;
    }

    Point aim_in_play() {
        const Towers &towers = belief_.towers();
        const std::pair<int, int> best = towers.next_solution_move();
        const int selected = belief_.selected();
        if (selected == 0) {
            if (best.first != 0 && rng_.chance(55))
                return top_disk(best.first);
            const int tower = static_cast<int>(rng_.range(1, 3));
            if (towers.height(tower) > 0 && rng_.chance(45))
                return top_disk(tower);
            return rng_.chance(4) ? inside(kMeniuButton) : noise();
        }
        if (rng_.chance(60)) {
            const int other = (selected + static_cast<int>(rng_.range(1, 2)) - 1) % 3 + 1;
            return inside(peg_area(best.first == selected ? best.second : other));
        }
        return rng_.chance(40) ? inside(peg_area(static_cast<int>(rng_.range(1, 3)))) : noise();
    }

    Rng rng_;
    const int budget_;
    Belief belief_;
    MonkeyScript out_;
    long last_ = 0;
};

} // namespace

MonkeyScript generate_script(std::uint64_t seed, int events) { return Generator(seed, events).run(); }

} // namespace monkey
