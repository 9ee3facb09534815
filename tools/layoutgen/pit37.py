"""The three sheets of the 2004 PIT-37 return."""

from kit import AMOUNT, GREY, LEFT, NUMBER, RIGHT, TEXT, WIDTH, Font, Page, wrap

INDENT = LEFT + 16       # boxes start right of the grey margin strip
INNER = RIGHT - INDENT
COL = 150                # width of a taxpayer / spouse value column


def footer(p, sheet):
    y = p.height - 26
    p.hline(LEFT, y, WIDTH)
    w, _ = p.text(RIGHT, y + 6, "%s/3" % sheet, Font(-11, bold=True), align="right")
    p.text(RIGHT - w - 12, y + 6, "PIT-37", Font(-11, bold=True), align="right")


def desc_row(p, y, h, number_text, fields, spans=False):
    """A row of a calculation section: the item's wording on the left, its boxes on the right
    (one per taxpayer and spouse column, or one across both)."""
    desc_w = INNER - 2 * COL
    p.rect(INDENT, y, INNER + 1, h + 1)
    p.paragraph(INDENT + 4, y + 3, desc_w - 10, number_text, Font(-9))
    if spans:
        name, kind, computed = fields[0]
        p.value_box(RIGHT - 2 * COL, y, 2 * COL + 1, h + 1, name, kind, computed=computed)
    else:
        for i, (name, kind, computed) in enumerate(fields):
            p.value_box(RIGHT - (2 - i) * COL, y, COL + 1, h + 1, name, kind, computed=computed)
    return y + h


