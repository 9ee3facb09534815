"""The four sheets of the 2004 PIT-28 return (the lump sum on recorded revenue)."""

from kit import sheet
from sheetaids import rate_table, run
from sheetparts import (INSTRUCTION, address, nip, office, pouczenie_text, refund,
                        return_basics, signature, tax_numbers)

FORM = "PIT-28"


@sheet("PIT28a")
def pit28a(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.45, 1, nip("podatnika")), (0.3, 2, "Nr dokumentu", True),
                    (None, 3, "Status", True)])
    p.title_block("PIT-28", ["ZEZNANIE O WYSOKOŚCI UZYSKANEGO PRZYCHODU,",
                             "WYSOKOŚCI DOKONANYCH ODLICZEŃ I NALEŻNEGO RYCZAŁTU",
                             "OD PRZYCHODÓW EWIDENCJONOWANYCH"], year=4, h=104)
    return_basics(p, "Osoba fizyczna osiągająca przychody objęte ryczałtem od przychodów "
                  "ewidencjonowanych, zwana dalej „podatnikiem”.",
                  act="Art. 21 ust. 2 pkt 2 ustawy z dnia 20 listopada 1998 r. o zryczałtowanym "
                  "podatku dochodowym od niektórych przychodów osiąganych przez osoby fizyczne "
                  "(Dz. U. Nr 144, poz. 930, z późn. zm.), zwanej dalej „ustawą”.",
                  deadline="Do dnia 31 stycznia roku następującego po roku podatkowym.")

    p.section("A. MIEJSCE SKŁADANIA ZEZNANIA")
    p.grid([(None, 5, "Urząd skarbowy, do którego adresowane jest zeznanie")])

    p.section("B. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA PODATNIKA")
    p.subsection("B.1. DANE IDENTYFIKACYJNE")
    p.grid([(0.28, 6, "Nazwisko"), (0.2, 7, "Pierwsze imię"),
            (0.27, 8, "Data urodzenia (dzień - miesiąc - rok)"),
            (None, 9, "Numer identyfikacyjny REGON")])
    p.subsection("B.2. AKTUALNY ADRES ZAMIESZKANIA")
    address(p, 10)

    p.section("C. PRZYCHODY PODATNIKA OBJĘTE RYCZAŁTEM")
    p.note("Kwoty przychodów z wierszy 1 i 3 wykazuje się na podstawie ewidencji przychodów lub "
           "załącznika PIT-28/A, z wiersza 2 - na podstawie załącznika PIT-28/B.")
    rate_table(p, [
        ("Z działalności prowadzonej na własne nazwisko", run(19, 25)),
        ("Z działalności prowadzonej w formie spółki(ek) osób fizycznych, w której(ych) podatnik "
         "jest wspólnikiem", run(26, 32)),
        ("Z najmu, podnajmu, dzierżawy, poddzierżawy lub innych umów o podobnym charakterze",
         [None, None, 33, None, None, 34, 35]),
        ("RAZEM (suma kwot z wierszy od 1 do 3)", run(36, 42)),
        ("Określone przez organ podatkowy na podstawie art. 17 ustawy", run(43, 49)),
    ], extra=["Ogółem przychody"], group="Przychody według stawki:", source="Źródła przychodów")
    p.subsection("C.1. UDZIAŁ PROCENTOWY PRZYCHODÓW W SUMIE PRZYCHODÓW Z POZ. 42 I 49")
    rate_table(p, [
        ("Przychodów z wiersza 4", run(50, 55) + [None]),
        ("Przychodów z wiersza 5", run(56, 61) + [None]),
    ], extra=["Ogółem przychody"], group="Przychody według stawki:", source="Udział (w %)",
        numbered=False, unit="%")
    p.footer(FORM, 1, 4)


