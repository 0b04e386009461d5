// icon.cpp: a rasterizer for the few SVG elements the game's icon is made of. Every pixel is
// sampled 4 x 4 times; shapes are painted in document order.
#include "bgi/platform/icon/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace bgi::platform {
namespace {

constexpr int kSamples = 4; // per pixel in each direction

using Attributes = std::map<std::string, std::string>;

// The element starting after '<' at text: its name and attributes; text moves past its '>'.
std::string read_element(const char *&text, Attributes &attributes) {
    attributes.clear();
    std::string name;
    if (*text == '/')
        name += *text++;
    while (*text != '\0' && *text != '>' && *text != ' ' && *text != '\n' && *text != '\t' && *text != '/')
        name += *text++;
    while (*text != '\0' && *text != '>') {
        const char *equals = std::strchr(text, '=');
        const char *end = std::strchr(text, '>');
        if (equals == nullptr || end == nullptr || equals > end)
            break;
        const char *key = text;
        while (*key == ' ' || *key == '\n' || *key == '\t' || *key == '/')
            ++key;
        const char *open = std::strchr(equals, '"');
        const char *close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
        if (close == nullptr)
            break;
        attributes[std::string(key, equals)] = std::string(open + 1, close);
        text = close + 1;
    }
    if (*text == '>')
        ++text;
    return name;
}

double number(const Attributes &attributes, const char *key, double otherwise = 0) {
    const auto it = attributes.find(key);
    return it == attributes.end() ? otherwise : std::strtod(it->second.c_str(), nullptr);
}

// "#RRGGBB" as 0xFFRRGGBB; "none" or anything else as 0 (not painted).
uint32_t colour(const std::string &value) {
    if (value.size() != 7 || value[0] != '#')
        return 0;
    return 0xFF000000U | static_cast<uint32_t>(std::strtoul(value.c_str() + 1, nullptr, 16));
}

// A rect (x0, y0 to x1, y1, corner radius) or a line (from x0, y0 to x1, y1, stroke width) in one colour.
struct Shape {
    bool rect;
    double x0, y0, x1, y1, size;
    uint32_t argb;

    bool covers(double x, double y) const {
        if (rect) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            // In a corner square, only what lies within the radius of the corner's centre.
            const double dx = std::max({x0 + size - x, x - (x1 - size), 0.0});
            const double dy = std::max({y0 + size - y, y - (y1 - size), 0.0});
            return dx * dx + dy * dy <= size * size;
        }
        // Within half the stroke width of the segment, between its two ends (butt caps).
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        const double t = ((x - x0) * dx + (y - y0) * dy) / length2;
        return t >= 0 && t <= 1 && std::abs((x - x0) * dy - (y - y0) * dx) / std::sqrt(length2) <= size / 2;
    }
};

// Paints the samples the shape covers, looking only at those in reach of it; grid_width samples a
// row, grid_height rows. Every shape is convex, so what it covers of a row of samples is one run:
// only the samples outside the run, from either end, are tested.
void paint(const Shape &shape, std::vector<uint32_t> &samples, int grid_width, int grid_height) {
    const double reach = shape.rect ? 0 : shape.size / 2;
    const auto first = [&](double v, int limit) { return std::clamp(static_cast<int>(v * kSamples), 0, limit); };
    const auto last = [&](double v, int limit) { return std::clamp(static_cast<int>(v * kSamples) + 1, 0, limit); };
    const int left = first(std::min(shape.x0, shape.x1) - reach, grid_width);
    const int right = last(std::max(shape.x0, shape.x1) + reach, grid_width);
    for (int sy = first(std::min(shape.y0, shape.y1) - reach, grid_height);
         sy < last(std::max(shape.y0, shape.y1) + reach, grid_height); ++sy) {
        const double y = (sy + 0.5) / kSamples;
        int from = left, to = right;
        while (from < to && !shape.covers((from + 0.5) / kSamples, y))
            ++from;
        while (to > from && !shape.covers((to - 0.5) / kSamples, y))
            --to;
        uint32_t *row = samples.data() + static_cast<std::size_t>(sy) * grid_width;
        std::fill(row + from, row + to, shape.argb);
    }
}

} // namespace

Icon draw_icon(const char *svg, int width) {
    Icon icon;
    double scale = 1;              // pixels per unit of the picture
    std::vector<uint32_t> samples; // the samples' colours, 0 where nothing is painted
    int grid_width = 0;
    // The stroke and its width in force: the document's, then each open g's.
    std::vector<std::pair<std::string, double>> strokes{{"none", 1}};
    Attributes a;
    for (const char *text = std::strchr(svg, '<'); text != nullptr; text = std::strchr(text, '<')) {
        ++text;
        if (std::strncmp(text, "!--", 3) == 0) {
            const char *end = std::strstr(text, "-->");
            if (end == nullptr)
                break;
            text = end + 3;
            continue;
        }
        const std::string name = read_element(text, a);
        if (name == "svg") {
            const double own_width = number(a, "width");
            scale = width > 0 && own_width > 0 ? width / own_width : 1;
            icon.width = static_cast<int>(std::lround(own_width * scale));
            icon.height = static_cast<int>(std::lround(number(a, "height") * scale));
            grid_width = icon.width * kSamples;
            samples.assign(static_cast<std::size_t>(grid_width) * icon.height * kSamples, 0);
        } else if (name == "g") {
            const auto stroke = a.find("stroke");
            strokes.emplace_back(stroke != a.end() ? stroke->second : strokes.back().first,
                                 number(a, "stroke-width", strokes.back().second));
        } else if (name == "/g" && strokes.size() > 1) {
            strokes.pop_back();
        } else if (name == "rect") {
            const double x = number(a, "x") * scale, y = number(a, "y") * scale;
            const auto fill = a.find("fill");
            const double w = number(a, "width") * scale, h = number(a, "height") * scale;
            const Shape shape{true,
                              x,
                              y,
                              x + w,
                              y + h,
                              std::clamp(number(a, "rx") * scale, 0.0, std::min(w, h) / 2),
                              colour(fill != a.end() ? fill->second : "#000000")};
            if (shape.argb != 0)
                paint(shape, samples, grid_width, icon.height * kSamples);
        } else if (name == "line") {
            const auto stroke = a.find("stroke");
            const Shape shape{false,
                              number(a, "x1") * scale,
                              number(a, "y1") * scale,
                              number(a, "x2") * scale,
                              number(a, "y2") * scale,
                              number(a, "stroke-width", strokes.back().second) * scale,
                              colour(stroke != a.end() ? stroke->second : strokes.back().first)};
            if (shape.argb != 0 && (shape.x0 != shape.x1 || shape.y0 != shape.y1))
                paint(shape, samples, grid_width, icon.height * kSamples);
        }
    }
    // Each pixel: the mean colour of its painted samples, as opaque as the share of them painted.
    icon.pixels.assign(static_cast<std::size_t>(icon.width) * icon.height, 0);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            unsigned painted = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const uint32_t s = samples[static_cast<std::size_t>(y * kSamples + sy) * grid_width +
                                               static_cast<std::size_t>(x * kSamples + sx)];
                    if (s == 0)
                        continue;
                    ++painted;
                    red += (s >> 16) & 255;
                    green += (s >> 8) & 255;
                    blue += s & 255;
                }
            if (painted != 0)
                icon.pixels[static_cast<std::size_t>(y) * icon.width + x] =
                    (painted * 255 / (kSamples * kSamples)) << 24 | (red / painted) << 16 | (green / painted) << 8 |
                    blue / painted;
        }
    return icon;
}

} // namespace bgi::platform
