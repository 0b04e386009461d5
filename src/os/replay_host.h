// replay_host.h: what hanoi-replay asks of its operating system before static initialisation: its
// command-line arguments, and standard streams that are really there. One implementation is
// linked into hanoi-replay: posix/, win32/ or web/replay_host.cpp. Called by the replay tool's
// start-up hook (src/replay/boot.cpp) alone, once, before the game's static objects exist.
#pragma once

#include <string>
#include <vector>

namespace replay::host {

// The arguments after the program's name.
std::vector<std::string> arguments();

// Which of standard input and output were open at start. Where descriptors are reused (POSIX), a
// closed one is put on the null device, so that no file the program opens later (the move log)
// takes its place and receives the trace.
struct Streams {
    bool input = true;
    bool output = true;
};
Streams claim_standard_streams();

} // namespace replay::host
