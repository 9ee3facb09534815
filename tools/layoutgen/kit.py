"""The layout kit of the 2004 return sheets.

A page description places boxes by their numbers only; what each field is (kind, default, open or
computed, word wrap) comes from the inventory (inventory.py), and what the page object, band,
editor and report carry comes from the page table (pagetable.py). The vocabulary keeps a running
position `y`, so a sheet is written top to bottom as the paper reads:

    @sheet("PIT37b")
    def pit37b(p):
        p.section("D. ODLICZENIA OD DOCHODU")
        p.heads()
        p.row("Składki na ubezpieczenia społeczne ...", 87, 88)
        p.footer("PIT-37", 2, 3)

Geometry: a cell (x, y, w, h) has its rules at x and x + w, y and y + h, so neighbouring cells
share a rule; everything is in pixels at 96 per inch on a band 793 wide.
"""

import re

import canvas
import inventory
import metrics
import pagetable
from dfm import Ident, Obj, Set
from inventory import AMOUNT, CHECK, NUMBER, TEXT

# --- the one family of constants -------------------------------------------------------------

GREY = 14145495          # the light grey of the printed sheet
BAND_WIDTH = 793
LEFT = 26                # left rule of the printed frame
RIGHT = 767              # right rule of the printed frame
WIDTH = RIGHT - LEFT
MARGIN = 16              # the grey strip left of a section's boxes
INDENT = LEFT + MARGIN   # left rule of a section's boxes
INNER = RIGHT - INDENT   # width of a section's boxes
# The sheet: A4 at 96 pixels per inch is 793.7 by 1122.5; everything printed keeps 5 mm (19 pixels)
# from every edge, outside most printers' dead zone.
SHEET_W = 793
SHEET_H = 1122
SHEET_MARGIN = 19
TOP = SHEET_MARGIN + 1   # top of the first section on a continuation sheet

SECTION_H = 20           # section bar (A., B., ...)
SUB_H = 17               # subsection bar (B.1., C.2., ...)
NOTE_H = 17              # a grey line of guidance under a bar
GAP = 8                  # between one section and the next bar
CAPTION_Y = 2            # a box's number and caption below its top rule
LINE_H = 11              # one line of the -9 caption font
FIELD_H = 19             # an edit field of the -16 value font
BOX_H = 34               # a box with a caption line and a field (identification rows)
ROW_H = 34               # least height of a description row
COMPACT_H = 24           # a row of one line whose box numbers stand beside their fields
ROW_PAD = 3              # wording inside a description row, above and below
COL = 150                # a value column (taxpayer, spouse)
HEAD_H = 16              # the grey head of the value columns
CHECK_ROW = 24           # one line of check boxes
CHECK_INDENT = 24        # first check box right of its item's rule
SIGN_H = 56              # date and signature boxes
FOOTER_H = 22            # the footer under its rule
# Boxes the program computes are grey like the boxes the taxpayer does not fill: they take no entry.
SHADE_COMPUTED = True
ROOM = 1.08              # captions keep 8 % room: the print canvas measures text wider,
LEAST_ROOM = 4           # and at least 4 pixels for short ones

TEXT_KIND, AMOUNT_KIND, CHECK_KIND, NUMBER_KIND = TEXT, AMOUNT, CHECK, NUMBER


class Font:
    def __init__(self, height=-9, bold=False, italic=False, name="Arial", charset="EASTEUROPE_CHARSET"):
        self.height, self.bold, self.italic, self.name, self.charset = height, bold, italic, name, charset

    def props(self):
        style = []
        if self.bold:
            style.append("fsBold")
        if self.italic:
            style.append("fsItalic")
        return [("Font.Charset", Ident(self.charset)), ("Font.Color", Ident("clWindowText")),
                ("Font.Height", self.height), ("Font.Name", self.name), ("Font.Style", Set(style))]

    def size(self, text):
        """Size of an auto-sized label with this font (the painter's measure)."""
        return metrics.text_size(text, self.name, -self.height, self.bold, self.italic)

    def estimate(self, text):
        """Estimated size, for breaking running text into lines."""
        return metrics.estimate_size(text if text else " ", self.name, -self.height, self.bold, self.italic)

    def line(self):
        """Height of one line of text, as the painter measures it."""
        return self.size("Ag")[1]


CAPTION = Font(-9)                        # box numbers and captions, wording of rows
SMALL = Font(-8)                          # wording of narrow table cells
BAR = Font(-11, bold=True)                # section bars
SUB = Font(-9, bold=True)                 # subsection bars, column heads
NOTE = Font(-8, italic=True)              # guidance notes
VALUE = Font(-16, bold=True)              # values of edit fields
NARROW_VALUE = Font(-15, bold=True)       # values in narrow table cells


