// text_test.cpp: the font table, typeface lookup, text box geometry and opaque, clipped text
// drawing, checked on framebuffers in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bgi/framebuffer.h"
#include "bgi/platform/typeface.h"
#include "bgi/platform/typeface/known_fonts.h"
#include "bgi/text/font_face.h"
#include "bgi/text/scaled_font.h"
#include "bgi/text/text.h"

namespace {

// Pixels are 0xRRGGBB with red in the high byte, the layout on_ramp takes apart with shifts of 16,
// 8 and 0.
constexpr uint32_t kYellow = 0xFFFF00, kBlue = 0x0000FF, kBrown = 0xA52A2A, kLightRed = 0xF08080, kWhite = 0xFFFFFF;
constexpr uint32_t kBackdrop = 0x336699; // lies on no black-to-text-colour ramp used here

// One font number of the styles with the two names open_typeface takes for it: the family wanted
// and the generic family to fall back on.
struct Family {
    int font;
    const char *name, *generic;
};
// Kept in the order of the font numbers without a gap, because TextLineHeight finds a family as
// kFamilies[style.font - 4]: font 6 is entry 2.
const Family kFamilies[] = {{4, "Arial", "sans-serif"}, {5, "Script", "cursive"}, {6, "Times New Roman", "serif"}};

// The styles the game draws in.
const bgi::TextStyle kGameStyles[] = {{5, 0, 10}, {6, 0, 5}, {4, 0, 4}, {4, 0, 5}, {4, 0, 6}, {4, 0, 7}, {4, 0, 9}};

std::string describe(const bgi::TextStyle &s) {
    return "font " + std::to_string(s.font) + " size " + std::to_string(s.size);
}

// A picture in one colour with an empty changed rectangle. Without the clean() the fill itself
// would count as a change, and the tests that read dirty() after a draw would see the whole
// picture.
bgi::Framebuffer filled(int width, int height, uint32_t rgb) {
    bgi::Framebuffer fb;
    fb.reset(width, height);
    fb.fill(bgi::Rect{0, 0, width, height}, rgb);
    fb.clean();
    return fb;
}

// Rectangles are half open: x1 and y1 are the first column and row outside, so Rect{0, 0, width,
// height} covers a whole picture and x1 - x0 is its width.
bool inside(const bgi::Rect &r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

// True when p is black, rgb, or a mix of the two (each channel within two levels of the ramp).
bool on_ramp(uint32_t p, uint32_t rgb) {
    // The colour's strongest channel serves as the measure of how far p has come from black, since
    // a channel that is 0 in the colour could tell nothing. On a tie the lower shift stays:
    // kYellow gives 8, its green. The colour must not be black, which has no ramp.
    int top_shift = 0;
    for (int shift = 8; shift <= 16; shift += 8)
        if (((rgb >> shift) & 0xFF) > ((rgb >> top_shift) & 0xFF))
            top_shift = shift;
    const long top = (rgb >> top_shift) & 0xFF, level = (p >> top_shift) & 0xFF;
    for (int shift = 0; shift <= 16; shift += 8) {
        const long want = (rgb >> shift) & 0xFF, got = (p >> shift) & 0xFF;
        // On the ramp got equals want * level / top; multiplying by top keeps this in whole
        // numbers and turns the two levels allowed into 2 * top. For kBrown, top is 165; a pixel
        // at red 82 and green 21 gives 21 * 165 - 42 * 82 = 21, well under 330. The backdrop
        // against white gives 255 * 102 at its red channel and fails.
        if (std::labs(got * top - want * level) > 2 * top)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

TEST(TextCharSize, FollowsTheFontTable) {
    // Indexed by size - 1, so size 1 is {13, 19} and size 10 is {88, 128}. Both tables have the
    // same heights; the other two fonts differ from font 4 in width alone.
    const bgi::CharSize arial[] = {{13, 19}, {14, 21}, {16, 24}, {22, 32}, {29, 42},
                                   {36, 53}, {44, 64}, {55, 80}, {66, 96}, {88, 128}};
    const bgi::CharSize other[] = {{11, 19}, {12, 21}, {14, 24}, {19, 32}, {25, 42},
                                   {31, 53}, {38, 64}, {47, 80}, {57, 96}, {76, 128}};
    for (int font : {4, 5, 6})
        for (int size = 1; size <= 10; ++size) {
            SCOPED_TRACE(describe({font, 0, size}));
            const bgi::CharSize want = font == 4 ? arial[size - 1] : other[size - 1];
            const bgi::CharSize got = bgi::char_size(font, size);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
        }
}

TEST(TextCharSize, OutOfRangeNumbersFallOnTheTable) {
    struct Case {
        int font, size, same_font, same_size;
    };
    // Sizes are clamped to 1..10 and a font other than 4, 5 or 6 counts as font 4. The two rules
    // also apply together: font -1 at size 12 becomes font 4 at size 10.
    const Case cases[] = {
        {5, 11, 5, 10}, {4, 50, 4, 10}, {6, 0, 6, 1}, {4, -3, 4, 1},
        {0, 7, 4, 7},   {3, 2, 4, 2},   {7, 9, 4, 9}, {-1, 12, 4, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe({c.font, 0, c.size}));
        const bgi::CharSize got = bgi::char_size(c.font, c.size), want = bgi::char_size(c.same_font, c.same_size);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        // Measuring has to fold the numbers just as char_size does, or a text's box would belong
        // to another cell than the one reported for its style.
        const bgi::TextBox got_box = bgi::measure_text({c.font, 0, c.size}, "Mutari: 63");
        const bgi::TextBox want_box = bgi::measure_text({c.same_font, 0, c.same_size}, "Mutari: 63");
        EXPECT_EQ(got_box.width, want_box.width);
        EXPECT_EQ(got_box.height, want_box.height);
    }
}

// ---------------------------------------------------------------------------------------------

// The bytes of a font file.
std::vector<unsigned char> file_bytes(const std::string &path) {
    // The stream buffer iterators take every byte as it is, white space included. A file that
    // cannot be opened gives an empty vector, so callers check the size before they index into it.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Font files store numbers with the high byte first: 0x08 0x00 is 2048. at() throws past the end,
// so a file cut short fails the test instead of giving a stray value.
unsigned read16(const std::vector<unsigned char> &d, std::size_t at) { return d.at(at) << 8U | d.at(at + 1); }
std::size_t read32(const std::vector<unsigned char> &d, std::size_t at) {
    return static_cast<std::size_t>(read16(d, at)) << 16U | read16(d, at + 2);
}

// The Windows ascent and descent read straight from the OS/2 table of a single-face file.
struct WinMetrics {
    unsigned ascent = 0, descent = 0;
};
WinMetrics os2_metrics(const std::string &path) {
    const std::vector<unsigned char> d = file_bytes(path);
    // The table count is at offset 4, and the directory follows the 12-byte header with 16 bytes a
    // record: tag, checksum, offset, length. The record's offset 8 therefore holds where the table
    // starts, counted from the start of the file.
    for (std::size_t t = 0, tables = read16(d, 4); t < tables; ++t) {
        const std::size_t record = 12 + 16 * t;
        if (std::equal(d.begin() + static_cast<std::ptrdiff_t>(record),
                       d.begin() + static_cast<std::ptrdiff_t>(record) + 4, "OS/2")) {
            const std::size_t table = read32(d, record + 8);
            // In the OS/2 table the Windows ascent is at offset 74 and the descent at 76. Both are
            // unsigned, the descent counting downwards, so the line height is their sum and not
            // their difference.
            return WinMetrics{read16(d, table + 74), read16(d, table + 76)};
        }
    }
    // ADD_FAILURE records the failure but does not leave the function, so a value must still be
    // returned; with zeros the caller's own height check fails as well.
    ADD_FAILURE() << path << " has no OS/2 table";
    return WinMetrics{};
}

TEST(TextTypeface, EveryFamilyOpensAScalableFace) {
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<bgi::FontFace> face = bgi::open_typeface(f.name, f.generic);
        // ASSERT_NE ends the test at once, which keeps the lines below from using a null face. The
        // tests that open a face all do this first.
        ASSERT_NE(face, nullptr);
        EXPECT_GT(face->units_per_em(), 0);
        EXPECT_GT(bgi::average_char_width(*face), 0);
        // The two scales are pixels per font unit, across and down: 0.05 makes an em of 2048 units
        // about 102 pixels. An 'H' without coverage would mean a face that opens but has nothing
        // to draw.
        EXPECT_GT(face->render('H', 0.05, 0.05).coverage.size(), 0U) << face->file().path;
    }
}

TEST(TextTypeface, MissingFamilyFallsBackToTheGenericOne) {
    for (const char *generic : {"sans-serif", "serif", "cursive"}) {
        SCOPED_TRACE(generic);
        const std::unique_ptr<bgi::FontFace> missing = bgi::open_typeface("No Such Family Qzx", generic);
        // The reference asks for the generic name as if it were a family, so both calls should end
        // at the same face.
        const std::unique_ptr<bgi::FontFace> plain = bgi::open_typeface(generic, generic);
        ASSERT_NE(missing, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(missing->file().path, plain->file().path);
        // One file can hold several faces, so the path alone does not say which was opened; path
        // and index together do.
        EXPECT_EQ(missing->file().index, plain->file().index);
    }
}

TEST(TextTypeface, ArialMetricsGiveTheClassicAverageWidth) {
    const std::unique_ptr<bgi::FontFace> face = bgi::open_typeface("Arial", "sans-serif");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->units_per_em(), 2048) << face->file().path;
    // The average is in font units, weighted by how often each letter occurs, and is what a cell's
    // width is divided by to get the horizontal scale. A shift here would change the width of
    // every text, so the tolerance is narrow: 904.45 to 904.55.
    EXPECT_NEAR(bgi::average_char_width(*face), 904.5, 0.05) << face->file().path;
}

// Files that are no usable face are refused, never read past their end.
TEST(TextTypeface, BrokenFilesDoNotOpen) {
    const std::vector<unsigned char> sans = file_bytes(HANOI_FONT_SANS);
    // Guards the cuts below: begin() + 12 and the half are valid positions only if the good font
    // was really read.
    ASSERT_GT(sans.size(), 1000U);
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
    };
    // Each case gets further than a check of the first bytes alone would allow for. The file one
    // byte short has a whole header and directory, so only a comparison of table extents with the
    // file's size can refuse it. The collection header announces one face and ends before that
    // face's offset.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}},
        {"header only", std::vector<unsigned char>(sans.begin(), sans.begin() + 12)},
        {"cut in half", std::vector<unsigned char>(sans.begin(), sans.begin() + sans.size() / 2)},
        {"one byte short", std::vector<unsigned char>(sans.begin(), sans.end() - 1)},
        {"collection header only", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1}},
    };
    const std::string path = "broken_font.ttf"; // in the build tree's test directory
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before open() reads them. Truncating matters because the cases share one path and a
        // shorter one must not keep the tail of a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(bgi::FontFace::open({path, 0}), nullptr);
    }
    EXPECT_EQ(bgi::FontFace::open({HANOI_FONT_SANS, 1}), nullptr) << "a single face has no face 1";
    EXPECT_EQ(bgi::FontFace::open({path + ".missing", 0}), nullptr);
    EXPECT_EQ(bgi::FontFace::open({".", 0}), nullptr) << "a directory";
    // The control: the whole file opens, so the refusals above come from what was broken and not
    // from a path or build setting that refuses everything.
    EXPECT_NE(bgi::FontFace::open({HANOI_FONT_SANS, 0}), nullptr);
    std::remove(path.c_str());
}

