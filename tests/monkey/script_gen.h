// script_gen.h: the monkey's script generator. From a seed it writes a hanoi-replay script of
// random input at random, increasing times: clicks mostly aimed at the rectangles of the screen
// the game is guessed to be on, the rest anywhere; right and middle clicks, held presses, keys
// that type nothing, now and then a key or a close that ends the session, and otherwise a final
// key. In play mode it often plays the next move of a solution, so that games get finished.
#pragma once

#include <cstdint>
#include <string>

namespace monkey {

struct MonkeyScript {
    std::string text;
    long events = 0;     // input lines (clicks, presses, releases, keys, the close)
    bool closes = false; // ends with the window's close button instead of a typed key
    long end_time = 0;   // its end line: the run's time limit
};

// A script of about `events` input lines (fewer when a key or a close ends the session early).
MonkeyScript generate_script(std::uint64_t seed, int events);

} // namespace monkey