@sheet("PIT28b")
def pit28b(p):
    p.section("D. ODLICZENIA OD PRZYCHODÓW")
    p.subsection("D.1. ODLICZENIA OD PRZYCHODÓW NA PODSTAWIE ART. 11 USTAWY")
    p.row("Straty z lat ubiegłych z pozarolniczej działalności gospodarczej, o których mowa "
          "w art. 11 ust. 2 ustawy", 62)
    p.row("Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 ustawy "
          "o podatku dochodowym od osób fizycznych, zapłacone w roku podatkowym", 63)
    p.row("Odliczenia od przychodu - wykazane w załączniku PIT/O", 64)
    p.row("Przychód po odliczeniach (suma kwot z poz. 42 i 49 pomniejszona o sumę kwot z poz. 62 "
          "do 64)", 65)
    p.subsection("D.2. ODLICZENIE ODSETEK OD KREDYTU (POŻYCZKI) MIESZKANIOWEGO")
    p.row("Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D "
          "(nie mogą przekroczyć kwoty z poz. 65)", 66)
    p.row("Przychód po odliczeniu odsetek (kwota z poz. 65 pomniejszona o kwotę z poz. 66)", 67)
    p.subsection("D.3. ODLICZENIA Z TYTUŁU WYDATKÓW MIESZKANIOWYCH")
    p.row("Odliczenia od przychodu z tytułu wydatków mieszkaniowych - wykazane w załączniku PIT/D", 68)
    p.row("Kwota wydatków mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może "
          "przekroczyć kwoty z poz. 67)", 69)
    p.row("Kwota wydatków mieszkaniowych przypadająca do odliczenia w latach następnych (kwota "
          "z poz. 68 pomniejszona o kwotę z poz. 69)", 70)
    p.subsection("D.4. RAZEM ODLICZENIA")
    p.row("Razem odliczenia od przychodów (suma kwot z poz. 62, 63, 64, 66 i 69)", 71)
    p.subsection("D.5. ODLICZENIA PRZYPADAJĄCE NA PRZYCHODY OPODATKOWANE WEDŁUG POSZCZEGÓLNYCH STAWEK")
    p.note("Kwotę z poz. 71 dzieli się w proporcji do udziałów procentowych z poz. 50 do 61; "
           "odliczenie nie może przekroczyć przychodu opodatkowanego daną stawką.")
    rate_table(p, [
        ("Odliczenia przypadające na przychody z wiersza 4 części C i na przychody określone "
         "przez organ podatkowy", run(72, 78)),
    ], extra=["Przychody z wiersza 5 części C"], group="Przychody z wiersza 4 części C według stawki:",
        source="Odliczenia", numbered=False)

    p.section("E. PRZYCHODY PO ODLICZENIACH (PO ZAOKRĄGLENIU DO PEŁNYCH ZŁOTYCH)")
    rate_table(p, [
        ("Przychody po odliczeniach (kwoty z poz. 36 do 41 i przychody z wiersza 5 części C "
         "pomniejszone o kwoty z poz. 72 do 78)", run(79, 85)),
    ], extra=["Przychody z wiersza 5 części C"], group="Przychody z wiersza 4 części C według stawki:",
        source="Przychody", numbered=False, unit="zł")
    p.row("Razem przychody po odliczeniach (suma kwot z poz. 79 do 85)", 86)
    p.footer(FORM, 2, 4)


