// zlib_stream.h: what the PNG writer (png_write.cpp) takes from zlib, on every build through a
// zlib library: the native and Windows builds link zlib itself (zlib_library.cpp), the web build's
// replay tool asks node's built-in zlib (zlib_node.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace replay::zlib {

// The zlib stream (RFC 1950) of size bytes at data, at zlib's best compression; false when there
// is no memory for it.
bool compress(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &stream);

// The CRC-32 of size bytes at data, as PNG chunks and gzip members carry it.
std::uint32_t crc32(const std::uint8_t *data, std::size_t size);

} // namespace replay::zlib
