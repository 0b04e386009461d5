// palette.h: the RGB value of each of the sixteen colour numbers.
#pragma once

#include <cstdint>

namespace bgi {

// 0x00RRGGBB of colour number c; numbers outside 0..15 wrap onto them.
uint32_t palette_rgb(int c);

} // namespace bgi
