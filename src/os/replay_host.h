// replay_host.h: what hanoi-replay asks of its operating system as it starts: standard streams
// that are really there. One implementation is linked into hanoi-replay: posix/, win32/ or
// web/replay_host.cpp. Called by the replay tool's main (src/replay/main.cpp) alone, once.
#pragma once

namespace replay::host {

// Which of standard input and output were open at start. Where descriptors are reused (POSIX), a
// closed one is put on the null device, so that no file the program opens later (the move log)
// takes its place and receives the trace.
struct Streams {
    bool input = true;
    bool output = true;
};
Streams claim_standard_streams();

} // namespace replay::host
