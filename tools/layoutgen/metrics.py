"""Text metrics of the Liberation fonts (the metric twins of Arial), read straight from the
TrueType files so that auto-sized labels get the size the painter will measure."""

import os
import struct

FONT_DIRS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2"]

FILES = {
    ("Arial", False, False): "LiberationSans-Regular.ttf",
    ("Arial", True, False): "LiberationSans-Bold.ttf",
    ("Arial", False, True): "LiberationSans-Italic.ttf",
    ("Arial", True, True): "LiberationSans-BoldItalic.ttf",
    ("Arial Narrow", False, False): "LiberationSansNarrow-Regular.ttf",
    ("Arial Narrow", True, False): "LiberationSansNarrow-Bold.ttf",
    ("Arial Narrow", False, True): "LiberationSansNarrow-Italic.ttf",
    ("Arial Narrow", True, True): "LiberationSansNarrow-BoldItalic.ttf",
}


class Face:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        num_tables = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(num_tables):
            tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = (off, length)
        head = tables["head"][0]
        self.units_per_em = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        self.ascender, self.descender = struct.unpack(">hh", data[hhea + 4:hhea + 8])
        num_metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(num_metrics)]
        self.cmap = self._read_cmap(data, tables["cmap"][0])

    @staticmethod
    def _read_cmap(data, base):
        count = struct.unpack(">H", data[base + 2:base + 4])[0]
        for i in range(count):
            platform, encoding, off = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + off
            if platform == 3 and encoding == 1 and struct.unpack(">H", data[sub:sub + 2])[0] == 4:
                seg2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
                ends = struct.unpack(">%dH" % (seg2 // 2), data[sub + 14:sub + 14 + seg2])
                p = sub + 16 + seg2
                starts = struct.unpack(">%dH" % (seg2 // 2), data[p:p + seg2])
                deltas = struct.unpack(">%dh" % (seg2 // 2), data[p + seg2:p + 2 * seg2])
                range_pos = p + 2 * seg2
                offsets = struct.unpack(">%dH" % (seg2 // 2), data[range_pos:range_pos + seg2])
                mapping = {}
                for s in range(seg2 // 2):
                    for c in range(starts[s], ends[s] + 1):
                        if c == 0xFFFF:
                            continue
                        if offsets[s] == 0:
                            g = (c + deltas[s]) & 0xFFFF
                        else:
                            gp = range_pos + 2 * s + offsets[s] + 2 * (c - starts[s])
                            g = struct.unpack(">H", data[gp:gp + 2])[0]
                            if g:
                                g = (g + deltas[s]) & 0xFFFF
                        mapping[c] = g
                return mapping
        raise ValueError("no Unicode cmap")

    def advance(self, ch):
        g = self.cmap.get(ord(ch), 0)
        return self.advances[min(g, len(self.advances) - 1)]


_faces = {}


def face(name, bold, italic):
    key = (name, bold, italic)
    if key not in _faces:
        for d in FONT_DIRS:
            path = os.path.join(d, FILES[key])
            if os.path.exists(path):
                _faces[key] = Face(path)
                break
        else:
            raise FileNotFoundError(FILES[key])
    return _faces[key]


def line_width(text, name, pixels, bold, italic):
    """Advance width of one line in whole pixels, glyph advances rounded one by one as a
    hinted renderer does."""
    f = face(name, bold, italic)
    return sum(int(f.advance(c) * pixels / f.units_per_em + 0.5) for c in text)


def line_height(name, pixels, bold, italic):
    f = face(name, bold, italic)
    up = f.units_per_em
    ascent = -(-f.ascender * pixels // up)
    descent = -(-(-f.descender) * pixels // up)
    return ascent + descent


def estimate_size(text, name, pixels, bold, italic):
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    w = max(line_width(line.replace("\t", "        "), name, pixels, bold, italic) for line in lines)
    return w, line_height(name, pixels, bold, italic) * len(lines)


# Sizes measured by the painter's own measure (measure/), keyed by font and text.
SIZES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "textsizes.txt")
_sizes = None
missing = set()


def _key(text, name, pixels, bold, italic):
    return (name, int(pixels), int(bool(bold)), int(bool(italic)), text)


def load_sizes():
    global _sizes
    _sizes = {}
    if os.path.exists(SIZES_FILE):
        with open(SIZES_FILE, encoding="utf-8", newline="\n") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) >= 7:
                    name, px, b, i = parts[0], int(parts[1]), int(parts[2]), int(parts[3])
                    text = "\t".join(parts[4:-2])
                    _sizes[(name, px, b, i, text)] = (int(parts[-2]), int(parts[-1]))
    return _sizes


def add_sizes(entries):
    """entries: {key: (w, h)}; merged into the table file, kept sorted for quiet diffs."""
    if _sizes is None:
        load_sizes()
    _sizes.update(entries)
    with open(SIZES_FILE, "w", encoding="utf-8", newline="\n") as f:
        for key in sorted(_sizes):
            w, h = _sizes[key]
            f.write("%s\t%d\t%d\t%d\t%s\t%d\t%d\n" % (key + (w, h)))


def text_size(text, name, pixels, bold, italic):
    """The size an auto-sized label takes: measured when known, else estimated (and noted)."""
    if _sizes is None:
        load_sizes()
    key = _key(text, name, pixels, bold, italic)
    if key in _sizes:
        return _sizes[key]
    missing.add(key)
    return estimate_size(text, name, pixels, bold, italic)
