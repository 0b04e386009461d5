// typeface.h: where the font files of a typeface are. Each platform has one implementation of
// typeface_candidates: fontconfig on Linux (platform/typeface_fontconfig.cpp), the table of known
// font files in the platform's font directories elsewhere (platform/typeface_files.cpp).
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

// The files of the table of known fonts for family, then for generic, that exist in dirs: file
// names best first, each looked up in every directory in turn.
std::vector<FontFile> known_font_files(const char *family, const char *generic, const std::vector<std::string> &dirs);

namespace platform {
// The directories holding the known font files, on platforms without fontconfig: each such
// platform defines it, in its backend file.
std::vector<std::string> font_directories();
} // namespace platform

} // namespace bgi
