"""The two sheets of the 2004 PIT-28/B attachment: the taxpayer's share in the revenue of up to
two partnerships, by rate of the lump sum."""

from kit import sheet
from sheetparts import INSTRUCTION, address, attachment_basics, names, nip
from sheetaids import header, rate_table, run

FORM = "PIT-28/B"


def partnership(p, first, part):
    """One partnership of section `part`: its fifteen identification boxes from `first`, the
    taxpayer's share, the partnership's revenue by rate and the taxpayer's part of it."""
    n = first
    p.subsection("%s.1. DANE IDENTYFIKACYJNE SPÓŁKI" % part)
    p.grid([(0.62, n, "Pełna nazwa spółki"), (None, n + 1, nip("spółki"))])
    p.grid([(0.3, n + 2, "Numer identyfikacyjny REGON spółki"),
            (None, n + 3, "Rodzaj prowadzonej działalności")])
    n += 4
    p.subsection("%s.2. ADRES SIEDZIBY SPÓŁKI" % part)
    n = address(p, n)
    p.grid([(0.5, n, "Data rozpoczęcia działalności spółki (dzień - miesiąc - rok)"),
            (None, n + 1, "Liczba wspólników spółki")])
    n += 2
    share, total = n, n + 1
    p.subsection("%s.3. PRZYCHODY SPÓŁKI I PRZYCHODY PODATNIKA" % part)
    p.row("Udział podatnika w przychodach spółki (w %)", share)
    p.row("Przychody spółki ogółem (suma kwot z poz. %d do %d)" % (n + 2, n + 13), total)
    rate_table(p, [
        ("Przychody spółki", run(n + 2, n + 7)),
        ("Przychody spółki określone przez organ podatkowy na podstawie art. 17 ustawy", run(n + 8, n + 13)),
    ], group="Przychody spółki według stawki:", source="Przychody spółki", source_w=185)
    n += 14
    p.row("Przychody przypadające na podatnika (kwota z poz. %d pomnożona przez udział z poz. %d)"
          % (total, share), n)
    rate_table(p, [
        ("Przychody podatnika (kwoty z wiersza 1 pomnożone przez udział z poz. %d)" % share,
         run(n + 1, n + 6)),
        ("Przychody podatnika określone przez organ podatkowy (kwoty z wiersza 2 pomnożone przez "
         "udział z poz. %d)" % share, run(n + 7, n + 12)),
    ], group="Przychody podatnika według stawki:", source="Przychody przypadające na podatnika",
        source_w=185)
    return n + 13


@sheet("PIT28Ba")
def pit28ba(p):
    p.instruction(INSTRUCTION)
    header(p)
    p.title_block("PIT-28/B", ["INFORMACJA O PRZYCHODACH PODATNIKA",
                               "Z DZIAŁALNOŚCI PROWADZONEJ W FORMIE SPÓŁKI"], h=50, code_w=110)
    attachment_basics(p, "zeznania PIT-28.",
                      "Podatnik będący wspólnikiem spółki (spółek) osób fizycznych, osiągający "
                      "z tego tytułu przychody opodatkowane ryczałtem od przychodów ewidencjonowanych. "
                      "Wspólnik więcej niż dwóch spółek składa odpowiednią liczbę załączników.")

    p.section("A. DANE IDENTYFIKACYJNE PODATNIKA")
    names(p, 3)
    p.row("Numer kolejny załącznika PIT-28/B składanego przez podatnika", 6)

    p.section("B. INFORMACJA O PIERWSZEJ SPÓŁCE")
    partnership(p, 7, "B")
    p.footer(FORM, 1, 2)


@sheet("PIT28Bb")
def pit28bb(p):
    p.section("C. INFORMACJA O DRUGIEJ SPÓŁCE")
    partnership(p, 49, "C")

    p.section("D. ŁĄCZNE PRZYCHODY PODATNIKA ZE SPÓŁEK")
    p.note("Kwoty z wiersza 1 przenosi się do wiersza 2 części C zeznania PIT-28, a kwoty z wiersza 2 "
           "- do wiersza 5 części C zeznania PIT-28.")
    rate_table(p, [
        ("Przychody podatnika (suma kwot z poz. 37 do 42 i 79 do 84, według stawek)", run(91, 96)),
        ("Przychody podatnika określone przez organ podatkowy (suma kwot z poz. 43 do 48 i 85 do 90, "
         "według stawek)", run(97, 102)),
    ], group="Przychody podatnika według stawki:", source="Przychody ze spółek", source_w=185)
    p.footer(FORM, 2, 2)
