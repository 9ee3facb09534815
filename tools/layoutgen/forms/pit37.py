"""The three sheets of the 2004 PIT-37 return."""

from kit import sheet
from sheetparts import (INSTRUCTION, SIGNERS, nip, office, person, pouczenie_text, refund,
                        return_basics, signature, tax_numbers)

FORM = "PIT-37"


@sheet("PIT37a")
def pit37a(p):
    p.instruction(INSTRUCTION)
    tax_numbers(p, [(0.325, 1, nip("podatnika")), (0.325, 2, nip("małżonka")),
                    (0.2, 3, "Nr dokumentu", True), (None, 4, "Status", True)])
    p.title_block("PIT-37", ["ZEZNANIE O WYSOKOŚCI OSIĄGNIĘTEGO DOCHODU", "(PONIESIONEJ STRATY)"],
                  year=5)
    return_basics(p, "Formularz przeznaczony jest dla podatników, którzy w roku podatkowym "
                  "uzyskali dochody (ponieśli straty) wyłącznie za pośrednictwem płatnika, w tym dla "
                  "podatników wnoszących o łączne opodatkowanie dochodów małżonków albo "
                  "o opodatkowanie w sposób przewidziany dla osób samotnie wychowujących dzieci.")

    p.section("A. MIEJSCE I CEL SKŁADANIA ZEZNANIA")
    p.checks(6, "Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat):",
             [("6a", "1. indywidualnie"),
              ("6b", "2. wspólnie z małżonkiem, zgodnie z wnioskiem, o którym mowa w art. 6 ust. 2 ustawy"),
              ("6c", "3. w sposób przewidziany dla osób samotnie wychowujących dzieci (art. 6 ust. 4 ustawy)")],
             per_line=1)
    p.grid([(None, 7, "Urząd skarbowy, do którego adresowane jest zeznanie")])
    p.checks(8, "Cel złożenia formularza (zaznaczyć właściwy kwadrat):",
             [("8a", "1. złożenie zeznania"), ("8b", "2. korekta zeznania")])

    p.section("B. DANE IDENTYFIKACYJNE I AKTUALNY ADRES ZAMIESZKANIA")
    p.subsection("B.1. DANE PODATNIKA")
    person(p, 9)
    p.subsection("B.2. DANE MAŁŻONKA", "(wypełnia się, gdy w poz. 6 zaznaczono kwadrat 2)")
    person(p, 21)
    p.footer(FORM, 1, 3)



SOURCES = [
    "Wynagrodzenia i inne przychody ze stosunku służbowego, stosunku pracy, pracy nakładczej "
    "i spółdzielczego stosunku pracy, w tym zasiłki z ubezpieczenia społecznego wypłacane przez "
    "zakład pracy",
    "Emerytury - renty krajowe",
    "Działalność wykonywana osobiście, o której mowa w art. 13 ustawy",
    "Prawa autorskie i inne prawa, o których mowa w art. 18 ustawy",
    "Inne źródła",
    "Razem (suma kwot z wierszy od 1 do 5)",
]
HEADS = ["Przychód", "Koszty uzyskania przychodów", "Dochód (b - c)", "Strata (c - b)",
         "Zaliczka pobrana przez płatnika"]
# domestic pensions have no costs and no loss; the total row has no loss
GREY_CELLS = [(1, 1), (1, 3), (5, 3)]


