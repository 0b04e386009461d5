// layer_fixture.h: runs layer calls in process on the headless backend, with a script for input,
// the trace collected in a string and the picture readable pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bgi/framebuffer.h"
#include "bgi/graphics.h"
#include "bgi/platform/headless/headless.h"
#include "replay/script.h"
#include "replay/session.h"

class LayerTest : public ::testing::Test {
  protected:
    // Opens a fresh 1300 x 700 session whose input comes from script.
    void open(const std::string &script = "") {
        std::istringstream in(script);
        replay::Script parsed;
        std::string error;
        ASSERT_TRUE(replay::parse_script(in, 1300, 700, parsed, error)) << error;
        replay::start(parsed, &trace);
        initgraph(&driver, &mode, "", 1300, 700);
    }

    static uint32_t pixel(int x, int y) { return bgi::framebuffer().at(x, y); }

    // Pixels of the drawing area that are not black, and their bounding box.
    struct Painted {
        long count = 0;
        bgi::Rect box{1300, 700, 0, 0};
    };
    // A box as "x0 y0 x1 y1", so that one comparison names all four edges when it fails.
    static std::string box_text(bgi::Rect r) {
        return std::to_string(r.x0) + " " + std::to_string(r.y0) + " " + std::to_string(r.x1) + " " +
               std::to_string(r.y1);
    }
    static Painted painted() {
        Painted p;
        const bgi::Framebuffer &fb = bgi::framebuffer();
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                if (fb.at(x, y) != 0) {
                    ++p.count;
                    p.box = bgi::Rect{std::min(p.box.x0, x), std::min(p.box.y0, y), std::max(p.box.x1, x + 1),
                                      std::max(p.box.y1, y + 1)};
                }
        return p;
    }

    std::string trace;
    int driver = 0, mode = 0;
};
