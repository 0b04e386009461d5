// log_file.h: the move log's file through each platform's own calls. The file is emptied when it is
// opened and every line is appended at its end, so that two games in one directory overwrite none
// of each other's lines; opening never waits (a FIFO without a reader is refused); a line is
// written whole or, where the file allows it, not at all. One implementation is linked:
// posix/log_file.cpp (Linux, and node's file system in the web build) or win32/log_file.cpp. Called
// by the game's move log alone (src/game/move_log.cpp): open once the game's window is open, a
// write per line, close at exit.
#pragma once

#include <cstddef>
#include <string>

namespace log_file {

// The platform's line ending in the log.
extern const char kLineEnd[];

// An open log, as the platform holds it.
struct File;

// Opens path as the log, created or emptied. Returns the file, or nullptr with reason set.
File *open(const char *path, std::string &reason);

// Appends the size bytes of one line. False with reason set (the system's word for the fault) when
// they could not all be written; bytes of the line already written are then taken back, back to
// the end the file had before it, if the file allows it.
bool write(File *file, const char *bytes, std::size_t size, std::string &reason);

void close(File *file);

} // namespace log_file