// An 'o' drawn large: solid in its stroke, clear in its counter, as tall as the glyph's outline
// says; from a TrueType (quadratic) and a CFF (cubic) face alike.
TEST(TextTypeface, TrueTypeAndCffFacesBothRender) {
    struct Case {
        const char *path;
        const char *magic;
    };
    // The first magic contains zero bytes, so it is compared over a fixed length of four; a string
    // comparison would stop at its first byte and accept too much.
    const Case cases[] = {{HANOI_FONT_SANS, "\x00\x01\x00\x00"}, {HANOI_FONT_SCRIPT, "OTTO"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<unsigned char> bytes = file_bytes(c.path);
        ASSERT_GE(bytes.size(), 4U);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 4, c.magic)) << "not the kind of outline expected";
        const std::unique_ptr<bgi::FontFace> face = bgi::FontFace::open({c.path, 0});
        ASSERT_NE(face, nullptr);
        // 200 pixels to the em, large enough for the stroke and the counter to be many pixels
        // wide, so that the middle of the bitmap surely falls in the counter.
        const double scale = 200.0 / face->units_per_em();
        const bgi::FontFace::Bitmap o = face->render('o', scale, scale);
        ASSERT_GT(o.width, 40);
        ASSERT_GT(o.rows, 40);
        // Coverage is one byte a pixel, row after row from the top and without padding. The lookup
        // y * width + x below depends on it.
        ASSERT_EQ(o.coverage.size(), static_cast<std::size_t>(o.width) * o.rows);
        // top is how many rows the bitmap's first row lies above the baseline, so more than half
        // of the rows must stand above it.
        EXPECT_GT(o.top, o.rows / 2) << "the letter stands on the baseline";
        EXPECT_LT(o.top - o.rows, 5) << "an 'o' barely dips below the baseline";
        const auto at = [&](int x, int y) { return o.coverage[static_cast<std::size_t>(y) * o.width + x]; };
        EXPECT_LT(at(o.width / 2, o.rows / 2), 16) << "the counter is clear";
        const auto solid = std::count(o.coverage.begin(), o.coverage.end(), 255);
        const auto partial =
            std::count_if(o.coverage.begin(), o.coverage.end(), [](uint8_t v) { return v > 0 && v < 255; });
        EXPECT_GT(solid, 200) << "the stroke is solid";
        EXPECT_GT(partial, 40) << "the edges are anti-aliased";
        // A glyph without pixels still has an advance. Code that lays out text must move on by the
        // advance and not by the bitmap's width, or words would run together.
        EXPECT_EQ(face->render(' ', scale, scale).coverage.size(), 0U) << "a space has no pixels";
        EXPECT_GT(face->advance(' '), 0);
    }
}

