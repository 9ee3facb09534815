"""The 2004 PIT-2K statement of the expenses of a housing investment: the form sheet and its
printed explanations."""

from kit import CAPTION, LEFT, SUB, WIDTH, Font, sheet
from sheetaids import WRAP_SPARE
from sheetparts import FALSE_STATEMENT, INSTRUCTION, nip, person, return_basics, signature, tax_numbers

FORM = "PIT-2K"



@sheet("PIT2Ka")
def pit2ka(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, nip("podatnika")), (None, 2, nip("małżonka"))])
    p.title_block("PIT-2K", ["OŚWIADCZENIE O WYSOKOŚCI WYDATKÓW ZWIĄZANYCH",
                             "Z INWESTYCJĄ SŁUŻĄCĄ ZASPOKOJENIU",
                             "POTRZEB MIESZKANIOWYCH"], h=66)
    return_basics(p, "Podatnik, który po raz pierwszy odlicza od dochodu (przychodu) wydatki na spłatę "
                  "odsetek od kredytu (pożyczki) mieszkaniowego, o którym mowa w art. 26b ustawy; małżonkowie "
                  "składają jedno oświadczenie.",
                  act="Art. 26b ustawy z dnia 26 lipca 1991 r. o podatku dochodowym od osób "
                  "fizycznych (Dz. U. z 2000 r. Nr 14, poz. 176, z późn. zm.), zwanej dalej „ustawą”.",
                  deadline="Łącznie z zeznaniem podatkowym za rok, w którym podatnik po raz pierwszy "
                  "korzysta z odliczenia.",
                  place="Urząd skarbowy, do którego składane jest zeznanie podatkowe.")

    p.section("A. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    p.subsection("A.1. DANE PODATNIKA")
    person(p, 3)
    p.subsection("A.2. DANE MAŁŻONKA", "(wypełnia się, gdy odliczenia dokonują oboje małżonkowie)")
    person(p, 15)

    p.section("B. INFORMACJA O KREDYCIE (POŻYCZCE) I INWESTYCJI")
    p.grid([(0.27, 27, "Rok otrzymania kredytu (pożyczki)"),
            (0.3, 28, "Kwota kredytu (pożyczki)"),
            (0.21, 29, "Rok rozpoczęcia inwestycji"),
            (None, 30, "Rok zakończenia inwestycji")])
    p.checks(31, "Rodzaj inwestycji (zaznaczyć właściwe kwadraty):",
             [("31a", "1. budowa budynku mieszkalnego"),
              ("31b", "2. nabycie lokalu mieszkalnego lub budynku mieszkalnego"),
              ("31c", "3. nabycie spółdzielczego prawa do lokalu mieszkalnego"),
              ("31d", "4. rozbudowa, nadbudowa, przebudowa lub adaptacja na cele mieszkalne")],
             per_line=2)

    p.section("C. WYDATKI ZWIĄZANE Z INWESTYCJĄ")
    p.row("Wydatki poniesione na inwestycję - ogółem", 32)
    p.row("w tym wydatki udokumentowane fakturami VAT (nie mogą przekroczyć kwoty z poz. 32)", 33)

    p.section("D. PODPIS PODATNIKA I MAŁŻONKA")
    signature(p, 34, None, "Podpis podatnika i małżonka", paper="oświadczenia", date_w=0.36)
    p.pouczenie(FALSE_STATEMENT)
    p.footer(FORM, 1, 2)


EXPLANATIONS = [
    ("Poz. 1-26", "Dane identyfikacyjne i adres wpisuje podatnik; dane małżonka (poz. 2 i 15-26) "
     "wypełnia się wtedy, gdy odliczenia odsetek dokonują oboje małżonkowie, również w przypadku, gdy "
     "każdy z nich składa odrębne zeznanie podatkowe."),
    ("Poz. 27-28", "Należy podać rok otrzymania i kwotę kredytu (pożyczki) mieszkaniowego, od którego "
     "odsetki podatnik zamierza odliczać. Kredytem mieszkaniowym jest kredyt (pożyczka) zaciągnięty "
     "w banku mającym siedzibę na terytorium Rzeczypospolitej Polskiej na sfinansowanie inwestycji "
     "służącej zaspokojeniu potrzeb mieszkaniowych."),
    ("Poz. 29-30", "Rokiem rozpoczęcia inwestycji jest rok poniesienia pierwszego wydatku na jej "
     "realizację. Zakończenie inwestycji potwierdza pozwolenie na użytkowanie budynku mieszkalnego "
     "albo zawiadomienie o zakończeniu budowy, a przy nabyciu lokalu lub budynku - umowa zawarta "
     "w formie aktu notarialnego."),
    ("Poz. 31", "Należy zaznaczyć kwadrat (kwadraty) odpowiadające rodzajowi inwestycji, na którą "
     "zaciągnięto kredyt (pożyczkę)."),
    ("Poz. 32", "Wykazuje się łączną kwotę wydatków poniesionych na inwestycję do dnia złożenia "
     "oświadczenia, bez względu na źródło ich sfinansowania."),
    ("Poz. 33", "Wykazuje się tę część wydatków z poz. 32, która jest udokumentowana fakturami VAT "
     "wystawionymi na podatnika (małżonków); kwota ta nie może być wyższa od kwoty z poz. 32."),
    ("Odliczenie", "Oświadczenie składa się jednorazowo, wraz z zeznaniem za rok, w którym podatnik po "
     "raz pierwszy korzysta z odliczenia odsetek. W kolejnych latach odliczenia wykazuje się wyłącznie "
     "w załączniku PIT/D."),
]


# The explanations are read, not filled: they are set a size larger than the boxes' captions,
# with room between the lines and the items, as the printed sheet sets its running text. The
# sheet holds only these explanations, so its foot stays blank: a text large enough to fill it
# would read as a poster, not as the form.
EXPLANATION_BODY = Font(-11)
EXPLANATION_HEAD = Font(-11, bold=True)
EXPLANATION_LEADING = 3      # pixels between the lines of an item
EXPLANATION_GAP = 9          # pixels between the items


def explanations(p, title, items, head_w=96):
    """The printed explanations: a title, then each item's head in bold beside its text, all in
    one white frame."""
    y0 = p.y
    body_w = WIDTH - head_w - 8 - WRAP_SPARE
    y = y0 + 8
    p.text(LEFT + WIDTH // 2, y, title, Font(-13, bold=True), align="center")
    y += Font(-13, bold=True).line() + 12
    line_h = EXPLANATION_BODY.line() + EXPLANATION_LEADING
    for head, body in items:
        p.text(LEFT + 8, y, head, EXPLANATION_HEAD)
        y += p.paragraph(LEFT + head_w, y, body_w, body, EXPLANATION_BODY, line_height=line_h) + EXPLANATION_GAP
    p.cell(LEFT, y0, WIDTH, y - y0 + 1)
    p.y = y0 + y - y0 + 1
    return p.y


@sheet("PIT2Kb")
def pit2kb(p):
    explanations(p, "OBJAŚNIENIA DO OŚWIADCZENIA PIT-2K", EXPLANATIONS)
    p.footer(FORM, 2, 2)
