"""The four sheets of the 2004 PIT-36L return (business income taxed at the flat 19 % rate)."""

from kit import CAPTION, COL, INDENT, INNER, RIGHT, ROW_H, ROW_PAD, sheet, wrap
from sheetparts import (INSTRUCTION, SIGNER, continued, nip, office, person, pouczenie_text, return_basics,
                        signature, tax_numbers)

FORM = "PIT-36L"
SHEETS = 4

FILER = ("Formularz przeznaczony jest dla podatników, którzy w roku podatkowym "
         "uzyskali dochody (ponieśli straty) z pozarolniczej działalności gospodarczej opodatkowane "
         "na zasadach określonych w art. 30c ustawy.")

# the columns of the business income summary and of the own-business rows
HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)",
         "Należne zaliczki"]

PARTNER_HEADS = [(1 / 6, "Przychód spółki"), (1 / 6, "Przychód przypadający na podatnika"),
                 (1 / 6, "Koszty uzyskania przychodów spółki"),
                 (1 / 6, "Koszty przypadające na podatnika"),
                 (1 / 6, "Dochód (strata) spółki"), (None, "Dochód (strata) przypadający na podatnika")]



def statement(p, wording, number):
    """A statement of section C: its wording and the square to mark, under the item's number."""
    y = p.y
    desc_w = INNER - COL
    h = p.stretch(max(ROW_H, len(wrap(wording, CAPTION, desc_w - 8)) * CAPTION.line() + 2 * ROW_PAD))
    p.cell(INDENT, y, desc_w, h)
    p.paragraph(INDENT + 4, y + ROW_PAD, desc_w - 8, wording, CAPTION)
    p.value_box(RIGHT - COL, y, COL, h, "%da" % number, label=str(number))
    p.at(y + h)

# --------------------------------------------------------------------------------------------
# Sheet 1: identification, additional information, business income, deductions from income

