// click_latency.cpp: click-to-screen latency of the real window. Alternately clicks >> PLAY on the
// menu and MENIU on the chooser (each click redraws a label at once) and reads how long after the
// click the game presented its next picture, from the presentation times that present_probe.so
// appends to a file. Prints "click_latency_ms median M p99 P max X". On X11 the clicks go through
// the XTest extension, the window at the screen's top-left; with SWAYSOCK set, through sway's seat
// (its IPC commands), the window's top-left at (X, Y) in sway's units.
// Usage: click_latency PROBE_FILE ROUNDS [SCALE [X Y]]; the window must show the menu.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

long long realtime_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The first presentation stamped at or after since, or -1 once timeout_ms has passed.
long long presented_after(const std::string &probe, long long since, int timeout_ms) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < give_up) {
        std::ifstream in(probe);
        for (long long stamp; in >> stamp;)
            if (stamp >= since)
                return stamp;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// Moves the pointer to (x, y), then clicks; click returns when the click has left for the window.
class Pointer {
  public:
    virtual ~Pointer() = default;
    virtual void move(int x, int y) = 0;
    virtual void click() = 0;
};

class XTestPointer : public Pointer {
  public:
    explicit XTestPointer(Display *display) : display_(display) {}
    ~XTestPointer() override { XCloseDisplay(display_); }
    void move(int x, int y) override {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    void click() override {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

  private:
    Display *display_;
};

// sway's IPC: a message is "i3-ipc", the payload's length and its type (0, a command), the payload.
class SwayPointer : public Pointer {
  public:
    SwayPointer(int fd, int x0, int y0) : fd_(fd), x0_(x0), y0_(y0) {}
    ~SwayPointer() override { ::close(fd_); }
    void move(int x, int y) override {
        command("seat seat0 cursor set " + std::to_string(x0_ + x) + " " + std::to_string(y0_ + y));
    }
    void click() override { command("seat seat0 cursor press button1; seat seat0 cursor release button1"); }

  private:
    void command(const std::string &text) {
        std::string message = "i3-ipc";
        const uint32_t header[2] = {static_cast<uint32_t>(text.size()), 0};
        message.append(reinterpret_cast<const char *>(header), sizeof header).append(text);
        if (write(fd_, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
            std::exit(1);
        char reply_header[14];
        uint32_t length = 0;
        if (!read_all(reply_header, sizeof reply_header))
            std::exit(1);
        std::memcpy(&length, reply_header + 6, sizeof length);
        std::string reply(length, '\0');
        if (!read_all(reply.data(), length))
            std::exit(1);
    }
    bool read_all(char *to, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = read(fd_, to + done, size - done);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    int fd_, x0_, y0_;
};

std::unique_ptr<Pointer> connect_pointer(int argc, char **argv) {
    if (const char *sway = std::getenv("SWAYSOCK")) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, sway, sizeof address.sun_path - 1);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        return std::make_unique<SwayPointer>(fd, argc > 5 ? std::atoi(argv[4]) : 0, argc > 5 ? std::atoi(argv[5]) : 0);
    }
    Display *display = XOpenDisplay(nullptr);
    return display != nullptr ? std::make_unique<XTestPointer>(display) : nullptr;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    const std::string probe = argv[1];
    const int rounds = std::atoi(argv[2]);
    const double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    const std::unique_ptr<Pointer> pointer = connect_pointer(argc, argv);
    if (!pointer)
        return 1;
    struct Target {
        int x, y;
    };
    const Target targets[] = {{400, 420}, {1000, 50}}; // >> PLAY on the menu, MENIU on the chooser
    std::vector<double> latency;
    for (int i = 0; i < 2 * rounds; ++i) {
        const Target t = targets[i % 2];
        pointer->move(static_cast<int>(t.x * scale), static_cast<int>(t.y * scale));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the motion settle first
        const long long sent = realtime_ns();
        pointer->click();
        const long long shown = presented_after(probe, sent, 2000);
        if (shown >= 0)
            latency.push_back(static_cast<double>(shown - sent) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300)); // the highlight's pause and the next screen
    }
    if (latency.empty())
        return 1;
    std::sort(latency.begin(), latency.end());
    const auto at = [&](double q) {
        return latency[std::min(latency.size() - 1, static_cast<size_t>(q * latency.size()))];
    };
    std::printf("click_latency_ms median %.2f p99 %.2f max %.2f\n", at(0.5), at(0.99), latency.back());
    return 0;
}
