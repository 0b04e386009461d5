// boot.cpp: hanoi-replay's start. Reads the script on stdin before any of the game's own static
// initialisation (the move log is opened there), so a malformed script touches nothing.
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <sstream>
#include <string>

#include "bgi/platform/early_start.h"
#include "replay/script.h"
#include "replay/session.h"

namespace {

// The game's drawing area, which scripted coordinates must lie in.
constexpr int kWidth = 1300, kHeight = 700;

BGI_EARLY_START(boot) {
#ifdef _WIN32
    // Bytes in and out as on every other system: no CR added to the trace, none taken from the script.
    for (std::FILE *stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
#endif
    std::string text;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        text.append(chunk, got);
    std::istringstream in(text);
    replay::Script script;
    std::string error;
    if (!replay::parse_script(in, kWidth, kHeight, script, error)) {
        std::fprintf(stderr, "hanoi-replay: %s\n", error.c_str());
        std::exit(2);
    }
    static char trace_buffer[1 << 16];
    std::setvbuf(stdout, trace_buffer, _IOFBF, sizeof trace_buffer);
    replay::start(std::move(script));
}

} // namespace
