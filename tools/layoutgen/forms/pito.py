"""The one sheet of the 2004 PIT/O attachment: deductions from income and from tax."""

from kit import HEAD_H, INDENT, SUB, sheet
from sheetparts import INSTRUCTION, attachment_basics, names, nip, tax_numbers

TITLE = "INFORMACJA O ODLICZENIACH OD DOCHODU (PRZYCHODU) I OD PODATKU"
ATTACHED_TO = "zeznania PIT-28, PIT-36 lub PIT-37."
FILER = ("Załącznik przeznaczony jest dla podatników korzystających z odliczeń od dochodu "
         "(przychodu) lub od podatku, z wyjątkiem odliczeń z tytułu wydatków mieszkaniowych. Małżonkowie "
         "opodatkowani łącznie składają jeden wspólny załącznik.")

HEADER = [(1, nip("podatnika")), (2, nip("małżonka"))]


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



def heads(p):
    """The value columns' head, with the wording column named as on the sheet."""
    y = p.y
    p.heads()
    p.text(INDENT + 4, y + (HEAD_H - SUB.line()) // 2 + 1, "Rodzaj odliczenia", SUB)



@sheet("PITOa")
def pitoa(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, HEADER[0][1]), (None, 2, HEADER[1][1])])
    p.title_block(FORM, [TITLE], year=3, year_text="W ROKU")
    attachment_basics(p, ATTACHED_TO, FILER)

    p.section("A. DANE IDENTYFIKACYJNE")
    p.subsection("A.1. DANE PODATNIKA")
    names(p, 4)
    p.subsection("A.2. DANE MAŁŻONKA", "(wypełnia się w przypadku łącznego opodatkowania dochodów małżonków)")
    names(p, 7)

    p.section("B. ODLICZENIA OD DOCHODU (PRZYCHODU)")
    heads(p)
    for i, (wording, taxpayer, spouse) in enumerate(INCOME):
        p.row("%d. %s" % (i + 1, wording), taxpayer, spouse)
    p.note(INCOME_NOTE)

    p.section("C. ODLICZENIA OD PODATKU")
    heads(p)
    for i, (wording, taxpayer, spouse) in enumerate(TAX):
        p.row("%d. %s" % (i + 1, wording), taxpayer, spouse)
    p.note(TAX_NOTE)
    p.footer(FORM, 1, 1)
