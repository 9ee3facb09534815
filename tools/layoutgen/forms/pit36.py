"""The four sheets of the 2004 PIT-36 return."""

from kit import (BOX_H, CAPTION, COL, FIELD_H, INDENT, INNER, NARROW_VALUE, RIGHT, ROW_H, ROW_PAD,
                 SMALL, SUB, VALUE, field_name, sheet, wrap)
from sheetaids import column_letters, head_cell
from sheetparts import (INSTRUCTION, SIGNERS, nip, office, person, pouczenie_text, return_basics,
                        signature, tax_numbers)

FORM = "PIT-36"
SHEETS = 4

FILER = ("Formularz przeznaczony jest dla podatników, którzy w roku podatkowym uzyskali "
         "dochody (ponieśli straty) podlegające opodatkowaniu na zasadach określonych w art. 27 ustawy, "
         "w tym dla podatników wnoszących o łączne opodatkowanie dochodów małżonków albo "
         "o opodatkowanie w sposób przewidziany dla osób samotnie wychowujących dzieci, z wyjątkiem "
         "podatników, którzy uzyskali dochody (ponieśli straty) wyłącznie za pośrednictwem płatnika.")

SPOUSE_NOTE = "(wypełnia się, gdy w poz. 6 zaznaczono kwadrat 2)"



def row_with_source(p, wording, text_number, text_caption, *numbers):
    """A description row whose wording cell also holds a text box (the sources of the losses
    carried from earlier years), the amounts in the value columns as in any row."""
    y = p.y
    desc_w = INNER - 2 * COL
    lines = wrap(wording, CAPTION, desc_w - 8)
    text_top = ROW_PAD + len(lines) * CAPTION.line() + 2
    h = max(ROW_H, text_top + BOX_H)
    p.cell(INDENT, y, desc_w, h)
    p.paragraph(INDENT + 4, y + ROW_PAD, desc_w - 8, wording, CAPTION)
    # the sources are a line of the losses' item, not a numbered box of their own
    p.box(INDENT, y + h - BOX_H, desc_w, BOX_H, None, text_caption)
    p.field(text_number, INDENT + 4, y + h - FIELD_H - 1, desc_w - 7)
    x = RIGHT - 2 * COL
    for number in numbers:
        p.value_box(x, y, COL, h, number)
        x += COL
    p.y = y + h
    return p.y