def column_heads(p, y, h=16):
    p.grey(INDENT, y, INNER + 1, h + 1)
    for i, title in enumerate(("Podatnik", "Małżonek")):
        x = RIGHT - (2 - i) * COL
        p.vline(x, y, h + 1)
        p.text(x + COL // 2, y + 3, title, Font(-9, bold=True), align="center")
    return y + h


def margin(p, y0, y1):
    """The grey strip left of the boxes of a section."""
    p.grey(LEFT, y0, INDENT - LEFT + 1, y1 - y0 + 1)


# --------------------------------------------------------------------------------------------
# Sheet 1: identification, taxation method, purpose

def pit37a():
    p = Page("PIT37a", "Formularz (1/3): PIT-37", "pit37a", "p1Click")

    p.paragraph(LEFT, 6, WIDTH, "POLA JASNE WYPEŁNIA PODATNIK, POLA CIEMNE WYPEŁNIA URZĄD SKARBOWY. "
                "WYPEŁNIAĆ NA MASZYNIE, KOMPUTEROWO LUB RĘCZNIE, DUŻYMI, DRUKOWANYMI LITERAMI, "
                "CZARNYM LUB NIEBIESKIM KOLOREM.", Font(-8, bold=True))

    y = 30
    h = 44
    p.value_box(LEFT, y, 241, h + 1, "p1", TEXT, "Identyfikator podatkowy NIP podatnika")
    p.value_box(LEFT + 240, y, 241, h + 1, "p2", TEXT, "Identyfikator podatkowy NIP małżonka")
    p.box(LEFT + 480, y, 161, h + 1, 3, "Nr dokumentu", grey=True)
    p.box(LEFT + 640, y, WIDTH - 640 + 1, h + 1, 4, "Status", grey=True)

    # title block
    y = 82
    p.rect(LEFT, y, WIDTH + 1, 91)
    p.text(LEFT + 10, y + 10, "PIT-37", Font(-19, bold=True))
    mid = LEFT + 110 + (WIDTH - 110) // 2
    p.text(mid, y + 6, "ZEZNANIE O WYSOKOŚCI OSIĄGNIĘTEGO DOCHODU", Font(-15, bold=True), align="center")
    p.text(mid, y + 25, "(PONIESIONEJ STRATY)", Font(-15, bold=True), align="center")
    w, _ = p.text(mid - 40, y + 62, "W ROKU PODATKOWYM", Font(-13, bold=True), align="center")
    p.value_box(mid - 40 + w // 2 + 14, y + 48, 91, 39, "p5", NUMBER, "Rok", default="2004", align="center")
    p.vline(LEFT + 100, y, 91)

    # legal basis, filers, deadline and place
    y = 176
    items = [
        ("Podstawa prawna:", "Ustawa z dnia 26 lipca 1991 r. o podatku dochodowym od osób fizycznych "
         "(Dz. U. z 2000 r. Nr 14, poz. 176, z późn. zm.), zwana dalej „ustawą”."),
        ("Składający:", "Formularz przeznaczony jest dla podatników, którzy w roku podatkowym uzyskali "
         "dochody (ponieśli straty) wyłącznie za pośrednictwem płatnika, w tym dla podatników wnoszących "
         "o łączne opodatkowanie dochodów małżonków albo o opodatkowanie w sposób przewidziany dla osób "
         "samotnie wychowujących dzieci."),
        ("Termin składania:", "Do 30 kwietnia roku następującego po roku podatkowym."),
        ("Miejsce składania:", "Urząd skarbowy, przy pomocy którego naczelnik urzędu skarbowego "
         "właściwy według miejsca zamieszkania podatnika wykonuje swoje zadania."),
    ]
    top = y
    y += 4
    rows = []
    for head, body in items:
        rows.append((y, head, body))
        lines_h = len(wrap(body, Font(-9), WIDTH - 116)) * Font(-9).estimate("Ag")[1]
        y += lines_h + 3
    p.grey(LEFT, top, WIDTH + 1, y - top + 2)
    for ry, head, body in rows:
        p.text(LEFT + 4, ry, head, Font(-9, bold=True))
        p.paragraph(LEFT + 108, ry, WIDTH - 116, body, Font(-9))
    y += 6

    # A. place and purpose
    y = p.section(y, "A. MIEJSCE I CEL SKŁADANIA ZEZNANIA")
    a_top = y
    p.rect(INDENT, y, INNER + 1, 75)
    p.text(INDENT + 3, y + 2, "6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat):", Font(-9))
    p.check("p6a", INDENT + 24, y + 20, "1. indywidualnie")
    p.check("p6b", INDENT + 200, y + 20, "2. wspólnie z małżonkiem, zgodnie z wnioskiem, "
            "o którym mowa w art. 6 ust. 2 ustawy")
    p.check("p6c", INDENT + 200, y + 46, "3. w sposób przewidziany dla osób samotnie wychowujących "
            "dzieci (art. 6 ust. 4 ustawy)")
    y += 74
    p.value_box(INDENT, y, INNER + 1, 55, "p7", TEXT, "Urząd skarbowy, do którego adresowane jest zeznanie")
    y += 54
    p.rect(INDENT, y, INNER + 1, 51)
    p.text(INDENT + 3, y + 2, "8. Cel złożenia formularza (zaznaczyć właściwy kwadrat):", Font(-9))
    p.check("p8a", INDENT + 200, y + 22, "1. złożenie zeznania")
    p.check("p8b", INDENT + 400, y + 22, "2. korekta zeznania")
    y += 50
    margin(p, a_top, y)
    y += 14

    # B. identification and address
    y = p.section(y, "B. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    y = person(p, y, 9, "B.1. DANE PODATNIKA", "")
    y = person(p, y, 21, "B.2. DANE MAŁŻONKA",
               "(wypełnia się, gdy w poz. 6 zaznaczono kwadrat 2)")

    p.plain_field("pnr", LEFT, p.height - 18, "Min.Fin. ", Font(-8))
    footer(p, 1)
    return p


def person(p, y, first, title, note):
    """Twelve boxes of one person: name, birth date and address."""
    y = p.subsection(y, title, note)
    top = y
    h = 62
    rows = [
        [(300, "Nazwisko"), (240, "Pierwsze imię"), (None, "Data urodzenia (dzień - miesiąc - rok)")],
        [(242, "Województwo"), (242, "Powiat"), (None, "Gmina")],
        [(425, "Ulica"), (150, "Nr domu"), (None, "Nr lokalu")],
        [(425, "Miejscowość"), (150, "Kod pocztowy"), (None, "Poczta")],
    ]
    n = first
    for row in rows:
        x = INDENT
        for w, caption in row:
            w = w if w is not None else RIGHT - x
            p.value_box(x, y, w + 1, h + 1, "p%d" % n, TEXT, caption)
            x += w
            n += 1
        y += h
    margin(p, top, y)
    return y


# --------------------------------------------------------------------------------------------
# Sheet 2: income, deductions from income, tax

SOURCES = [
    ("Wynagrodzenia i inne przychody ze stosunku służbowego, stosunku pracy, pracy "
     "nakładczej i spółdzielczego stosunku pracy, w tym zasiłki z ubezpieczenia społecznego "
     "wypłacane przez zakład pracy", 52),
    ("Emerytury - renty krajowe", 32),
    ("Działalność wykonywana osobiście, o której mowa w art. 13 ustawy", 32),
    ("Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy", 32),
    ("Inne źródła", 32),
    ("Razem (suma kwot z wierszy od 1 do 5)", 32),
]


def income_table(p, y, first, title):
    """One income table: a row per source, columns b to f."""
    y = p.subsection(y, title)
    top = y
    src_w = 180
    cw = (INNER - src_w) // 5
    x0 = INDENT + src_w
    heads = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)",
             "Zaliczka pobrana przez płatnika"]
    hh = 30
    p.grey(INDENT, y, INNER + 1, hh + 14 + 1)
    p.rect(INDENT, y, src_w + 1, hh + 1, GREY)
    p.text(INDENT + src_w // 2, y + 10, "Źródła przychodów", Font(-9, bold=True), align="center")
    for i, head in enumerate(heads):
        x = x0 + i * cw
        p.rect(x, y, cw + 1, hh + 1, GREY)
        p.text(x + 2, y + 3, head, Font(-9, bold=True), align="center", width=cw - 3, height=hh - 4, wrap=True)
    y += hh
    for i, letter in enumerate("abcdef"):
        x = INDENT if i == 0 else x0 + (i - 1) * cw
        w = src_w if i == 0 else cw
        p.rect(x, y, w + 1, 15, GREY)
        p.text(x + w // 2, y + 1, letter, Font(-9), align="center")
    y += 14
    n = first
    for row, (wording, h) in enumerate(SOURCES):
        p.rect(INDENT, y, src_w + 1, h + 1, GREY)
        p.text(INDENT + 3, y + 3, "%d." % (row + 1), Font(-9, bold=True))
        p.text(INDENT + 16, y + 2, wording, Font(-8), width=src_w - 19, height=h - 3, wrap=True)
        for col in range(5):
            x = x0 + col * cw
            w = cw + 1 if col < 4 else RIGHT - x + 1
            # domestic pensions have no costs and no loss; the total row has no loss
            if (row == 1 and col in (1, 3)) or (row == 5 and col == 3):
                p.rect(x, y, w, h + 1, GREY)
                continue
            computed = col in (2, 3) or row == 5
            # the narrow table cells take a size smaller, so that millions still fit
            p.value_box(x, y, w, h + 1, "p%d" % n, AMOUNT, computed=computed, font=Font(-15, bold=True))
            n += 1
        y += h
    margin(p, top, y)
    return y, n


def pit37b():
    p = Page("PIT37b", "Formularz (2/3): PIT-37", "pit37b", "p33Click")
    y = 14
    y = p.section(y, "C. DOCHODY (STRATY) PODATNIKA I MAŁŻONKA")
    p.grey(LEFT, y, WIDTH + 1, 17)
    p.text(LEFT + 4, y + 3, "Kwoty należy wpisać na podstawie informacji otrzymanych od płatników "
           "(PIT-11, PIT-11A, PIT-8B, PIT-40, PIT-40A).", Font(-8, italic=True))
    y += 16
    y, n = income_table(p, y, 33, "C.1. DOCHODY PODATNIKA")
    assert n == 60
    y += 6
    y, n = income_table(p, y, 60, "C.2. DOCHODY MAŁŻONKA")
    assert n == 87
    y += 8

    y = p.section(y, "D. ODLICZENIA OD DOCHODU")
    top = y
    y = column_heads(p, y)
    h = 34
    y = desc_row(p, y, h, "Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 "
                 "ustawy, zapłacone w roku podatkowym", [("p87", AMOUNT, False), ("p88", AMOUNT, False)])
    y = desc_row(p, y, h, "Dochód po odliczeniu składek (kwota z poz. 58 pomniejszona o kwotę "
                 "z poz. 87; kwota z poz. 85 pomniejszona o kwotę z poz. 88)",
                 [("p89", AMOUNT, True), ("p90", AMOUNT, True)])
    y = desc_row(p, y, h, "Odliczenia od dochodu - wykazane w załączniku PIT/O",
                 [("p91", AMOUNT, False), ("p92", AMOUNT, False)])
    y = desc_row(p, y, h, "Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 "
                 "załącznika PIT/D", [("p93", AMOUNT, False)], spans=True)
    y = desc_row(p, y, h, "Odliczenia od dochodu z tytułu wydatków mieszkaniowych - wykazane "
                 "w załączniku PIT/D", [("p94", AMOUNT, False)], spans=True)
    y = desc_row(p, y, h, "Kwota wydatków mieszkaniowych podlegająca odliczeniu w roku podatkowym "
                 "(nie może przekroczyć dochodu po odliczeniach z poz. 89 do 93)",
                 [("p95", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Kwota wydatków mieszkaniowych przypadająca do odliczenia w latach "
                 "następnych (kwota z poz. 94 pomniejszona o kwotę z poz. 95)",
                 [("p96", AMOUNT, True)], spans=True)
    margin(p, top, y)
    y += 8

    y = p.section(y, "E. OBLICZENIE PODATKU")
    top = y
    y = desc_row(p, y, h, "Dochód po odliczeniach (suma kwot z poz. 89 i 90 pomniejszona o sumę "
                 "kwot z poz. 91, 92, 93 i 95)", [("p97", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych); "
                 "przy wspólnym opodatkowaniu i u osób samotnie wychowujących dzieci - połowa "
                 "kwoty z poz. 97", [("p98", NUMBER, True)], spans=True)
    y = desc_row(p, y, h, "Podatek od podstawy obliczenia według skali, o której mowa w art. 27 "
                 "ust. 1 ustawy (przy opodatkowaniu z poz. 6 kwadrat 2 lub 3 - dwukrotność podatku)",
                 [("p99", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Doliczenia do podatku (kwoty ulg podlegające doliczeniu na podstawie "
                 "przepisów ustawy)", [("p100", AMOUNT, False)], spans=True)
    y = desc_row(p, y, h, "Podatek (suma kwot z poz. 99 i 100)", [("p101", AMOUNT, True)], spans=True)
    margin(p, top, y)

    footer(p, 2)
    return p


# --------------------------------------------------------------------------------------------
# Sheet 3: deductions from tax, tax due, 1 %, settlement, attachments, signatures

def pit37c():
    p = Page("PIT37c", "Formularz (3/3): PIT-37", "pit37c", "p112Click", on_create=True)
    h = 41
    y = 14
    y = p.section(y, "F. ODLICZENIA OD PODATKU")
    top = y
    y = column_heads(p, y)
    y = desc_row(p, y, h, "Składka na ubezpieczenie zdrowotne, o której mowa w art. 27b ustawy "
                 "(nie może przekroczyć 7,75% podstawy jej wymiaru)",
                 [("p102", AMOUNT, False), ("p103", AMOUNT, False)])
    y = desc_row(p, y, h, "Odliczenia od podatku - wykazane w załączniku PIT/O",
                 [("p104", AMOUNT, False), ("p105", AMOUNT, False)])
    y = desc_row(p, y, h, "Podatek po odliczeniach (kwota z poz. 101 pomniejszona o sumę kwot "
                 "z poz. 102 do 105)", [("p106", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Odliczenia od podatku z tytułu ulg mieszkaniowych - wykazane "
                 "w załączniku PIT/D", [("p107", AMOUNT, False)], spans=True)
    y = desc_row(p, y, h, "Kwota ulg mieszkaniowych podlegająca odliczeniu w roku podatkowym "
                 "(nie może przekroczyć kwoty z poz. 106)", [("p108", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Kwota ulg mieszkaniowych przypadająca do odliczenia w latach "
                 "następnych (kwota z poz. 107 pomniejszona o kwotę z poz. 108)",
                 [("p109", AMOUNT, True)], spans=True)
    margin(p, top, y)
    y += 8

    y = p.section(y, "G. OBLICZENIE NALEŻNEGO PODATKU")
    top = y
    y = desc_row(p, y, h, "Podatek należny (kwota z poz. 106 pomniejszona o kwotę z poz. 108) "
                 "- po zaokrągleniu do pełnych dziesiątek groszy", [("p110", AMOUNT, True)], spans=True)
    margin(p, top, y)
    y += 8

    y = p.section(y, "H. KWOTA ZMNIEJSZENIA PODATKU NA RZECZ ORGANIZACJI POŻYTKU PUBLICZNEGO")
    top = y
    y = desc_row(p, y, h, "Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji "
                 "pożytku publicznego, o której mowa w art. 27d ustawy (nie może przekroczyć "
                 "1% kwoty z poz. 110)",
                 [("p111", AMOUNT, False)], spans=True)
    y = desc_row(p, y, h, "Podatek należny po zmniejszeniu (kwota z poz. 110 pomniejszona o kwotę "
                 "z poz. 111)", [("p112", AMOUNT, True)], spans=True)
    margin(p, top, y)
    y += 8

    y = p.section(y, "I. OBLICZENIE ZOBOWIĄZANIA PODATKOWEGO")
    top = y
    y = desc_row(p, y, h, "Suma zaliczek pobranych przez płatników (suma kwot z poz. 59 i 86)",
                 [("p113", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Różnica między podatkiem należnym a sumą zaliczek - do zapłaty "
                 "(kwota z poz. 112 pomniejszona o kwotę z poz. 113)", [("p114", AMOUNT, True)], spans=True)
    y = desc_row(p, y, h, "Nadpłata (kwota z poz. 113 pomniejszona o kwotę z poz. 112)",
                 [("p115", AMOUNT, True)], spans=True)
    margin(p, top, y)
    y += 8

    y = p.section(y, "J. INFORMACJA O ZAŁĄCZNIKACH")
    top = y
    bh = 50
    bw = INNER // 4
    for i, (name, caption) in enumerate([("p116", "Liczba załączników PIT/O"),
                                          ("p117", "Liczba załączników PIT/D"),
                                          ("p118", "Liczba załączników PIT-2K"),
                                          ("p119", "Liczba załączników NIP-3")]):
        x = INDENT + i * bw
        w = bw + 1 if i < 3 else RIGHT - x + 1
        p.value_box(x, y, w, bh + 1, name, NUMBER, caption, align="center")
    y += bh
    margin(p, top, y)
    y += 8

    y = p.section(y, "K. WNIOSEK O ZWROT NADPŁATY I PODPIS PODATNIKA (MAŁŻONKA)")
    top = y
    p.rect(INDENT, y, INNER + 1, 49)
    p.text(INDENT + 3, y + 2, "120. Nadpłatę proszę (zaznaczyć właściwy kwadrat):", Font(-9))
    p.check("p120a", INDENT + 24, y + 20, "1. zaliczyć na poczet przyszłych zobowiązań podatkowych")
    p.check("p120b", INDENT + 400, y + 20, "2. zwrócić")
    y += 48
    p.rect(INDENT, y, INNER + 1, 49)
    p.text(INDENT + 3, y + 2, "121. Sposób zwrotu nadpłaty (zaznaczyć właściwy kwadrat):", Font(-9))
    p.check("p121a", INDENT + 24, y + 20, "1. na rachunek bankowy")
    p.check("p121b", INDENT + 240, y + 20, "2. w kasie urzędu skarbowego")
    p.check("p121c", INDENT + 480, y + 20, "3. przekazem pocztowym")
    y += 48
    p.value_box(INDENT, y, 241, 61, "p122", TEXT, "Data wypełnienia zeznania (dzień - miesiąc - rok)")
    p.value_box(INDENT + 240, y, INNER - 240 + 1, 61, "p123", TEXT,
                "Podpis podatnika i małżonka (osoby reprezentującej)")
    y += 60
    margin(p, top, y)
    y += 8

    y = p.section(y, "L. ADNOTACJE URZĘDU SKARBOWEGO")
    top = y
    p.box(INDENT, y, INNER + 1, 47, 124, "Uwagi urzędu skarbowego", grey=True)
    y += 46
    p.box(INDENT, y, INNER // 2 + 1, 41, 125, "Identyfikator przyjmującego formularz", grey=True)
    p.box(INDENT + INNER // 2, y, INNER - INNER // 2 + 1, 41, 126, "Podpis przyjmującego formularz", grey=True)
    y += 40
    margin(p, top, y)

    footer(p, 3)
    return p


PAGES = [pit37a, pit37b, pit37c]
