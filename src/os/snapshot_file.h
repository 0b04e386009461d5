// snapshot_file.h: the replay tool's picture files through each platform's own calls, with UTF-8
// file names on every platform. A picture goes to a new file beside its target and is renamed over
// it only when complete, so that a failure leaves the earlier file as it was and no partial file.
// One implementation is linked: posix/snapshot_file.cpp (also for node) or win32/snapshot_file.cpp.
// Called by the replay tool's PNG writer (src/replay/png_write.cpp) and by its checks of snapshot
// names against the move log (src/replay/script.cpp, session.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace snapshot_file {

// Puts the size bytes in place of the file that path names, through symbolic links as opening it
// would: a regular file or a new one is replaced whole, a device or a FIFO is written to. False
// with reason set (the system's word for the fault) when it cannot be done.
bool replace(const std::string &path, const void *bytes, std::size_t size, std::string &reason);

// Whether path names the file that other names: the same name in the same directory (as the file
// system compares names, once symbolic links are followed), or one existing file.
bool same_file(const std::string &path, const std::string &other);

} // namespace snapshot_file
