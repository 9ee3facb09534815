"""Drawing vocabulary of the 2004 return sheets: grey fills, boxes with their "poz." captions,
section bars, check boxes, and the fields laid over the boxes."""

import re

import metrics
from dfm import Ident, Obj, Set

GREY = 14145495          # the light grey of the printed sheet
BAND_WIDTH = 793
LEFT = 26                # left edge of the printed frame
RIGHT = 767              # right edge of the printed frame
WIDTH = RIGHT - LEFT

TEXT, AMOUNT, CHECK, NUMBER = 0, 1, 2, 3
DEFAULTS = {TEXT: "", AMOUNT: "0,00", CHECK: "[  ]", NUMBER: "0"}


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


def wrap(text, font, width):
    lines, line = [], ""
    for word in text.split(" "):
        candidate = (line + " " + word) if line else word
        if line and font.estimate(candidate)[0] > width:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def field_key(name):
    m = re.fullmatch(r"p(\d+)([a-z]?)", name)
    return (int(m.group(1)), m.group(2))


class Page:
    def __init__(self, name, caption, title, click, height=1121, band_name="QRBand1",
                 left=190, top=105, window_height=593, on_create=False):
        self.name, self.caption, self.title, self.click = name, caption, title, click
        self.height, self.band_name = height, band_name
        self.left, self.top, self.window_height, self.on_create = left, top, window_height, on_create
        self.shapes, self.labels, self.fields, self.plain = [], [], [], []
        self.counters = {}

    def _name(self, prefix):
        self.counters[prefix] = self.counters.get(prefix, 0) + 1
        return "%s%d" % (prefix, self.counters[prefix])

    # --- primitive elements -------------------------------------------------------------

    def rect(self, x, y, w, h, color=None, clear_pen=False):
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

    def grey(self, x, y, w, h):
        self.rect(x, y, w, h, GREY)

    def hline(self, x, y, w):
        self.rect(x, y, w, 1)

    def vline(self, x, y, h):
        self.rect(x, y, 1, h)

    def text(self, x, y, caption, font=None, align=None, width=None, height=None, wrap=False):
        """A label; with a width it keeps that width (and wraps when asked), otherwise it
        takes the size of its text. Right and centred labels are placed by their box."""
        font = font or Font()
        if width is None:
            w, h = font.size(caption)
            if align == "right":
                x -= w
            elif align == "center":
                x -= w // 2
            auto = True
        else:
            w = width
            h = height if height is not None else font.estimate(caption)[1]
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
        return w, h

    def paragraph(self, x, y, width, text, font=None, line_height=None):
        """Running text of the sheet broken into lines of the given width, one label per
        printed line (as the sheet sets it, not as a word-wrapping box)."""
        font = font or Font()
        lh = line_height or font.estimate("Ag")[1]
        lines = wrap(text, font, width)
        for i, line in enumerate(lines):
            self.text(x, y + i * lh, line, font)
        return lh * len(lines)

    def field(self, name, kind, x, y, w, h=19, computed=False, default=None, align=None,
              font=None, autosize=False):
        font = font or Font(-16, bold=True)
        value = DEFAULTS[kind] if default is None else default
        if align is None:
            align = {TEXT: None, AMOUNT: "right", CHECK: None, NUMBER: "right"}[kind]
        if autosize:
            w, h = font.size(value)
        props = []
        if kind:
            props.append(("Tag", kind))
        props += [("Left", x), ("Top", y), ("Width", w), ("Height", h)]
        if not computed:
            props += [("Cursor", Ident("crHandPoint")), ("Hint", "Kliknij")]
        if value:
            props.append(("Caption", value))
        if align == "right":
            props.append(("Alignment", Ident("taRightJustify")))
        elif align == "center":
            props.append(("Alignment", Ident("taCenter")))
        if not autosize:
            props.append(("AutoSize", False))
        props += font.props()
        props += [("ParentFont", False), ("Escapement", 0)]
        if value:
            props += [("NoValue", value), ("ClearValue", value)]
        props += [("TagPop", 0), ("TagIndex", 0)]
        if not computed:
            props += [("ShowHint", True), ("OnClick", Ident(self.click))]
        self.fields.append((field_key(name), Obj(name, "TKLVEditField", props)))

    def plain_field(self, name, x, y, caption, font):
        w, h = font.size(caption)
        props = [("Left", x), ("Top", y), ("Width", w), ("Height", h), ("Caption", caption)]
        props += font.props()
        props += [("ParentFont", False), ("Escapement", 0), ("NoValue", caption), ("ClearValue", caption)]
        self.plain.append(Obj(name, "TKLVField", props))

    # --- composed parts of the sheet ------------------------------------------------------

    def box(self, x, y, w, h, number, caption="", grey=False, font=None):
        """A box of the sheet with its number and caption in the top left corner."""
        self.rect(x, y, w, h, GREY if grey else None)
        label = ("%s. %s" % (number, caption)) if caption else "%s." % number
        if number is None:
            label = caption
        if label:
            self.text(x + 3, y + 2, label, font or Font(-9))

    def value_box(self, x, y, w, h, name, kind, caption="", computed=False, default=None,
                  align=None, number=None, font=None):
        """A box with its field at the bottom, the field as wide as the box allows."""
        number = number if number is not None else re.sub(r"^p", "", name)
        self.box(x, y, w, h, number, caption)
        self.field(name, kind, x + 4, y + h - 21, w - 8, computed=computed, default=default,
                   align=align, font=font)

    def check(self, name, x, y, caption, computed=False):
        """A box to mark (the field's brackets are the square), the option's caption to its right."""
        self.field(name, CHECK, x, y, 0, computed=computed, autosize=True)
        self.text(x + 26, y + 4, caption, Font(-9))

    def section(self, y, title, h=18, font=None):
        """A section bar: grey, framed, the section's letter and title in bold."""
        self.grey(LEFT, y, WIDTH, h)
        self.text(LEFT + 4, y + (h - 14) // 2 + 1, title, font or Font(-11, bold=True))
        return y + h

    def subsection(self, y, title, note="", h=16):
        self.grey(LEFT, y, WIDTH, h)
        w, _ = self.text(LEFT + 4, y + 2, title, Font(-9, bold=True))
        if note:
            self.text(LEFT + 8 + w, y + 3, note, Font(-8, italic=True))
        return y + h

    # --- output -----------------------------------------------------------------------------

    def build(self):
        page = Obj(self.name, "T" + self.name, [
            ("Left", self.left), ("Top", self.top), ("Width", 817), ("Height", self.window_height),
            ("HorzScrollBar.Range", 793), ("VertScrollBar.Range", 1122),
            ("BorderIcons", Set(["biSystemMenu", "biMinimize"])), ("BorderStyle", Ident("bsNone")),
            ("Caption", self.caption), ("Color", Ident("clWhite")), ("Constraints.MaxWidth", 817),
            ("Font.Charset", Ident("EASTEUROPE_CHARSET")), ("Font.Color", Ident("clWindowText")),
            ("Font.Height", -11), ("Font.Name", "MS Sans Serif"), ("Font.Style", Set()),
            ("FormStyle", Ident("fsMDIChild")), ("Position", Ident("poDesktopCenter")),
            ("Scaled", False), ("Visible", True),
            ("OnActivate", Ident("FormActivate")), ("OnClose", Ident("FormClose"))]
            + ([("OnCreate", Ident("FormCreate"))] if self.on_create else [])
            + [("OnDeactivate", Ident("FormDeactivate")), ("PixelsPerInch", 96), ("TextHeight", 13)])
        band = page.add(Obj(self.band_name, "TKLVBand", [
            ("Left", 0), ("Top", 0), ("Width", BAND_WIDTH), ("Height", self.height),
            ("Align", Ident("alTop")), ("Color", Ident("clWhite"))]
            + Font(-11).props()
            + [("ParentFont", False), ("BandType", Ident("klv_Detail")), ("Ruler", Ident("klv_cmHV"))]))
        for obj in self.shapes:
            obj.name = self._name("KLVShape")
            band.add(obj)
        for obj in self.labels:
            obj.name = self._name("KLVLabel")
            band.add(obj)
        for obj in self.plain:
            band.add(obj)
        names = [key for key, _ in self.fields]
        if len(set(names)) != len(names):
            raise ValueError("%s: a field is placed twice" % self.name)
        for _, obj in sorted(self.fields, key=lambda kv: kv[0]):
            band.add(obj)
        band.add(Obj("Ed1", "TKLVEdit", [
            ("Left", 432), ("Top", 8), ("Width", 177), ("Height", 18),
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
        page.add(Obj("KLVReport1", "TKLVReport", [("ReportTitle", self.title)]))
        return page
