// log_file.h: the move log's file through each platform's own calls. The file is emptied when it is
// opened and every line is appended at its end, so that two games in one directory overwrite none
// of each other's lines; opening never waits (a FIFO without a reader is refused); a line is
// written whole or, where the platform allows, not at all.
#pragma once

#include <cstddef>

namespace log_file {

// The platform's line ending in the log.
extern const char kLineEnd[];

// Opens path as the log, created or emptied. Returns a handle, or -1 with reason set.
int open(const char *path, const char *&reason);

// Writes the size bytes of one line. False with reason set when they could not all be written;
// bytes of the line already written are then taken back if the file allows it.
bool write(int handle, const char *bytes, std::size_t size, const char *&reason);

void close(int handle);

} // namespace log_file