@sheet("PIT28c")
def pit28c(p):
    p.section("F. OBLICZENIE RYCZAŁTU OD PRZYCHODÓW EWIDENCJONOWANYCH")
    rate_table(p, [
        ("Ryczałt od przychodów z części E według stawek ryczałtu", run(87, 93)),
    ], extra=["Od przychodów z wiersza 5 części C"], group="Ryczałt od przychodów według stawki:",
        source="Ryczałt", numbered=False)
    p.row("Ryczałt od przychodów ewidencjonowanych ogółem (suma kwot z poz. 87 do 93)", 94)
    p.row("Doliczenia do ryczałtu (kwoty ulg podlegające doliczeniu na podstawie przepisów ustawy)", 95)
    p.row("Ryczałt po doliczeniach (suma kwot z poz. 94 i 95)", 96)

    p.section("G. ODLICZENIA OD RYCZAŁTU")
    p.row("Składka na ubezpieczenie zdrowotne opłacona przez podatnika w roku podatkowym, o ile "
          "nie została odliczona od podatku dochodowego (nie może przekroczyć kwoty z poz. 96)", 97)
    p.row("Odliczenia od ryczałtu - wykazane w załączniku PIT/O (nie mogą przekroczyć kwoty "
          "z poz. 96 pomniejszonej o kwotę z poz. 97)", 98)
    p.row("Odliczenia od ryczałtu z tytułu ulg mieszkaniowych - wykazane w załączniku PIT/D", 99)
    p.row("Kwota ulg mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może przekroczyć "
          "kwoty z poz. 96 pomniejszonej o sumę kwot z poz. 97 i 98)", 100)
    p.row("Kwota ulg mieszkaniowych przypadająca do odliczenia w latach następnych (kwota z poz. 99 "
          "pomniejszona o kwotę z poz. 100)", 101)

    p.section("H. OBLICZENIE NALEŻNEGO RYCZAŁTU")
    p.row("Ryczałt należny (kwota z poz. 96 pomniejszona o sumę kwot z poz. 97, 98 i 100) - po "
          "zaokrągleniu do pełnych dziesiątek groszy", 102)

    p.section("I. KWOTA ZMNIEJSZENIA RYCZAŁTU NA RZECZ ORGANIZACJI POŻYTKU PUBLICZNEGO")
    p.row("Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego "
          "(nie może przekroczyć 1% kwoty z poz. 102)", 103)
    p.row("Ryczałt należny po zmniejszeniu (kwota z poz. 102 pomniejszona o kwotę z poz. 103)", 104)

    p.section("J. ZWOLNIENIE, O KTÓRYM MOWA W ART. 21 UST. 6-13 USTAWY")
    p.row("Rok podatkowy, za który podatnik korzystał ze zwolnienia, o którym mowa w art. 21 "
          "ust. 6-13 ustawy", 105)
    p.row("Kwota stanowiąca 20% ryczałtu należnego wykazanego w zeznaniu za rok podany w poz. 105", 106)
    p.checks(107, "Podatnik korzysta w roku podatkowym ze zwolnienia, o którym mowa w art. 21 "
             "ust. 6-13 ustawy (zaznaczyć właściwy kwadrat):",
             [("107a", "1. tak, od całości przychodów"), ("107b", "2. tak, od części przychodów"),
              ("107c", "3. nie")])

    p.section("K. OBLICZENIE ZOBOWIĄZANIA", "(nie wypełnia się, gdy w poz. 107 zaznaczono kwadrat 1)")
    p.row("Suma kwot ryczałtu wpłaconego za miesiące od stycznia do listopada (za kwartały od I "
          "do III)", 108)
    p.row("Kwota do zapłaty (kwota z poz. 104 powiększona o kwotę z poz. 106 i pomniejszona "
          "o kwotę z poz. 108)", 109)
    p.row("Nadpłata (kwota z poz. 108 pomniejszona o sumę kwot z poz. 104 i 106)", 110)
    p.footer(FORM, 3, 4)


@sheet("PIT28d")
def pit28d(p):
    p.section("L. KWOTY RYCZAŁTU ZA POSZCZEGÓLNE MIESIĄCE (KWARTAŁY)",
              "(nie wypełnia się, gdy w poz. 107 zaznaczono kwadrat 1)")
    p.note("Kwoty wpisuje się po zaokrągleniu do pełnych dziesiątek groszy. Podatnicy wpłacający "
           "ryczałt kwartalnie wpisują kwoty w poz. 113, 116 i 119.")
    p.grid([(0.25, 111, "Styczeń"), (0.25, 112, "Luty"), (0.25, 113, "Marzec (I kwartał)"),
            (None, 114, "Kwiecień")])
    p.grid([(0.25, 115, "Maj"), (0.25, 116, "Czerwiec (II kwartał)"), (0.25, 117, "Lipiec"),
            (None, 118, "Sierpień")])
    p.grid([(0.25, 119, "Wrzesień (III kwartał)"), (0.25, 120, "Październik"),
            (0.25, 121, "Listopad"), (None, 122, "Razem (suma kwot z poz. 111-121)")])
    p.row("Kwota ryczałtu za grudzień (za IV kwartał)", 123)

    p.section("M. INFORMACJA O ZAŁĄCZNIKACH")
    p.grid([(0.25, 124, "Liczba załączników PIT-28/A"), (0.25, 125, "Liczba załączników PIT-28/B"),
            (0.25, 126, "Liczba załączników PIT/O"), (None, 127, "Liczba załączników PIT/D")],
           align="center")
    p.grid([(0.25, 128, "Liczba załączników PIT-2K"), (0.25, 129, "Liczba formularzy NIP-1"),
            (0.25, 130, "Liczba formularzy NIP-3"), (None, None, "", True)], align="center")

    p.section("N. WNIOSEK O ZWROT NADPŁATY")
    refund(p, 131)

    p.section("O. PODPIS PODATNIKA (OSOBY REPREZENTUJĄCEJ PODATNIKA)")
    signature(p, 133, 134, date_w=0.36)

    p.section("P. ADNOTACJE URZĘDU SKARBOWEGO")
    office(p, 135)
    p.pouczenie(pouczenie_text(109))
    p.footer(FORM, 4, 4)