def statement(p, wording, number):
    """A statement of section C: the item's number once, before its wording, then a square for
    the taxpayer (letter b) and one for the spouse (letter a), as the sheet sets them."""
    y = p.y
    desc_w = INNER - 2 * COL
    text = "%d. %s" % (number, wording)
    h = max(ROW_H, len(wrap(text, CAPTION, desc_w - 8)) * CAPTION.line() + 2 * ROW_PAD)
    p.cell(INDENT, y, desc_w, h)
    p.paragraph(INDENT + 4, y + ROW_PAD, desc_w - 8, text, CAPTION)
    for i, letter in enumerate("ba"):
        x = RIGHT - (2 - i) * COL
        p.cell(x, y, COL, h)
        name = "%d%s" % (number, letter)
        w, fh = VALUE.size(p.inventory[field_name(name)].default)
        p.field(name, x + (COL - w) // 2, y + (h - fh) // 2, 0)
    p.at(y + h)


# --------------------------------------------------------------------------------------------
# Sheet 1: identification, taxation method, purpose, additional information

@sheet("PIT36a")
def pit36a(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.325, 1, nip("podatnika")), (0.325, 2, nip("małżonka")),
                    (0.2, 3, "Nr dokumentu", True), (None, 4, "Status", True)])
    p.title_block("PIT-36", ["ZEZNANIE O WYSOKOŚCI OSIĄGNIĘTEGO DOCHODU", "(PONIESIONEJ STRATY)"],
                  year=5)
    return_basics(p, FILER)

    p.section("A. MIEJSCE I CEL SKŁADANIA ZEZNANIA")
    p.checks(6, "Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat):",
             [("6a", "1. indywidualnie"),
              ("6b", "2. wspólnie z małżonkiem, zgodnie z wnioskiem, o którym mowa w art. 6 ust. 2 ustawy"),
              ("6c", "3. w sposób przewidziany dla osób samotnie wychowujących dzieci (art. 6 ust. 4 ustawy)")],
             per_line=1)
    p.grid([(None, 7, "Urząd skarbowy, do którego adresowane jest zeznanie")])
    p.checks(8, "Cel złożenia formularza (zaznaczyć właściwy kwadrat):",
             [("8a", "1. złożenie zeznania"), ("8b", "2. korekta zeznania")])

    p.section("B. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    p.subsection("B.1. DANE PODATNIKA")
    person(p, 9)
    p.subsection("B.2. DANE MAŁŻONKA", SPOUSE_NOTE)
    person(p, 21)

    p.section("C. INFORMACJE DODATKOWE", "(zaznaczyć właściwe kwadraty)")
    p.heads()
    statement(p, "Podatnik (małżonek) uzyskał w roku podatkowym dochody wyłącznie z tytułu emerytury "
              "lub renty zagranicznej", 33)
    statement(p, "Podatnik (małżonek) był obowiązany do sporządzenia dokumentacji, o której mowa "
              "w art. 25a ust. 1 ustawy", 34)
    statement(p, "Podatnik (małżonek) korzysta w roku podatkowym ze zwolnienia z obowiązku wpłacania "
              "zaliczek na podstawie art. 44 ust. 7a ustawy", 35)
    statement(p, "Podatnik (małżonek) korzystał w jednym z pięciu lat poprzedzających rok podatkowy "
              "ze zwolnienia na podstawie art. 44 ust. 7a ustawy i w roku podatkowym dokonuje "
              "doliczenia na podstawie art. 44 ust. 7f ustawy", 36)
    p.row("Rok, w którym podatnik (małżonek) korzystał ze zwolnienia, o którym mowa "
          "w art. 44 ust. 7a ustawy", 37, 38)

    p.footer(FORM, 1, SHEETS)


# --------------------------------------------------------------------------------------------
# Sheet 2: income by source of the taxpayer and of the spouse, income shown in PIT/M

# (row label, wording): the business income of those using the exemption of art. 44 ust. 7a is
# a line of its own under row 3, counted into the income total but not numbered as a source
SOURCES = [
    ("1.", "Wynagrodzenia i inne przychody ze stosunku służbowego, stosunku pracy, pracy "
     "nakładczej i spółdzielczego stosunku pracy, w tym zasiłki z ubezpieczenia społecznego "
     "wypłacane przez zakład pracy"),
    ("2.", "Emerytury - renty krajowe"),
    ("3.", "Pozarolnicza działalność gospodarcza"),
    ("", "Dochód podatnika (małżonka), który zaznaczył kwadrat w poz. 35 (zwolnienie, o którym "
     "mowa w art. 44 ust. 7a ustawy)"),
    ("4.", "Działy specjalne produkcji rolnej"),
    ("5.", "Działalność wykonywana osobiście, o której mowa w art. 13 ustawy"),
    ("6.", "Najem, podnajem, dzierżawa, poddzierżawa i inne umowy o podobnym charakterze"),
    ("7.", "Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy"),
    ("8.", "Inne źródła"),
    ("9.", "Razem (suma kwot z wierszy od 1 do 8)"),
]

HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)",
         "Należna zaliczka (w tym pobrana przez płatnika)"]
TABLE_HEAD_H = 40        # the last head takes three lines
SOURCE_W = 200

# pensions have no costs and no loss; the line of the exemption only an income; the total no loss
GREY_CELLS = [(1, 1), (1, 3), (3, 0), (3, 1), (3, 3), (3, 4), (9, 3)]