// Curves are flattened to within 0.1 px: a round dot drawn at some size covers, to within the
// flattening's loss along its edge, the area of the same dot drawn eight times larger (where the
// same tolerance in pixels loses eight times less). stb's default of 0.35 px loses four times more
// than these bounds allow.
TEST(TextTypeface, CurvesAreFlattenedFinely) {
    struct Case {
        const char *path;
        double pixels_per_em, max_loss; // relative to the area
    };
    const Case cases[] = {{HANOI_FONT_SERIF, 256, 0.012}, {HANOI_FONT_SCRIPT, 64, 0.005}};
    // Summing coverage as fractions of a pixel gives the drawn area including its soft edges: two
    // pixels at half coverage count as one. The result hardly depends on where the dot falls on
    // the pixel grid, which makes the two sizes comparable.
    const auto area = [](const bgi::FontFace &face, double scale) {
        const bgi::FontFace::Bitmap dot = face.render('.', scale, scale);
        double sum = 0;
        for (const uint8_t v : dot.coverage)
            sum += v / 255.0;
        return sum;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::unique_ptr<bgi::FontFace> face = bgi::FontFace::open({c.path, 0});
        ASSERT_NE(face, nullptr);
        const double scale = c.pixels_per_em / face->units_per_em();
        // Eight times the scale both across and down covers 64 times the area, so dividing by 64
        // brings the large dot back to the size of the small one.
        const double drawn = area(*face, scale), reference = area(*face, 8 * scale) / 64;
        // Keeps the division meaningful: on a dot of a few pixels the rounding of coverage to
        // 1/255 steps would weigh too much against the loss measured. At 20 pixels a bound of
        // 0.012 is about a quarter of a pixel.
        ASSERT_GT(reference, 20);
        EXPECT_LT(std::abs(reference - drawn) / reference, c.max_loss);
    }
}

