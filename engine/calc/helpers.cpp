/*
 * Holds the tax arithmetic and box access that the recalculation entries share. Boxes are stored
 * as text in the set behind SetContext: the readers turn that text into Amount, and the writers
 * format the result back. An entry can therefore chain its steps by writing one box and reading it
 * again later. Helpers without a section argument work on the context's current section, so the
 * caller must select it first. The return, taxation method and exemption lookups name their
 * section or use the form mask, so they also work from an attachment.
 */
#include "helpers.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/derivation.h"
#include "engine/forms/fieldvalues.h"

#include <utility>

using namespace Qt::StringLiterals;

// The fixed part of each upper bracket is the tax reached at its lower edge, so the scale has no
// jumps. At 37 024 zł, 19 % is 7034.56, less 530.08 gives 6504.48; at 74 048 zł, 30 % of 37 024
// adds 11 107.20 and gives 17 611.68. Change a threshold, rate or reduction and the dependent
// constants must follow. In the lowest bracket a base of 2789 zł gives 529.91 - 530.08, which is
// raised to 0.
Amount PodatekWgSkali(Amount base)
{
    static constexpr Amount firstThreshold = Amount::fromZloty(37024);
    static constexpr Amount secondThreshold = Amount::fromZloty(74048);
    // A recorded derivation names the scale and the bracket it used.
    if (base <= firstThreshold) {
        return DerivationRecorder::named(
            u"skala 2004 (do 37 024 zł)",
            Amount::max(base.scaled(19, 100) - Amount::fromGrosze(53008), Amount()));
    }
    if (base > secondThreshold) {
        return DerivationRecorder::named(u"skala 2004 (ponad 74 048 zł)",
                                         (base - secondThreshold).scaled(40, 100) +
                                             Amount::fromGrosze(1761168));
    }
    return DerivationRecorder::named(u"skala 2004 (ponad 37 024 zł)",
                                     (base - firstThreshold).scaled(30, 100) +
                                         Amount::fromGrosze(650448));
}

Amount JedenProcentPodatku(Amount taxDue)
{
    if (taxDue <= Amount())
        return {};
    // Truncating keeps the result at or under the limit: 1 % of 123.99 is 1.2399 and becomes 1.23.
    return DerivationRecorder::named(u"1 % podatku w pełnych groszach",
                                     taxDue.scaled(1, 100).truncatedToGrosze());
}

Amount UlgaWykorzystana(Amount claimed, Amount available)
{
    // The outer maximum matters when available is negative: a claim of 500 against -50 first gives
    // -50, then 0.
    return DerivationRecorder::named(u"ulga, nie więcej niż dostępna",
                                     Amount::max(Amount(), Amount::min(claimed, available)));
}

int ZeznanieZbioru(SetContext &ctx)
{
    const FormMask &mask = ctx.SetFormMask();
    // The lowest MainReturn position held by the mask wins. The loop relies on the positions from
    // PIT28 to PIT37 being consecutive.
    for (int kind = MainReturn::PIT28; kind <= MainReturn::PIT37; ++kind) {
        if (MaskHolds(mask, kind))
            return kind;
    }
    return MainReturn::None;
}

TaxationMethod SposobOpodatkowania(SetContext &ctx)
{
    const int kind = ZeznanieZbioru(ctx);
    if (kind == MainReturn::PIT28)
        return TaxationMethod::JointWithSpouse;
    if (kind != MainReturn::PIT36 && kind != MainReturn::PIT37)
        return TaxationMethod::None;
    // The return's position also indexes the section names, so the boxes are read from the main
    // return even while an attachment is the current section.
    const QString section = NazwyGlowne()[kind];
    static constexpr std::pair<const char *, TaxationMethod> boxes[] = {
        {"p6a", TaxationMethod::Individual},
        {"p6b", TaxationMethod::JointWithSpouse},
        {"p6c", TaxationMethod::SingleParent},
    };
    for (const auto &[box, method] : boxes) {
        if (IsChecked(CzytajPole(ctx, QLatin1String(box), {}, section)))
            return method;
    }
    return TaxationMethod::None;
}

Pit28Exemption ZwolnieniePIT28(SetContext &ctx)
{
    if (ZeznanieZbioru(ctx) != MainReturn::PIT28)
        return Pit28Exemption::NotPit28;
    return IsChecked(CzytajPole(ctx, u"p107a"_s, {}, u"PIT28a"_s)) ? Pit28Exemption::Marked
                                                                   : Pit28Exemption::Unmarked;
}

