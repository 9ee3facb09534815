/*
 * Computes the boxes of one PIT/B copy, then adds up revenue and costs per person over all copies.
 * Recalculating a copy fills its income and partnership boxes and adds its messages. Gathering has
 * to come afterwards, because it sums boxes the copies already hold. It matches each copy to the
 * taxpayer or the spouse by the number in p1, empties the four total boxes everywhere and writes a
 * person's totals into a single copy. The two halves share their results through the stored boxes,
 * not through variables.
 */
#include "unitPrzelicz_PITB.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

using namespace Qt::StringLiterals;

namespace {

Amount kwota(SetContext &ctx, const char *field)
{
    return CzytajKwote(ctx, QLatin1String(field));
}

void zapisz(SetContext &ctx, const char *field, Amount value, const QString &section = {})
{
    ZapiszPole(ctx, QLatin1String(field), FormatAmount(ctx, value), section);
}

const QString B1 =
    u"<color=clRed><b>PIT/B, Poz.20. Udział podatnika w przychodach spółki </b><br><color=clNavy>"
    "Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s;
const QString B2 =
    u"<color=clRed><b>PIT/B, Poz.31. Udział podatnika w przychodach spółki </b><br><color=clNavy>"
    "Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s;
const QString B3 =
    u"<color=clRed><b>PIT/B, Poz.42. Udział podatnika w przychodach spółki </b><br><color=clNavy>"
    "Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s;
const QString B4 = u"<color=clRed><b>PIT/B, Poz.1. Nie podano numeru NIP</b><br><br>"_s;
const QString B5 =
    u"<color=clRed><b>PIT/B, Poz.1. Podany NIP nie jest zgodny z numerem określonym na deklaracji "
    "głównej </b><br><br>"_s;

struct PartnershipRow
{
    const char *share;
    const char *revenue, *ownRevenue;
    const char *costs, *ownCosts;
    const char *income, *ownIncome;
};

const PartnershipRow partnerships[] = {
    {"p20", "p24", "p25", "p26", "p27", "p28", "p29"},
    {"p31", "p35", "p36", "p37", "p38", "p39", "p40"},
    {"p42", "p46", "p47", "p48", "p49", "p50", "p51"},
};

// Splits a partnership's figures by the person's share. With p20 at 25, p24 at 10000 and p26 at
// 6000, own revenue is 2500, own costs are 1500 and the whole income is 4000.
void partnershipRow(SetContext &ctx, const PartnershipRow &row)
{
    const Amount fraction = kwota(ctx, row.share).scaled(1, 100);
    const Amount revenue = kwota(ctx, row.revenue);
    const Amount costs = kwota(ctx, row.costs);
    zapisz(ctx, row.ownRevenue, revenue.times(fraction));
    zapisz(ctx, row.ownCosts, costs.times(fraction));
    zapisz(ctx, row.income, revenue - costs);
    // Reads back the two boxes just written, so own income is the difference of the amounts as
    // stored, here 2500 - 1500 = 1000, and not a separately rounded share of the whole income.
    zapisz(ctx, row.ownIncome, kwota(ctx, row.ownRevenue) - kwota(ctx, row.ownCosts));
}

// Only the person's own part of a partnership counts (25, 36 and 47), not the whole revenue in 24,
// 35 and 46. The cost list follows the same rule, so a new partnership row needs an entry in both
// lists as well as in partnerships.
const QStringList revenueFields = {u"P10"_s, u"P16"_s, u"P25"_s, u"P36"_s, u"P47"_s};
const QStringList costFields = {u"P11"_s, u"P17"_s, u"P27"_s, u"P38"_s, u"P49"_s};

struct PersonTotals
{
    QString number;
    Amount revenue;
    Amount costs;
    QString copy; // the copy that shows the totals; empty while none matched
};

void addCopy(SetContext &ctx, PersonTotals &person, const QString &copy)
{
    person.revenue += SumaPolSekcji(ctx, revenueFields, copy);
    person.costs += SumaPolSekcji(ctx, costFields, copy);
    // The last matching copy in list order wins and shows the sums of all the person's copies.
    person.copy = copy;
}

void writeTotals(SetContext &ctx, const PersonTotals &person)
{
    if (person.copy.isEmpty())
        return;
    zapisz(ctx, "p52", person.revenue, person.copy);
    zapisz(ctx, "p53", person.costs, person.copy);
    // Equal sums take this branch and give zero in both boxes. Revenue 1000 with costs 1200 gives
    // zero in p54 and 200 in p55.
    if (person.costs >= person.revenue) {
        ZapiszPole(ctx, u"p54"_s, ZeroAmountText(), person.copy);
        zapisz(ctx, "p55", person.costs - person.revenue, person.copy);
    } else {
        zapisz(ctx, "p54", person.revenue - person.costs, person.copy);
        ZapiszPole(ctx, u"p55"_s, ZeroAmountText(), person.copy);
    }
}

// The numbers the copies are matched against. Outside a PIT-36 the copy being recalculated names
// the taxpayer.
void matchNumbers(SetContext &ctx, int mainReturn, const QString &ownNumber, PersonTotals &taxpayer,
                  PersonTotals &spouse)
{
    if (mainReturn == MainReturn::PIT36) {
        // A PIT-36 names both spouses; the copies are matched against the return's numbers.
        const QString returnSection = NazwyGlowne()[MainReturn::PIT36];
        taxpayer.number = CzytajPole(ctx, u"p1"_s, {}, returnSection).trimmed();
        spouse.number = CzytajPole(ctx, u"p2"_s, {}, returnSection).trimmed();
        // A cleared number matches no copy, since gathering skips copies without a number before
        // it compares.
        if (spouse.number == taxpayer.number)
            spouse.number.clear();
    } else {
        taxpayer.number = ownNumber;
    }
}

const char *const totalFields[] = {"p52", "p53", "p54", "p55"};

void clearTotals(SetContext &ctx, const QString &copy)
{
    for (const char *field : totalFields)
        ZapiszPole(ctx, QLatin1String(field), QString(), copy);
}

} // namespace

