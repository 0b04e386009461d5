// typeface_fontconfig.cpp: typeface lookup on Linux. The known font files come first, in the
// directories where Debian's font packages install them; only where none of them is installed does
// fontconfig sort every installed font by how well it matches the family list. Found so, fontconfig
// is never started: loading its configuration and caches would take longer than the rest of the
// game's start-up.
#include <cstdlib>

#include <fontconfig/fontconfig.h>

#include "bgi/platform/typeface.h"
#include "bgi/platform/typeface/known_fonts.h"

namespace bgi {

namespace {

// The Debian font packages' directories under each data directory (XDG_DATA_DIRS, by default
// /usr/local/share and /usr/share): Arial and Times New Roman (ttf-mscorefonts-installer), the
// Liberation fonts, URW's.
std::vector<std::string> debian_font_directories() {
    const char *env = std::getenv("XDG_DATA_DIRS");
    const std::string list = env != nullptr && *env != '\0' ? env : "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            for (const char *sub : {"/fonts/truetype/msttcorefonts", "/fonts/truetype/liberation2",
                                    "/fonts/truetype/liberation", "/fonts/opentype/urw-base35"})
                dirs.push_back(list.substr(start, end - start) + sub);
        start = end + 1;
    }
    return dirs;
}

void add_sorted(std::vector<FontFile> &files, const char *family, const char *generic) {
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr)
        return;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        if (FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        // A variable font's named instances (numbered in the high 16 bits) need its variation
        // tables, which the rasterizer does not read; the default instance comes as its own entry.
        if (index >> 16 == 0)
            files.push_back(FontFile{reinterpret_cast<const char *>(file), index});
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
}

} // namespace

std::vector<FontFile> typeface_candidates(const char *family, const char *generic) {
    std::vector<FontFile> files = known_font_files(family, generic, debian_font_directories());
    if (files.empty())
        add_sorted(files, family, generic);
    return files;
}

} // namespace bgi
