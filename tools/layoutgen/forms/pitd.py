"""The four sheets of the 2004 PIT/D attachment: housing reliefs deducted from income (revenue)
and from tax."""

from kit import BOX_H, INDENT, INNER, NARROW_VALUE, RIGHT, ROW_PAD, SMALL, SUB, sheet, wrap
from sheetaids import column_letters, head_cell
from sheetparts import INSTRUCTION, attachment_basics, continued, nip, person, tax_numbers

TITLE = ["INFORMACJA O WYSOKOŚCI ODLICZEŃ", "Z TYTUŁU WYDATKÓW MIESZKANIOWYCH", "ZA 2004 ROK"]
ATTACHED_TO = "zeznania PIT-28, PIT-36 lub PIT-37."
FILER = ("Załącznik przeznaczony jest dla podatników korzystających z odliczeń z tytułu "
         "wydatków mieszkaniowych od dochodu (przychodu) lub od podatku. Małżonkowie opodatkowani łącznie "
         "składają jeden wspólny załącznik.")

HEADER = [(1, nip("podatnika")), (2, nip("małżonka"))]

SPOUSE_NOTE = "(wypełnia się w przypadku łącznego opodatkowania dochodów małżonków)"

# --- sheet 1: B.1 -------------------------------------------------------------------------------
B1_TITLE = "B.1. ODSETKI OD KREDYTU (POŻYCZKI) MIESZKANIOWEGO"
B1_NOTE = "(dotyczy inwestycji wykazanej w informacji PIT-2K)"
B1 = [
    (27, "Kwota odsetek zapłaconych w 2004 r., podlegająca odliczeniu"),
    (28, "w tym: kwota odsetek odliczana od przychodu opodatkowanego ryczałtem od przychodów "
         "ewidencjonowanych - do przeniesienia do PIT-28 poz. 66"),
    (29, "Kwota odsetek odliczana od dochodu (kwota z poz. 27 pomniejszona o kwotę z poz. 28) - "
         "do przeniesienia do PIT-36 poz. 139 lub PIT-37 poz. 93"),
]
REQUEST_ROWS_B1 = [
    ("Kwota odliczana od przychodu w PIT-28 (podział kwoty z poz. 28)", 30, 31),
    ("Kwota odliczana od dochodu w PIT-36 lub PIT-37 (podział kwoty z poz. 29)", 32, 33),
]
REQUEST_TITLE = "Wniosek małżonków o odliczenie kwot w wysokości ustalonej przez małżonków:"

