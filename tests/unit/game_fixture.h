// game_fixture.h: runs the game's drawing code in process on the headless backend: a fresh
// 1300 x 700 window without input, emptied towers, the trace collected without time stamps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/graphics.h"
#include "bgi/platform/headless/headless.h"
#include "game/state.h"
#include "replay/script.h"
#include "replay/session.h"

class GameSession : public ::testing::Test {
  protected:
    // A window whose clock may run far beyond any game, so the session never hits its limit.
    void open() {
        replay::Script script;
        script.limit = 10'000'000;
        trace.clear();
        replay::start(script, &trace);
        initgraph(&driver, &mode, "", 1300, 700);
        Goleste_TOT();
        w = getmaxx();
        h = getmaxy();
    }

    // The trace's calls from line `from` on, each without its time stamp.
    std::vector<std::string> calls(size_t from = 0) const {
        std::vector<std::string> out;
        std::istringstream in(trace);
        std::string line;
        for (size_t i = 0; std::getline(in, line); ++i)
            if (i >= from)
                out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }

    size_t trace_lines() const { return calls().size(); }

    static uint32_t pixel(int x, int y) { return bgi::framebuffer().at(x, y); }

    std::string trace;
    int driver = 0, mode = 0;
};
