// typeface_fontconfig.cpp: typeface lookup on Linux. The known font files come first, in the
// directories where Debian's font packages install them; only where none of them is installed does
// fontconfig sort every installed font by how well it matches the family list. fontconfig is loaded
// (dlopen) only then: found so, the game neither maps its libraries (FreeType, expat, libpng...)
// nor starts it, whose configuration and caches would take longer to load than the rest of the
// game's start-up.
#include <dlfcn.h>

#include <cstdlib>
#include <optional>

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

// The fontconfig functions the lookup calls, from the library loaded on first use.
struct Fontconfig {
    decltype(&FcPatternCreate) pattern_create = nullptr;
    decltype(&FcPatternAddString) add_string = nullptr;
    decltype(&FcPatternAddInteger) add_integer = nullptr;
    decltype(&FcConfigSubstitute) config_substitute = nullptr;
    decltype(&FcDefaultSubstitute) default_substitute = nullptr;
    decltype(&FcFontSort) font_sort = nullptr;
    decltype(&FcPatternGetString) get_string = nullptr;
    decltype(&FcPatternGetInteger) get_integer = nullptr;
    decltype(&FcFontSetDestroy) font_set_destroy = nullptr;
    decltype(&FcPatternDestroy) pattern_destroy = nullptr;
};

template <typename F> bool load(void *library, const char *name, F &function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Null where the library or one of its functions is missing.
const Fontconfig *fontconfig() {
    static const std::optional<Fontconfig> loaded = []() -> std::optional<Fontconfig> {
        void *library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        Fontconfig f;
        if (library != nullptr && load(library, "FcPatternCreate", f.pattern_create) &&
            load(library, "FcPatternAddString", f.add_string) && load(library, "FcPatternAddInteger", f.add_integer) &&
            load(library, "FcConfigSubstitute", f.config_substitute) &&
            load(library, "FcDefaultSubstitute", f.default_substitute) && load(library, "FcFontSort", f.font_sort) &&
            load(library, "FcPatternGetString", f.get_string) && load(library, "FcPatternGetInteger", f.get_integer) &&
            load(library, "FcFontSetDestroy", f.font_set_destroy) &&
            load(library, "FcPatternDestroy", f.pattern_destroy))
            return f;
        return std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

void add_sorted(std::vector<FontFile> &files, const char *family, const char *generic) {
    const Fontconfig *fc = fontconfig();
    FcPattern *pattern = fc != nullptr ? fc->pattern_create() : nullptr;
    if (pattern == nullptr)
        return;
    fc->add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    fc->add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    fc->add_integer(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    fc->config_substitute(nullptr, pattern, FcMatchPattern);
    fc->default_substitute(pattern);

    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = fc->font_sort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (fc->get_string(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        if (fc->get_integer(sorted->fonts[i], FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        // A variable font's named instances (numbered in the high 16 bits) need its variation
        // tables, which the rasterizer does not read; the default instance comes as its own entry.
        if (index >> 16 == 0)
            files.push_back(FontFile{reinterpret_cast<const char *>(file), index});
    }
    if (sorted != nullptr)
        fc->font_set_destroy(sorted);
    fc->pattern_destroy(pattern);
}

} // namespace

std::vector<FontFile> typeface_candidates(const char *family, const char *generic) {
    std::vector<FontFile> files = known_font_files(family, generic, debian_font_directories());
    if (files.empty())
        add_sorted(files, family, generic);
    return files;
}

} // namespace bgi
