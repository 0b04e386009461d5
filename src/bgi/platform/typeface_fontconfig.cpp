// typeface.cpp: typeface lookup. fontconfig sorts every installed font by how well it matches the
// family list; the first one FreeType opens as a scalable face wins, so a missing or broken file
// only moves the choice down the list.
#include "bgi/typeface.h"

#include <fontconfig/fontconfig.h>

namespace bgi {

namespace {

FT_Face open_scalable(FT_Library library, FcPattern *font) {
    FcChar8 *file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    FT_Face face = nullptr;
    if (FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

} // namespace

FT_Face open_typeface(FT_Library library, const char *family, const char *generic) {
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcFontSet *candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FT_Face face = nullptr;
    for (int i = 0; candidates != nullptr && i < candidates->nfont && face == nullptr; ++i)
        face = open_scalable(library, candidates->fonts[i]);
    if (candidates != nullptr)
        FcFontSetDestroy(candidates);
    FcPatternDestroy(pattern);
    return face;
}

} // namespace bgi
