// fill_bench.cpp: full-screen fills of the drawing area a second through Framebuffer::fill (the
// screen clear in black, and a colour whose bytes differ), against memset of the same bytes. Prints
// "fill_black_per_s N", "fill_colour_per_s N", "memset_per_s N" and each fill's share of memset.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bgi/framebuffer.h"

namespace {

constexpr int kWidth = 1300, kHeight = 700;
constexpr double kSeconds = 0.5;

// How many times a second `step` runs, over kSeconds of running it.
template <typename Step> double per_second(Step step) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long count = 0;
    for (;;) {
        for (int i = 0; i < 16; ++i)
            step(count + i);
        count += 16;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= kSeconds)
            return static_cast<double>(count) / elapsed;
    }
}

// Keeps the compiler from dropping stores that nothing reads.
void keep(const void *memory) { asm volatile("" : : "r"(memory) : "memory"); }

} // namespace

int main() {
    bgi::Framebuffer fb;
    fb.reset(kWidth, kHeight);
    const bgi::Rect screen{0, 0, kWidth, kHeight};
    std::vector<uint32_t> bytes(static_cast<std::size_t>(kWidth) * kHeight);

    // The fill is timed before and after the memset, so that neither gains from running second.
    double black = 0, colour = 0, memset = 0;
    for (int round = 0; round < 2; ++round) {
        // Black and a shade of it in turn: a clear to the last clear's colour writes only what was
        // drawn since, and here every fill is to write the whole area.
        black += per_second([&](long i) {
            fb.fill(screen, (i & 1) != 0 ? 0x010101U : 0);
            keep(fb.row(static_cast<int>(i % kHeight)));
        });
        colour += per_second([&](long i) {
            fb.fill(screen, 0xFFFF55U - static_cast<uint32_t>(i & 1)); // yellow, and a shade of it
            keep(fb.row(static_cast<int>(i % kHeight)));
        });
        memset += per_second([&](long i) {
            std::memset(bytes.data(), static_cast<int>(i & 1), bytes.size() * sizeof bytes[0]);
            keep(bytes.data());
        });
    }
    std::printf("fill_black_per_s %.0f\nfill_colour_per_s %.0f\nmemset_per_s %.0f\n", black / 2, colour / 2,
                memset / 2);
    std::printf("fill_black_share %.2f\nfill_colour_share %.2f\n", black / memset, colour / memset);
    return 0;
}