def widest(text, font):
    """The widest a line of text is drawn, in design pixels: on the screen or on the print
    canvas at the printer resolutions, from the fonts' own glyph advances (each rounded as a
    hinted renderer rounds it); the lint checks the result against the painter's measure."""
    name = font.name
    px = -font.height
    w = metrics.line_width(text, name, px, font.bold, font.italic)
    for dpi in canvas.DPIS:
        dev = canvas.device_pixels(font.height, dpi)
        w = max(w, canvas.design(metrics.line_width(text, name, dev, font.bold, font.italic), dpi))
    return w


def wrap(text, font, width):
    """Lines of text broken at blanks to fit width on the screen and on the print canvas."""
    lines, line = [], ""
    words = []
    for word in text.split(" "):
        # an abbreviation after a number stays with it ("2004 r.", "189 000 zł")
        if words and word in ("r.", "zł", "zł)", "r.)", "r.,", "zł,"):
            words[-1] += " " + word
        else:
            words.append(word)
    for word in words:
        candidate = (line + " " + word) if line else word
        if line and widest(candidate, font) + 1 > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def printed_width(text, font, screen_width):
    """The widest a one-line text is drawn, on the screen or on the print canvas."""
    widths = [canvas.design(canvas.size_at(text, font, dpi)[0], dpi) for dpi in canvas.DPIS]
    return max([screen_width] + widths)


def field_name(number):
    """87 -> "p87"; "6a" -> "p6a"; "p6a" stays."""
    s = str(number)
    return s if s.startswith("p") else "p" + s


def field_key(name):
    m = re.fullmatch(r"p(\d+)([a-z]?)", name)
    return (int(m.group(1)), m.group(2))


class Element:
    """What the lint pass knows of an element besides its definition properties."""

    def __init__(self, kind, x, y, w, h, text="", font=None, auto=False, wrapped=False,
                 align=None, fill=None, role=None, name=None):
        self.kind, self.x, self.y, self.w, self.h = kind, x, y, w, h
        self.text, self.font, self.auto, self.wrapped = text, font, auto, wrapped
        self.align, self.fill, self.role, self.name = align, fill, role, name

    def rect(self):
        return (self.x, self.y, self.w, self.h)


class LayoutError(Exception):
    pass


