// delay_bench.cpp: how far delay(300) overshoots on the window backend it is linked with (the
// desktop window, or the page as browser_delay), over 100 calls.
// Prints "delay_overshoot_ms median M p99 P max X".
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "bgi/graphics.h"

int main() {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "", 1300, 700);
    std::array<double, 100> overshoot{};
    for (std::size_t i = 0; i < overshoot.size(); ++i) {
        setcolor(static_cast<int>(i % 15) + 1); // something to present each time, as the autorun has
        bar(0, 0, 100, 100);
        const auto start = std::chrono::steady_clock::now();
        delay(300);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        overshoot[i] = took.count() - 300.0;
    }
    closegraph();
    std::sort(overshoot.begin(), overshoot.end());
    std::printf("delay_overshoot_ms median %.3f p99 %.3f max %.3f\n", overshoot[49], overshoot[98], overshoot[99]);
    return 0;
}
