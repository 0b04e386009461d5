// deflate.h: a zlib stream (RFC 1950) of deflate blocks with dynamic Huffman codes (RFC 1951) over
// greedy LZ77 matches, for the PNG encoder of the builds without zlib. The same bytes come out on
// every build: nothing in it depends on the standard library's own choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace replay {

std::vector<uint8_t> zlib_compress(const uint8_t *data, std::size_t size);

} // namespace replay
