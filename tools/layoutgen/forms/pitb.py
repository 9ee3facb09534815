"""The two sheets of the 2004 PIT/B attachment: business income, own and in partnerships."""

from kit import GREY, INDENT, INNER, LEFT, RIGHT, SUB, field_name, sheet, wrap

INSTRUCTION = ("POLA JASNE WYPEŁNIA PODATNIK, POLA CIEMNE WYPEŁNIA URZĄD SKARBOWY. WYPEŁNIAĆ NA MASZYNIE, "
               "KOMPUTEROWO LUB RĘCZNIE, DUŻYMI, DRUKOWANYMI LITERAMI, CZARNYM LUB NIEBIESKIM KOLOREM.")

TITLE = ["INFORMACJA O WYSOKOŚCI PRZYCHODU, KOSZTÓW, DOCHODU LUB STRATY",
         "Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ,", "W TYM PROWADZONEJ W FORMIE SPÓŁKI"]
ATTACHED_TO = "zeznania PIT-36 lub PIT-36L."
ABOUT = [
    ("Składający:", "Załącznik przeznaczony jest dla podatników uzyskujących przychody z pozarolniczej "
     "działalności gospodarczej, prowadzonej samodzielnie lub w formie spółki. Przy większej liczbie "
     "działalności lub spółek należy wypełnić kolejne załączniki."),
]

HEADER = [(1, "Numer Identyfikacji Podatkowej podatnika"), (2, "Rok"), (3, "Nr załącznika")]
PERSON = ["Nazwisko", "Pierwsze imię", "Data urodzenia (dzień - miesiąc - rok)"]

# own businesses: the three description boxes, then revenue, costs, income or loss
BUSINESS_DESCRIPTION = ["Nazwa (firma)", "REGON", "Adres miejsca prowadzenia działalności"]
BUSINESS_AMOUNTS = ["Przychód", "Koszty uzyskania przychodów", "Dochód / strata (przychód - koszty)"]
BUSINESSES = [("B.1. DZIAŁALNOŚĆ 1", 7), ("B.2. DZIAŁALNOŚĆ 2", 13)]

# partnerships: name, share, three description boxes; then revenue, costs and income or loss, each
# of the partnership and the taxpayer's part of it
PARTNERSHIP_DESCRIPTION = ["Nazwa (firma) spółki", "Udział podatnika w przychodach spółki (%)",
                           "NIP spółki", "REGON spółki", "Adres siedziby spółki"]
PARTNERSHIP_HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód / strata"]
PARTNERSHIP_SUBHEADS = ["spółki", "na podatnika"]
PARTNERSHIPS = [("C.1. SPÓŁKA 1", 19, 24), ("C.2. SPÓŁKA 2", 30, 35), ("C.3. SPÓŁKA 3", 41, 46)]

TOTALS_TITLE = "D. ŁĄCZNE PRZYCHODY, KOSZTY, DOCHÓD LUB STRATA Z DZIAŁALNOŚCI GOSPODARCZEJ"
TOTALS_NOTE = "(wypełnia się tylko w jednym załączniku podatnika)"
TOTALS = [(52, "Przychód"), (53, "Koszty uzyskania przychodów"), (54, "Dochód"), (55, "Strata")]
TOTALS_TRANSFER = ("Kwoty z poz. 52 i 53 należy przenieść do zeznania PIT-36: podatnik - poz. 47 i 48, "
                   "małżonek - poz. 90 i 91.")

FORM = "PIT/B"



def note(p, text):
    """A guidance line under boxes: the grey strip beside the boxes above is drawn first, which
    the kit's note leaves out, and starts again below it."""
    p._close_section()
    p.note(text)
    p._section_top = p.y


def shade_computed(p):
    """Boxes the calculation fills get the grey of the boxes the taxpayer does not fill; the kit
    draws every numbered box white, so the page's box drawing is wrapped here."""
    draw = p.box

    def box(x, y, w, h, number=None, caption="", grey=False, font=None):
        spec = p.inventory.get(field_name(number)) if number is not None else None
        draw(x, y, w, h, number, caption, grey or (spec is not None and spec.computed), font)

    p.box = box
