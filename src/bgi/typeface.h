// typeface.h: finds a typeface by family name through fontconfig and opens it with FreeType.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace bgi {

// Opens the first scalable typeface that fontconfig ranks best for family (normal weight), with
// generic (such as "sans-serif") as the fallback family. nullptr when no candidate opens. The face
// belongs to library's owner: FT_Done_Face or FT_Done_FreeType releases it.
FT_Face open_typeface(FT_Library library, const char *family, const char *generic);

} // namespace bgi