// The known font files are found by name in the directories given, for the family or else its
// generic family, best name first; nothing for a family the table does not know.
TEST(TextTypeface, KnownFilesAreLookedUpInTheDirectories) {
    const std::string bundle = HANOI_FONT_BUNDLE, empty = "no_fonts_here";
    struct Case {
        const char *family, *generic, *file;
    };
    // The last two cases fix the order of the search: an unknown family falls to its generic's
    // file, while a known family wins even when the generic named with it is a different kind.
    const Case cases[] = {
        {"Arial", "sans-serif", "LiberationSans-Regular.ttf"},
        {"Times New Roman", "serif", "LiberationSerif-Regular.ttf"},
        {"Script", "cursive", "Z003-MediumItalic.otf"},
        {"No Such Family Qzx", "serif", "LiberationSerif-Regular.ttf"},
        {"Script", "sans-serif", "Z003-MediumItalic.otf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + ", " + c.generic);
        // The directory without fonts comes first, so the search has to pass over it and go on to
        // the bundle instead of giving up.
        const std::vector<bgi::FontFile> found = bgi::known_font_files(c.family, c.generic, {empty, bundle});
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].path, bundle + "/" + c.file);
        EXPECT_NE(bgi::FontFace::open(found[0]), nullptr);
    }
    // The list holds more than the best file, so a caller can try the next one when the first does
    // not open.
    EXPECT_EQ(bgi::known_font_files("Script", "sans-serif", {bundle}).size(), 2U) << "the family's, then the generic's";
    EXPECT_TRUE(bgi::known_font_files("No Such Family Qzx", "fantasy", {bundle}).empty());
    // A name the table knows is not enough: a file is listed when it is present in one of the
    // directories.
    EXPECT_TRUE(bgi::known_font_files("Arial", "sans-serif", {empty}).empty());
}

// ---------------------------------------------------------------------------------------------

// The line height computed straight from the face's OS/2 table.
TEST(TextLineHeight, IsTheWindowsAscentPlusDescent) {
    for (const bgi::TextStyle &style : kGameStyles) {
        SCOPED_TRACE(describe(style));
        const Family &family = kFamilies[style.font - 4];
        const std::unique_ptr<bgi::FontFace> face = bgi::open_typeface(family.name, family.generic);
        ASSERT_NE(face, nullptr);
        // os2_metrics reads the table directory from the start of the file, so this test needs the
        // typeface found to be a single-face file and not a collection.
        const WinMetrics os2 = os2_metrics(face->file().path);
        // The cell's height is the em in pixels, and the line is taller than the cell. With 2048
        // units to the em, an ascent and descent of 2304 together and a cell height of 64 would
        // give 2304 * 64 / 2048 = 72.
        const double line = (os2.ascent + os2.descent) *
                            static_cast<double>(bgi::char_size(style.font, style.size).height) / face->units_per_em();
        // The empty string is among them because height belongs to the style and not to the
        // letters: a text of no width still has a full line's height.
        for (const char *str : {"", "MENIU", "Turnurile din Hanoi"}) {
            SCOPED_TRACE(str);
            EXPECT_NEAR(bgi::measure_text(style, str).height, line, 1.0);
        }
    }
}