@sheet("PIT37b")
def pit37b(p):
    p.section("C. DOCHODY (STRATY) PODATNIKA I MAŁŻONKA",
              "(kwoty należy wpisać na podstawie informacji otrzymanych od płatników: "
              "PIT-11, PIT-11A, PIT-8B, PIT-40, PIT-40A)")
    p.subsection("C.1. DOCHODY PODATNIKA")
    n = p.income_table(33, SOURCES, HEADS, GREY_CELLS)
    p.subsection("C.2. DOCHODY MAŁŻONKA", "(wypełnia się, gdy w poz. 6 zaznaczono kwadrat 2)")
    p.income_table(n, SOURCES, HEADS, GREY_CELLS)

    p.section("D. ODLICZENIA OD DOCHODU")
    p.heads()
    p.row("Składki na ubezpieczenia społeczne, o których mowa w art. 26 ust. 1 pkt 2 ustawy, "
          "zapłacone w roku podatkowym", 87, 88)
    p.row("Dochód po odliczeniu składek (kwota z poz. 58 pomniejszona o kwotę z poz. 87; kwota "
          "z poz. 85 pomniejszona o kwotę z poz. 88)", 89, 90)
    p.row("Odliczenia od dochodu - wykazane w załączniku PIT/O", 91, 92)
    p.row("Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D", 93)
    p.row("Odliczenia od dochodu z tytułu wydatków mieszkaniowych - wykazane w załączniku PIT/D", 94)
    p.row("Kwota wydatków mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może "
          "przekroczyć sumy kwot z poz. 89 i 90 pomniejszonej o sumę kwot z poz. 91 do 93)", 95)
    p.row("Kwota wydatków mieszkaniowych przypadająca do odliczenia w latach następnych (kwota "
          "z poz. 94 pomniejszona o kwotę z poz. 95)", 96)

    p.section("E. OBLICZENIE PODATKU")
    p.row("Dochód po odliczeniach (suma kwot z poz. 89 i 90 pomniejszona o sumę kwot z poz. 91, "
          "92, 93 i 95)", 97)
    p.row("Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych); przy wspólnym "
          "opodatkowaniu i u osób samotnie wychowujących dzieci - połowa kwoty z poz. 97", 98)
    p.row("Podatek od podstawy obliczenia według skali, o której mowa w art. 27 ust. 1 ustawy "
          "(przy opodatkowaniu z poz. 6 kwadrat 2 lub 3 - dwukrotność podatku)", 99)
    p.row("Doliczenia do podatku (kwoty ulg podlegające doliczeniu na podstawie przepisów ustawy)", 100)
    p.row("Podatek (suma kwot z poz. 99 i 100)", 101)
    p.footer(FORM, 2, 3)


@sheet("PIT37c")
def pit37c(p):
    p.section("F. ODLICZENIA OD PODATKU")
    p.heads()
    p.row("Składka na ubezpieczenie zdrowotne, o której mowa w art. 27b ustawy (nie może "
          "przekroczyć 7,75% podstawy jej wymiaru)", 102, 103)
    p.row("Odliczenia od podatku - wykazane w załączniku PIT/O", 104, 105)
    p.row("Podatek po odliczeniach (kwota z poz. 101 pomniejszona o sumę kwot z poz. 102 do 105)", 106)
    p.row("Odliczenia od podatku z tytułu ulg mieszkaniowych - wykazane w załączniku PIT/D", 107)
    p.row("Kwota ulg mieszkaniowych podlegająca odliczeniu w roku podatkowym (nie może "
          "przekroczyć kwoty z poz. 106)", 108)
    p.row("Kwota ulg mieszkaniowych przypadająca do odliczenia w latach następnych (kwota "
          "z poz. 107 pomniejszona o kwotę z poz. 108)", 109)

    p.section("G. OBLICZENIE NALEŻNEGO PODATKU")
    p.row("Podatek należny (kwota z poz. 106 pomniejszona o kwotę z poz. 108) - po zaokrągleniu "
          "do pełnych dziesiątek groszy", 110)

    p.section("H. KWOTA ZMNIEJSZENIA PODATKU NA RZECZ ORGANIZACJI POŻYTKU PUBLICZNEGO")
    p.row("Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku "
          "publicznego, o której mowa w art. 27d ustawy (nie może przekroczyć 1% kwoty z poz. 110)", 111)
    p.row("Podatek należny po zmniejszeniu (kwota z poz. 110 pomniejszona o kwotę z poz. 111)", 112)

    p.section("I. OBLICZENIE ZOBOWIĄZANIA PODATKOWEGO")
    p.row("Suma zaliczek pobranych przez płatników (suma kwot z poz. 59 i 86)", 113)
    p.row("Różnica między podatkiem należnym a sumą zaliczek - do zapłaty (kwota z poz. 112 "
          "pomniejszona o kwotę z poz. 113)", 114)
    p.row("Nadpłata (kwota z poz. 113 pomniejszona o kwotę z poz. 112)", 115)

    p.section("J. INFORMACJA O ZAŁĄCZNIKACH")
    p.grid([(0.25, 116, "Liczba załączników PIT/O"), (0.25, 117, "Liczba załączników PIT/D"),
            (0.25, 118, "Liczba załączników PIT-2K"), (None, 119, "Liczba załączników NIP-3")],
           align="center")

    p.section("K. WNIOSEK O ZWROT NADPŁATY I PODPIS PODATNIKA (MAŁŻONKA)")
    refund(p, 120)
    signature(p, 122, 123, SIGNERS)

    p.section("L. ADNOTACJE URZĘDU SKARBOWEGO")
    office(p, 124)
    p.pouczenie(pouczenie_text(114))
    p.footer(FORM, 3, 3)
