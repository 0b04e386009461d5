// signal_ignored.h: a signal ignored for as long as an object lives, so that a reader gone away
// (SIGPIPE) or a file size limit (SIGXFSZ) become write errors instead of ending the program.
// Used by the POSIX log file and snapshot files (log_file.cpp, snapshot_file.cpp) while they write.
#pragma once

#include <signal.h>

class SignalIgnored {
  public:
    explicit SignalIgnored(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = sigaction(signal_, &ignore, &previous_) == 0;
    }
    ~SignalIgnored() {
        if (restore_)
            sigaction(signal_, &previous_, nullptr);
    }
    SignalIgnored(const SignalIgnored &) = delete;
    SignalIgnored &operator=(const SignalIgnored &) = delete;

  private:
    int signal_;
    struct sigaction previous_ {};
    bool restore_ = false;
};
