#!/usr/bin/python3
"""subset_test.py FONTS SOURCES SUBSET=ORIGINAL...: the web build's font subsets in FONTS against
the font files they were made from. Each subset maps every character the game draws (those of
the string literals of the game's sources under SOURCES, and the digits of its numbers) and a-z
(whose advances set a face's horizontal scale) to the original's outline and advance, holds
no table the text renderer does not read (but name and post), keeps the copyright and licence
entries, says in its description what it is a subset of, and goes by a name that is not reserved
where the original's licence reserves one; the licence texts lie beside the subsets."""
import pathlib
import re
import sys
import unittest

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

KEPT_TABLES = {"cmap", "head", "hhea", "hmtx", "maxp", "OS/2", "loca", "glyf", "CFF ", "name", "post"}
# The names the Liberation fonts' licence (the SIL Open Font License) reserves.
RESERVED = ("Liberation", "Arimo", "Tinos")
NAME_IDS = (1, 3, 4, 6, 16, 17)
LICENCES = ("LICENCE-fonts-liberation2.txt", "LICENCE-fonts-urw-base35.txt")


def game_text(sources):
    """Every character of the game's string literals, but those of its #include lines."""
    text = set()
    for part in ("entry", "game", "screens", "modes"):
        for file in [sources / part] if part.endswith(".cpp") else sorted((sources / part).glob("*.cpp")):
            for line in file.read_text().splitlines():
                if not line.lstrip().startswith("#"):
                    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', line):
                        text.update(literal)
    return {ch for ch in text if ch not in "%\\"}


def outline(font, ch):
    glyphs = font.getGlyphSet()
    name = font.getBestCmap()[ord(ch)]
    pen = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(pen)
    return pen.value, font["hmtx"][name][0]


class Subsets(unittest.TestCase):
    def test_every_subset(self):
        text = game_text(SOURCES)
        self.assertTrue({"A", ",", "!"} <= text, f"the game's texts were not found: {sorted(text)}")
        text |= set("0123456789abcdefghijklmnopqrstuvwxyz")
        for subset_name, original_path in PAIRS:
            with self.subTest(subset=subset_name):
                subset, original = TTFont(FONTS / subset_name), TTFont(original_path)
                cmap = subset.getBestCmap()
                self.assertEqual(set(subset.keys()) - {"GlyphOrder"} - KEPT_TABLES, set())
                for ch in sorted(text):
                    self.assertTrue(ord(ch) in cmap, f"{ch!r} is not in {subset_name}")
                    self.assertEqual(outline(subset, ch), outline(original, ch), f"{ch!r} differs in {subset_name}")
                for table, fields in (("head", ("unitsPerEm",)), ("OS/2", ("usWinAscent", "usWinDescent"))):
                    for field in fields:
                        self.assertEqual(getattr(subset[table], field), getattr(original[table], field), field)
                names, originals = subset["name"], original["name"]
                for name_id in (0, 13, 14):
                    self.assertEqual(names.getDebugName(name_id), originals.getDebugName(name_id), f"name entry {name_id}")
                self.assertIn(f"A subset of {originals.getDebugName(4)}", names.getDebugName(10))
                if any(word in (originals.getDebugName(0) or "") + (originals.getDebugName(1) or "") for word in RESERVED):
                    for record in names.names:
                        if record.nameID in NAME_IDS:
                            self.assertFalse(any(word in str(record) for word in RESERVED), f"{subset_name} is named {record}")
                    self.assertFalse(any(word in subset_name for word in RESERVED), subset_name)

    def test_licences_beside_them(self):
        for licence in LICENCES:
            self.assertGreater((FONTS / licence).stat().st_size, 1000, licence)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    FONTS, SOURCES = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    PAIRS = [argument.split("=", 1) for argument in sys.argv[3:]]
    unittest.main(argv=sys.argv[:1])
