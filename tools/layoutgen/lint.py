"""The lint pass over a laid-out page: what a reviewer would otherwise find on the picture."""

import re

import canvas
from kit import AMOUNT_KIND, BAND_WIDTH, CHECK_KIND, NUMBER_KIND, TEXT_KIND, SHEET_H, SHEET_MARGIN, SHEET_W, wrap


def _intersect(a, b):
    return a.x < b.x + b.w and b.x < a.x + a.w and a.y < b.y + b.h and b.y < a.y + a.h


def _describe(e):
    if e.name:
        return "field %s" % e.name
    text = e.text if len(e.text) <= 40 else e.text[:37] + "..."
    return "label '%s' at %d,%d" % (text, e.x, e.y)


def _cell_of(e, cells):
    """The smallest frame holding the element's centre."""
    cx, cy = e.x + e.w / 2.0, e.y + e.h / 2.0
    best = None
    for c in cells:
        if c.x <= cx < c.x + c.w and c.y <= cy < c.y + c.h:
            if best is None or c.w * c.h < best.w * best.h:
                best = c
    return best


def lint(page):
    """Problems of one page as text lines; an empty list is a clean page."""
    problems = []
    texts = [e for e in page.elements if e.kind in ("label", "field", "plain")]
    cells = [e for e in page.elements if e.kind == "shape" and e.w > 1 and e.h > 1]

    # nothing overlaps: labels and fields each have their own space
    ordered = sorted(texts, key=lambda e: e.y)
    for i, a in enumerate(ordered):
        for b in ordered[i + 1:]:
            if b.y >= a.y + a.h:
                break
            if _intersect(a, b):
                problems.append("%s overlaps %s" % (_describe(a), _describe(b)))

    # frames share their rules, or one lies inside another; a partial overlap is a fault
    def inner(c):
        return (c.x + 1, c.y + 1, c.x + c.w - 1, c.y + c.h - 1)

    def contains(a, b):
        return a.x <= b.x and a.y <= b.y and a.x + a.w >= b.x + b.w and a.y + a.h >= b.y + b.h

    by_top = sorted(cells, key=lambda c: c.y)
    for i, a in enumerate(by_top):
        ax0, ay0, ax1, ay1 = inner(a)
        for b in by_top[i + 1:]:
            bx0, by0, bx1, by1 = inner(b)
            if by0 >= ay1:
                break
            if bx0 < ax1 and ax0 < bx1 and by0 < ay1 and ay0 < by1 and not contains(a, b) and not contains(b, a):
                problems.append("boxes at %d,%d %dx%d and %d,%d %dx%d overlap"
                                % (a.x, a.y, a.w, a.h, b.x, b.y, b.w, b.h))

    # a text never runs across a rule (the lines drawn as one-pixel shapes)
    rules = [e for e in page.elements if e.kind == "shape" and (e.w == 1 or e.h == 1)]
    for e in texts:
        for r in rules:
            if _intersect(e, r):
                problems.append("%s crosses the rule at %d,%d" % (_describe(e), r.x, r.y))
                break

    for e in texts:
        # the width the print canvas may need, and where it extends from
        if e.kind == "label" and not e.auto:
            if e.wrapped:
                lines = sum(len(wrap(part, e.font, e.w)) for part in e.text.split("\n"))
                if lines * e.font.line() > e.h:
                    problems.append("%s is clipped: %d lines need %d pixels, it has %d"
                                    % (_describe(e), lines, lines * e.font.line(), e.h))
            elif e.font.estimate(e.text)[0] > e.w:
                problems.append("%s is clipped at its width %d" % (_describe(e), e.w))
            if e.h < e.font.line():
                problems.append("%s is lower than its font's line" % _describe(e))
            left, right = e.x, e.x + e.w
        else:
            # what the print canvas needs beyond the screen is measured below (_print_canvas)
            left, right = e.x, e.x + e.w
        cell = _cell_of(e, cells)
        if cell is None:
            if left < 0 or right > BAND_WIDTH:
                problems.append("%s runs off the band" % _describe(e))
        else:
            # the interior lies between the rules at x and x + w - 1
            if left < cell.x + 1 or right > cell.x + cell.w - 1:
                problems.append("%s runs past its cell %d..%d (needs %d..%d)"
                                % (_describe(e), cell.x, cell.x + cell.w - 1, left, right))
            if e.y < cell.y + 1 or e.y + e.h > cell.y + cell.h - 1:
                problems.append("%s is clipped by its cell's rules %d..%d (spans %d..%d)"
                                % (_describe(e), cell.y, cell.y + cell.h - 1, e.y, e.y + e.h))

    problems += _print_canvas(texts, cells)
    problems += _alignment(page, texts, cells)

    if page.footer_y is None:
        problems.append("the page has no footer")
    else:
        for e in page.elements:
            if e.role == "footer" or (e.kind == "shape" and e.y == page.footer_y and e.h == 1):
                continue
            if e.y + e.h > page.footer_y + (1 if e.kind == "shape" else 0):
                problems.append("%s lies below the footer at %d" % (
                    _describe(e) if e.kind != "shape" else "shape at %d,%d" % (e.x, e.y), page.footer_y))
    # the sheet is A4 whatever the band's height, and a printer leaves its edges blank: every
    # element keeps 5 mm from each edge of the paper
    for e in page.elements:
        if (e.x < SHEET_MARGIN or e.y < SHEET_MARGIN or e.x + e.w > SHEET_W - SHEET_MARGIN
                or e.y + e.h > SHEET_H - SHEET_MARGIN):
            problems.append("%s lies outside A4 less 5 mm (%d..%d, %d..%d)" % (
                _describe(e) if e.kind != "shape" else "shape at %d,%d %dx%d" % (e.x, e.y, e.w, e.h),
                SHEET_MARGIN, SHEET_W - SHEET_MARGIN, SHEET_MARGIN, SHEET_H - SHEET_MARGIN))

    # a value's line fits its field's height, or its digits lose their lower part
    for e in texts:
        if e.kind == "field" and not e.auto and e.font.line() > e.h:
            problems.append("%s is %d high, its font's line %d" % (_describe(e), e.h, e.font.line()))

    for e in page.elements:
        if e.x < 0 or e.x + e.w > BAND_WIDTH or e.y < 0 or e.y + e.h > page.height:
            problems.append("%s lies outside the band" % (
                _describe(e) if e.kind != "shape" else "shape at %d,%d" % (e.x, e.y)))
    return ["%s: %s" % (page.name, p) for p in problems]


