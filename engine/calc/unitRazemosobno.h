#pragma once

#include "engine/forms/amount.h"

#include <QString>

class SetContext;

// The joint-or-separate calculator: from the six typed amounts to every value its window shows,
// as the texts it shows them. Reads and writes nothing else.
struct RazemOsobnoWejscie
{
    Amount przychod1;
    Amount odliczenia1; // from income
    Amount odliczenia11; // from tax
    Amount przychod2;
    Amount odliczenia2;
    Amount odliczenia22;
};

struct RazemOsobnoWynik
{
    QString dochod1, dochod2, dochod3;
    QString podatek1, podatek2, podatek3;
    QString odliczenia33;
    QString doZaplaty1, doZaplaty2, dozaplaty3;
    QString osobno;
    QString razem;
};

RazemOsobnoWynik PrzeliczRazemOsobno(const RazemOsobnoWejscie &wejscie,
                                     QChar separator = DefaultDecimalSeparator);