// Every text the game writes, in the style it writes it: the boxes the game has always had.
TEST(TextMeasure, GameTextsKeepTheirBoxes) {
    struct Case {
        bgi::TextStyle style;
        const char *str;
        int width, height;
    };
    // Size 11 in the first case is measured as size 10. The move counts show that the width is
    // rounded once for the whole text and not per letter: each further 0 after "Mutari: 1" takes
    // 388 to 443, 498 and 554, steps of 55, 55 and 56.
    const Case cases[] = {
        {{5, 0, 11}, "Turnurile din Hanoi", 1536, 159},
        {{6, 0, 5}, "Xado Brumi", 310, 46},
        {{6, 0, 5}, "Kelto Flumo", 317, 46},
        {{4, 0, 7}, "MENIU", 321, 72},
        {{4, 0, 7}, ">> AUTORUN", 637, 72},
        {{4, 0, 7}, ">> PLAY", 399, 72},
        {{4, 0, 7}, ">> AJUTOR", 543, 72},
        {{4, 0, 7}, "AJUTOR", 399, 72},
        {{4, 0, 4}, "+ Misiunea ta este sa aduci toate discurile de pe prima ", 1217, 36},
        {{4, 0, 4}, "   tija pe a doua, in aceeasi ordine(de la mare la mic", 1141, 36},
        {{4, 0, 4}, "+ Te poti folosi de tija 3 pentru a indeplini misiunea.", 1134, 36},
        {{4, 0, 4}, "+ Nu ai voie sa pui o tija mai mare pe o tija mai mica!!!", 1195, 36},
        {{4, 0, 4}, "+ Poti alege numarul de discuri cu care sa te joci.", 1087, 36},
        {{4, 0, 4}, "Succes! (Vei avea nevoie)", 579, 36},
        {{4, 0, 6}, "Bravo!!! Ti-ai indeplinit misiunea!", 1178, 59},
        {{4, 0, 5}, "Nu trisa...", 281, 47},
        {{4, 0, 9}, "1", 83, 107},
        {{4, 0, 9}, "6", 83, 107},
        {{4, 0, 7}, "Mutari: 1", 388, 72},
        {{4, 0, 7}, "Mutari: 10", 443, 72},
        {{4, 0, 7}, "Mutari: 63", 443, 72},
        {{4, 0, 7}, "Mutari: 100", 498, 72},
        {{4, 0, 7}, "Mutari: 1000", 554, 72},
        {{4, 0, 5}, "Mutari facute: 1", 453, 47},
        {{4, 0, 5}, "Mutari facute: 63", 489, 47},
        {{4, 0, 5}, "Mutari facute: 100", 526, 47},
        {{4, 0, 5}, "Minimul de mutari: 7", 591, 47},
        {{4, 0, 5}, "Minimul de mutari: 63", 628, 47},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.style) + " \"" + c.str + "\"");
        const bgi::TextBox box = bgi::measure_text(c.style, c.str);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
    }
}

TEST(TextMeasure, AutorunEntryFitsItsClickRectangle) {
    const bgi::TextBox box = bgi::measure_text({4, 0, 7}, ">> AUTORUN");
    EXPECT_NEAR(box.width, 637, 3);
    // 335 + 637 = 972, which leaves 27 pixels before 999, so the tolerance of 3 above cannot break
    // this bound.
    EXPECT_LT(335 + box.width, 999);
}

// 1000 characters with the weights of the average width: exactly 1000 average characters wide,
// whatever the typeface.
TEST(TextMeasure, WeightedAlphabetIsAThousandCellsWide) {
    const char *letters = "abcdefghijklmnopqrstuvwxyz ";
    // One weight for each letter in the order of the string, the space last with 166. The loop
    // below stops at the string's end, so the two must stay the same length; the check for 1000
    // characters catches a mistyped weight.
    const int weights[] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                           56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    std::string sample;
    for (int i = 0; letters[i]; ++i)
        sample.append(weights[i], letters[i]);
    ASSERT_EQ(sample.size(), 1000u);
    for (int font : {4, 5, 6})
        for (int size : {1, 5, 7, 10}) {
            SCOPED_TRACE(describe({font, 0, size}));
            // One pixel over 1000 characters: font 4 at size 10 must measure 88000 give or take 1.
            // Rounding each letter's advance to whole pixels would miss this by far, so fractions
            // have to be carried along the text.
            EXPECT_NEAR(bgi::measure_text({font, 0, size}, sample.c_str()).width,
                        1000.0 * bgi::char_size(font, size).width, 1.0);
        }
}

TEST(TextMeasure, WidthIsTheSumOfTheParts) {
    for (const bgi::TextStyle &style : kGameStyles) {
        SCOPED_TRACE(describe(style));
        EXPECT_EQ(bgi::measure_text(style, "").width, 0);
        const int whole = bgi::measure_text(style, "Mutari: 63").width;
        const int parts = bgi::measure_text(style, "Mutari:").width + bgi::measure_text(style, " 63").width;
        // The whole is rounded once and the parts twice, so they may differ by a pixel. If rounded
        // to nearest, 300.4 and 142.4 make 442 apart but 443 together.
        EXPECT_NEAR(whole, parts, 1);
    }
}

// ---------------------------------------------------------------------------------------------