# --- sheet 2: B.2-B.6 and C --------------------------------------------------------------------
B2_TITLE = "B.2. WYDATKI NA CELE MIESZKANIOWE PONIESIONE W LATACH 1992-2004"
B2_NOTE = "(limit 189 000 zł)"
B2 = [
    (34, "Wydatki poniesione w latach 1992-2003 na cele, o których mowa w art. 27a ust. 1 pkt 1 lit. b-f "
         "oraz pkt 2 ustawy, w brzmieniu obowiązującym przed 1 stycznia 2002 r. (nie więcej niż limit "
         "obowiązujący w 2003 r. - 189 000 zł)"),
    (35, "w tym: wydatki na inwestycje kontynuowane w 2004 r."),
    (36, "Wydatki poniesione w 2004 r. na kontynuację inwestycji, o których mowa w poz. 35"),
    (37, "Odsetki od kredytu (pożyczki) udzielonego przez zakład pracy, zapłacone w 2004 r."),
    (38, "Wydatki 2004 r. podlegające odliczeniu (suma kwot z poz. 36 i 37, nie więcej niż różnica "
         "między kwotą 189 000 zł a kwotą z poz. 34)"),
    (39, "Razem wydatki z lat 1992-2004 (suma kwot z poz. 34 i 38)"),
]
B3_TITLE = "B.3. WYDATKI SFINANSOWANE KREDYTEM (POŻYCZKĄ) ZAKŁADU PRACY"
B3 = [
    (40, "Wydatki poniesione w latach 1992-1993 sfinansowane kredytem (pożyczką) udzielonym przez "
         "zakład pracy"),
    (41, "Kwota kredytu (pożyczki) spłacona w latach 1992-2003"),
    (42, "Kwota kredytu (pożyczki) spłacona w 2004 r."),
    (43, "Razem spłacona kwota (suma kwot z poz. 41 i 42)"),
    (44, "Wydatki podlegające odliczeniu w latach 1992-2004 (kwota z poz. 39 pomniejszona o kwotę "
         "z poz. 40, powiększona o kwotę z poz. 43)"),
]
B4_TITLE = "B.4. ODLICZENIA DOKONANE W LATACH 1992-2003"
B4 = [(45, "Kwota odliczeń dokonanych w latach 1992-2003")]
B5_TITLE = "B.5. INNE WYDATKI MIESZKANIOWE PODLEGAJĄCE ODLICZENIU W 2004 R."
B5 = [(46, "Kwota wydatków mieszkaniowych podlegająca odliczeniu w 2004 r.")]
B6_TITLE = "B.6. KWOTA WYDATKÓW MIESZKANIOWYCH DO ODLICZENIA W 2004 R."
B6 = [
    (47, "Razem (kwota z poz. 44 pomniejszona o kwotę z poz. 45, powiększona o kwotę z poz. 46)"),
    (48, "w tym: kwota odliczana od przychodu opodatkowanego ryczałtem od przychodów "
         "ewidencjonowanych - do przeniesienia do PIT-28 poz. 68"),
    (49, "Kwota odliczana od dochodu (kwota z poz. 47 pomniejszona o kwotę z poz. 48) - do przeniesienia "
         "do PIT-36 poz. 142 lub PIT-37 poz. 94"),
]
C_TITLE = "C. WNIOSEK MAŁŻONKÓW O ODLICZENIE WYDATKÓW MIESZKANIOWYCH OD DOCHODU (PRZYCHODU)"
REQUEST_ROWS_C = [
    ("Kwota odliczana od przychodu w PIT-28 (podział kwoty z poz. 48)", 50, 51),
    ("Kwota odliczana od dochodu w PIT-36 lub PIT-37 (podział kwoty z poz. 49)", 52, 53),
]

# --- sheet 3: D.1 table and D.2 ----------------------------------------------------------------
D_TITLE = "D. ODLICZENIA OD PODATKU"
D1_TITLE = "D.1. WYDATKI PONIESIONE W 2004 R."
D1_HEADS = ["Tytuł wydatków", "Limit odliczeń w latach 1992-2004", "Limit wykorzystany w latach 1992-2003",
            "Limit przysługujący w 2004 r. (b - c)", "Wydatki poniesione w 2004 r.",
            "Odliczenie przysługujące w 2004 r."]
D1_ROWS = [
    "Zakup działki budowlanej pod budowę budynku mieszkalnego (limit: 19% ceny 350 m2)",
    "Wkład budowlany lub mieszkaniowy, zakup nowo wybudowanego budynku lub lokalu mieszkalnego "
    "(limit 35 910 zł pomniejszony o 19% kwoty z poz. 38)",
    "Budowa budynku mieszkalnego (inwestycje rozpoczęte po 1 stycznia 1997 r.)",
    "Systematyczne gromadzenie oszczędności na rachunku bankowym kasy mieszkaniowej (30% wpłat, "
    "nie więcej niż 11 340 zł, w ramach limitu z kolumny d)",
    "Razem",
]
D2_TITLE = "D.2. ZMNIEJSZENIE ODLICZENIA Z TYTUŁU PRZYCHODU ZWOLNIONEGO"
D2 = [
    (71, "Przychód zwolniony od podatku przeznaczony na cele mieszkaniowe"),
    (72, "Wydatki poniesione w 2004 r. (suma kwot z poz. 57, 62 i 64)"),
    (73, "Wydatki sfinansowane przychodem zwolnionym, o którym mowa w poz. 71"),
    (74, "Kwota zmniejszenia (10% kwoty z poz. 73)"),
]

