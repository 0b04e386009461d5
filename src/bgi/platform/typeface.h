// typeface.h: the platform seam of the text: where the font files of a typeface are. Exactly one
// implementation of typeface_candidates is linked: fontconfig on Linux
// (typeface/typeface_fontconfig.cpp), the table of known font files in the platform's font
// directories elsewhere (typeface/typeface_files.cpp, with font_directories from win32/fonts.cpp,
// web/window.cpp or web/node_fonts.cpp). Called by the core's text code only, when a style is
// first drawn.
#pragma once

#include <string>
#include <vector>

namespace bgi {

// One face in a font file: collections (.ttc) hold several, numbered from 0.
struct FontFile {
    std::string path;
    int index = 0;
};

// Files that may hold family at normal weight, with generic (such as "sans-serif") as the fallback
// family, best first. The first that opens as a scalable face is the typeface.
std::vector<FontFile> typeface_candidates(const char *family, const char *generic);

namespace platform {
// The directories holding the known font files, on platforms without fontconfig: called by
// typeface/typeface_files.cpp alone.
std::vector<std::string> font_directories();
} // namespace platform

} // namespace bgi
