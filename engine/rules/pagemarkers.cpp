/*
 * Decides which boxes on a page of a return get a marker, and what text and value stand behind
 * each. PageMarkers walks the rule table of the form window in order and filters the rules by
 * page, lock and amount. A transfer rule that passes goes to RuleBalloon, which splits the string
 * again and reads the amounts; an information rule is judged by EvaluateCondition and ends in
 * InfoBalloon. Rules with PIT/B as source are first rewritten by GeneratedPitBRule so that they
 * name one stored copy. The caller supplies the locked fields, which LockedFieldsOfWindow can
 * compute.
 */
#include "pagemarkers.h"

#include "engine/calc/helpers.h"
#include "engine/calc/unitPrzelicz_PIT28.h"
#include "engine/calc/unitPrzelicz_PIT36.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/edittext.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/rules/ruleeval.h"
#include "engine/rules/ruletables.h"
#include "engine/storage/setfile.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

const QString PitBSection = u"PITBa"_s;

QStringList fieldList(std::initializer_list<int> numbers)
{
    QStringList fields;
    for (int number : numbers)
        fields.append(u'p' + QString::number(number));
    return fields;
}

bool sameField(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Rules write boxes as "P64" while fieldList produces "p64", so a case-sensitive search would miss
// locked boxes.
bool containsField(const QStringList &fields, const QString &field)
{
    return fields.contains(field, Qt::CaseInsensitive);
}

// The amount is put into the message before InfoBalloon sees it, so the marker's hint holds the
// finished text and not the rule. InfoBalloon knows nothing of boxes, hence the target field is
// set afterwards.
PageMarker informationMarker(SetContext &ctx, const RuleParts &parts, Amount value)
{
    QString message = parts.message;
    message.replace(u"%.2f"_s, FormatAmount(ctx, value));
    PageMarker marker = InfoBalloon(parts.kind + u'|' + message);
    marker.targetField = parts.targetField;
    return marker;
}

} // namespace

bool PageHasField(const QString &pageName, const QString &field)
{
    const PageInfo *page = FindPage(pageName);
    if (!page || !field.startsWith(u'P', Qt::CaseInsensitive))
        return false;
    // Lettered boxes ("p107a") lie on the page of their number.
    QString digits = field.mid(1);
    while (!digits.isEmpty() && digits.back().isLetter())
        digits.chop(1);
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        return false;
    const QStringList runs = QString::fromUtf16(page->fieldNumbers).split(u',', Qt::SkipEmptyParts);
    // A run is a range or a single number: in "1-24,30" the box P30 is tested against 30 to 30,
    // because a run without a dash serves as its own upper bound.
    for (const QString &run : runs) {
        const QStringList bounds = run.trimmed().split(u'-');
        const int first = bounds.value(0).toInt();
        const int last = bounds.size() > 1 ? bounds.value(1).toInt() : first;
        if (number >= first && number <= last)
            return true;
    }
    return false;
}

QStringList SpouseAccessFields(const QString &windowName)
{
    if (windowName == u"PIT36a"_s)
        return PolaMalzonka_PIT36();
    if (windowName == u"PIT28a"_s)
        return PolaWplatPIT28();
    if (windowName == u"PIT37a"_s)
        return PolaMalzonka_PIT37();
    if (windowName == u"PITDa"_s)
        return QStringList{u"p2"_s} + FieldRange(15, 26) + fieldList({31, 33, 51, 53, 91, 93});
    if (windowName == u"PITOa"_s)
        return fieldList({2, 7, 8, 9, 11, 13, 15, 19, 21});
    if (windowName == u"PITZa"_s)
        return fieldList({6, 7, 10, 11, 14, 15});
    if (windowName == u"PIT2Ka"_s)
        return QStringList{u"p2"_s} + FieldRange(15, 26);
    return {};
}

// The answer can be true for a window without switchable boxes; LockedFieldsOfWindow still yields
// nothing there, since the field list is empty.
bool SpouseAccessLocked(SetContext &ctx, const QString &windowName)
{
    if (windowName == u"PIT28a"_s)
        return ZwolnieniePIT28(ctx) == Pit28Exemption::Marked;
    if (windowName == u"PITZa"_s)
        return ZeznanieZbioru(ctx) == MainReturn::PIT36L;
    return SposobOpodatkowania(ctx) != TaxationMethod::JointWithSpouse;
}

QStringList LockedFieldsOfWindow(SetContext &ctx, const QString &windowName)
{
    return SpouseAccessLocked(ctx, windowName) ? SpouseAccessFields(windowName) : QStringList();
}

// The result is a complete rule string whose two "%s" places stay open, because RuleBalloon splits
// it and fills them like those of a stored rule.
std::optional<QString> GeneratedPitBRule(SetContext &ctx, const QString &windowName,
                                         const QString &targetField, const QString &sourceField)
{
    if (ctx.file().hasSection(u"PITZa"_s))
        return std::nullopt;
    QString taxNumberKey;
    // The target box decides whose PIT/B is wanted: P47 and P48 look for the number in p1 of the
    // return, P90 and P91 for the one in p2. Without this the same source box would feed both
    // pairs.
    if (sameField(targetField, u"P47"_s) || sameField(targetField, u"P48"_s))
        taxNumberKey = u"p1"_s;
    else if (sameField(targetField, u"P90"_s) || sameField(targetField, u"P91"_s))
        taxNumberKey = u"p2"_s;
    else
        return std::nullopt;
    const QString taxNumber = CzytajPole(ctx, taxNumberKey, {}, u"PIT36a"_s);
    // An empty number must stop here, or it would equal the p1 of a copy that has none filled in
    // either.
    if (taxNumber.isEmpty())
        return std::nullopt;
    for (const QString &copy : ctx.file().listFormCopies(PitBSection, u'_')) {
        if (CzytajKwote(ctx, sourceField, copy) > Amount() &&
            CzytajPole(ctx, u"p1"_s, {}, copy) == taxNumber) {
            return u"Przeniesienie|"_s + windowName + u'#' + targetField + u'#' + copy + u'#' +
                sourceField + u"##"_s + u"Kwota wykazana w załączniku "_s + u"PIT/B"_s +
                u" poz.%s wynosi %s"_s;
        }
    }
    return std::nullopt;
}

