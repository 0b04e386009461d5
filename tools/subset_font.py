#!/usr/bin/python3
"""subset_font.py SOURCE OUTPUT TEXT [FAMILY]: writes OUTPUT, the glyphs of SOURCE for the
characters of TEXT (fontTools' subsetter), with only the tables the game's text renderer reads
(cmap, head, hhea, hmtx, maxp, OS/2, loca and glyf or CFF) and the two a font file needs besides
(name, with the copyright and licence entries; post). The outlines and advances are the source's;
hinting and the layout and kerning tables, which nothing reads, are left out. FAMILY, where the
licence reserves the source's name, is the name the subset goes by instead; every subset says in
its description what it is a subset of."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

KEPT_TABLES = {"cmap", "head", "hhea", "hmtx", "maxp", "OS/2", "loca", "glyf", "CFF ", "name", "post"}
# The name entries that carry a face's name: family, unique ID, full name, PostScript name, and
# the typographic family.
NAME_IDS = (1, 3, 4, 6, 16)
DESCRIPTION = 10


def main(source, output, text, family=None):
    font = TTFont(source)
    names = font["name"]
    original = names.getDebugName(4)
    for tag in list(font.keys()):
        if tag != "GlyphOrder" and tag not in KEPT_TABLES:
            del font[tag]
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    style = names.getDebugName(2)
    if family:
        postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
        values = {1: family, 3: postscript, 4: f"{family} {style}", 6: postscript, 16: family}
        for record in names.names:
            if record.nameID in values:
                record.string = values[record.nameID]
    names.removeNames(nameID=DESCRIPTION)
    names.setName(f"A subset of {original} ({names.getDebugName(5)}) made for the game Turnurile din Hanoi "
                  "by fontTools' subsetter: the glyphs the game draws, without hinting.",
                  DESCRIPTION, 3, 1, 0x409)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    main(*sys.argv[1:])
