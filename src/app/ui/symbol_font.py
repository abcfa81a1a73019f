#!/usr/bin/python3
"""Makes the application's icon font from the system's Material Icons font.

Keeps only the glyphs of the symbol table (the code points written in Symbols.cpp), without hinting
or layout features, and names the family "Norvanta Symbols": the full font is about 350 KB that
every start would read and parse for some seventy glyphs, and under its own name the font is never
confused with a copy of Material Icons that the system also has (in WOFF2, which is decompressed
on every start).

    symbol_font.py <source.ttf> <Symbols.cpp> <output.ttf>
"""

import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

FAMILY = "Norvanta Symbols"
# The source's 512 units per em, times four: every coordinate stays a whole number, so the outlines
# are the same. Qt judges whether a font's bearings are believable against the units per em of
# the first font it lays out; at 512 it rejects the text font's (Inter: -2828 against 2816), and
# every size and weight of the text font then measures its glyph outlines one by one.
UNITS_PER_EM = 2048


def table_code_points(source_file):
    # Rows read {"screen.name", "material_name", 0xe5d5, rotation}.
    text = open(source_file, encoding="utf-8").read()
    rows = re.findall(r'\{\s*"[^"]+"\s*,\s*"[^"]+"\s*,\s*0x([0-9a-fA-F]+)\s*,', text)
    if not rows:
        sys.exit(f"symbol_font.py: no symbol rows found in {source_file}")
    return sorted({int(code, 16) for code in rows})


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, table, output = sys.argv[1:]
    code_points = table_code_points(table)

    font = TTFont(source)
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = [1, 2, 4, 6]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_points)
    subsetter.subset(font)

    missing = [code for code in code_points if code not in font.getBestCmap()]
    if missing:
        sys.exit("symbol_font.py: the font has no glyph for " + ", ".join(f"U+{c:04X}" for c in missing))

    if font["head"].unitsPerEm != UNITS_PER_EM:
        scale_upem(font, UNITS_PER_EM)

    for record in font["name"].names:
        if record.nameID in (1, 4):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "") + "-Regular"
    font.save(output)


if __name__ == "__main__":
    main()
