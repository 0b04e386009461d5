// palette.cpp: the colours on screen of the sixteen colour numbers.
#include "bgi/palette.h"

namespace bgi {

uint32_t palette_rgb(int c) {
    static constexpr uint32_t kColours[16] = {
        0x000000, // BLACK
        0x0000FF, // BLUE
        0x00FF00, // GREEN
        0x00FFFF, // CYAN
        0xFF0000, // RED
        0xFF00FF, // MAGENT
        0xA52A2A, // BROWN
        0xD3D3D3, // LIGHTGRAY
        0x2F4F4F, // DARKGRAY (a dark slate)
        0xADD8E6, // LIGHTBLUE
        0x20B2AA, // LIGHTGREEN (a blue-green)
        0xE0FFFF, // LIGHTCYAN
        0xF08080, // LIGHTRED
        0xDB7093, // LIGHTMAGENTA
        0xFFFF00, // YELLOW
        0xFFFFFF, // WHITE
    };
    return kColours[c & 15];
}

} // namespace bgi