class Page:
    def __init__(self, name):
        self.name = name
        self.options = pagetable.Options(name)
        self.height = self.options.band_height
        self.inventory = inventory.fields_of(name)
        self.click = self.options.click
        self.shapes, self.labels, self.fields, self.plain = [], [], [], []
        self.elements = []           # Element records for the lint pass
        self.counters = {}
        self.y = TOP
        self._section_top = None     # top of the open section's grey strip
        self._started = False
        self.footer_y = None
        self.spread = 0              # pixels each stretchable row gets beyond its need
        self.stretchable = 0         # rows that take a share of the sheet's free height

    def _grow(self, h):
        """A row's height with its share of the sheet's free height: the paper forms fill a
        sheet by giving rows and tables their height, not by leaving its foot empty. A row grows
        by MAX_SPREAD at most, or by as much as its own height up to MAX_GROWTH: a row of one
        line becomes at most twice as tall, a tall one never more than a line taller."""
        self.stretchable += 1
        return h + min(self.spread, max(MAX_SPREAD, min(h, MAX_GROWTH)))

    def stretch(self, h):
        """A table row of a page description taking its share of the free height, as the kit's
        own rows do."""
        return self._grow(h)

    def _name(self, prefix):
        self.counters[prefix] = self.counters.get(prefix, 0) + 1
        return "%s%d" % (prefix, self.counters[prefix])

    # --- primitive elements -------------------------------------------------------------

    def rect(self, x, y, w, h, color=None, clear_pen=False):
        """A shape covering w by h pixels from (x, y)."""
        props = [("Left", x), ("Top", y)]
        # the shape's own default size is 65 by 65, which the writer leaves out
        if w != 65:
            props.append(("Width", w))
        if h != 65:
            props.append(("Height", h))
        if color is not None:
            props.append(("Brush.Color", color if isinstance(color, int) else Ident(color)))
        if clear_pen:
            props.append(("Pen.Style", Ident("psClear")))
        props.append(("Shape", Ident("stRectangle")))
        self.shapes.append(Obj(None, "TKLVShape", props))
        self.elements.append(Element("shape", x, y, w, h, fill=color))

    def cell(self, x, y, w, h, grey=False):
        """A frame with its rules at x, x + w, y and y + h."""
        self.rect(x, y, w + 1, h + 1, GREY if grey else None)

    def grey(self, x, y, w, h):
        self.rect(x, y, w, h, GREY)

    def hline(self, x, y, w):
        self.rect(x, y, w, 1)

    def vline(self, x, y, h):
        self.rect(x, y, 1, h)

    def text(self, x, y, caption, font=None, align=None, width=None, height=None, wrap=False, role=None):
        """A label; with a width it keeps that width (and wraps when asked), otherwise it
        takes the size of its text. Right and centred auto-sized labels are placed by x."""
        font = font or CAPTION
        if width is None:
            w, h = font.size(caption)
            if align == "right":
                x -= w
            elif align == "center":
                x -= w // 2
            auto = True
        else:
            w = width
            if wrap:
                # the lines are broken here, once, so that the screen and the print canvas (whose
                # widths differ) show the same lines
                caption = "\n".join(globals()["wrap"](caption, font, width))
            if height is None:
                lines = caption.count("\n") + 1 if wrap else 1
                height = lines * font.line()
            h = height
            auto = False
        props = [("Left", x), ("Top", y), ("Width", w), ("Height", h)]
        if caption:
            props.append(("Caption", caption))
        if width is not None and align == "right":
            props.append(("Alignment", Ident("taRightJustify")))
        elif width is not None and align == "center":
            props.append(("Alignment", Ident("taCenter")))
        if not auto:
            props.append(("AutoSize", False))
        if wrap:
            props.append(("WordWrap", True))
        props += font.props()
        props += [("ParentFont", False), ("Escapement", 0)]
        self.labels.append(Obj(None, "TKLVLabel", props))
        self.elements.append(Element("label", x, y, w, h, caption, font, auto, wrap, align, role=role))
        return w, h

    def paragraph(self, x, y, width, text, font=None, line_height=None, align=None):
        """Running text broken into lines of the given width, one auto-sized label per line
        (as the sheet sets it). Returns the height taken."""
        font = font or CAPTION
        lh = line_height or font.line()
        lines = wrap(text, font, width)
        for i, line in enumerate(lines):
            if align == "center":
                self.text(x + width // 2, y + i * lh, line, font, align="center")
            else:
                self.text(x, y + i * lh, line, font)
        return lh * len(lines)

    def field(self, number, x, y, w, h=FIELD_H, align=None, font=None):
        """The edit field of box `number`, as the inventory describes it."""
        name = field_name(number)
        entry = self.inventory.get(name)
        if entry is None:
            raise LayoutError("%s: %s is not in the inventory" % (self.name, name))
        if any(n == name for n, _ in self.fields):
            raise LayoutError("%s: %s is placed twice" % (self.name, name))
        font = font or VALUE
        kind, value = entry.kind, entry.default
        if align is None:
            align = {TEXT: None, AMOUNT: "right", CHECK: None, NUMBER: "right"}[kind]
        autosize = kind == CHECK
        if autosize:
            w, h = font.size(value)
        props = []
        if kind:
            props.append(("Tag", kind))
        props += [("Left", x), ("Top", y), ("Width", w), ("Height", h)]
        if not entry.computed:
            props += [("Cursor", Ident("crHandPoint")), ("Hint", "Kliknij")]
        if value:
            props.append(("Caption", value))
        if align == "right":
            props.append(("Alignment", Ident("taRightJustify")))
        elif align == "center":
            props.append(("Alignment", Ident("taCenter")))
        if not autosize:
            props.append(("AutoSize", False))
        if entry.wrapped:
            props.append(("WordWrap", True))
        props += font.props()
        props += [("ParentFont", False), ("Escapement", 0)]
        if value:
            props += [("NoValue", value), ("ClearValue", value)]
        props += [("TagPop", 0), ("TagIndex", 0)]
        if not entry.computed:
            props += [("ShowHint", True), ("OnClick", Ident(self.click))]
        self.fields.append((name, Obj(name, "TKLVEditField", props)))
        self.elements.append(Element("field", x, y, w, h, value, font, autosize, entry.wrapped, align,
                                     name=name))
        return w, h

    def plain_field(self, name, x, y, caption, font, role=None):
        w, h = font.size(caption)
        props = [("Left", x), ("Top", y), ("Width", w), ("Height", h), ("Caption", caption)]
        props += font.props()
        props += [("ParentFont", False), ("Escapement", 0), ("NoValue", caption), ("ClearValue", caption)]
        self.plain.append(Obj(name, "TKLVField", props))
        self.elements.append(Element("plain", x, y, w, h, caption, font, True, role=role, name=name))
        return w, h

    # --- boxes ----------------------------------------------------------------------------

    def box(self, x, y, w, h, number=None, caption="", grey=False, font=None):
        """A cell with its number and caption in the top left corner."""
        self.cell(x, y, w, h, grey)
        if number is None:
            label = caption
        else:
            label = ("%s. %s" % (number, caption)) if caption else "%s." % number
        if label:
            self.text(x + 3, y + CAPTION_Y, label, font or CAPTION)

    def value_box(self, x, y, w, h, number, caption="", align=None, font=None, label=None, inline=False):
        """A cell with its number and caption and its field along the bottom. The label shown
        defaults to the box number without letters. Inline, the number stands left of the
        field, both on the middle of the cell."""
        shown = label if label is not None else re.sub(r"^p", "", str(number))
        entry = self.inventory.get(field_name(number))
        grey = SHADE_COMPUTED and entry is not None and entry.computed
        if inline and not caption:
            self.cell(x, y, w, h, grey)
            lw, _ = self.text(x + 3, y + (h - CAPTION.line()) // 2, "%s." % shown, CAPTION)
            fx = x + 3 + lw + 4
            self.field(number, fx, y + (h - FIELD_H) // 2, x + w - 3 - fx, align=align, font=font)
            return
        self.box(x, y, w, h, shown, caption, grey=grey)
        plain = dict(self.options.plain).get(field_name(number))
        if plain is not None:
            # a printed value that is no edit field (PIT/O's tax year)
            font = font or VALUE
            pw, _ = font.size(plain)
            self.plain_field(field_name(number), x + (w - pw) // 2, y + h - FIELD_H - 1, plain, font)
        elif field_name(number) not in self.inventory:
            raise LayoutError("%s: %s is not in the inventory" % (self.name, field_name(number)))
        elif self.inventory[field_name(number)].kind == CHECK:
            # a square alone in its box stands in the middle, as in the value columns
            cw, _ = (font or VALUE).size(self.inventory[field_name(number)].default)
            self.field(number, x + (w - cw) // 2, y + h - FIELD_H - 1, 0, align=align, font=font)
        else:
            self.field(number, x + 4, y + h - FIELD_H - 1, w - 7, align=align, font=font)

    def check(self, number, x, y, caption):
        """A box to mark (the field's brackets are the square), the option's caption beside it."""
        w, _ = self.field(number, x, y, 0)
        self.text(x + w + 6, y + 4, caption, CAPTION)

    # --- the running position ----------------------------------------------------------------

    def at(self, y):
        """Moves the running position (for blocks placed by hand)."""
        self.y = y
        return y

    def _close_section(self):
        if self._section_top is not None and self.y > self._section_top:
            self.grey(LEFT, self._section_top, MARGIN + 1, self.y - self._section_top + 1)
        self._section_top = None

    def _bar(self, h, title, font, note, indent=False):
        if self._started:
            self.y += GAP
        self._started = True
        y = self.y
        self.cell(LEFT, y, WIDTH, h, grey=True)
        w, th = self.text(LEFT + 4, y + (h - font.line()) // 2 + 1, title, font)
        w = printed_width(title, font, w)
        if note:
            self.text(LEFT + 4 + w + 6, y + (h - NOTE.line()) // 2 + 1, note, NOTE)
        self.y = y + h
        self._section_top = self.y

    def section(self, title, note=""):
        """A section bar across the frame; the boxes below share its bottom rule, and the grey
        strip on their left runs down to the next bar or the footer."""
        self._close_section()
        self._bar(SECTION_H, title, BAR, note)
        return self.y

    def subsection(self, title, note=""):
        """A subsection bar (B.1., C.2.), flush with the boxes above it."""
        self._close_section()
        y = self.y
        self.cell(LEFT, y, WIDTH, SUB_H, grey=True)
        w, _ = self.text(LEFT + 4, y + (SUB_H - SUB.line()) // 2 + 1, title, SUB)
        w = printed_width(title, SUB, w)
        if note:
            self.text(LEFT + 4 + w + 6, y + (SUB_H - NOTE.line()) // 2 + 1, note, NOTE)
        self.y = y + SUB_H
        self._section_top = self.y
        return self.y

    def note(self, text, font=None):
        """A grey line (or lines) of guidance across the frame."""
        font = font or NOTE
        inside = self._section_top is not None
        # the grey strip beside the boxes above ends at the note and starts again below it
        self._close_section()
        lines = wrap(text, font, WIDTH - 8)
        h = max(NOTE_H, len(lines) * font.line() + 5)
        self.cell(LEFT, self.y, WIDTH, h, grey=True)
        self.paragraph(LEFT + 4, self.y + 3, WIDTH - 8, text, font)
        self.y += h
        if inside:
            self._section_top = self.y
        return self.y

    # --- the form vocabulary --------------------------------------------------------------

    def heads(self, titles=("Podatnik", "Małżonek"), width=COL):
        """The grey head of the value columns on the right of the description rows."""
        y = self.y
        self.cell(INDENT, y, INNER, HEAD_H, grey=True)
        n = len(titles)
        for i, title in enumerate(titles):
            x = RIGHT - (n - i) * width
            self.vline(x, y, HEAD_H + 1)
            self.text(x + width // 2, y + (HEAD_H - SUB.line()) // 2 + 1, title, SUB, align="center")
        self.y = y + HEAD_H
        return self.y

    def row(self, wording, *numbers, width=COL, columns=2, font=None, compact=False):
        """A description row: the item's wording on the left, its boxes on the right. With as
        many numbers as columns there is one box per column; with one number the box spans all
        columns; None leaves a grey cell. The row is as high as its wording needs. A compact
        row of one line of wording sets each box's number beside its field, as the tighter
        sheets do, and is COMPACT_H high."""
        y = self.y
        font = font or CAPTION
        desc_w = INNER - columns * width
        lines = wrap(wording, font, desc_w - 8)
        inline = compact and len(lines) * font.line() + 2 * ROW_PAD <= COMPACT_H
        h = self._grow(COMPACT_H if inline else max(ROW_H, len(lines) * font.line() + 2 * ROW_PAD))
        self.cell(INDENT, y, desc_w, h)
        self.paragraph(INDENT + 4, y + ROW_PAD, desc_w - 8, wording, font)
        if len(numbers) == 1 and columns > 1:
            spans = [(numbers[0], columns)]
        else:
            if len(numbers) != columns:
                raise LayoutError("%s: a row of %d columns got %d boxes" % (self.name, columns, len(numbers)))
            spans = [(n, 1) for n in numbers]
        x = RIGHT - columns * width
        for number, span in spans:
            w = span * width
            if number is None:
                self.cell(x, y, w, h, grey=True)
            else:
                self.value_box(x, y, w, h, number, inline=inline)
            x += w
        self.y = y + h
        return self.y

    def grid(self, cells, h=BOX_H, x0=INDENT, x1=RIGHT, align=None):
        """One row of boxes across the frame by width fractions: cells are (fraction, number,
        caption[, grey]); the last fraction may be None for the rest. A number with no field
        in the inventory must be marked grey (the office fills it)."""
        y = self.y
        h = self._grow(h)
        total = x1 - x0
        x = x0
        for i, c in enumerate(cells):
            fraction, number, caption = c[0], c[1], c[2]
            grey = len(c) > 3 and c[3]
            if i == len(cells) - 1:
                w = x1 - x
            else:
                w = int(round(total * fraction))
            if grey or number is None:
                self.box(x, y, w, h, number, caption, grey=grey)
            else:
                if field_name(number) not in self.inventory and \
                        field_name(number) not in dict(self.options.plain):
                    raise LayoutError("%s: box %s has no field in the inventory; mark it grey" % (self.name, number))
                self.value_box(x, y, w, h, number, caption, align=align)
            x += w
        self.y = y + h
        return self.y

    def checks(self, number, caption, options, per_line=None, x0=INDENT, x1=RIGHT, label=None):
        """An item with check boxes spaced evenly: options are (number, caption) pairs, e.g.
        ("6a", "1. indywidualnie"); per_line options share one line (all by default)."""
        y = self.y
        per_line = per_line or len(options)
        lines = (len(options) + per_line - 1) // per_line
        h = CAPTION_Y + LINE_H + lines * CHECK_ROW + 2
        head = label if label is not None else "%s. %s" % (number, caption) if number is not None else caption
        self.cell(x0, y, x1 - x0, h)
        self.text(x0 + 3, y + CAPTION_Y, head, CAPTION)
        slot = (x1 - x0 - CHECK_INDENT) // per_line
        for i, (n, option) in enumerate(options):
            line, col = divmod(i, per_line)
            self.check(n, x0 + CHECK_INDENT + col * slot, y + CAPTION_Y + LINE_H + 3 + line * CHECK_ROW, option)
        self.y = y + h
        return self.y

    def income_table(self, first, sources, heads, grey=(), source_w=200, head_h=26, title=None,
                     row_font=None, value_font=None):
        """An income table: a row per source (wording, least height), a column per head, the
        letters a, b, c ... under the heads. Boxes are numbered from `first` row by row,
        skipping the grey cells (row, column) counted from 0. Returns the next number."""
        if title:
            self.subsection(title)
        y = self.y
        row_font = row_font or SMALL
        value_font = value_font or NARROW_VALUE
        cols = len(heads)
        cw = (INNER - source_w) // cols
        x0 = INDENT + source_w
        widths = [cw] * (cols - 1) + [RIGHT - x0 - cw * (cols - 1)]
        self.cell(INDENT, y, source_w, head_h, grey=True)
        self.text(INDENT + source_w // 2, y + (head_h - SUB.line()) // 2, "Źródła przychodów", SUB, align="center")
        x = x0
        for i, head in enumerate(heads):
            self.cell(x, y, widths[i], head_h, grey=True)
            n_lines = len(wrap(head, SUB, widths[i] - 6))
            th = n_lines * SUB.line()
            self.text(x + 3, y + (head_h - th) // 2 + 1, head, SUB, align="center", width=widths[i] - 5,
                      height=th, wrap=True)
            x += widths[i]
        y += head_h
        letter_h = LINE_H + 3
        self.cell(INDENT, y, source_w, letter_h, grey=True)
        self.text(INDENT + source_w // 2, y + 2, "a", CAPTION, align="center")
        x = x0
        for i in range(cols):
            self.cell(x, y, widths[i], letter_h, grey=True)
            self.text(x + widths[i] // 2, y + 2, "bcdefghijk"[i], CAPTION, align="center")
            x += widths[i]
        y += letter_h
        n = first
        grey = set(grey)
        for r, source in enumerate(sources):
            wording, least = (source if isinstance(source, tuple) else (source, BOX_H))
            num_w = CAPTION.size("%d." % (r + 1))[0]
            text_w = source_w - 8 - num_w - 3
            lines = wrap(wording, row_font, text_w)
            h = self._grow(max(least, BOX_H, len(lines) * row_font.line() + 2 * ROW_PAD))
            self.cell(INDENT, y, source_w, h, grey=True)
            self.text(INDENT + 3, y + ROW_PAD, "%d." % (r + 1), SUB)
            self.paragraph(INDENT + 6 + num_w, y + ROW_PAD, text_w, wording, row_font)
            x = x0
            for c in range(cols):
                if (r, c) in grey:
                    self.cell(x, y, widths[c], h, grey=True)
                else:
                    self.value_box(x, y, widths[c], h, n, font=value_font)
                    n += 1
                x += widths[c]
            y += h
        self.y = y
        return n

    def table(self, heads, rows, h=BOX_H, head_h=30, letters=True, numbered=True, value_font=None):
        """A table of several like rows (partnerships, properties): heads are (fraction,
        caption), each row a list of box numbers (None: a grey cell). With numbered, the first
        column holds the row's number instead of a box."""
        y = self.y
        value_font = value_font or NARROW_VALUE
        x0 = INDENT
        num_w = 22 if numbered else 0
        total = INNER - num_w
        widths, x = [], x0 + num_w
        for i, (fraction, _) in enumerate(heads):
            w = RIGHT - x if i == len(heads) - 1 else int(round(total * fraction))
            widths.append(w)
            x += w
        if numbered:
            self.cell(x0, y, num_w, head_h, grey=True)
        x = x0 + num_w
        for (fraction, head), w in zip(heads, widths):
            self.cell(x, y, w, head_h, grey=True)
            th = len(wrap(head, SUB, w - 6)) * SUB.line()
            self.text(x + 3, y + (head_h - th) // 2 + 1, head, SUB, align="center", width=w - 5, height=th, wrap=True)
            x += w
        y += head_h
        if letters:
            lh = LINE_H + 3
            if numbered:
                self.cell(x0, y, num_w, lh, grey=True)
            x = x0 + num_w
            for i, w in enumerate(widths):
                self.cell(x, y, w, lh, grey=True)
                self.text(x + w // 2, y + 2, "abcdefghijk"[i], CAPTION, align="center")
                x += w
            y += lh
        row_h = h
        for r, numbers in enumerate(rows):
            h = self._grow(row_h)
            if numbered:
                self.cell(x0, y, num_w, h, grey=True)
                self.text(x0 + 4, y + ROW_PAD, "%d." % (r + 1), SUB)
            x = x0 + num_w
            for number, w in zip(numbers, widths):
                if number is None:
                    self.cell(x, y, w, h, grey=True)
                else:
                    self.value_box(x, y, w, h, number, font=value_font)
                x += w
            y += h
        self.y = y
        return self.y

    def basics(self, items, head_w=104):
        """The grey block under the title: legal basis, filers, deadline, place."""
        y0 = self.y
        body_w = WIDTH - head_w - 8
        y = y0 + 4
        rows = []
        for head, body in items:
            rows.append((y, head, body))
            y += len(wrap(body, CAPTION, body_w)) * CAPTION.line() + 3
        self.cell(LEFT, y0, WIDTH, y - y0 + 1, grey=True)
        for ry, head, body in rows:
            self.text(LEFT + 4, ry, head, SUB)
            self.paragraph(LEFT + head_w + 4, ry, body_w, body, CAPTION)
        self.y = y0 + (y - y0 + 1)
        self._started = True
        return self.y

    def instruction(self, text, font=None):
        """The sheet's top line of filling instructions."""
        font = font or Font(-8, bold=True)
        self.y = SHEET_MARGIN + 1
        self.y += self.paragraph(LEFT, self.y, WIDTH, text, font) + 2
        return self.y

    def title_block(self, code, lines, year=None, year_caption="Rok", h=None, code_w=100,
                    year_text="W ROKU PODATKOWYM"):
        """The form's code on the left and its title centred; below the title the tax-year box
        (its field number `year`). Without h the block is as high as its content."""
        y = self.y
        title_font = Font(-15, bold=True)
        code_font = Font(-19, bold=True)
        if h is None:
            text_h = 6 + len(lines) * (title_font.line() + 1)
            if year is not None:
                h = max(88, text_h + 4 + BOX_H + 4)
            else:
                h = max(text_h + 6, 10 + code_font.line() + 8)
        self.cell(LEFT, y, WIDTH, h)
        self.vline(LEFT + code_w, y, h + 1)
        self.text(LEFT + 10, y + 10, code, code_font)
        mid = LEFT + code_w + (WIDTH - code_w) // 2
        ty = y + 6
        for line in lines:
            _, lh = self.text(mid, ty, line, title_font, align="center")
            ty += lh + 1
        if year is not None:
            yh = BOX_H
            yw = 90
            tw, _ = Font(-13, bold=True).size(year_text)
            gap = 14
            left = mid - (tw + gap + yw) // 2
            by = y + h - yh - 4
            self.text(left, by + yh - 17, year_text, Font(-13, bold=True))
            self.value_box(left + tw + gap, by, yw, yh, year, year_caption, align="center")
        self.y = y + h
        self._started = True
        return self.y

    def signature(self, cells, h=SIGN_H):
        """Date and signature boxes: a grid of taller boxes."""
        return self.grid(cells, h=h)

    def office(self, remarks=None, cells=(), h=BOX_H + 8):
        """The tax office's annotations: a grey remarks box across the frame, then a row of
        grey boxes (fraction, number, caption)."""
        if remarks is not None:
            self.grid([(None, remarks[0], remarks[1], True)], h=h)
        if cells:
            self.grid([tuple(c[:3]) + (True,) for c in cells], h=BOX_H + 2)
        return self.y

    def pouczenie(self, text, title="Pouczenie"):
        """The instruction to the taxpayer framed under the last section."""
        # the grey strip of the last section ends at its last box, above the gap
        self._close_section()
        if self._started:
            self.y += GAP
        y = self.y
        body = wrap(text, CAPTION, WIDTH - 12)
        h = 4 + SUB.line() + 2 + len(body) * CAPTION.line() + 4
        self.cell(LEFT, y, WIDTH, h)
        self.text(LEFT + WIDTH // 2, y + 4, title, SUB, align="center")
        self.paragraph(LEFT + 6, y + 6 + SUB.line(), WIDTH - 12, text, CAPTION)
        self.y = y + h
        return self.y

    def footer(self, form, sheet, of):
        """The footer under the content: the footer plain field of the page table on the left,
        the form and the sheet number on the right."""
        self._close_section()
        y = self.y + GAP
        self.footer_y = y
        self.hline(LEFT, y, WIDTH + 1)
        font = Font(-11, bold=True)
        w, _ = self.text(RIGHT, y + 5, "%d/%d" % (sheet, of), font, align="right", role="footer")
        self.text(RIGHT - w - 12, y + 5, form, font, align="right", role="footer")
        if self.options.footer is not None:
            self.plain_field("pnr", LEFT, y + 6, self.options.footer, Font(-8), role="footer")
        self.y = y + FOOTER_H
        if self.y > min(self.height, SHEET_H):
            raise LayoutError("%s: the footer ends at %d, below the sheet's %d" % (self.name, self.y, min(self.height, SHEET_H)))
        return self.y

    # --- output -----------------------------------------------------------------------------

    def check_inventory(self):
        placed = {n for n, _ in self.fields}
        wanted = set(self.inventory)
        missing = sorted(wanted - placed, key=field_key)
        extra = sorted(placed - wanted)
        if missing or extra:
            raise LayoutError("%s: fields missing %s, not in the inventory %s"
                              % (self.name, " ".join(missing) or "-", " ".join(extra) or "-"))

    def build(self):
        self.check_inventory()
        o = self.options
        props = [("Left", o.left), ("Top", o.top), ("Width", 817), ("Height", o.window_height),
                 ("HorzScrollBar.Range", 793), ("VertScrollBar.Range", 1122),
                 ("BorderIcons", Set(["biSystemMenu", "biMinimize"])), ("BorderStyle", Ident("bsNone")),
                 ("Caption", o.caption), ("Color", Ident(o.color)), ("Constraints.MaxWidth", 817),
                 ("Font.Charset", Ident("EASTEUROPE_CHARSET")), ("Font.Color", Ident("clWindowText")),
                 ("Font.Height", -11), ("Font.Name", "MS Sans Serif"), ("Font.Style", Set()),
                 ("FormStyle", Ident("fsMDIChild")), ("Position", Ident("poDesktopCenter")),
                 ("Scaled", False), ("Visible", True),
                 ("OnActivate", Ident("FormActivate")), ("OnClose", Ident("FormClose"))]
        if o.on_create:
            props.append(("OnCreate", Ident("FormCreate")))
        if o.deactivate:
            props.append(("OnDeactivate", Ident("FormDeactivate")))
        props += [("PixelsPerInch", 96), ("TextHeight", 13)]
        page = Obj(self.name, "T" + self.name, props)
        band_props = [("Left", 0), ("Top", 0), ("Width", BAND_WIDTH), ("Height", self.height),
                      ("Align", Ident("alTop")), ("Color", Ident("clWhite"))]
        if o.band_font:
            band_props += Font(-11).props() + [("ParentFont", False)]
        band_props += [("BandType", Ident("klv_Detail")), ("Ruler", Ident("klv_cmHV"))]
        band = page.add(Obj(o.band, "TKLVBand", band_props))
        for obj in self.shapes:
            obj.name = self._name("KLVShape")
            band.add(obj)
        for obj in self.labels:
            obj.name = self._name("KLVLabel")
            band.add(obj)
        names = {obj.name for obj in self.plain}
        for name, caption in o.plain:
            if name not in names:
                raise LayoutError("%s: the plain field %s (%s) is not placed" % (self.name, name, caption))
        if o.footer is not None and "pnr" not in names:
            raise LayoutError("%s: no footer (call footer(form, sheet, of))" % self.name)
        for obj in self.plain:
            band.add(obj)
        for _, obj in sorted(self.fields, key=lambda kv: field_key(kv[0])):
            band.add(obj)
        if o.editor is not None:
            left, top = o.editor
            band.add(Obj("Ed1", "TKLVEdit", [
                ("Left", left), ("Top", top), ("Width", 177), ("Height", 18),
                ("BorderStyle", Ident("bsNone")), ("CharCase", Ident("ecUpperCase")),
                ("Color", Ident("clSilver"))]
                + Font(-16).props()
                + [("ParentFont", False), ("Text", "000-000-00-00"), ("Visible", False),
                   ("OnExit", Ident("Ed1Exit")), ("OnKeyDown", Ident("Ed1KeyDown")),
                   ("OnKeyPress", Ident("Ed1KeyPress")), ("ColorOnFocus", Ident("clSilver")),
                   ("ColorOnNotFocus", Ident("clSilver")), ("EditType", Ident("klvString")),
                   ("KeyByTab", "\t"), ("EnterAlign", Ident("klvAlignNone")),
                   ("ExitAlign", Ident("klvAlignNone")), ("ValueInteger", 0), ("EditPrecision", 0),
                   ("FirstUpp", False)]))
        page.add(Obj("KLVReport1", "TKLVReport", [("ReportTitle", o.title)]))
        return page


# --- discovery ---------------------------------------------------------------------------------

SHEETS = {}      # page name -> function(Page)


def sheet(name):
    """Registers a page description: the decorated function lays out the Page it is given."""
    def register(function):
        if name in SHEETS:
            raise LayoutError("%s is described twice" % name)
        if name not in pagetable.PAGES:
            raise LayoutError("%s is not a page of the catalogue" % name)
        SHEETS[name] = function
        return function
    return register


# The most a row grows to fill its sheet: more, and a row of one line would stand alone in a box
# taller than the paper ever prints.
MAX_SPREAD = 18
# The most a row of its own height or taller grows: about a line of the forms' value boxes.
MAX_GROWTH = 28


def content_bottom(p):
    return max(e.y + e.h for e in p.elements)


def blank_share(p):
    """The share of the printable sheet (A4 less 5 mm on each side) below the content."""
    usable = SHEET_H - 2 * SHEET_MARGIN
    return max(0.0, (SHEET_H - SHEET_MARGIN - content_bottom(p)) / float(usable))


def make(name):
    p = Page(name)
    SHEETS[name](p)
    # a second pass gives the rows the free height of the sheet, evenly
    free = SHEET_H - SHEET_MARGIN - content_bottom(p)
    if p.stretchable and free > p.stretchable:
        # the largest share that keeps the content on the sheet (the bottom grows with it)
        def built(spread):
            q = Page(name)
            q.spread = spread
            try:
                SHEETS[name](q)
            except LayoutError:
                return None  # the footer no longer fits
            return q
        low, high = 0, max(MAX_SPREAD, MAX_GROWTH)
        best = p
        while low <= high:
            mid = (low + high) // 2
            q = built(mid)
            if q is not None and content_bottom(q) <= SHEET_H - SHEET_MARGIN:
                best, low = q, mid + 1
            else:
                high = mid - 1
        p = best
    return p
