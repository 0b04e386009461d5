// zlib_node.cpp: zlib_stream.h for the web build's replay tool, through node's built-in zlib
// (zlib_node.js, linked as a JavaScript library).
#include "replay/zlib_stream.h"

#include <new>

extern "C" {
int hanoi_zlib_deflate(const std::uint8_t *data, std::size_t size);
void hanoi_zlib_take(std::uint8_t *stream);
std::uint32_t hanoi_zlib_crc32(const std::uint8_t *data, std::size_t size);
}

namespace replay::zlib {

bool compress(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &stream) {
    const int length = hanoi_zlib_deflate(data, size);
    if (length < 0)
        return false;
    bool room = true;
    try {
        stream.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc &) {
        room = false;
    }
    // Taken even when there is no room, so that node lets go of the stream.
    hanoi_zlib_take(room ? stream.data() : nullptr);
    return room;
}

std::uint32_t crc32(const std::uint8_t *data, std::size_t size) { return hanoi_zlib_crc32(data, size); }

} // namespace replay::zlib