struct Drawn {
    // The box the text should fill, from its position and measure_text, and the count of pixels in
    // it that are not black, faint edge mixes included.
    bgi::Rect box;
    long glyph_pixels = 0;
};

// Draws str at (x, y) on a backdrop and checks the opaque box: inside it only black, the colour
// or mixes; outside it nothing changed; the changed rectangle is the box.
Drawn draw_and_check(const bgi::TextStyle &style, int x, int y, const char *str, uint32_t rgb) {
    bgi::Framebuffer fb = filled(1300, 700, kBackdrop);
    bgi::draw_text(fb, style, x, y, str, rgb);
    const bgi::TextBox size = bgi::measure_text(style, str);
    Drawn d{bgi::Rect{x, y, x + size.width, y + size.height}};
    // filled() left the changed rectangle empty, so what dirty() holds now comes from draw_text
    // alone. It must be neither smaller, which would leave part of the text unshown, nor larger.
    EXPECT_EQ(fb.dirty().x0, d.box.x0);
    EXPECT_EQ(fb.dirty().y0, d.box.y0);
    EXPECT_EQ(fb.dirty().x1, d.box.x1);
    EXPECT_EQ(fb.dirty().y1, d.box.y1);
    long strays = 0, off_ramp = 0;
    for (int py = 0; py < fb.height(); ++py)
        for (int px = 0; px < fb.width(); ++px) {
            const uint32_t p = fb.at(px, py);
            // The backdrop is on none of the ramps, so a pixel inside the box that draw_text left
            // unpainted counts as off the ramp. This is how the test sees that the box is opaque.
            if (!inside(d.box, px, py))
                strays += p != kBackdrop;
            else if (!on_ramp(p, rgb))
                ++off_ramp;
            else if (p != 0)
                ++d.glyph_pixels;
        }
    EXPECT_EQ(strays, 0) << "pixels changed outside the box";
    EXPECT_EQ(off_ramp, 0) << "box pixels neither black, the colour nor a mix";
    return d;
}

TEST(TextDraw, PaintsAnOpaqueBoxWithGlyphsInTheColour) {
    struct Case {
        bgi::TextStyle style;
        const char *str;
        uint32_t rgb;
    };
    const Case cases[] = {
        {{5, 0, 10}, "Turnurile", kYellow}, {{6, 0, 5}, "Hanoi 1234", kWhite}, {{4, 0, 4}, "gjpqy AVAW", kLightRed},
        {{4, 0, 5}, "Nu trisa...", kBrown}, {{4, 0, 7}, "MENIU", kBlue},       {{4, 0, 9}, "5", kYellow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.style) + " \"" + c.str + "\"");
        const Drawn d = draw_and_check(c.style, 40, 200, c.str, c.rgb);
        // The bounds are wide, since letter shapes differ between typefaces: "MENIU" in a 321 x 72
        // box has 23112 pixels and must light more than 462 and fewer than 11556. They catch
        // missing glyphs and filled blocks.
        const long area = static_cast<long>(d.box.x1 - d.box.x0) * (d.box.y1 - d.box.y0);
        EXPECT_GT(d.glyph_pixels, area / 50) << "too few glyph pixels";
        EXPECT_LT(d.glyph_pixels, area / 2) << "too many glyph pixels";
    }
}

TEST(TextDraw, EmptyStringChangesNothing) {
    bgi::Framebuffer fb = filled(200, 100, kBackdrop);
    bgi::draw_text(fb, {4, 0, 7}, 10, 10, "", kYellow);
    EXPECT_TRUE(fb.dirty().empty());
    EXPECT_EQ(fb.at(10, 10), kBackdrop);
}

TEST(TextDraw, Latin1AccentDrawsAboveTheBareLetter) {
    const bgi::TextStyle style{4, 0, 7};
    // The first row from the top with a pixel that is not black. The picture is black like the
    // text's own box, so only glyph pixels stop the search; a text that draws nothing gives the
    // picture's height.
    const auto highest_row = [&](const char *str) {
        bgi::Framebuffer fb = filled(200, 200, 0);
        bgi::draw_text(fb, style, 0, 0, str, kWhite);
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                if (fb.at(x, y) != 0)
                    return y;
        return fb.height();
    };
    // The byte E9 is one Latin-1 character, an e with an acute accent. Equal widths show that it
    // is taken as one letter and not as a broken multi-byte sequence or a substitute glyph of
    // another width.
    EXPECT_EQ(bgi::measure_text(style, "\xE9").width, bgi::measure_text(style, "e").width);
    EXPECT_LT(highest_row("\xE9") + 5, highest_row("e"));
}

// The picture of texts drawn in order, each in its colour, on a black 1300 x 700 area.
struct Stroke {
    const char *str;
    uint32_t rgb;
};
// Copies the pixels out so that whole pictures can be compared with ==. Reading 1300 * 700 values
// from row(0) relies on the framebuffer's rows following each other without gaps.
std::vector<uint32_t> picture(const bgi::TextStyle &style, int x, int y, std::initializer_list<Stroke> strokes) {
    bgi::Framebuffer fb = filled(1300, 700, 0);
    for (const Stroke &s : strokes)
        bgi::draw_text(fb, style, x, y, s.str, s.rgb);
    return std::vector<uint32_t>(fb.row(0), fb.row(0) + std::ptrdiff_t{1300} * 700);
}

