/*
 * Compares what two spouses owe when they settle separately with what they owe on a joint return.
 * One function recalculates the set's return and sums its boxes into six input amounts; the other
 * turns six such amounts into the texts to display, so the input struct is the only link between
 * them. The calculation passes its results on through the formatted texts, which fixes its order:
 * incomes first, then taxes, then the amounts left to pay.
 */
#include "unitRazemosobno.h"

#include "engine/calc/helpers.h"
#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

QString wholeZlotyText(Amount amount, QChar separator)
{
    return FormatWholeZloty(amount, separator) + separator + u"00"_s;
}

Amount notNegative(Amount amount)
{
    return amount < Amount() ? Amount() : amount;
}

// Boxes of each spouse's column that the comparison's inputs sum up.
struct ComparisonBoxes
{
    // Index 0 lists the boxes behind the inputs ending in 1 or 11, index 1 those behind the inputs
    // ending in 2 or 22. The boxes of one list are simply added together.
    int mainReturn;
    QList<int> income[2];
    QList<int> deductions[2];
    QList<int> taxDeductions[2];
};

const ComparisonBoxes comparisonBoxes[] = {
    {MainReturn::PIT37, {{58}, {85}}, {{87, 91}, {88, 92}}, {{102, 104}, {103, 105}}},
    {MainReturn::PIT36,
     {{80, 125}, {123, 126}},
     {{129, 131, 133, 137, 140, 145, 147}, {130, 132, 134, 138, 141, 146, 148}},
     {{170, 172}, {171, 173}}},
};

} // namespace

RazemOsobnoWynik PrzeliczRazemOsobno(const RazemOsobnoWejscie &in, QChar separator)
{
    RazemOsobnoWynik out;
    const Amount dochod1 = notNegative(in.przychod1 - in.odliczenia1);
    const Amount dochod2 = notNegative(in.przychod2 - in.odliczenia2);
    out.dochod1 = wholeZlotyText(dochod1, separator);
    out.dochod2 = wholeZlotyText(dochod2, separator);
    // The joint income adds the unrounded incomes, so it may round differently from their texts.
    out.dochod3 = wholeZlotyText(dochod1 + dochod2, separator);

    // Each later step works from the text shown before it, as the window reads its own boxes.
    out.podatek1 =
        FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod1, {}, separator)), separator);
    out.podatek2 =
        FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod2, {}, separator)), separator);
    // Half of the joint income is taxed and that tax is doubled. A joint income of 100 001,00
    // gives a half of 50 000,50, which goes to the scale without being rounded here.
    const Amount half = KwotaZTekstu(out.dochod3, {}, separator).scaled(1, 2);
    out.podatek3 = FormatAmount(PodatekWgSkali(half).scaled(2, 1), separator);

    out.odliczenia33 = FormatAmount(in.odliczenia11 + in.odliczenia22, separator);
    // Each spouse's deductions stop at that spouse's own tax, while the joint variant pools them.
    // With taxes of 1000 and 5000 and deductions of 3000 and 0, separate settlement leaves 0 +
    // 5000 = 5000; a joint tax of 6000 would leave 3000.
    out.doZaplaty1 = FormatAmount(
        notNegative(KwotaZTekstu(out.podatek1, {}, separator) - in.odliczenia11), separator);
    out.doZaplaty2 = FormatAmount(
        notNegative(KwotaZTekstu(out.podatek2, {}, separator) - in.odliczenia22), separator);
    out.osobno = FormatAmount(KwotaZTekstu(out.doZaplaty1, {}, separator) +
                                  KwotaZTekstu(out.doZaplaty2, {}, separator),
                              separator);
    out.dozaplaty3 = FormatAmount(notNegative(KwotaZTekstu(out.podatek3, {}, separator) -
                                              KwotaZTekstu(out.odliczenia33, {}, separator)),
                                  separator);
    out.razem = out.dozaplaty3;
    return out;
}

std::optional<RazemOsobnoWejscie> RazemOsobnoZZestawu(SetContext &ctx)
{
    const int kind = ZeznanieZbioru(ctx);
    for (const ComparisonBoxes &boxes : comparisonBoxes) {
        if (boxes.mainReturn != kind)
            continue;
        // The kind indexes the name list only after a row has matched it, so a set without one of
        // these returns never reaches the lookup.
        const QString section = NazwyGlowne()[size_t(kind)];
        // The totals the inputs come from are computed boxes: bring them up to date first,
        // leaving the messages the user sees as they were.
        const MessageList shownMessages = ctx.MessageList();
        const auto restore = qScopeGuard([&] { ctx.MessageList() = shownMessages; });
        if (const RecalculationEntry entry = RecalculationEntryFor(section))
            entry(ctx, section);
        const auto sum = [&](const QList<int> &numbers) {
            Amount total;
            for (const int number : numbers)
                total += CzytajKwote(ctx, FieldName(number), section);
            return total;
        };
        RazemOsobnoWejscie in;
        in.przychod1 = sum(boxes.income[0]);
        in.odliczenia1 = sum(boxes.deductions[0]);
        in.odliczenia11 = sum(boxes.taxDeductions[0]);
        in.przychod2 = sum(boxes.income[1]);
        in.odliczenia2 = sum(boxes.deductions[1]);
        in.odliczenia22 = sum(boxes.taxDeductions[1]);
        return in;
    }
    return std::nullopt;
}