SUBHEAD_H = 15


def business(p, title, first):
    p.subsection(title)
    p.grid([(0.34, first, BUSINESS_DESCRIPTION[0]), (0.22, first + 1, BUSINESS_DESCRIPTION[1]),
            (None, first + 2, BUSINESS_DESCRIPTION[2])])
    p.grid([(1 / 3, first + 3, BUSINESS_AMOUNTS[0]), (1 / 3, first + 4, BUSINESS_AMOUNTS[1]),
            (None, first + 5, BUSINESS_AMOUNTS[2])])


def partnership_description(p, title, first):
    p.subsection(title)
    names = PARTNERSHIP_DESCRIPTION
    p.grid([(0.66, first, names[0]), (None, first + 1, names[1])])
    p.grid([(0.22, first + 2, names[2]), (0.22, first + 3, names[3]), (None, first + 4, names[4])])


def partnership_amounts(p, first):
    """Revenue, costs and income or loss, each split into the partnership's amount and the
    taxpayer's part of it: six boxes under a two-level grey head."""
    y = p.y
    group_w = INNER // 3
    xs = [INDENT + i * group_w for i in range(3)] + [RIGHT]
    head_h = 16
    for i, head in enumerate(PARTNERSHIP_HEADS):
        w = xs[i + 1] - xs[i]
        p.cell(xs[i], y, w, head_h, grey=True)
        p.text(xs[i] + w // 2, y + 2, head, SUB, align="center")
        half = w // 2
        for j, sub in enumerate(PARTNERSHIP_SUBHEADS):
            sx = xs[i] + j * half
            sw = half if j == 0 else w - half
            p.cell(sx, y + head_h, sw, SUBHEAD_H, grey=True)
            p.text(sx + sw // 2, y + head_h + 2, sub, SUB, align="center")
    y += head_h + SUBHEAD_H
    n = first
    for i in range(3):
        w = xs[i + 1] - xs[i]
        half = w // 2
        for j in range(2):
            sx = xs[i] + j * half
            sw = half if j == 0 else w - half
            p.value_box(sx, y, sw, 36, n)
            n += 1
    p.at(y + 36)


@sheet("PITBa")
def pitba(p):
    shade_computed(p)
    p.instruction(INSTRUCTION)
    p.grid([(0.5, 1, HEADER[0][1]), (0.25, 2, HEADER[1][1]), (None, 3, HEADER[2][1])], x0=LEFT, x1=RIGHT)
    p.title_block(FORM, TITLE)
    p.basics([("Załącznik do:", ATTACHED_TO)] + ABOUT)

    p.section("A. DANE IDENTYFIKACYJNE")
    p.grid([(0.41, 4, PERSON[0]), (0.32, 5, PERSON[1]), (None, 6, PERSON[2])])

    p.section("B. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA SAMODZIELNIE")
    for title, first in BUSINESSES:
        business(p, title, first)

    p.section("C. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA W FORMIE SPÓŁKI")
    title, first, _ = PARTNERSHIPS[0]
    partnership_description(p, title, first)
    p.footer(FORM, 1, 2)


@sheet("PITBb")
def pitbb(p):
    shade_computed(p)
    p.section("C. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA W FORMIE SPÓŁKI (CIĄG DALSZY)")
    title, _, amounts = PARTNERSHIPS[0]
    p.subsection(title + " - PRZYCHODY, KOSZTY, DOCHÓD (STRATA)")
    partnership_amounts(p, amounts)
    for title, first, amounts in PARTNERSHIPS[1:]:
        partnership_description(p, title, first)
        partnership_amounts(p, amounts)

    p.section(TOTALS_TITLE, TOTALS_NOTE)
    p.grid([(0.25, n, caption) for n, caption in TOTALS[:-1]] + [(None,) + TOTALS[-1]])
    note(p, TOTALS_TRANSFER)
    p.footer(FORM, 2, 2)