TEST(TextDraw, TextOverANarrowerOneReplacesIt) {
    struct Case {
        bgi::TextStyle style;
        Stroke before, after;
    };
    const Case cases[] = {
        {{4, 0, 7}, {"Mutari: 9", kYellow}, {"Mutari: 10", kYellow}},
        {{4, 0, 5}, {"Mutari: 9", kYellow}, {"Mutari: 10", kYellow}},
        {{4, 0, 7}, {"MENIU", kYellow}, {"MENIU", kBlue}},
        {{4, 0, 9}, {"3", kYellow}, {"3", kBlue}},
        {{5, 0, 10}, {"Hanoi", kYellow}, {"Hanoi", kWhite}},
        {{6, 0, 5}, {"Il", kWhite}, {"Wm", kYellow}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.style) + " \"" + c.before.str + "\" then \"" + c.after.str + "\"");
        // The precondition of the case: a wider text before would rightly show past the end of the
        // one after, and the pictures would differ.
        ASSERT_LE(bgi::measure_text(c.style, c.before.str).width, bgi::measure_text(c.style, c.after.str).width);
        // All 910,000 pixels must match, so not even a faint edge of the first text may remain.
        // Blending the new glyphs over the old ones instead of over black would show here, as in
        // "MENIU" drawn yellow and then blue.
        EXPECT_TRUE(picture(c.style, 30, 40, {c.before, c.after}) == picture(c.style, 30, 40, {c.after}));
    }
}

TEST(TextDraw, ShorterTextLeavesTheLongerOnesEnd) {
    for (const bgi::TextStyle &style : {bgi::TextStyle{4, 0, 5}, bgi::TextStyle{4, 0, 7}, bgi::TextStyle{5, 0, 10}}) {
        SCOPED_TRACE(describe(style));
        // end is the first column to the right of the short text's box; the columns before it are
        // compared with the short text alone and the others with the long one.
        const int x = 20, y = 30, end = x + bgi::measure_text(style, "7").width;
        const std::vector<uint32_t> both = picture(style, x, y, {{"Mutari: 100", kYellow}, {"7", kYellow}});
        const std::vector<uint32_t> short_alone = picture(style, x, y, {{"7", kYellow}});
        const std::vector<uint32_t> long_alone = picture(style, x, y, {{"Mutari: 100", kYellow}});
        long short_diff = 0, long_diff = 0, long_left = 0;
        for (int py = 0; py < 700; ++py)
            for (int px = 0; px < 1300; ++px) {
                const std::size_t i = static_cast<std::size_t>(py) * 1300 + px;
                // Whole columns are compared, rows above and below the box too. That works because
                // both texts start at the same y in the same style, so their boxes have the same
                // height and the rest is black.
                if (px < end) {
                    short_diff += both[i] != short_alone[i];
                } else {
                    long_diff += both[i] != long_alone[i];
                    long_left += both[i] != 0;
                }
            }
        EXPECT_EQ(short_diff, 0) << "inside its box only the short text shows";
        EXPECT_EQ(long_diff, 0) << "past its box the longer text stays";
        // Keeps the check above from passing on nothing: if the longer text had no pixels past
        // end, both pictures would be black there and agree.
        EXPECT_GT(long_left, 0) << "the longer text's end is visible";
    }
}