void SumaPol(SetContext &ctx, const QStringList &fields, const QString &target)
{
    // Everything is read before target is written, so a target that is also listed would
    // contribute its previous value.
    Amount total;
    for (const QString &field : fields)
        total += CzytajKwote(ctx, field);
    ZapiszPole(ctx, target, FormatSum(ctx, total));
}

Amount SumaPolSekcji(SetContext &ctx, const QStringList &fields, const QString &section)
{
    Amount total;
    for (const QString &field : fields)
        total += CzytajKwote(ctx, field, section);
    return total;
}

void DochodLubStrata(SetContext &ctx, const QString &revenue, const QString &cost,
                     const QString &income, const QString &loss)
{
    const Amount revenueAmount = CzytajKwote(ctx, revenue);
    const Amount costAmount = CzytajKwote(ctx, cost);
    // Both amounts are read before either result is stored, and exactly one branch fills the pair.
    // Revenue 100 and costs 120 give income zero and loss 20; equal amounts take this branch and
    // leave both at zero.
    if (costAmount >= revenueAmount) {
        ZapiszPole(ctx, income, ZeroAmountText());
        ZapiszPole(ctx, loss, FormatAmount(ctx, costAmount - revenueAmount));
    } else {
        ZapiszPole(ctx, income, FormatAmount(ctx, revenueAmount - costAmount));
        ZapiszPole(ctx, loss, ZeroAmountText());
    }
}

void CopyField(SetContext &ctx, const QString &source, const QString &target)
{
    const QString text = CzytajPole(ctx, source, {});
    ZapiszPole(ctx, target, text);
    // The text is stored unparsed, so the copy has to be reported to the recorder separately; the
    // amount is worked out for that note alone.
    if (DerivationRecorder *recorder = ctx.derivationRecorder()) [[unlikely]]
        recorder->noteCopy(ctx.BiezacaSekcja(), target, ctx.BiezacaSekcja(), source, text,
                           ctx.amountOf(text));
}

void WypelnijPola(SetContext &ctx, const QStringList &fields, const QString &text)
{
    for (const QString &field : fields)
        ZapiszPole(ctx, field, text);
}

QStringList FieldRange(int first, int last)
{
    // Both ends are included, and a first above last gives an empty list.
    QStringList fields;
    for (int n = first; n <= last; ++n)
        fields.append(FieldName(n));
    return fields;
}

QString FieldName(int number)
{
    return NumberedBoxName(u'p', number);
}

QStringList FieldNames(const QList<int> &numbers)
{
    QStringList names;
    names.reserve(numbers.size());
    for (int number : numbers)
        names.append(FieldName(number));
    return names;
}

Amount FieldAmount(SetContext &ctx, int number)
{
    return CzytajKwote(ctx, FieldName(number));
}

Amount SumOfFields(SetContext &ctx, const QList<int> &numbers)
{
    // A number listed twice is counted twice.
    Amount total;
    for (int number : numbers)
        total += FieldAmount(ctx, number);
    return total;
}

Amount SumOfFieldRange(SetContext &ctx, int first, int last)
{
    Amount total;
    for (int number = first; number <= last; ++number)
        total += FieldAmount(ctx, number);
    return total;
}

void WriteAmount(SetContext &ctx, int number, Amount value)
{
    // A later FieldAmount of this box sees the formatted value, not the finer precision value had
    // here. Callers use this to continue from the amount the form shows.
    ZapiszPole(ctx, FieldName(number), FormatAmount(ctx, value));
}

const QStringList &PolaMalzonka_PIT37()
{
    static const QStringList fields = [] {
        QStringList list{u"p2"_s};
        list += FieldRange(21, 32);
        for (int n : {60, 61, 64, 65, 67, 68, 69, 72, 73, 74, 77, 78, 79, 82, 88, 92, 103, 105})
            list.append(u'p' + QString::number(n));
        return list;
    }();
    return fields;
}

const QStringList &PolaWynikoweMalzonka_PIT37()
{
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // run.
    static const QStringList fields = [] {
        QStringList list;
        for (int n : {62, 63, 66, 70, 71, 75, 76, 80, 81, 83, 84, 85, 86, 90})
            list.append(u'p' + QString::number(n));
        return list;
    }();
    return fields;
}