def income_table(p, first, sources, heads, grey):
    """The kit's income table with row labels of the sheet's own (a line without a number under
    a source); boxes numbered from `first` row by row, skipping the grey cells."""
    y = p.y
    cols = len(heads)
    cw = (INNER - SOURCE_W) // cols
    x0 = INDENT + SOURCE_W
    widths = [cw] * (cols - 1) + [RIGHT - x0 - cw * (cols - 1)]
    p.cell(INDENT, y, SOURCE_W, TABLE_HEAD_H, grey=True)
    p.text(INDENT + SOURCE_W // 2, y + (TABLE_HEAD_H - SUB.line()) // 2, "Źródła przychodów", SUB,
           align="center")
    x = x0
    for w, head in zip(widths, heads):
        head_cell(p, x, y, w, TABLE_HEAD_H, head)
        x += w
    y = column_letters(p, y + TABLE_HEAD_H, [SOURCE_W] + widths)
    n = first
    num_w = CAPTION.size("9.")[0]
    text_w = SOURCE_W - 14 - num_w
    for r, (label, wording) in enumerate(sources):
        h = p.stretch(max(BOX_H, len(wrap(wording, SMALL, text_w)) * SMALL.line() + 2 * ROW_PAD))
        p.cell(INDENT, y, SOURCE_W, h, grey=True)
        if label:
            p.text(INDENT + 3, y + ROW_PAD, label, SUB)
        p.paragraph(INDENT + 6 + num_w, y + ROW_PAD, text_w, wording, SMALL)
        x = x0
        for c, w in enumerate(widths):
            if (r, c) in grey:
                p.cell(x, y, w, h, grey=True)
            else:
                p.value_box(x, y, w, h, n, font=NARROW_VALUE)
                n += 1
            x += w
        y += h
    p.at(y)
    return n


@sheet("PIT36b")
def pit36b(p):
    p.section("D. DOCHODY (STRATY) ZE ŹRÓDEŁ PRZYCHODÓW")
    p.note("Kwoty należy wpisać na podstawie prowadzonych ksiąg (ewidencji) oraz informacji "
           "otrzymanych od płatników (PIT-11, PIT-11A, PIT-8B, PIT-40, PIT-40A).")
    p.subsection("D.1. DOCHODY (STRATY) PODATNIKA")
    n = income_table(p, 39, SOURCES, HEADS, GREY_CELLS)
    assert n == 82, n
    p.subsection("D.2. DOCHODY (STRATY) MAŁŻONKA", SPOUSE_NOTE)
    n = income_table(p, 82, SOURCES, HEADS, GREY_CELLS)
    assert n == 125, n

    p.section("E. DOCHODY MAŁOLETNICH DZIECI - WYKAZANE W ZAŁĄCZNIKU PIT/M")
    p.heads()
    p.row("Dochody małoletnich dzieci doliczane do dochodów rodzica - wykazane w załączniku PIT/M",
          125, 126)
    p.row("Zaliczki należne od dochodów małoletnich dzieci - wykazane w załączniku PIT/M", 127, 128)

    p.footer(FORM, 2, SHEETS)


# --------------------------------------------------------------------------------------------
# Sheet 3: deductions from income and exemptions, amounts increasing the base, the tax

