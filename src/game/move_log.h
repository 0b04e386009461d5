// move_log.h: the move log "test.out": one line per accepted player move and one line with the
// move total of each autorun.
#pragma once

#include <string>

namespace log_file {
struct File;
}

// The log's output stream: each line goes to the file whole, in one write. When the file cannot be
// opened or a write fails, one line on standard error says so, the first time, and every later
// write does nothing; the game goes on as otherwise. Nothing touches the file before open.
class LogStream {
  public:
    explicit LogStream(const char *path) : path_(path) {}
    ~LogStream();
    LogStream(const LogStream &) = delete;
    LogStream &operator=(const LogStream &) = delete;

    // Opens the file, created or emptied; once: later calls do nothing.
    void open();
    bool is_open() const { return file_ != nullptr; }
    // Writes a short text (up to 60 characters) and the platform's line ending.
    void write_line(const char *text);

  private:
    void fail(const std::string &reason);

    const char *path_;
    bool opened_ = false;
    log_file::File *file_ = nullptr;
};

// The log's file, in the working directory.
constexpr const char *kMoveLogFile = "test.out";

// Opened, and the file emptied, by main once the game's window is open, so that a start that fails
// (no display, an argument refused) leaves the last game's log as it was.
extern LogStream fout;

// Writes "i j": a player's move from tower i to tower j.
void Scrie_Mutare(int i, int j);

// Writes "k": the moves made by an autorun.
void Scrie_Total(int k);
