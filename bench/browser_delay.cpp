// browser_delay.cpp: how far delay(300) overshoots in the browser, over 100 calls, on the web
// backend. Prints "delay_overshoot_ms median M p99 P max X" on the page's console.
#include <algorithm>
#include <cstdio>
#include <emscripten.h>
#include <vector>

#include "bgi/graphics.h"

int main() {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "", 1300, 700);
    std::vector<double> overshoot;
    for (int i = 0; i < 100; ++i) {
        setcolor(i % 15 + 1); // something to present each time, as the autorun has
        bar(0, 0, 100, 100);
        const double start = emscripten_get_now();
        delay(300);
        overshoot.push_back(emscripten_get_now() - start - 300.0);
    }
    closegraph();
    std::sort(overshoot.begin(), overshoot.end());
    std::printf("delay_overshoot_ms median %.3f p99 %.3f max %.3f\n", overshoot[49], overshoot[98], overshoot[99]);
    return 0;
}