// Text cut by the picture's edges shows exactly the part of it that lies inside; text at the
// far ends of int changes nothing (and overflows nothing).
TEST(TextDraw, ClipsToThePicture) {
    const bgi::TextStyle style{5, 0, 10};
    const char *str = "Hanoi";
    const bgi::TextBox box = bgi::measure_text(style, str);
    const int margin = 1000;
    // The reference picture, 2300 x 2120, has a border of 1000 pixels on every side, so a text
    // shifted by the margin lies in it uncut. Its middle 300 x 120 is then what clipping should
    // leave.
    bgi::Framebuffer whole = filled(300 + 2 * margin, 120 + 2 * margin, kBackdrop);
    struct Case {
        int x, y;
    };
    // Chosen at the edges of the rule: at -width + 3 three columns remain, at -height + 1 one row,
    // at (299, 119) one corner pixel, and at (-width, -height) none, though the corners touch. In
    // the last case x + width is beyond INT_MAX, so the clipping cannot simply add them as int.
    const Case cases[] = {{-40, -30},
                          {-box.width + 3, 10},
                          {250, 80},
                          {299, 119},
                          {-box.width, -box.height},
                          {10, -box.height + 1},
                          {-100000, 50},
                          {100000, 100000},
                          {INT_MAX, 10},
                          {INT_MIN, 10},
                          {10, INT_MAX},
                          {INT_MIN, INT_MIN},
                          {INT_MAX - box.width / 2, INT_MAX - 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        bgi::Framebuffer cut = filled(300, 120, kBackdrop);
        bgi::draw_text(cut, style, c.x, c.y, str, kYellow);
        // Positions beyond the margin do not fit the reference picture; for them the plain
        // backdrop is expected. llabs works in long long, where the magnitude of INT_MIN can be
        // held; in int it cannot.
        const bool reference = std::llabs(c.x) < margin && std::llabs(c.y) < margin;
        if (reference) {
            // The reference picture is shared by the cases, so the text of the one before has to
            // be wiped first.
            whole.fill(bgi::Rect{0, 0, whole.width(), whole.height()}, kBackdrop);
            bgi::draw_text(whole, style, c.x + margin, c.y + margin, str, kYellow);
        }
        long wrong = 0;
        for (int py = 0; py < 120; ++py)
            for (int px = 0; px < 300; ++px) {
                const uint32_t want = reference ? whole.at(px + margin, py + margin) : kBackdrop;
                wrong += cut.at(px, py) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A font keeps each string's box per colour: drawn again, from what it kept, or after it emptied
// what it kept to stay within its budget, a string shows what a font drawing it first shows.
TEST(TextDraw, KeptBoxesDrawAsTheFirstDrawing) {
    // The fonts below are given the bare pointer, so the face is owned here and outlives them all.
    const std::unique_ptr<bgi::FontFace> face = bgi::open_typeface("Arial", "sans-serif");
    ASSERT_NE(face, nullptr);
    const bgi::CharSize cell = bgi::char_size(4, 7);
    struct Case {
        const char *str;
        uint32_t rgb;
        int x, y;
    };
    // The order matters for the font that keeps boxes. The same word in a second colour must not
    // reuse the first colour's box; the two yellow ones cut by the edges must come from a whole
    // box; and ">> PLAYING" must not be taken for the text it begins with.
    const Case cases[] = {
        {"MENIU", kYellow, 900, 0},   {"MENIU", kBlue, 900, 0},      {"MENIU", kYellow, -30, 650},
        {"MENIU", kYellow, 1250, 20}, {">> PLAY", kWhite, 335, 400}, {">> PLAYING", kWhite, 335, 400},
    };
    const auto drawn = [&](bgi::ScaledFont &font, const Case &c) {
        bgi::Framebuffer fb = filled(1300, 700, kBackdrop);
        font.draw(fb, c.x, c.y, c.str, c.rgb);
        return std::vector<uint32_t>(fb.row(0), fb.row(0) + std::ptrdiff_t{1300} * 700);
    };
    bgi::ScaledFont kept(face.get(), cell);
    // Enough strings of the same size to pass the budget of what one font keeps, several times.
    std::vector<std::string> many;
    // The numbers make all 40 strings different, so none is served from what an earlier one left
    // in the same round.
    many.reserve(40);
    for (int k = 0; k < 40; ++k)
        many.push_back("Mutari minime: " + std::to_string(1000000 + k) + " din " + std::to_string(k));
    // The first round meets the strings fresh; the later ones draw them again after the long
    // strings have pushed the font past its budget, perhaps more than once.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " \"" << c.str << "\" at " << c.x << ", " << c.y);
            // A new font for each case has nothing kept, so its drawing is the reference for the
            // long-lived one.
            bgi::ScaledFont first(face.get(), cell);
            EXPECT_TRUE(drawn(kept, c) == drawn(first, c));
        }
        for (const std::string &str : many) {
            bgi::Framebuffer fb = filled(1300, 700, 0);
            // Drawn just to fill what the font keeps; the pictures are not compared. The strings
            // must go through the same font object, as a new one would start with nothing kept.
            kept.draw(fb, 0, 0, str.c_str(), kYellow);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(TextWithoutTypeface, PaintsCellWideBoxesOnly) {
    for (const bgi::CharSize cell : {bgi::CharSize{22, 32}, bgi::CharSize{76, 128}}) {
        SCOPED_TRACE(::testing::Message() << "cell " << cell.width << "x" << cell.height);
        // Without a face there are no letter widths or line metrics, so a text measures as one
        // cell a character and exactly a cell high: 5 * 22 = 110 by 32 for the first cell, 380 by
        // 128 for the second.
        bgi::ScaledFont font(nullptr, cell);
        const bgi::TextBox box = font.measure("MENIU");
        EXPECT_EQ(box.width, 5 * cell.width);
        EXPECT_EQ(box.height, cell.height);

        bgi::Framebuffer fb = filled(600, 300, kBackdrop);
        font.draw(fb, 10, 20, "MENIU", kYellow);
        const bgi::Rect painted{10, 20, 10 + box.width, 20 + box.height};
        long wrong = 0;
        for (int py = 0; py < fb.height(); ++py)
            for (int px = 0; px < fb.width(); ++px)
                wrong += fb.at(px, py) != (inside(painted, px, py) ? 0u : kBackdrop);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
