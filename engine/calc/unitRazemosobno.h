#pragma once

#include "engine/forms/amount.h"

#include <QString>

#include <optional>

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

// The six amounts from the set's PIT-36 or PIT-37, after its recalculation (in the caller's batch,
// which may drop what it wrote): each spouse's income, deductions from income (contributions,
// exempt income and losses where the return has them, PIT/O) and deductions from tax
// (health contribution, PIT/O). The housing reliefs of PIT/D are joint and left out. Nothing for
// any other set.
std::optional<RazemOsobnoWejscie> RazemOsobnoZZestawu(SetContext &ctx);
