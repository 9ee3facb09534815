"""The two sheets of the 2004 PIT/Z attachment: business income under the art. 44 ust. 7a
exemption and the later addition of a fifth of the exempt income."""

from kit import BOX_H, CAPTION, INDENT, INNER, NARROW_VALUE, RIGHT, ROW_PAD, SMALL, SUB, sheet, wrap
from sheetaids import column_letters, head_cell
from sheetparts import INSTRUCTION, attachment_basics, names, nip, tax_numbers

TITLE = ["INFORMACJA O PRZYCHODACH, KOSZTACH, DOCHODZIE (STRACIE)",
         "Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ KORZYSTAJĄCEJ",
         "ZE ZWOLNIENIA, O KTÓRYM MOWA W ART. 44 UST. 7a USTAWY"]
ATTACHED_TO = "zeznania PIT-36."
FILER = ("Załącznik przeznaczony jest dla podatników, którzy korzystali ze zwolnienia "
         "dochodu, o którym mowa w art. 44 ust. 7a ustawy, lub doliczają do dochodu część dochodu "
         "zwolnionego w latach poprzednich.")

HEADER = [(1, nip("podatnika")), (2, "Rok")]

B_HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)", "Dochód zwolniony"]
B_ROWS = [
    ("B.1.", "Przychody i koszty z pozarolniczej działalności gospodarczej wykazane w załącznikach PIT/B",
     [6, 7, 8, 9, None]),
    ("B.2.", "Działalność niekorzystająca ze zwolnienia", [10, 11, 12, 13, None]),
    ("B.3.", "Działalność korzystająca ze zwolnienia, o którym mowa w art. 44 ust. 7a ustawy",
     [14, 15, 16, 17, None]),
    ("B.4.", "Razem (przychód i koszty z wiersza B.1, dochód z wiersza B.2, strata - suma strat "
     "z wierszy B.2 i B.3, dochód zwolniony z wiersza B.3)", [18, 19, 20, 21, 22]),
]

C1 = [(23, "Przychód"), (24, "Koszty uzyskania przychodów"), (25, "Dochód (poz. 23 - poz. 24)"),
      (26, "Strata (poz. 24 - poz. 23)")]
C2_SOURCE = [(27, "Rok, w którym dochód był zwolniony"),
             (28, "Kwota stanowiąca 20% dochodu zwolnionego w roku z poz. 27")]
C2_RESULT = [
    (29, "Strata po doliczeniu (kwota z poz. 26 pomniejszona o kwotę z poz. 28, gdy wynik jest dodatni)"),
    (30, "Kwota podlegająca doliczeniu do dochodu (kwota z poz. 28 pomniejszona o kwotę z poz. 26, "
         "gdy wynik jest dodatni)"),
    (31, "Dochód po doliczeniu (suma kwot z poz. 25 i 30)"),
]
C3 = [(32, "Przychód"), (33, "Koszty uzyskania przychodów"), (34, "Dochód"), (35, "Strata")]
C3_NOTE = "Kwoty z poz. 32 do 35 należy wykazać w zeznaniu PIT-36 jako przychód, koszty, dochód lub stratę z pozarolniczej działalności gospodarczej."

FORM = "PIT/Z"




def activity_table(p, lead, heads, rows, lead_w=200, head_h=30):
    """A table whose rows are labelled parts (B.1., B.2. ...) with their wording on the left and
    a box (or a grey cell, None) under each head."""
    y = p.y
    cols = len(heads)
    cw = (INNER - lead_w) // cols
    x0 = INDENT + lead_w
    widths = [cw] * (cols - 1) + [RIGHT - x0 - cw * (cols - 1)]
    p.cell(INDENT, y, lead_w, head_h, grey=True)
    p.text(INDENT + lead_w // 2, y + (head_h - SUB.line()) // 2, lead, SUB, align="center")
    x = x0
    for head, w in zip(heads, widths):
        head_cell(p, x, y, w, head_h, head)
        x += w
    y = column_letters(p, y + head_h, [lead_w] + widths)
    for label, wording, numbers in rows:
        label_w = SUB.size(label)[0]
        # the estimate that breaks the lines runs narrower than the print canvas measures
        text_w = lead_w - 22 - label_w
        h = p.stretch(max(BOX_H, len(wrap(wording, SMALL, text_w)) * SMALL.line() + 2 * ROW_PAD))
        p.cell(INDENT, y, lead_w, h, grey=True)
        p.text(INDENT + 3, y + ROW_PAD, label, SUB)
        p.paragraph(INDENT + 7 + label_w, y + ROW_PAD, text_w, wording, SMALL)
        x = x0
        for number, w in zip(numbers, widths):
            if number is None:
                p.cell(x, y, w, h, grey=True)
            else:
                p.value_box(x, y, w, h, number, font=NARROW_VALUE)
            x += w
        y += h
    p.at(y)


@sheet("PITZa")
def pitza(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, HEADER[0][1]), (None, 2, HEADER[1][1])])
    p.title_block(FORM, TITLE)
    attachment_basics(p, ATTACHED_TO, FILER)

    p.section("A. DANE IDENTYFIKACYJNE")
    names(p, 3)

    p.section("B. PRZYCHODY, KOSZTY I DOCHÓD (STRATA) Z DZIAŁALNOŚCI GOSPODARCZEJ W 2004 R.")
    activity_table(p, "Rodzaj działalności", B_HEADS, B_ROWS)
    p.footer(FORM, 1, 2)


@sheet("PITZb")
def pitzb(p):
    # The sheet holds thirteen boxes: set one to a row with its wording beside it, as the
    # description rows of the returns do, so that the rows, not an empty foot, fill the sheet.
    p.section("C. DOLICZENIE DO DOCHODU CZĘŚCI DOCHODU ZWOLNIONEGO W LATACH POPRZEDNICH")
    p.subsection("C.1. PRZYCHODY, KOSZTY I DOCHÓD (STRATA) W 2004 R.")
    for number, wording in C1:
        p.row(wording, number)
    p.subsection("C.2. DOLICZENIE 20% DOCHODU ZWOLNIONEGO")
    for number, wording in C2_SOURCE + C2_RESULT:
        p.row(wording, number)
    p.subsection("C.3. KWOTY DO PRZENIESIENIA DO ZEZNANIA PIT-36")
    for number, wording in C3:
        p.row(wording, number)
    p.note(C3_NOTE, font=CAPTION)
    p.footer(FORM, 2, 2)
