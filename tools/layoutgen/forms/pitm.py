"""The one sheet of the 2004 PIT/M attachment: income of minor children added to a parent's."""

from kit import sheet
from sheetparts import INSTRUCTION, attachment_basics, names, nip, tax_numbers

TITLE = ["INFORMACJA O DOCHODACH ORAZ POBRANYCH ZALICZKACH",
         "MAŁOLETNICH DZIECI PODLEGAJĄCYCH DOLICZENIU DO DOCHODÓW RODZICA"]
ATTACHED_TO = "zeznania PIT-36."
FILER = ("Załącznik przeznaczony jest dla rodziców, którym przysługuje prawo pobierania "
         "pożytków z dochodów małoletnich dzieci (art. 7 ustawy). Każdy z rodziców wypełnia odrębny załącznik.")

HEADER = [(1, nip("rodzica")), (2, "Rok")]

HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)",
         "Zaliczka pobrana przez płatnika"]
# a source row: wording, and per column b-f its box number or None for a grey cell
SOURCES = [
    ("Emerytury - renty", [6, None, 7, None, 8]),
    ("Najem, podnajem, dzierżawa, poddzierżawa i inne umowy o podobnym charakterze", [9, 10, 11, 12, 13]),
    ("Prawa majątkowe", [14, 15, 16, 17, 18]),
    ("Inne źródła", [19, 20, 21, 22, 23]),
    ("Razem (suma kwot z wierszy od 1 do 4)", [24, 25, 26, None, 27]),
]

RIGHT_CAPTION = ("Prawo pobierania pożytków z dochodu dzieci przysługuje (zaznaczyć właściwy kwadrat):")
RIGHT_OPTIONS = [("p28a", "1. obojgu rodzicom"), ("p28b", "2. tylko jednemu z rodziców")]

SHARE = [
    (29, "Dochód dzieci doliczany do dochodu rodzica (przy zaznaczeniu w poz. 28 kwadratu 1 - połowa "
         "kwoty z poz. 26, kwadratu 2 - kwota z poz. 26)"),
    (30, "Zaliczka przypadająca na rodzica (przy zaznaczeniu w poz. 28 kwadratu 1 - połowa kwoty "
         "z poz. 27, kwadratu 2 - kwota z poz. 27)"),
]
SHARE_NOTE = ("Kwoty z poz. 29 i 30 należy przenieść do zeznania PIT-36: podatnik - poz. 125 i 127, "
              "małżonek - poz. 126 i 128.")

FORM = "PIT/M"




@sheet("PITMa")
def pitma(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, HEADER[0][1]), (None, 2, HEADER[1][1])])
    p.title_block(FORM, TITLE)
    attachment_basics(p, ATTACHED_TO, FILER)

    p.section("A. DANE IDENTYFIKACYJNE RODZICA")
    names(p, 3)

    p.section("B. DOCHODY MAŁOLETNICH DZIECI")
    grey = [(r, c) for r, (_, cells) in enumerate(SOURCES) for c, n in enumerate(cells) if n is None]
    n = p.income_table(6, [wording for wording, _ in SOURCES], HEADS, grey)
    assert n == 28, n

    p.section("C. PRAWO POBIERANIA POŻYTKÓW Z DOCHODU DZIECI")
    p.checks(28, RIGHT_CAPTION, [(name[1:], option) for name, option in RIGHT_OPTIONS])

    p.section("D. DOCHÓD I ZALICZKA PRZYPADAJĄCE NA RODZICA")
    for number, wording in SHARE:
        p.row(wording, number)
    p.note(SHARE_NOTE)
    p.footer(FORM, 1, 1)