void RecalculatePitBCopy(SetContext &ctx, const QString &instanceName)
{
    // The reads and writes below name no section, so this is the only call here that is told which
    // copy to work on, and it has to come first.
    BeginEntry(ctx, instanceName);

    const int mainReturn = ZeznanieZbioru(ctx);

    zapisz(ctx, "p12", kwota(ctx, "p10") - kwota(ctx, "p11"));
    zapisz(ctx, "p18", kwota(ctx, "p16") - kwota(ctx, "p17"));

    // Shares are read as amounts, so 100 percent is compared as 100 zł and exactly 100 passes. A
    // larger share only adds a message; the rows are still computed with it.
    if (kwota(ctx, "p20") > Amount::fromZloty(100))
        ctx.MessageList().add(B1);
    if (kwota(ctx, "p31") > Amount::fromZloty(100))
        ctx.MessageList().add(B2);
    if (kwota(ctx, "p42") > Amount::fromZloty(100))
        ctx.MessageList().add(B3);

    for (const PartnershipRow &row : partnerships)
        partnershipRow(ctx, row);

    const QString ownNumber = CzytajPole(ctx, u"p1"_s, {}).trimmed();
    PersonTotals taxpayer;
    PersonTotals spouse;
    matchNumbers(ctx, mainReturn, ownNumber, taxpayer, spouse);
    // The empty case is tested first because an unset spouse number is empty too and would pass as
    // a match. Outside a PIT-36 the taxpayer's number is this copy's own, so B5 arises only with a
    // PIT-36.
    if (ownNumber.isEmpty())
        ctx.MessageList().add(B4);
    else if (ownNumber != taxpayer.number && ownNumber != spouse.number)
        ctx.MessageList().add(B5);
}

void ClearPitBTotals(SetContext &ctx)
{
    for (const QString &copy : ctx.file().listFormCopies(u"PITBa"_s, u'_'))
        clearTotals(ctx, copy);
}

void GatherPitBTotals(SetContext &ctx, const QString &instanceName)
{
    const int mainReturn = ZeznanieZbioru(ctx);
    PersonTotals taxpayer;
    PersonTotals spouse;
    matchNumbers(ctx, mainReturn, CzytajPole(ctx, u"p1"_s, {}, instanceName).trimmed(), taxpayer,
                 spouse);

    const QStringList copies = ctx.file().listFormCopies(u"PITBa"_s, u'_');
    for (const QString &copy : copies) {
        clearTotals(ctx, copy);
        // With a PIT-36L no copy is matched to a person, so writeTotals has no target and the
        // emptied boxes stay empty.
        if (mainReturn == MainReturn::PIT36L)
            continue;
        const QString number = CzytajPole(ctx, u"p1"_s, {}, copy).trimmed();
        if (number.isEmpty())
            continue;
        if (number == taxpayer.number)
            addCopy(ctx, taxpayer, copy);
        else if (number == spouse.number)
            addCopy(ctx, spouse, copy);
    }
    // Written only after the loop, when both sums are complete and no later clearTotals can wipe
    // the result.
    writeTotals(ctx, taxpayer);
    writeTotals(ctx, spouse);
}

void Przelicz_PITB(SetContext &ctx, const QString &instanceName)
{
    RecalculatePitBCopy(ctx, instanceName);
    GatherPitBTotals(ctx, instanceName);
}
