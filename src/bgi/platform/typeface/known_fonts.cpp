// known_fonts.cpp: the font files the game knows by name for each of its typefaces: the faces
// Windows has (Arial, Times New Roman) and the metric-compatible ones the game ships or Debian
// packages (Liberation Sans and Serif, URW's Z003 for the script face), then the web build's
// subsets of those (Hanoi Sans and Serif, the Liberation fonts renamed as their licence asks).
#include <cstring>
#include <fstream>

#include "bgi/platform/typeface/known_fonts.h"

namespace bgi {

namespace {

struct Known {
    const char *family;
    const char *generic;
    std::vector<const char *> files; // best first
};

const Known kKnown[] = {
    {"Arial", "sans-serif", {"arial.ttf", "LiberationSans-Regular.ttf", "HanoiSans-Regular.ttf"}},
    {"Times New Roman", "serif", {"times.ttf", "LiberationSerif-Regular.ttf", "HanoiSerif-Regular.ttf"}},
    {"Script", "cursive", {"Z003-MediumItalic.otf"}},
};

const Known *find(const char *name, bool generic) {
    for (const Known &k : kKnown)
        if (std::strcmp(generic ? k.generic : k.family, name) == 0)
            return &k;
    return nullptr;
}

bool exists(const std::string &path) { return std::ifstream(path, std::ios::binary).is_open(); }

} // namespace

std::vector<FontFile> known_font_files(const char *family, const char *generic, const std::vector<std::string> &dirs) {
    std::vector<FontFile> found;
    const Known *known[] = {find(family, false), find(generic, true)};
    for (int k = 0; k < 2; ++k) {
        if (known[k] == nullptr || (k == 1 && known[1] == known[0]))
            continue;
        for (const char *file : known[k]->files)
            for (const std::string &dir : dirs)
                if (std::string path = dir + "/" + file; exists(path))
                    found.push_back(FontFile{path, 0});
    }
    return found;
}

} // namespace bgi