@sheet("PIT36c")
def pit36c(p):
    p.section("F. ODLICZENIA OD DOCHODU / ZWOLNIENIE")
    p.heads()
    p.row("Dochód zwolniony od podatku na podstawie art. 21 ust. 1 pkt 63a ustawy", 129, 130)
    row_with_source(p, "Straty z lat ubiegłych", 1311,
                    "Źródła przychodów, z których pochodzą straty:", 131, 132)
    p.row("Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 ustawy, "
          "zapłacone w roku podatkowym", 133, 134)
    p.row("Dochód po odliczeniu dochodu zwolnionego, strat i składek (kwota z poz. 80 powiększona "
          "o kwotę z poz. 125 i pomniejszona o sumę kwot z poz. 129, 131 i 133; kwota z poz. 123 "
          "powiększona o kwotę z poz. 126 i pomniejszona o sumę kwot z poz. 130, 132 i 134)", 135, 136)
    p.row("Odliczenia od dochodu - wykazane w załączniku PIT/O", 137, 138)
    p.row("Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D", 139)
    p.row("Dodatkowa obniżka - na podstawie rozporządzenia Rady Ministrów z dnia 24 stycznia 1995 r. "
          "(Dz. U. Nr 14, poz. 63, z późn. zm.) - zgodnie z art. 5 ust. 2 ustawy z dnia "
          "21 listopada 1996 r.", 140, 141)
    p.row("Odliczenia od dochodu z tytułu wydatków mieszkaniowych - wykazane w załączniku PIT/D", 142)
    p.row("Kwota wydatków mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może "
          "przekroczyć sumy kwot z poz. 135 i 136 pomniejszonej o sumę kwot z poz. 137 do 141)", 143)
    p.row("Kwota wydatków mieszkaniowych przypadająca do odliczenia w latach następnych "
          "(kwota z poz. 142 pomniejszona o kwotę z poz. 143)", 144)
    p.row("Premia inwestycyjna na podstawie art. 26a ustawy w brzmieniu obowiązującym przed "
          "dniem 1 stycznia 2001 r.", 145, 146)
    p.row("Dochód zwolniony od podatku - na podstawie przepisów wykonawczych do ustawy z dnia "
          "20 października 1994 r. o specjalnych strefach ekonomicznych", 147, 148)

    p.section("G. KWOTY ZWIĘKSZAJĄCE PODSTAWĘ OBLICZENIA PODATKU / ZMNIEJSZAJĄCE STRATĘ")
    p.heads()
    p.row("Kwoty odliczeń i ulg z lat ubiegłych podlegające doliczeniu w roku podatkowym - razem",
          149, 150)
    p.row("z tego: kwoty zwiększające podstawę obliczenia podatku", 151, 152)
    p.row("kwoty zmniejszające stratę", 153, 154)
    p.row("Strata z lat ubiegłych do odliczenia w latach następnych przed zmniejszeniem", 155, 156)
    p.row("Kwota zmniejszenia straty (nie więcej niż kwota z poz. 153; poz. 154)", 157, 158)
    p.row("Strata z lat ubiegłych po zmniejszeniu (kwota z poz. 155 pomniejszona o kwotę "
          "z poz. 157; kwota z poz. 156 pomniejszona o kwotę z poz. 158)", 159, 160)

    p.section("H. OBLICZENIE PODATKU")
    p.heads()
    p.row("Dochód do opodatkowania (suma kwot z poz. 135 i 136 pomniejszona o sumę kwot z poz. 137 "
          "do 141, 143 i 145 do 148, powiększona o sumę kwot z poz. 151 i 152)", 161)
    p.row("Dochód z zagranicy uwzględniany wyłącznie do ustalenia stopy procentowej podatku "
          "(art. 27 ust. 8 ustawy)", 162, 163)
    p.row("Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych); przy wspólnym "
          "opodatkowaniu i u osób samotnie wychowujących dzieci - połowa kwoty z poz. 161", 164)
    p.row("Podatek od podstawy obliczenia według skali, o której mowa w art. 27 ust. 1 ustawy, "
          "z uwzględnieniem stopy procentowej z art. 27 ust. 8 ustawy (przy opodatkowaniu "
          "z poz. 6 kwadrat 2 lub 3 - dwukrotność podatku)", 165)
    p.row("Doliczenia do podatku (kwoty ulg podlegające doliczeniu na podstawie przepisów ustawy, "
          "w tym doliczenie, o którym mowa w art. 44 ust. 7f ustawy)", 166)
    p.row("Podatek zapłacony za granicą, o którym mowa w art. 27 ust. 9 ustawy", 167, 168)
    p.row("Podatek (kwota z poz. 165 powiększona o kwotę z poz. 166 i pomniejszona o sumę kwot "
          "z poz. 167 i 168)", 169)

    p.footer(FORM, 3, SHEETS)


# --------------------------------------------------------------------------------------------
# Sheet 4: deductions from tax, tax due, 1 %, settlement, attachments, signatures

