"""The two sheets of the 2004 PIT/B attachment: business income, own and in partnerships."""

from kit import INDENT, INNER, RIGHT, SUB, sheet
from sheetaids import column_letters
from sheetparts import INSTRUCTION, attachment_basics, continued, names, nip, tax_numbers

TITLE = ["INFORMACJA O WYSOKOŚCI PRZYCHODU, KOSZTÓW, DOCHODU LUB STRATY",
         "Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ,", "W TYM PROWADZONEJ W FORMIE SPÓŁKI"]
ATTACHED_TO = "zeznania PIT-36 lub PIT-36L."
FILER = ("Załącznik przeznaczony jest dla podatników uzyskujących przychody z pozarolniczej "
         "działalności gospodarczej, prowadzonej samodzielnie lub w formie spółki. Przy większej liczbie "
         "działalności lub spółek należy wypełnić kolejne załączniki.")

HEADER = [(1, nip("podatnika")), (2, "Rok"), (3, "Nr załącznika")]

# own businesses: the three description boxes, then revenue, costs, income or loss
BUSINESS_DESCRIPTION = ["Nazwa (firma)", "Numer identyfikacyjny REGON", "Adres miejsca prowadzenia działalności"]
BUSINESS_AMOUNTS = ["Przychód", "Koszty uzyskania przychodów", "Dochód / strata (przychód - koszty)"]
BUSINESSES = [("B.1. DZIAŁALNOŚĆ 1", 7), ("B.2. DZIAŁALNOŚĆ 2", 13)]

# partnerships: name, share, three description boxes; then revenue, costs and income or loss, each
# of the partnership and the taxpayer's part of it
PARTNERSHIP_DESCRIPTION = ["Nazwa (firma) spółki", "Udział podatnika w przychodach spółki (%)",
                           nip("spółki"), "Numer identyfikacyjny REGON spółki", "Adres siedziby spółki"]
PARTNERSHIP_HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód / strata"]
PARTNERSHIP_SUBHEADS = ["spółki", "na podatnika"]
PARTNERSHIPS = [("C.1. SPÓŁKA 1", 19, 24), ("C.2. SPÓŁKA 2", 30, 35), ("C.3. SPÓŁKA 3", 41, 46)]

TOTALS_TITLE = "D. ŁĄCZNE PRZYCHODY, KOSZTY, DOCHÓD LUB STRATA Z DZIAŁALNOŚCI GOSPODARCZEJ"
TOTALS_NOTE = "(wypełnia się tylko w jednym załączniku podatnika)"
TOTALS = [(52, "Przychód"), (53, "Koszty uzyskania przychodów"), (54, "Dochód"), (55, "Strata")]
TOTALS_TRANSFER = ("Kwoty z poz. 52 i 53 należy przenieść do zeznania PIT-36: podatnik - poz. 47 i 48, "
                   "małżonek - poz. 90 i 91.")

FORM = "PIT/B"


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
    p.grid([(0.3, first + 2, names[2]), (0.3, first + 3, names[3]), (None, first + 4, names[4])])


def partnership_amounts(p, first):
    """Revenue, costs and income or loss, each split into the partnership's amount and the
    taxpayer's part of it: six boxes under a two-level grey head and the columns' letters."""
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
    halves = []
    for i in range(3):
        w = xs[i + 1] - xs[i]
        halves += [w // 2, w - w // 2]
    y = column_letters(p, y, halves)
    h = p.stretch(36)
    n = first
    for i in range(3):
        w = xs[i + 1] - xs[i]
        half = w // 2
        for j in range(2):
            sx = xs[i] + j * half
            sw = half if j == 0 else w - half
            p.value_box(sx, y, sw, h, n)
            n += 1
    p.at(y + h)


@sheet("PITBa")
def pitba(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.5, 1, HEADER[0][1]), (0.25, 2, HEADER[1][1]), (None, 3, HEADER[2][1])])
    p.title_block(FORM, TITLE)
    attachment_basics(p, ATTACHED_TO, FILER)

    p.section("A. DANE IDENTYFIKACYJNE")
    names(p, 4)

    p.section("B. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA SAMODZIELNIE")
    for title, first in BUSINESSES:
        business(p, title, first)

    p.section("C. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA W FORMIE SPÓŁKI")
    title, first, _ = PARTNERSHIPS[0]
    partnership_description(p, title, first)
    p.footer(FORM, 1, 2)


@sheet("PITBb")
def pitbb(p):
    p.section(continued("C. DZIAŁALNOŚĆ GOSPODARCZA PROWADZONA W FORMIE SPÓŁKI"))
    title, _, amounts = PARTNERSHIPS[0]
    p.subsection(title + " - PRZYCHODY, KOSZTY, DOCHÓD (STRATA)")
    partnership_amounts(p, amounts)
    for title, first, amounts in PARTNERSHIPS[1:]:
        partnership_description(p, title, first)
        partnership_amounts(p, amounts)

    p.section(TOTALS_TITLE, TOTALS_NOTE)
    p.grid([(0.25, n, caption) for n, caption in TOTALS[:-1]] + [(None,) + TOTALS[-1]])
    p.note(TOTALS_TRANSFER)
    p.footer(FORM, 2, 2)