# --- sheet 4: D.3-D.7 and the spouses' request -------------------------------------------------
D3_TITLE = "D.3. ZMNIEJSZENIE ODLICZENIA Z TYTUŁU DOCHODU ZWOLNIONEGO"
D3 = [
    (75, "Dochód zwolniony od podatku przeznaczony na cele mieszkaniowe"),
    (76, "Kwota zmniejszenia (20% kwoty z poz. 75)"),
    (77, "Kwota odliczenia przysługująca w 2004 r. (kwota z poz. 70 pomniejszona o sumę kwot "
         "z poz. 74 i 76)"),
]
D5_TITLE = "D.5. ODLICZENIE WYDATKÓW NA REMONT I MODERNIZACJĘ (LATA 2003-2005)"
D5_KINDS_CAPTION = "Rodzaj wydatków (zaznaczyć właściwe kwadraty):"
D5_KINDS = [("78", "78. remont lub modernizacja lokalu mieszkalnego"),
            ("79", "79. remont lub modernizacja budynku mieszkalnego albo wpłata na fundusz remontowy"),
            ("80", "80. wymiana lub przystosowanie instalacji gazowych")]
D5 = [
    (81, "Limit odliczeń na lata 2003-2005 (4 725 zł, 5 670 zł lub 6 615 zł, według zaznaczonych "
         "kwadratów)"),
    (82, "Wydatki poniesione w 2003 r."),
    (83, "Kwota odliczeń z tytułu wydatków poniesionych w 2003 r."),
    (84, "Wydatki poniesione w 2004 r. (odliczenie przysługuje, gdy wynoszą co najmniej 567 zł)"),
    (85, "Kwota odliczenia przysługująca w 2004 r. (19% kwoty z poz. 84, nie więcej niż kwota z poz. 81 "
         "pomniejszona o kwotę z poz. 83)"),
]
D6_TITLE = "D.6. ODLICZENIA NIEZNAJDUJĄCE POKRYCIA W PODATKU ZA LATA UBIEGŁE"
D6 = [(86, "Kwota odliczeń, które nie znalazły pokrycia w podatku za lata ubiegłe")]
D7_TITLE = "D.7. RAZEM KWOTA ODLICZEŃ OD PODATKU"
D7 = [
    (87, "Razem (suma kwot z poz. 77, 85 i 86)"),
    (88, "w tym: kwota odliczana od ryczałtu od przychodów ewidencjonowanych - do przeniesienia "
         "do PIT-28 poz. 99"),
    (89, "Kwota odliczana od podatku (kwota z poz. 87 pomniejszona o kwotę z poz. 88) - do przeniesienia "
         "do PIT-36 poz. 174 lub PIT-37 poz. 107"),
]
E_TITLE = "E. WNIOSEK MAŁŻONKÓW O ODLICZENIE ULG MIESZKANIOWYCH OD PODATKU"
REQUEST_ROWS_E = [
    ("Kwota odliczana od ryczałtu w PIT-28 (podział kwoty z poz. 88)", 90, 91),
    ("Kwota odliczana od podatku w PIT-36 lub PIT-37 (podział kwoty z poz. 89)", 92, 93),
]

FORM = "PIT/D"




def request(p, rows):
    """The spouses' request: how they share an amount between them."""
    p.note(REQUEST_TITLE)
    p.heads()
    for wording, taxpayer, spouse in rows:
        p.row(wording, taxpayer, spouse)


def rows(p, items):
    for number, wording in items:
        p.row(wording, number)