PageMarker RuleBalloon(SetContext &ctx, const QString &hint)
{
    PageMarker marker;
    marker.kind = MarkerKind::Transfer;
    marker.hint = hint;
    if (hint.isEmpty())
        return marker;
    const RuleParts parts = SplitRule(hint);
    marker.header = parts.title;
    marker.targetField = parts.targetField;
    marker.targetWindow = FormWindowOfPage(parts.targetPage);

    QString value = CzytajPole(ctx, parts.sourceField, u"0"_s, parts.sourcePage);
    QString number = PositionNumber(parts.sourceField);
    // With "0<" the second box wins whenever it is above zero. If P28 holds 100 and P30 holds 80,
    // the balloon names position 30 and carries 80; with P30 at zero it stays with P28.
    if (parts.op == u"0<"_s) {
        if (CzytajKwote(ctx, parts.secondField, parts.secondPage) > Amount()) {
            value = CzytajPole(ctx, parts.secondField, u"0"_s, parts.secondPage);
            number = PositionNumber(parts.secondField);
        }
    } else if (parts.op == u"+"_s) {
        // A "+" message holds two sentences parted by "#", one for each source. Amounts of 100 and
        // 50 give both sentences, a sum line and a carried value of 150; 100 and 0 give the first
        // sentence alone and carry 100. A negative amount adds neither text nor value.
        const qsizetype split = parts.message.indexOf(u'#');
        const QString first = (split < 0 ? parts.message : parts.message.left(split)).trimmed();
        const QString second = (split < 0 ? QString() : parts.message.mid(split + 1)).trimmed();
        const Amount a = CzytajKwote(ctx, parts.sourceField, parts.sourcePage);
        const Amount b = CzytajKwote(ctx, parts.secondField, parts.secondPage);
        QString text;
        Amount carried;
        if (a > Amount()) {
            text = FillPlaces(first, {PositionNumber(parts.sourceField), FormatAmount(ctx, a)});
            carried += a;
        }
        if (b > Amount()) {
            if (!text.isEmpty())
                text += u"\r\n"_s;
            text += FillPlaces(second, {PositionNumber(parts.secondField), FormatAmount(ctx, b)});
            carried += b;
        }
        if (a > Amount() && b > Amount())
            text += u"\r\nSuma kwot wynosi "_s + FormatAmount(ctx, a + b);
        marker.text = text;
        marker.value = FormatAmount(ctx, carried);
        return marker;
    }
    // Here the click carries the field text as CzytajPole returned it, whereas the "+" branch
    // above carries a formatted amount.
    marker.value = value;
    marker.text = FillPlaces(parts.message, {number, value});
    return marker;
}

PageMarker InfoBalloon(const QString &hint)
{
    PageMarker marker;
    marker.kind = MarkerKind::Information;
    marker.hint = hint;
    // Only the first "|" separates, so later ones stay in the text; without one the header is
    // empty.
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0) {
        marker.text = hint;
    } else {
        marker.header = hint.left(bar);
        marker.text = hint.mid(bar + 1);
    }
    return marker;
}

QList<PageMarker> PageMarkers(SetContext &ctx, const QString &windowName, const QString &pageName,
                              const QStringList &lockedFields)
{
    QList<PageMarker> markers;
    // Field access reads the form being evaluated without naming it; put back what was current.
    const CurrentSectionScope current(ctx, windowName);
    for (const QString &rule : RuleListForForm(windowName)) {
        const RuleParts parts = SplitRule(rule);
        if (!PageHasField(pageName, parts.targetField))
            continue;
        // Information rules are settled before the lock test, which is why locking does not touch
        // them. The condition's value, not a stored box, goes into the message.
        if (parts.information) {
            Amount value;
            if (EvaluateCondition(ctx, parts.condition(), value) == ConditionResult::Holds)
                markers.append(informationMarker(ctx, parts, value));
            continue;
        }
        if (containsField(lockedFields, parts.targetField))
            continue;
        QString hint = rule;
        // The stored rule names just PITBa, so its amount is not tested here; GeneratedPitBRule
        // has already required an amount above zero in the copy it picks.
        if (parts.sourcePage == PitBSection) {
            const std::optional<QString> generated =
                GeneratedPitBRule(ctx, windowName, parts.targetField, parts.sourceField);
            if (!generated)
                continue;
            hint = *generated;
        } else {
            // The source page is used as written, because FormWindowOfPage would turn a copy name
            // such as PITMa_M into PITMa_a. A rule with an operator applies as soon as either
            // amount is above zero.
            const Amount a = CzytajKwote(ctx, parts.sourceField, parts.sourcePage);
            bool applies = a > Amount();
            if (!parts.op.isEmpty()) {
                const Amount b =
                    CzytajKwote(ctx, parts.secondField, FormWindowOfPage(parts.secondPage));
                applies = applies || b > Amount();
            }
            if (!applies)
                continue;
        }
        PageMarker marker = RuleBalloon(ctx, hint);
        marker.targetField = parts.targetField;
        markers.append(marker);
    }
    return markers;
}
