"""The blocks that every sheet of the 2004 return family prints in the same words: the filling
instruction, the tax number boxes, the legal basis, deadline and place of the returns, the boxes of
a person, the refund request, the signature, the tax office's annotations and the Pouczenie.

Description files import this module by name (the generator puts its own folder on the path), so
one wording serves all thirty pages and a correction reaches every sheet that carries the block."""

from kit import LEFT, RIGHT

INSTRUCTION = ("POLA JASNE WYPEŁNIA PODATNIK, POLA CIEMNE WYPEŁNIA URZĄD SKARBOWY. "
               "WYPEŁNIAĆ NA MASZYNIE, KOMPUTEROWO LUB RĘCZNIE, DUŻYMI, DRUKOWANYMI LITERAMI, "
               "CZARNYM LUB NIEBIESKIM KOLOREM.")

NIP = "Numer Identyfikacji Podatkowej"


def nip(whose="podatnika"):
    """Caption of a tax number box: "Numer Identyfikacji Podatkowej podatnika"."""
    return "%s %s" % (NIP, whose)


# the head of the first sheet of the returns filed under the income tax act
ACT = ("Ustawa z dnia 26 lipca 1991 r. o podatku dochodowym od osób fizycznych "
       "(Dz. U. z 2000 r. Nr 14, poz. 176, z późn. zm.), zwana dalej „ustawą”.")
DEADLINE = "Do 30 kwietnia roku następującego po roku podatkowym."
PLACE = ("Urząd skarbowy, przy pomocy którego naczelnik urzędu skarbowego właściwy według miejsca "
         "zamieszkania podatnika wykonuje swoje zadania.")


def return_basics(p, filer, act=ACT, deadline=DEADLINE, place=PLACE):
    """The grey block under a return's title: legal basis, filer, deadline and place."""
    return p.basics([("Podstawa prawna:", act), ("Składający:", filer),
                     ("Termin składania:", deadline), ("Miejsce składania:", place)])


def attachment_basics(p, attached_to, filer):
    """The grey block under an attachment's title: the returns it goes with and its filer."""
    return p.basics([("Załącznik do:", attached_to), ("Składający:", filer)])


def continued(title):
    """The bar of a section carried over from the sheet before."""
    return title + " (CIĄG DALSZY)"


def tax_numbers(p, cells):
    """The first row of a sheet, above the title across the whole frame: (fraction, number,
    caption[, grey]) as for `grid`."""
    return p.grid(cells, x0=LEFT, x1=RIGHT)


NAME_ROW = [(0.41, "Nazwisko"), (0.32, "Pierwsze imię"),
            (None, "Data urodzenia (dzień - miesiąc - rok)")]
ADDRESS_ROWS = [
    [(0.33, "Województwo"), (0.33, "Powiat"), (None, "Gmina")],
    [(0.58, "Ulica"), (0.2, "Nr domu"), (None, "Nr lokalu")],
    [(0.58, "Miejscowość"), (0.2, "Kod pocztowy"), (None, "Poczta")],
]


def _rows(p, first, rows):
    n = first
    for row in rows:
        p.grid([(fraction, n + i, caption) for i, (fraction, caption) in enumerate(row)])
        n += len(row)
    return n


def names(p, first):
    """Surname, first name and date of birth: three boxes from `first`; returns the next number."""
    return _rows(p, first, [NAME_ROW])


def address(p, first):
    """The nine boxes of an address, from `first`; returns the next number."""
    return _rows(p, first, ADDRESS_ROWS)


def person(p, first):
    """The twelve boxes of a person: name, date of birth and address; returns the next number."""
    return _rows(p, first, [NAME_ROW] + ADDRESS_ROWS)


def refund(p, first):
    """The refund request: the use of the overpayment (item `first`) and how it is paid back
    (item `first` + 1)."""
    p.checks(first, "Nadpłatę proszę (zaznaczyć właściwy kwadrat):",
             [("%da" % first, "1. zaliczyć na poczet przyszłych zobowiązań podatkowych"),
              ("%db" % first, "2. zwrócić")])
    how = first + 1
    p.checks(how, "Sposób zwrotu nadpłaty (zaznaczyć właściwy kwadrat):",
             [("%da" % how, "1. na rachunek bankowy"), ("%db" % how, "2. w kasie urzędu skarbowego"),
              ("%dc" % how, "3. przekazem pocztowym")])
    return p.y


SIGNER = "Podpis podatnika (osoby reprezentującej podatnika)"
SIGNERS = "Podpis podatnika i małżonka (osoby reprezentującej)"


def signature(p, date, sign, signer=SIGNER, paper="zeznania", date_w=0.33):
    """The date of filling and the signature; `sign` None for a signature without a field."""
    cells = [(date_w, date, "Data wypełnienia %s (dzień - miesiąc - rok)" % paper)]
    if sign is None:
        cells.append((None, None, signer))
    else:
        cells.append((None, sign, signer))
    return p.signature(cells)


def office(p, first, one_row=False):
    """The tax office's annotations: its remarks (item `first`), the identifier and the signature
    of the one who took the form in. The remarks run across the frame above the other two, or
    (`one_row`, where the sheet has no room to spare) beside them."""
    remarks = (first, "Uwagi urzędu skarbowego")
    taker = [(first + 1, "Identyfikator przyjmującego formularz"),
             (first + 2, "Podpis przyjmującego formularz")]
    if one_row:
        return p.office(cells=[(0.44,) + remarks, (0.28,) + taker[0], (None,) + taker[1]])
    return p.office(remarks, [(0.5,) + taker[0], (None,) + taker[1]])


FALSE_STATEMENT = ("Za podanie nieprawdy lub zatajenie prawdy i przez to narażenie podatku na "
                   "uszczuplenie grozi odpowiedzialność przewidziana w Kodeksie karnym skarbowym.")


def pouczenie_text(to_pay):
    """The Pouczenie of a return whose amount to pay is item `to_pay`."""
    return ("W przypadku niewpłacenia w obowiązującym terminie kwoty z poz. %s lub wpłacenia jej "
            "w niepełnej wysokości niniejsze zeznanie stanowi podstawę do wystawienia tytułu "
            "wykonawczego, zgodnie z przepisami ustawy z dnia 17 czerwca 1966 r. o postępowaniu "
            "egzekucyjnym w administracji (Dz. U. z 2002 r. Nr 110, poz. 968, z późn. zm.). "
            % to_pay + FALSE_STATEMENT)


__all__ = ["INSTRUCTION", "NIP", "nip", "ACT", "DEADLINE", "PLACE", "return_basics",
           "attachment_basics", "continued", "tax_numbers", "names", "address", "person", "refund", "SIGNER", "SIGNERS",
           "signature", "office", "FALSE_STATEMENT", "pouczenie_text"]
