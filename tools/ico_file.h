// ico_file.h: the icon file format (.ico) that Windows and browsers read, for the build machine's
// icon tool (make_icons.cpp): a header, one directory entry an image, then the images, each a
// 32-bit bitmap or a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ico {

using Bytes = std::vector<uint8_t>;

// Appends value as 2 or 4 little-endian bytes.
void put16(Bytes &out, unsigned value);
void put32(Bytes &out, uint32_t value);

// The icon file holding images, image i sizes[i] pixels square (256 at most).
Bytes ico_file(const std::vector<int> &sizes, const std::vector<Bytes> &images);

// Writes bytes to path; false, with the system's reason on stderr, where it cannot.
bool write_file(const std::string &path, const Bytes &bytes);

} // namespace ico