@sheet("PITDa")
def pitda(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, HEADER[0][1]), (None, 2, HEADER[1][1])])
    p.title_block(FORM, TITLE)
    attachment_basics(p, ATTACHED_TO, FILER)

    p.section("A. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    p.subsection("A.1. DANE PODATNIKA")
    person(p, 3)
    p.subsection("A.2. DANE MAŁŻONKA", SPOUSE_NOTE)
    person(p, 15)

    p.section("B. ODLICZENIA OD DOCHODU (PRZYCHODU)")
    p.subsection(B1_TITLE, B1_NOTE)
    rows(p, B1)
    request(p, REQUEST_ROWS_B1)
    p.footer(FORM, 1, 4)


@sheet("PITDb")
def pitdb(p):
    p.section(continued("B. ODLICZENIA OD DOCHODU (PRZYCHODU)"))
    p.subsection(B2_TITLE, B2_NOTE)
    rows(p, B2)
    for title, items in ((B3_TITLE, B3), (B4_TITLE, B4), (B5_TITLE, B5), (B6_TITLE, B6)):
        p.subsection(title)
        rows(p, items)
    p.section(C_TITLE)
    request(p, REQUEST_ROWS_C)
    p.footer(FORM, 2, 4)


def limits_table(p, lead_w=190, head_h=44):
    """D.1: a row per kind of expense, columns b to f. Rows 2 and 3 share their limit (b, c) and
    their deduction (f); rows 2 to 4 share the limit for 2004 (d); row 1 carries the price of
    1 m2 of land in its wording cell."""
    y = p.y
    cols = len(D1_HEADS) - 1
    cw = (INNER - lead_w) // cols
    xs = [INDENT, INDENT + lead_w] + [INDENT + lead_w + (i + 1) * cw for i in range(cols - 1)] + [RIGHT]
    for i, head in enumerate(D1_HEADS):
        head_cell(p, xs[i], y, xs[i + 1] - xs[i], head_h, head)
    y = column_letters(p, y + head_h, [xs[i + 1] - xs[i] for i in range(len(D1_HEADS))])

    def wording_h(text, extra=0):
        return max(BOX_H, len(wrap(text, SMALL, lead_w - 24)) * SMALL.line() + 2 * ROW_PAD + extra)

    heights = [p.stretch(wording_h(D1_ROWS[0], BOX_H + 2))] + [p.stretch(wording_h(t)) for t in D1_ROWS[1:]]
    tops = [y]
    for h in heights:
        tops.append(tops[-1] + h)
    for r, text in enumerate(D1_ROWS):
        p.cell(INDENT, tops[r], lead_w, heights[r], grey=True)
        p.text(INDENT + 3, tops[r] + ROW_PAD, "%d." % (r + 1), SUB)
        p.paragraph(INDENT + 18, tops[r] + ROW_PAD, lead_w - 24, text, SMALL)

    def box(col, first_row, last_row, number):
        top = tops[first_row]
        h = tops[last_row + 1] - top
        w = xs[col + 1] - xs[col]
        if number is None:
            p.cell(xs[col], top, w, h, grey=True)
        else:
            p.value_box(xs[col], top, w, h, number, font=NARROW_VALUE)

    # row 1: the price of 1 m2 sits in a box of its own at the bottom of the wording cell
    p.value_box(INDENT + 18, tops[1] - BOX_H - 3, lead_w - 22, BOX_H, 541, "cena 1 m2 z umowy", font=NARROW_VALUE)
    for col, number in enumerate([542, 55, 56, 57, 58], 1):
        box(col, 0, 0, number)
    box(1, 1, 2, 59)
    box(2, 1, 2, 60)
    box(3, 1, 3, 61)
    box(4, 1, 1, 62)
    box(5, 1, 2, 63)
    box(4, 2, 2, 64)
    box(1, 3, 3, None)
    box(2, 3, 3, None)
    box(4, 3, 3, 65)
    box(5, 3, 3, 66)
    box(1, 4, 4, None)
    for col, number in enumerate([67, 68, 69, 70], 2):
        box(col, 4, 4, number)
    p.at(tops[-1])


@sheet("PITDc")
def pitdc(p):
    p.section(D_TITLE)
    p.subsection(D1_TITLE)
    limits_table(p)
    p.subsection(D2_TITLE)
    rows(p, D2)
    p.footer(FORM, 3, 4)


@sheet("PITDd")
def pitdd(p):
    p.section(continued(D_TITLE))
    p.subsection(D3_TITLE)
    rows(p, D3)
    # No D.4 here: the box numbers run on from 77 (the last of D.3) to 78 (the first of D.5), so
    # a D.4 of the sheet has no box of its own, and its wording is not among what the program
    # knows of the form; a heading would be invented. The jump is the sheet's numbering.
    p.subsection(D5_TITLE)
    p.checks(None, D5_KINDS_CAPTION, D5_KINDS, per_line=1, label=D5_KINDS_CAPTION)
    rows(p, D5)
    p.subsection(D6_TITLE)
    rows(p, D6)
    p.subsection(D7_TITLE)
    rows(p, D7)
    p.section(E_TITLE)
    request(p, REQUEST_ROWS_E)
    p.footer(FORM, 4, 4)
