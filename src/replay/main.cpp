// main.cpp: hanoi-replay's program. Reads the script on stdin before the game starts (the game
// opens its move log once its window is open), so a malformed script touches nothing; then runs
// the game on the headless backend.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "entry/entry.h"
#include "game/move_log.h"
#include "os/replay_host.h"
#include "os/system_messages.h"
#include "replay/script.h"
#include "replay/session.h"

namespace {

// The game's drawing area, which scripted coordinates must lie in.
constexpr int kWidth = 1300, kHeight = 700;

constexpr const char *kUsage =
    "usage: hanoi-replay < SCRIPT > TRACE\n"
    "Runs Turnurile din Hanoi from its start on a virtual clock, with the input of the script on\n"
    "standard input, and prints the trace of its graphics calls on standard output. A snap FILE name\n"
    "is UTF-8 without white space or control characters, and not the move log test.out.\n"
    "Exit status: 0 the game ended, 2 a malformed or unreadable script, 3 still running at the\n"
    "limit, 4 a snapshot never reached, 5 a snapshot not written, 6 the trace not written,\n"
    "7 the run failed (out of memory).\n";

[[noreturn]] void refuse(const std::string &why) {
    std::fprintf(stderr, "hanoi-replay: %s\n", why.c_str());
    std::exit(2);
}

// An exception that escaped the game: one line instead of an abort.
[[noreturn]] void on_terminate() {
    const char *what = "unknown failure";
    try {
        if (std::exception_ptr thrown = std::current_exception())
            std::rethrow_exception(thrown);
    } catch (const std::bad_alloc &) {
        what = "out of memory";
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "hanoi-replay: the run failed: %s\n", what);
    std::_Exit(replay::kInternalFailure);
}

} // namespace

// An exception that escapes ends the run through on_terminate, with one line and status 7.
int main(int argc, char **argv) { // NOLINT(bugprone-exception-escape)
    std::set_terminate(on_terminate);
    const replay::host::Streams streams = replay::host::claim_standard_streams();
    try {
        const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
        if (args.size() == 1 && args[0] == "--help") {
            errno = 0;
            if (std::fputs(kUsage, stdout) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "hanoi-replay: cannot write the usage: %s\n",
                             system_message(errno != 0 ? errno : EIO));
                std::exit(replay::kTraceFailed);
            }
            std::exit(0);
        }
        if (!args.empty()) {
            std::fputs(kUsage, stderr);
            std::exit(2);
        }
        if (!streams.input)
            refuse(std::string("cannot read the script: ") + system_message(EBADF));
        if (!streams.output) {
            std::fprintf(stderr, "hanoi-replay: cannot write the trace: %s\n", system_message(EBADF));
            std::exit(replay::kTraceFailed);
        }
        replay::Script script;
        std::string error;
        if (!replay::parse_script(stdin, kWidth, kHeight, script, error))
            refuse(error);
        static char trace_buffer[1 << 16];
        std::setvbuf(stdout, trace_buffer, _IOFBF, sizeof trace_buffer);
        replay::start(std::move(script));
    } catch (const std::bad_alloc &) {
        refuse("cannot read the script: out of memory");
    }
    return run_game("hanoi-replay");
}
