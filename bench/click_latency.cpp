// click_latency.cpp: click-to-screen latency of the real window. Alternately clicks >> PLAY on the
// menu and MENIU on the chooser (each click redraws a label at once) through the XTest extension,
// and reads how long after the click the game presented its next picture, from the presentation
// times that present_probe.so appends to a file. Prints "click_latency_ms median M p99 P max X".
// Usage: click_latency PROBE_FILE ROUNDS [SCALE]; the window must show the menu, at the top-left.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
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

void click(Display *display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the motion settle first
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    const std::string probe = argv[1];
    const int rounds = std::atoi(argv[2]);
    const double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    struct Target {
        int x, y;
    };
    const Target targets[] = {{400, 420}, {1000, 50}}; // >> PLAY on the menu, MENIU on the chooser
    std::vector<double> latency;
    for (int i = 0; i < 2 * rounds; ++i) {
        const Target t = targets[i % 2];
        click(display, static_cast<int>(t.x * scale), static_cast<int>(t.y * scale));
        const long long sent = realtime_ns();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        const long long shown = presented_after(probe, sent, 2000);
        if (shown >= 0)
            latency.push_back(static_cast<double>(shown - sent) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300)); // the highlight's pause and the next screen
    }
    XCloseDisplay(display);
    if (latency.empty())
        return 1;
    std::sort(latency.begin(), latency.end());
    const auto at = [&](double q) {
        return latency[std::min(latency.size() - 1, static_cast<size_t>(q * latency.size()))];
    };
    std::printf("click_latency_ms median %.2f p99 %.2f max %.2f\n", at(0.5), at(0.99), latency.back());
    return 0;
}
