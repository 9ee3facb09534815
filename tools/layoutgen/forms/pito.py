"""The one sheet of the 2004 PIT/O attachment: deductions from income and from tax."""

from kit import HEAD_H, INDENT, LEFT, RIGHT, SUB, field_name, sheet

INSTRUCTION = ("POLA JASNE WYPEŁNIA PODATNIK, POLA CIEMNE WYPEŁNIA URZĄD SKARBOWY. WYPEŁNIAĆ NA MASZYNIE, "
               "KOMPUTEROWO LUB RĘCZNIE, DUŻYMI, DRUKOWANYMI LITERAMI, CZARNYM LUB NIEBIESKIM KOLOREM.")

TITLE = "INFORMACJA O ODLICZENIACH OD DOCHODU (PRZYCHODU) I OD PODATKU"
ATTACHED_TO = "zeznania PIT-28, PIT-36 lub PIT-37."
ABOUT = [
    ("Składający:", "Załącznik przeznaczony jest dla podatników korzystających z odliczeń od dochodu "
     "(przychodu) lub od podatku, z wyjątkiem odliczeń z tytułu wydatków mieszkaniowych. Małżonkowie "
     "opodatkowani łącznie składają jeden wspólny załącznik."),
]

HEADER = [(1, "Numer Identyfikacji Podatkowej podatnika"), (2, "Numer Identyfikacji Podatkowej małżonka")]

PERSON = ["Nazwisko", "Pierwsze imię", "Data urodzenia (dzień - miesiąc - rok)"]

INCOME = [
    ("Darowizny, o których mowa w art. 26 ust. 1 pkt 9 ustawy (nie więcej niż 350 zł)", 10, 11),
    ("Wydatki na cele rehabilitacyjne, o których mowa w art. 26 ust. 1 pkt 6 ustawy", 12, 13),
    ("Zwrot nienależnie pobranych świadczeń, jeżeli zwrócone kwoty nie zostały odliczone od "
     "przychodu", 14, 15),
    ("Razem (suma kwot z wierszy od 1 do 3)", 16, 17),
]
INCOME_NOTE = ("Kwoty z poz. 16 i 17 należy przenieść do zeznania: PIT-28 poz. 64, PIT-36 poz. 137 i 138, "
               "PIT-37 poz. 91 i 92.")

TAX = [
    ("Ulga z tytułu szkolenia uczniów", 18, 19),
    ("Ulgi inwestycyjne", 20, 21),
    ("Razem (suma kwot z wierszy 1 i 2)", 22, 23),
]
TAX_NOTE = ("Kwoty z poz. 22 i 23 należy przenieść do zeznania: PIT-28 poz. 98, PIT-36 poz. 172 i 173, "
            "PIT-37 poz. 104 i 105.")

FORM = "PIT/O"



def note(p, text):
    """A guidance line under boxes: the grey strip beside the boxes above is drawn first, which
    the kit's note leaves out, and starts again below it."""
    p._close_section()
    p.note(text)
    p._section_top = p.y


def heads(p):
    """The value columns' head, with the wording column named as on the sheet."""
    y = p.y
    p.heads()
    p.text(INDENT + 4, y + (HEAD_H - SUB.line()) // 2 + 1, "Rodzaj odliczenia", SUB)


def shade_computed(p):
    """Boxes the calculation fills get the grey of the boxes the taxpayer does not fill; the kit
    draws every numbered box white, so the page's box drawing is wrapped here."""
    draw = p.box

    def box(x, y, w, h, number=None, caption="", grey=False, font=None):
        spec = p.inventory.get(field_name(number)) if number is not None else None
        draw(x, y, w, h, number, caption, grey or (spec is not None and spec.computed), font)

    p.box = box


@sheet("PITOa")
def pitoa(p):
    shade_computed(p)
    p.instruction(INSTRUCTION)
    p.grid([(0.5, 1, HEADER[0][1]), (None, 2, HEADER[1][1])], x0=LEFT, x1=RIGHT)
    p.title_block(FORM, [TITLE], year=3, year_text="W ROKU")
    p.basics([("Załącznik do:", ATTACHED_TO)] + ABOUT)

    p.section("A. DANE IDENTYFIKACYJNE")
    p.subsection("A.1. DANE PODATNIKA")
    p.grid([(0.41, 4, PERSON[0]), (0.32, 5, PERSON[1]), (None, 6, PERSON[2])])
    p.subsection("A.2. DANE MAŁŻONKA", "(wypełnia się w przypadku łącznego opodatkowania dochodów małżonków)")
    p.grid([(0.41, 7, PERSON[0]), (0.32, 8, PERSON[1]), (None, 9, PERSON[2])])

    p.section("B. ODLICZENIA OD DOCHODU (PRZYCHODU)")
    heads(p)
    for i, (wording, taxpayer, spouse) in enumerate(INCOME):
        p.row("%d. %s" % (i + 1, wording), taxpayer, spouse)
    note(p, INCOME_NOTE)

    p.section("C. ODLICZENIA OD PODATKU")
    heads(p)
    for i, (wording, taxpayer, spouse) in enumerate(TAX):
        p.row("%d. %s" % (i + 1, wording), taxpayer, spouse)
    note(p, TAX_NOTE)
    p.footer(FORM, 1, 1)