@sheet("PIT36La")
def pit36la(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.45, 1, nip("podatnika")), (0.3, 2, "Nr dokumentu", True),
                    (None, 3, "Status", True)])
    p.title_block("PIT-36L", ["ZEZNANIE O WYSOKOŚCI OSIĄGNIĘTEGO DOCHODU", "(PONIESIONEJ STRATY)"],
                  year=4)
    return_basics(p, FILER)

    p.section("A. MIEJSCE I CEL SKŁADANIA ZEZNANIA")
    p.grid([(None, 5, "Urząd skarbowy, do którego adresowane jest zeznanie")])
    p.checks(6, "Cel złożenia formularza (zaznaczyć właściwy kwadrat):",
             [("6a", "1. złożenie zeznania"), ("6b", "2. korekta zeznania")])

    p.section("B. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    person(p, 7)

    p.section("C. INFORMACJE DODATKOWE", "(zaznaczyć właściwe kwadraty)")
    statement(p, "Podatnik był obowiązany do sporządzenia dokumentacji, o której mowa w art. 25a "
              "ust. 1 ustawy", 19)
    statement(p, "Podatnik korzystał w jednym z pięciu lat poprzedzających rok podatkowy ze "
              "zwolnienia na podstawie art. 44 ust. 7a ustawy i w roku podatkowym dokonuje "
              "doliczenia na podstawie art. 44 ust. 7f ustawy", 20)
    p.row("Rok, w którym podatnik korzystał ze zwolnienia, o którym mowa w art. 44 ust. 7a ustawy",
          21, columns=1)

    p.section("D. DOCHÓD (STRATA) Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ")
    n = p.income_table(22, ["Pozarolnicza działalność gospodarcza (kwoty z poz. 96 do 99 części L)"],
                       HEADS)
    assert n == 27, n

    p.section("E. ODLICZENIE STRAT I SKŁADEK NA UBEZPIECZENIA SPOŁECZNE")
    p.row("Straty z lat ubiegłych z pozarolniczej działalności gospodarczej opodatkowanej "
          "na zasadach określonych w art. 30c ustawy", 27)
    p.row("Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 ustawy, "
          "zapłacone w roku podatkowym", 28)
    p.row("Dochód po odliczeniach (kwota z poz. 24 pomniejszona o sumę kwot z poz. 27 i 28)", 29)

    p.footer(FORM, 1, SHEETS)


# --------------------------------------------------------------------------------------------
# Sheet 2: amounts increasing the base, the tax, deductions from tax, settlement

@sheet("PIT36Lb")
def pit36lb(p):
    p.section("F. KWOTY ZWIĘKSZAJĄCE PODSTAWĘ OBLICZENIA PODATKU / ZMNIEJSZAJĄCE STRATĘ")
    p.row("Kwoty odliczeń i ulg z lat ubiegłych podlegające doliczeniu w roku podatkowym - razem", 30)
    p.row("z tego: kwoty zwiększające podstawę obliczenia podatku", 31)
    p.row("kwoty zmniejszające stratę", 32)
    p.row("Strata po zmniejszeniu (kwota z poz. 25 pomniejszona o kwotę z poz. 32)", 33)

    p.section("G. OBLICZENIE PODATKU")
    p.row("Dochód do opodatkowania (suma kwot z poz. 29 i 31)", 34)
    p.row("Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)", 35)
    p.row("Podatek od podstawy obliczenia - 19% kwoty z poz. 35 (art. 30c ust. 1 ustawy)", 36)
    p.row("Doliczenia do podatku (kwoty ulg podlegające doliczeniu na podstawie przepisów ustawy, "
          "w tym doliczenie, o którym mowa w art. 44 ust. 7f ustawy)", 37)
    p.row("Podatek zapłacony za granicą, o którym mowa w art. 30c ust. 3 ustawy", 38)
    p.row("Podatek (kwota z poz. 36 powiększona o kwotę z poz. 37 i pomniejszona o kwotę z poz. 38)", 39)

    p.section("H. ODLICZENIE OD PODATKU")
    p.row("Składka na ubezpieczenie zdrowotne, o której mowa w art. 27b ustawy (nie może "
          "przekroczyć 7,75% podstawy jej wymiaru)", 40)
    p.row("Podatek po odliczeniu (kwota z poz. 39 pomniejszona o kwotę z poz. 40)", 41)

    p.section("I. OBLICZENIE NALEŻNEGO PODATKU")
    p.row("Zryczałtowany podatek od dochodu z remanentu likwidacyjnego oraz od dochodów, od których "
          "nie pobrano zryczałtowanego podatku dochodowego", 42)
    p.row("Podatek należny (suma kwot z poz. 41 i 42) - po zaokrągleniu do pełnych dziesiątek groszy", 43)

    p.section("J. OBLICZENIE ZOBOWIĄZANIA PODATKOWEGO")
    p.row("Suma należnych zaliczek (kwota z poz. 26)", 44)
    p.row("Różnica między podatkiem należnym a sumą należnych zaliczek (kwota z poz. 43 "
          "pomniejszona o kwotę z poz. 44)", 45)
    p.row("Różnica między sumą należnych zaliczek a podatkiem należnym (kwota z poz. 44 "
          "pomniejszona o kwotę z poz. 43)", 46)
    p.row("Suma zaliczek wpłaconych przez podatnika", 47)
    p.row("Do zapłaty (kwota z poz. 43 pomniejszona o kwotę z poz. 47)", 48)
    p.row("Nadpłata (kwota z poz. 47 pomniejszona o kwotę z poz. 43)", 49)

    p.section("K. ODSETKI")
    p.row("Odsetki, o których mowa w art. 22e ustawy", 50)

    p.footer(FORM, 2, SHEETS)


# --------------------------------------------------------------------------------------------
# Sheets 3 and 4: part L, the businesses the income comes from

def own_business(p, first, title):
    p.subsection(title)
    p.grid([(0.42, first, "Nazwa (firma) działalności"), (0.22, first + 1, "Numer identyfikacyjny REGON"),
            (None, first + 2, "Adres miejsca prowadzenia działalności")])
    p.grid([(1 / 3, first + 3, "Przychód"), (1 / 3, first + 4, "Koszty uzyskania przychodów"),
            (None, first + 5, "Dochód (strata) (poz. %d - poz. %d)" % (first + 3, first + 4))])


def partnership_identity(p, first, title):
    p.subsection(title)
    p.grid([(0.42, first, "Nazwa spółki"), (0.22, first + 1, "Udział podatnika w spółce (w %)"),
            (None, first + 2, nip("spółki"))])
    p.grid([(0.30, first + 3, "Numer identyfikacyjny REGON spółki"), (None, first + 4, "Adres siedziby spółki")])


def partnership_amounts(p, first):
    p.table(PARTNER_HEADS, [list(range(first, first + 6))], head_h=40, numbered=False)


@sheet("PIT36Lc")
def pit36lc(p):
    p.section("L. DOCHODY (STRATY) Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ")
    own_business(p, 51, "L.1. DZIAŁALNOŚĆ PROWADZONA SAMODZIELNIE - PIERWSZA")
    own_business(p, 57, "L.2. DZIAŁALNOŚĆ PROWADZONA SAMODZIELNIE - DRUGA")
    partnership_identity(p, 63, "L.3. DZIAŁALNOŚĆ PROWADZONA W FORMIE SPÓŁKI - PIERWSZA SPÓŁKA")
    partnership_amounts(p, 68)
    partnership_identity(p, 74, "L.4. DZIAŁALNOŚĆ PROWADZONA W FORMIE SPÓŁKI - DRUGA SPÓŁKA")
    p.footer(FORM, 3, SHEETS)


@sheet("PIT36Ld")
def pit36ld(p):
    p.section(continued("L. DOCHODY (STRATY) Z POZAROLNICZEJ DZIAŁALNOŚCI GOSPODARCZEJ"))
    p.subsection(continued("L.4. DZIAŁALNOŚĆ PROWADZONA W FORMIE SPÓŁKI - DRUGA SPÓŁKA"))
    partnership_amounts(p, 79)
    partnership_identity(p, 85, "L.5. DZIAŁALNOŚĆ PROWADZONA W FORMIE SPÓŁKI - TRZECIA SPÓŁKA")
    partnership_amounts(p, 90)
    p.subsection("L.6. RAZEM", "(przychody: suma kwot z poz. 54, 60, 69, 80 i 91; koszty: suma kwot "
                 "z poz. 55, 61, 71, 82 i 93; kwoty przenosi się do poz. 22 do 25)")
    p.grid([(0.25, 96, "Przychód"), (0.25, 97, "Koszty uzyskania przychodów"),
            (0.25, 98, "Dochód (poz. 96 - poz. 97)"), (None, 99, "Strata (poz. 97 - poz. 96)")])

    p.section("M. INFORMACJA O ZAŁĄCZNIKACH")
    p.grid([(0.25, 100, "Liczba załączników PIT/B"), (0.25, 101, "Liczba załączników PIT/Z"),
            (0.25, 102, "Liczba załączników NIP-3"), (None, 103, "Liczba pozostałych załączników")],
           align="center")

    p.section("N. PODPIS PODATNIKA (OSOBY REPREZENTUJĄCEJ PODATNIKA)")
    signature(p, 104, None, "105. " + SIGNER)

    p.section("O. ADNOTACJE URZĘDU SKARBOWEGO")
    office(p, 106)
    p.pouczenie(pouczenie_text(48))

    p.footer(FORM, 4, SHEETS)
