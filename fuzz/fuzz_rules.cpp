// Rule strings and their conditions and expressions, read from a real set whose fields hold
// awkward amounts.
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/ruleeval.h"
#include "engine/storage/setfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

SetContext &context()
{
    static SetContext ctx;
    return ctx;
}

bool prepared()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("1.qz5"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[MAIN]\r\nPIT=PIT37\r\n[PIT37a]\r\nP1=922337203685477\r\nP2=-922337203685477\r\n"
               "P3=0\r\nP4=100\r\nP5=0,0001\r\nP6=1e308\r\nP7=x\r\nP8=-0\r\nP9=12,345\r\n");
    file.close();
    context().setSetFilePath(path);
    context().SetBiezacaSekcja(QStringLiteral("PIT37a"));
    // The evaluator only reads: one batch for the whole run keeps the set parsed in memory.
    static SetFileBatch batch(context().file());
    return true;
}

bool inRange(Amount amount)
{
    return amount.units() <= Amount::MaxUnits && amount.units() >= -Amount::MaxUnits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = prepared();
    if (!ready)
        std::abort();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const RuleParts parts = SplitRule(text);
    FormWindowOfPage(parts.targetPage);
    PositionNumber(parts.targetField);
    FillPlaces(parts.message, {parts.sourcePage, parts.sourceField});
    Amount value;
    // Without a comparison the evaluator produces no side, so the value stays as it was.
    const ConditionResult holds = EvaluateCondition(context(), parts.condition(), value);
    if ((holds == ConditionResult::NoComparison && !value.isZero()) || !inRange(value))
        std::abort();
    if (!inRange(EvaluateExpression(context(), text + u'.')))
        std::abort();
    return 0;
}