@sheet("PIT36d")
def pit36d(p):
    p.section("I. ODLICZENIA OD PODATKU")
    p.heads()
    p.row("Składka na ubezpieczenie zdrowotne, o której mowa w art. 27b ustawy (nie może "
          "przekroczyć 7,75% podstawy jej wymiaru)", 170, 171, compact=True)
    p.row("Odliczenia od podatku - wykazane w załączniku PIT/O", 172, 173, compact=True)
    p.row("Odliczenia od podatku z tytułu ulg mieszkaniowych - wykazane w załączniku PIT/D", 174, compact=True)
    p.row("Kwota ulg mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może przekroczyć "
          "kwoty z poz. 169 pomniejszonej o sumę kwot z poz. 170 do 173)", 175, compact=True)
    p.row("Kwota ulg mieszkaniowych przypadająca do odliczenia w latach następnych (kwota "
          "z poz. 174 pomniejszona o kwotę z poz. 175)", 176, compact=True)
    p.row("Podatek po odliczeniach (kwota z poz. 169 pomniejszona o sumę kwot z poz. 170 do 173 "
          "i 175)", 177, compact=True)

    p.section("J. OBLICZENIE NALEŻNEGO PODATKU")
    p.heads()
    p.row("Zryczałtowany podatek od dochodu z remanentu likwidacyjnego oraz od dochodów, od których "
          "nie pobrano zryczałtowanego podatku dochodowego", 178, 179, compact=True)
    p.row("Podatek należny (suma kwot z poz. 177 do 179) - po zaokrągleniu do pełnych dziesiątek "
          "groszy", 180, compact=True)

    p.section("K. KWOTA ZMNIEJSZENIA PODATKU NA RZECZ ORGANIZACJI POŻYTKU PUBLICZNEGO")
    p.row("Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego, "
          "o której mowa w art. 27d ustawy (nie może przekroczyć 1% kwoty z poz. 180)", 181, compact=True)
    p.row("Podatek należny po zmniejszeniu (kwota z poz. 180 pomniejszona o kwotę z poz. 181)", 182, compact=True)

    p.section("L. OBLICZENIE ZOBOWIĄZANIA PODATKOWEGO")
    p.row("Suma należnych zaliczek (suma kwot z poz. 81, 124, 127 i 128)", 183, compact=True)
    p.row("Różnica między podatkiem należnym a sumą należnych zaliczek (kwota z poz. 182 "
          "pomniejszona o kwotę z poz. 183)", 184, compact=True)
    p.row("Różnica między sumą należnych zaliczek a podatkiem należnym (kwota z poz. 183 "
          "pomniejszona o kwotę z poz. 182)", 185, compact=True)
    p.row("Suma zaliczek wpłaconych przez podatnika i pobranych przez płatników", 186, compact=True)
    p.row("Do zapłaty (kwota z poz. 182 pomniejszona o kwotę z poz. 186)", 187, compact=True)
    p.row("Nadpłata (kwota z poz. 186 pomniejszona o kwotę z poz. 182)", 188, compact=True)

    p.section("M. ODSETKI")
    p.heads()
    p.row("Odsetki, o których mowa w art. 22e ustawy", 189, 190, compact=True)

    p.section("N. INFORMACJA O ZAŁĄCZNIKACH", "(liczba dołączonych załączników)")
    p.grid([(0.12, 191, "PIT/B"), (0.12, 192, "PIT/D"), (0.12, 193, "PIT/M"), (0.12, 194, "PIT/O"),
            (0.12, 195, "PIT/Z"), (0.12, 196, "PIT-2K"), (0.12, 197, "NIP-3"), (None, 198, "pozostałe")],
           align="center")

    p.section("O. WNIOSEK O ZWROT NADPŁATY I PODPIS PODATNIKA (MAŁŻONKA)")
    # the two refund items side by side, as the sheet sets them
    top = p.y
    split = INDENT + INNER * 9 // 20
    p.checks(199, "Nadpłatę proszę (zaznaczyć właściwy kwadrat):",
             [("199a", "1. zaliczyć na poczet przyszłych zobowiązań podatkowych"), ("199b", "2. zwrócić")],
             per_line=1, x1=split)
    bottom = p.y
    p.at(top)
    p.checks(200, "Sposób zwrotu nadpłaty (zaznaczyć właściwy kwadrat):",
             [("200a", "1. na rachunek bankowy"), ("200b", "2. w kasie urzędu skarbowego"),
              ("200c", "3. przekazem pocztowym")], per_line=2, x0=split)
    p.at(max(bottom, p.y))
    signature(p, 201, 202, SIGNERS)

    p.section("P. ADNOTACJE URZĘDU SKARBOWEGO")
    office(p, 203, one_row=True)
    p.pouczenie(pouczenie_text(187))

    p.footer(FORM, 4, SHEETS)
