// web/node_fonts.cpp: where the web build's replay tool for node finds its fonts: the fonts
// folder beside hanoi-replay.js, which the build fills with the very files the Linux build uses.
#include <emscripten.h>

#include "bgi/platform/typeface.h"

namespace bgi::platform {

std::vector<std::string> font_directories() {
    const int size = EM_ASM_INT({ return lengthBytesUTF8(__dirname) + 1; });
    std::string dir(static_cast<size_t>(size), '\0');
    EM_ASM({ stringToUTF8(__dirname, $0, $1); }, dir.data(), size);
    dir.resize(static_cast<size_t>(size) - 1);
    return {dir + "/fonts"};
}

} // namespace bgi::platform
