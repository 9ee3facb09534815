"""Text sizes on the print canvas (and the screen, for line counts of wrapped texts), measured by
the painter's own measure at the printer resolutions the program prints at. The table
printsizes.txt holds them; a text not measured yet is estimated and noted, and `layoutgen.py
--measure BUILD` measures it (the measuring helper's AT query)."""

import os

import metrics

DPIS = (300, 600)            # the resolutions the lint measures print at
SCREEN = 96
FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "printsizes.txt")
_table = None
missing = set()


def _load():
    global _table
    _table = {}
    if os.path.exists(FILE):
        with open(FILE, encoding="utf-8", newline="\n") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) >= 10:
                    key = (int(parts[0]), parts[1], int(parts[2]), int(parts[3]), int(parts[4]),
                           int(parts[5]), "\t".join(parts[6:-3]).replace("\\n", "\n"))
                    _table[key] = tuple(int(v) for v in parts[-3:])
    return _table


def add(entries):
    """entries: {key: (w, h, lines)}; merged into the table file, sorted for quiet diffs."""
    if _table is None:
        _load()
    _table.update(entries)
    with open(FILE, "w", encoding="utf-8", newline="\n") as f:
        for key in sorted(_table):
            f.write("%d\t%s\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\n" % (key[:6] + (_escape(key[6]),) + _table[key]))


def device_pixels(font_height, dpi):
    """The pixel size of a font on the canvas of dpi: on paper it keeps its point size."""
    if dpi == SCREEN:
        return abs(font_height)
    points = int(abs(font_height) * 72.0 / 96.0 + 0.5)
    return max(1, int(points * dpi / 72.0 + 0.5))


def size_at(text, font, dpi, wrap=0):
    """(width, height, lines) of text on the canvas of dpi in that canvas's pixels; wrap is the
    width in the canvas's pixels to break lines at, 0 for none."""
    if _table is None:
        _load()
    key = (dpi, font.name, -font.height, int(bool(font.bold)), int(bool(font.italic)), int(wrap), text)
    if key in _table:
        return _table[key]
    missing.add(key)
    px = device_pixels(font.height, dpi)
    w, h = metrics.estimate_size(text or " ", font.name, px, font.bold, font.italic)
    return (min(w, wrap) if wrap else w, h, 1)


def design(value, dpi):
    """Canvas pixels back to design pixels (96 per inch), rounded up."""
    return -(-value * SCREEN // dpi)


def _escape(text):
    """A line break of a text broken by the kit, written as the two characters \\n."""
    return text.replace("\n", "\\n")


def query_lines(keys):
    return "".join("AT\t%d\t%s\t%d\t%d\t%d\t%d\t%s\n" % (key[:6] + (_escape(key[6]),)) for key in keys)
