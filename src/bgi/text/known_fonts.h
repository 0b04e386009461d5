// known_fonts.h: font files, and the table of the font files the game knows by name for each of its
// typefaces, looked up in given directories.
#pragma once

#include <string>
#include <vector>

namespace bgi {

// One face in a font file: collections (.ttc) hold several, numbered from 0.
struct FontFile {
    std::string path;
    int index = 0;
};

// The files of the table of known fonts for family, then for generic, that exist in dirs: file
// names best first, each looked up in every directory in turn.
std::vector<FontFile> known_font_files(const char *family, const char *generic, const std::vector<std::string> &dirs);

} // namespace bgi
