// zlib_library.cpp: zlib_stream.h through the zlib library (Debian's for the native build,
// mingw-w64's static one for the Windows build).
#include "replay/zlib_stream.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace replay::zlib {

bool compress(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &stream) {
    // uLong has 32 bits on Windows.
    if (size > std::numeric_limits<uLong>::max() / 2)
        return false;
    uLongf length = compressBound(static_cast<uLong>(size));
    try {
        stream.resize(length);
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (compress2(stream.data(), &length, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    stream.resize(length);
    return true;
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32_z(0, data, size));
}

} // namespace replay::zlib
