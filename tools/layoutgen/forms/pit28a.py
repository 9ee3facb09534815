"""The one sheet of the 2004 PIT-28/A attachment: revenue from the taxpayer's own business and
from rental, by rate of the lump sum."""

from kit import sheet
from sheetparts import INSTRUCTION, attachment_basics, names
from sheetaids import footnotes, header, rate_table, run

FORM = "PIT-28/A"


@sheet("PIT28Aa")
def pit28aa(p):
    p.instruction(INSTRUCTION)
    header(p)
    p.title_block("PIT-28/A", ["INFORMACJA O PRZYCHODACH PODATNIKA",
                               "Z DZIAŁALNOŚCI PROWADZONEJ NA WŁASNE NAZWISKO",
                               "ORAZ Z NAJMU, PODNAJMU, DZIERŻAWY, PODDZIERŻAWY",
                               "LUB INNYCH UMÓW O PODOBNYM CHARAKTERZE"], h=88, code_w=110)
    attachment_basics(p, "zeznania PIT-28.",
                      "Podatnik osiągający przychody z działalności prowadzonej na własne "
                      "nazwisko lub z najmu, podnajmu, dzierżawy, poddzierżawy lub innych umów o podobnym "
                      "charakterze, opodatkowane ryczałtem od przychodów ewidencjonowanych.")

    p.section("A. DANE IDENTYFIKACYJNE PODATNIKA")
    names(p, 3)

    p.section("B. DANE DOTYCZĄCE PROWADZONEJ DZIAŁALNOŚCI")
    p.subsection("B.1. OKREŚLENIE PROWADZONEJ DZIAŁALNOŚCI")
    p.grid([(None, 6, "Rodzaj prowadzonej działalności (np. ślusarstwo, usługi budowlane, handel "
                      "artykułami spożywczymi, najem, dzierżawa)")])
    p.grid([(0.3, 7, "Numer identyfikacyjny REGON"),
            (None, 8, "Miejsce prowadzenia działalności 1)")])
    p.subsection("B.2. DANE DOTYCZĄCE PRZYCHODÓW OPODATKOWANYCH WEDŁUG POSZCZEGÓLNYCH STAWEK")
    p.note("Kwoty z części B.2 przenosi się do części C zeznania PIT-28; przychody z wiersza 3 - po "
           "zsumowaniu z przychodami według tych samych stawek z załącznika PIT-28/B.")
    rate_table(p, [
        ("Z działalności prowadzonej na własne nazwisko", run(9, 14)),
        ("Z najmu, podnajmu, dzierżawy, poddzierżawy lub innych umów o podobnym charakterze",
         [None, None, 15, None, None, 16]),
        ("Określone przez organ podatkowy na podstawie art. 17 ustawy 2)", run(17, 22)),
    ], group="Przychody według stawki:", source="Przychody", source_w=185)
    footnotes(p, ["1) Nie dotyczy podatników osiągających wyłącznie przychody z najmu, podnajmu, "
                  "dzierżawy, poddzierżawy lub innych umów o podobnym charakterze.",
                  "2) Przychody opodatkowane według stawki określonej na podstawie art. 17 ustawy "
                  "wpisuje się w odpowiedniej pozycji wiersza 3."])
    p.footer(FORM, 1, 1)