def _print_canvas(texts, cells):
    """The texts as the print canvas measures them at the printer resolutions: a caption stays in
    its cell and clear of its neighbours there too, and a wrapped text keeps its line count."""
    problems = []
    labels = [e for e in texts if e.kind in ("label", "plain")]
    extents = {}
    for e in labels:
        left, right = e.x, e.x + e.w
        for dpi in canvas.DPIS:
            if e.wrapped:
                screen_lines = canvas.size_at(e.text, e.font, canvas.SCREEN, e.w)[2]
                w, h, lines = canvas.size_at(e.text, e.font, dpi, e.w * dpi // canvas.SCREEN)
                if lines != screen_lines:
                    problems.append("%s wraps into %d lines in print at %d dpi, %d on the screen"
                                    % (_describe(e), lines, dpi, screen_lines))
                elif canvas.design(h, dpi) > e.h + 1:
                    problems.append("%s is clipped in print at %d dpi: %d lines need %d pixels, it has %d"
                                    % (_describe(e), dpi, lines, canvas.design(h, dpi), e.h))
                continue
            w = canvas.design(canvas.size_at(e.text, e.font, dpi)[0], dpi)
            if e.auto:
                # the report engine measures an auto-sized label on the canvas and keeps its left edge
                right = max(right, e.x + w)
            elif w > e.w:
                problems.append("%s is clipped in print at %d dpi: it needs %d pixels, it has %d"
                                % (_describe(e), dpi, w, e.w))
        extents[id(e)] = (left, right)
        if e.auto:
            cell = _cell_of(e, cells)
            if cell is not None and right > cell.x + cell.w - 1:
                problems.append("%s runs past its cell in print (%d..%d, needs ..%d)"
                                % (_describe(e), cell.x, cell.x + cell.w - 1, right))
            elif cell is None and right > BAND_WIDTH:
                problems.append("%s runs off the band in print" % _describe(e))
    ordered = sorted(labels, key=lambda e: e.y)
    for i, a in enumerate(ordered):
        al, ar = extents[id(a)]
        for b in ordered[i + 1:]:
            if b.y >= a.y + a.h:
                break
            if _intersect(a, b):
                continue  # the screen rule has said so already
            bl, br = extents[id(b)]
            if al < br and bl < ar:
                problems.append("%s runs into %s in print" % (_describe(a), _describe(b)))
    return problems


NUMBER_LABEL = re.compile(r"^\d+[a-z]?\.$")


def _alignment(page, texts, cells):
    """Fields set as their kind is set everywhere: amounts and whole numbers against the right
    edge (a year may stand in the middle), texts from the left, a square to mark that is alone in
    its box in the box's middle."""
    problems = []
    labels = [e for e in texts if e.kind == "label"]
    for e in texts:
        if e.kind != "field" or e.name not in page.inventory:
            continue
        kind = page.inventory[e.name].kind
        if kind == AMOUNT_KIND and e.align != "right":
            problems.append("%s is an amount set %s, not against the right edge" % (_describe(e), e.align or "left"))
        elif kind == NUMBER_KIND and e.align not in ("right", "center"):
            problems.append("%s is a whole number set %s" % (_describe(e), e.align or "left"))
        elif kind == TEXT_KIND and e.align == "right":
            problems.append("%s is a text set against the right edge" % _describe(e))
        elif kind == CHECK_KIND:
            cell = _cell_of(e, cells)
            if cell is None:
                continue
            beside = [l for l in labels if _cell_of(l, cells) is cell and not NUMBER_LABEL.match(l.text)]
            if beside:
                continue  # an option with its caption beside the square
            middle = cell.x + cell.w / 2.0
            if abs(e.x + e.w / 2.0 - middle) > 3:
                problems.append("%s stands at %d in its box %d..%d, not in the middle"
                                % (_describe(e), e.x, cell.x, cell.x + cell.w))
    return problems
