// font_face.cpp: font files read whole into memory and parsed by stb_truetype (implemented in
// stb_truetype.cpp). stb trusts the file's offsets, so a face is used only when its table directory
// lies inside the file. Glyphs are flattened to at most 0.1 px from the true curves (stb's own
// bitmap calls allow 0.35 px, which visibly flattens round letters).
#include "bgi/text/font_face.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include <stb_truetype.h>

#include "bgi/platform/typeface.h"

namespace bgi {

namespace {

constexpr float kFlatness = 0.1F;                // pixels
constexpr std::streamoff kMaxFileSize = 1 << 28; // stb addresses the file with ints

unsigned read16(const std::vector<unsigned char> &d, std::size_t at) { return d[at] << 8U | d[at + 1]; }
std::size_t read32(const std::vector<unsigned char> &d, std::size_t at) {
    return static_cast<std::size_t>(read16(d, at)) << 16U | read16(d, at + 2);
}

// Where the face's table directory starts, or -1 when it or any of its tables is not wholly
// inside the file.
long checked_face_offset(const std::vector<unsigned char> &d, int index) {
    if (d.size() < 12 || index < 0)
        return -1;
    if (std::equal(d.begin(), d.begin() + 4, "ttcf") && d.size() < 12 + 4 * (static_cast<std::size_t>(index) + 1))
        return -1;
    const int offset = stbtt_GetFontOffsetForIndex(d.data(), index);
    if (offset < 0 || static_cast<std::size_t>(offset) + 12 > d.size())
        return -1;
    const std::size_t tables = read16(d, offset + 4), records = offset + 12;
    if (records + 16 * tables > d.size())
        return -1;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t at = read32(d, records + 16 * t + 8), length = read32(d, records + 16 * t + 12);
        if (at > d.size() || length > d.size() - at)
            return -1;
    }
    return offset;
}

// Offset and length of the face's table tag (0, 0 when it has none).
std::pair<std::size_t, std::size_t> find_table(const std::vector<unsigned char> &d, long offset, const char *tag) {
    const std::size_t tables = read16(d, offset + 4), records = offset + 12;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t r = records + 16 * t;
        if (std::equal(tag, tag + 4, d.begin() + static_cast<std::ptrdiff_t>(r)))
            return {read32(d, r + 8), read32(d, r + 12)};
    }
    return {0, 0};
}

} // namespace

struct FontFace::Info {
    stbtt_fontinfo font{};
};

FontFace::FontFace(FontFile file, std::vector<unsigned char> data)
    : file_(std::move(file)), data_(std::move(data)), info_(std::make_unique<Info>()) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::open(const FontFile &file) {
    // A directory opens, but has no size.
    std::ifstream in(file.path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || size > kMaxFileSize)
        return nullptr;
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char *>(data.data()), static_cast<std::streamsize>(data.size())))
        return nullptr;
    const long offset = checked_face_offset(data, file.index);
    if (offset < 0)
        return nullptr;
    const auto head = find_table(data, offset, "head");
    if (head.second < 54)
        return nullptr;

    std::unique_ptr<FontFace> face(new FontFace(file, std::move(data)));
    const std::vector<unsigned char> &d = face->data_;
    if (stbtt_InitFont(&face->info_->font, d.data(), static_cast<int>(offset)) == 0)
        return nullptr;
    face->units_per_em_ = static_cast<int>(read16(d, head.first + 18));
    if (face->units_per_em_ < 16 || face->units_per_em_ > 16384)
        return nullptr;
    if (const auto os2 = find_table(d, offset, "OS/2"); os2.second >= 78) {
        face->ascent_ = static_cast<int>(read16(d, os2.first + 74));
        face->descent_ = static_cast<int>(read16(d, os2.first + 76));
    } else {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info_->font, &ascent, &descent, &gap);
        face->ascent_ = ascent;
        face->descent_ = -descent;
    }
    return face;
}

int FontFace::advance(unsigned codepoint) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    return advance;
}

FontFace::Bitmap FontFace::render(unsigned codepoint, double x_scale, double y_scale) const {
    Bitmap bitmap;
    const int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    stbtt_vertex *vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&info_->font, glyph, &vertices);
    if (count <= 0 || vertices == nullptr) {
        stbtt_FreeShape(&info_->font, vertices);
        return bitmap;
    }

    // The pixels the outline's points and control points span (a curve stays inside them).
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    const auto span = [&](float x, float y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex &v = vertices[i];
        span(v.x, v.y);
        if (v.type == STBTT_vcurve || v.type == STBTT_vcubic)
            span(v.cx, v.cy);
        if (v.type == STBTT_vcubic)
            span(v.cx1, v.cy1);
    }
    const auto sx = static_cast<float>(x_scale), sy = static_cast<float>(y_scale);
    const int left = static_cast<int>(std::floor(x0 * sx)), right = static_cast<int>(std::ceil(x1 * sx));
    const int top = static_cast<int>(std::floor(-y1 * sy)), bottom = static_cast<int>(std::ceil(-y0 * sy));
    if (right > left && bottom > top) {
        bitmap.left = left;
        bitmap.top = -top;
        bitmap.width = right - left;
        bitmap.rows = bottom - top;
        bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.rows, 0);
        stbtt__bitmap target{bitmap.width, bitmap.rows, bitmap.width, bitmap.coverage.data()};
        stbtt_Rasterize(&target, kFlatness, vertices, count, sx, sy, 0, 0, left, top, 1, nullptr);
    }
    stbtt_FreeShape(&info_->font, vertices);
    return bitmap;
}

std::unique_ptr<FontFace> open_typeface(const char *family, const char *generic) {
    for (const FontFile &file : typeface_candidates(family, generic))
        if (std::unique_ptr<FontFace> face = FontFace::open(file))
            return face;
    return nullptr;
}

} // namespace bgi
