// typeface_files.cpp: typeface lookup where there is no fontconfig: the known font files, in the
// directories the platform names.
#include "bgi/platform/typeface.h"
#include "bgi/platform/typeface/known_fonts.h"

namespace bgi {

std::vector<FontFile> typeface_candidates(const char *family, const char *generic) {
    return known_font_files(family, generic, platform::font_directories());
}

} // namespace bgi
