"""Table blocks the kit's vocabulary does not hold, for any description file: the first row of
a lump-sum attachment, the rate tables of the lump-sum sheets (PIT-28, PIT-28/A, PIT-28/B), the
grey head cells and the row of column letters of the tables a sheet builds by hand, and a row of
footnotes inside a section. The wording the sheets repeat is in sheetparts.py.

Rate table: a row per kind of revenue, a column per rate of the lump sum, and on some sheets
further columns (a total, the revenue the tax office determined) whose heads span both lines of
the head."""

from kit import (BOX_H, CAPTION, INDENT, INNER, LEFT, LINE_H, NARROW_VALUE, RIGHT, ROW_PAD, SMALL,
                 SUB, SUB_H, WIDTH, Font, wrap)
from sheetparts import nip

RATES = ["3,0%", "5,5%", "8,5%", "10%", "17%", "20%"]

# the wording of a row breaks a little short of its cell: the print canvas measures wider
WRAP_SPARE = 6

# values of tables of seven columns and more: an amount of a million złoty still fits their cells
TABLE_VALUE = Font(-13, bold=True)


def run(first, last):
    """Box numbers first ... last."""
    return list(range(first, last + 1))


def _head_text(p, x, y, w, h, text):
    """A bold head centred in a cell, on as many lines as it needs."""
    th = len(wrap(text, SUB, w - 6)) * SUB.line()
    p.text(x + 3, y + (h - th) // 2 + 1, text, SUB, align="center", width=w - 5, height=th, wrap=True)


def head_cell(p, x, y, w, h, text):
    """A grey cell of a table's head with its bold text centred, on as many lines as it needs."""
    p.cell(x, y, w, h, grey=True)
    _head_text(p, x, y, w, h, text)


LETTER_H = LINE_H + 3


def column_letters(p, y, widths, x=INDENT):
    """The grey row of column letters a, b, c ... under a table's head, one cell of each width
    from x; returns the position below it."""
    for i, w in enumerate(widths):
        p.cell(x, y, w, LETTER_H, grey=True)
        p.text(x + w // 2, y + 2, "abcdefghijk"[i], CAPTION, align="center")
        x += w
    return y + LETTER_H


def rate_table(p, rows, extra=(), group="według stawki:", source="", source_w=165,
               value_font=None, row_font=None, numbered=True, unit="zł, gr", letters=True):
    """Rows are (wording, numbers): one box number per column, None for a grey cell. The six
    rate columns share the head `group`; `extra` names the columns after them; `unit` (if any)
    is printed under the head of every value column, as the sheet does; with `letters` the
    columns are lettered a (the wording), b, c ... above the first row, as the family's other
    tables are."""
    row_font = row_font or SMALL
    cols = len(RATES) + len(extra)
    value_font = value_font or (TABLE_VALUE if cols >= 7 else NARROW_VALUE)
    cw = (INNER - source_w) // cols
    x0 = INDENT + source_w
    widths = [cw] * (cols - 1) + [RIGHT - x0 - cw * (cols - 1)]
    extra_lines = max([len(wrap(e, SUB, cw - 6)) for e in extra] or [1])
    heads_h = max(2 * SUB_H, extra_lines * SUB.line() + 6)
    top_h = heads_h // 2
    unit_h = SMALL.line() + 3 if unit else 0
    head_h = heads_h + unit_h
    y = p.y

    p.cell(INDENT, y, source_w, head_h, grey=True)
    if source:
        _head_text(p, INDENT, y, source_w, head_h, source)
    group_w = cw * len(RATES)
    p.cell(x0, y, group_w, top_h, grey=True)
    p.text(x0 + group_w // 2, y + (top_h - SUB.line()) // 2 + 1, group, SUB, align="center")
    x = x0
    for i, rate in enumerate(RATES):
        p.cell(x, y + top_h, widths[i], heads_h - top_h, grey=True)
        p.text(x + widths[i] // 2, y + top_h + (heads_h - top_h - SUB.line()) // 2 + 1, rate, SUB,
               align="center")
        x += widths[i]
    for j, head in enumerate(extra):
        w = widths[len(RATES) + j]
        p.cell(x, y, w, heads_h, grey=True)
        _head_text(p, x, y, w, heads_h, head)
        x += w
    if unit:
        x = x0
        for w in widths:
            p.cell(x, y + heads_h, w, unit_h, grey=True)
            p.text(x + w // 2, y + heads_h + 2, unit, SMALL, align="center")
            x += w
    y += head_h
    if letters:
        y = column_letters(p, y, [source_w] + widths)

    for r, (wording, numbers) in enumerate(rows):
        if len(numbers) != cols:
            raise ValueError("%s: a rate row of %d columns got %d boxes" % (p.name, cols, len(numbers)))
        label = "%d." % (r + 1) if numbered else ""
        text_x = INDENT + 3 + (SUB.size(label)[0] + 3 if label else 0)
        text_w = INDENT + source_w - 4 - text_x - WRAP_SPARE
        lines = wrap(wording, row_font, text_w)
        h = p.stretch(max(BOX_H, len(lines) * row_font.line() + 2 * ROW_PAD))
        p.cell(INDENT, y, source_w, h, grey=True)
        if label:
            p.text(INDENT + 3, y + ROW_PAD, label, SUB)
        p.paragraph(text_x, y + ROW_PAD, text_w, wording, row_font)
        x = x0
        for number, w in zip(numbers, widths):
            if number is None:
                p.cell(x, y, w, h, grey=True)
            else:
                p.value_box(x, y, w, h, number, font=value_font)
            x += w
        y += h
    p.y = y
    return y


def header(p, caption=nip("podatnika")):
    """The first row of an attachment: the taxpayer's tax number (box 1) and the tax year (box 2,
    a text field, set in the middle as the title blocks set their years). The year belongs in
    the tax-number row: the attachments number it 2, right after the tax number and before the
    title block, and PIT/B, PIT/M and PIT/Z (their HEADER rows) set it beside the tax number in
    the same row; PIT-28/A and PIT-28/B, which have no attachment number, give it the row's last
    quarter."""
    y = p.y
    mid = LEFT + WIDTH * 3 // 4
    p.grid([(None, 1, caption)], x0=LEFT, x1=mid)
    p.at(y)
    p.grid([(None, 2, "Rok")], x0=mid, x1=RIGHT, align="center")
    return p.y


def footnotes(p, lines, font=None):
    """The footnotes of a section's boxes, in a white row of their own at the section's foot
    (inside the section, so that its grey strip runs on beside them)."""
    font = font or SMALL
    width = INNER - 8 - WRAP_SPARE
    y = p.y + ROW_PAD
    for line in lines:
        y += p.paragraph(INDENT + 4, y, width, line, font)
    h = y - p.y + ROW_PAD
    p.cell(INDENT, p.y, INNER, h)
    p.y += h
    return p.y



__all__ = ["RATES", "header", "rate_table", "run", "footnotes", "head_cell", "column_letters",
           "LETTER_H", "CAPTION"]
