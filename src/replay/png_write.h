// png_write.h: snapshots of the drawing area as 8-bit RGB PNG files, the same on every build: the
// rows unfiltered, compressed by the platform's zlib (zlib_stream.h).
#pragma once

#include <string>

namespace bgi {
class Framebuffer;
}

namespace replay {

// Writes fb as an 8-bit RGB PNG; false with reason set (the system's word for the fault) if the
// file cannot be written.
bool write_png(const bgi::Framebuffer &fb, const std::string &path, std::string &reason);

} // namespace replay
