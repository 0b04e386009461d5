// known_fonts.h: the table of the font files the game knows by name for each of its typefaces,
// looked up in given directories: the typeface lookups' own list (fontconfig's fallback, and the
// whole lookup where there is no fontconfig).
#pragma once

#include <string>
#include <vector>

#include "bgi/platform/typeface.h"

namespace bgi {

// The files of the table of known fonts for family, then for generic, that exist in dirs: file
// names best first, each looked up in every directory in turn.
std::vector<FontFile> known_font_files(const char *family, const char *generic, const std::vector<std::string> &dirs);

} // namespace bgi
