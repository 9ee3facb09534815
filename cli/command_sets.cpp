#include "cliutil.h"
#include "commands.h"
#include "setnames.h"

#include "engine/editing/editcycle.h"
#include "engine/forms/amount.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/inifile.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both bounds are inclusive: 1 and 2 mean one required argument and one optional.
void expectCount(const QStringList &arguments, qsizetype minimum, qsizetype maximum)
{
    if (arguments.size() < minimum || arguments.size() > maximum)
        throw CliError(u"wrong number of arguments"_s);
}

// The same layout as recalc --json and check --json print.
void printJson(const QJsonObject &object)
{
    out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    out().flush();
}

// One line of list, read from one load of the set.
struct SetSummary
{
    qint64 number = 0;
    QString path;
    QString name; // surname and first name, trimmed; empty when neither is filled in
    QString taxNumber;
    SetKind kind = SetKind::None;
    int method = 0; // 1, 2 or 3: the marked box p6a, p6b or p6c; 0 for none or no such boxes
    Amount toPay{};
    Amount toRefund{};
};

SetSummary summarize(qint64 number, const QString &path)
{
    SetSummary summary;
    summary.number = number;
    summary.path = path;
    // Only a plain file is read (a pipe in a set's place would never answer).
    if (!QFileInfo(path).isFile())
        return summary;
    const IniDocument document = IniFileIo::load(path);
    const auto read = [&document](const char16_t *section, const char16_t *key) {
        return document.value(QStringView(section), QStringView(key)).value_or(QString());
    };
    summary.kind = SetKindFromName(read(u"MAIN", u"PIT"));
    if (const ReturnBoxes *found = ReturnBoxesOf(summary.kind)) {
        const ReturnBoxes &boxes = *found;
        summary.name = (read(boxes.section, boxes.surname).trimmed() + u' ' +
                        read(boxes.section, boxes.firstName).trimmed())
                           .trimmed();
        summary.taxNumber = read(boxes.section, boxes.taxNumber).trimmed();
        if (boxes.hasMethod) {
            const char16_t *methodBoxes[] = {u"P6A", u"P6B", u"P6C"};
            for (int i = 0; i < 3; ++i) {
                // Only the exact "[X]" counts as marked, as on the page.
                if (read(boxes.section, methodBoxes[i]) == u"[X]"_s) {
                    summary.method = i + 1;
                    break;
                }
            }
        }
        summary.toPay = KwotaZTekstu(read(boxes.section, boxes.toPay));
        summary.toRefund = KwotaZTekstu(read(boxes.section, boxes.overpaid));
    }
    return summary;
}

QJsonValue methodValue(int method)
{
    return method == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(method);
}

} // namespace

int RunNew(const ProgramState &program, QStringList arguments)
{
    // Taken out before the count, as the option and its value would otherwise be counted as two
    // more arguments.
    const QString methodText = TakeOption(arguments, u"--method"_s);
    expectCount(arguments, 1, 1);
    const SetKind kind = SetKindFromName(arguments.at(0));
    if (kind == SetKind::None) {
        throw CliError(
            u"unknown set kind \"%1\" (PIT28, PIT36, PIT36L or PIT37)"_s.arg(arguments.at(0)));
    }
    TaxationMethod method = TaxationMethod::None;
    if (!methodText.isEmpty()) {
        bool ok = false;
        const int box = methodText.toInt(&ok);
        // The number is cast straight to TaxationMethod below, so this range test is what keeps
        // other values out of the enum. Without the option the method stays None.
        if (!ok || box < 1 || box > 3)
            throw CliError(u"--method takes 1, 2 or 3"_s);
        if (kind != SetKind::PIT36 && kind != SetKind::PIT37)
            throw CliError(u"--method applies to PIT36 and PIT37 only"_s);
        method = TaxationMethod(box);
    }
    const QString fileName = CreateNewSet(program.SaveDir(), kind, method);
    out() << fileName << Qt::endl;
    return 0;
}

int RunList(const ProgramState &program, QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    expectCount(arguments, 0, 0);
    QList<qint64> numbers;
    const QStringList files = QDir(program.SaveDir()).entryList({u"*.qz5"_s}, QDir::Files);
    for (const QString &file : files) {
        bool ok = false;
        const qint64 n = file.chopped(4).toLongLong(&ok);
        // Only canonical names: N without leading zeros, as the program names its sets.
        if (ok && n > 0 && QString::number(n) + u".qz5"_s == file)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    QJsonArray sets;
    for (const qint64 n : numbers) {
        const SetSummary set = summarize(n, program.SaveDir() + QString::number(n) + u".qz5"_s);
        const bool known = set.kind != SetKind::None;
        if (json) {
            // Amounts as decimal strings with a point, so that no tool rounds them through a
            // floating-point number; null where the set has no such box.
            sets.append(QJsonObject{
                {u"number"_s, set.number},
                {u"file"_s, set.path},
                {u"name"_s, set.name},
                {u"displayName"_s, SetDisplayName(set.path)},
                {u"taxNumber"_s, set.taxNumber},
                {u"kind"_s, known ? QJsonValue(SetKindName(set.kind)) : QJsonValue()},
                {u"method"_s, methodValue(set.method)},
                {u"toPay"_s, known ? QJsonValue(FormatAmount(set.toPay, u'.')) : QJsonValue()},
                {u"toRefund"_s,
                 known ? QJsonValue(FormatAmount(set.toRefund, u'.')) : QJsonValue()},
            });
            continue;
        }
        const QString none = u"-"_s;
        out() << set.number << '\t' << (set.name.isEmpty() ? u"bez nazwy"_s : set.name) << '\t'
              << (set.taxNumber.isEmpty() ? none : set.taxNumber) << '\t'
              << (known ? SetKindName(set.kind) : none) << '\t'
              << (set.method ? QString::number(set.method) : none) << '\t'
              << (known ? FormatAmount(set.toPay) : none) << '\t'
              << (known ? FormatAmount(set.toRefund) : none) << '\n';
    }
    if (json)
        printJson({{u"folder"_s, program.SaveDir()}, {u"sets"_s, sets}});
    out().flush();
    return 0;
}

int RunShow(const ProgramState &program, QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    expectCount(arguments, 1, 2);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    // Read once: a set of thousands of attachment copies shows in time linear in its size.
    const IniDocument document = IniFileIo::load(path);
    QStringList sections = document.sectionNames();
    if (arguments.size() == 2) {
        if (!document.hasSection(arguments.at(1)))
            throw CliError(u"%1: no section \"%2\""_s.arg(path, arguments.at(1)));
        sections = {arguments.at(1)};
    }
    if (json) {
        // Arrays, not objects: the order of sections and keys in the file is significant.
        QJsonArray array;
        for (const QString &section : sections) {
            QJsonArray keys;
            for (const auto &[key, value] : document.entries(section))
                keys.append(QJsonObject{{u"key"_s, key}, {u"value"_s, value}});
            array.append(QJsonObject{{u"section"_s, section}, {u"keys"_s, keys}});
        }
        printJson({{u"file"_s, path}, {u"sections"_s, array}});
        return 0;
    }
    for (const QString &section : sections) {
        out() << '[' << section << "]\n";
        for (const auto &[key, value] : document.entries(section))
            out() << key << '=' << value << '\n';
    }
    out().flush();
    return 0;
}

int RunGet(const ProgramState &program, QStringList arguments)
{
    const bool json = TakeFlag(arguments, u"--json"_s);
    expectCount(arguments, 3, 3);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    CheckKeyName(arguments.at(2));
    // A section the file holds can always be read; any other name must be one of the set's.
    const QString section = SetFileHasSection(arguments.at(1), path)
        ? arguments.at(1)
        : FormSectionFor(arguments.at(1), SetKindName(SetKindOf(path)));
    const QString value = ReadSetKey(section, arguments.at(2), {}, path);
    if (json) {
        // A missing key reads as empty text, as the program reads it; "stored" tells the two
        // apart.
        const bool stored = IniFileIo::load(path).value(section, arguments.at(2)).has_value();
        printJson({{u"file"_s, path},
                   {u"section"_s, section},
                   {u"key"_s, arguments.at(2)},
                   {u"value"_s, value},
                   {u"stored"_s, stored}});
        return 0;
    }
    out() << value << Qt::endl;
    return 0;
}

int RunSet(const ProgramState &program, QStringList arguments)
{
    expectCount(arguments, 4, 4);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    CheckKeyName(arguments.at(2));
    const QString section = FormSectionFor(arguments.at(1), SetKindName(SetKindOf(path)));
    // One key as text, as it stands: the form is not recalculated (recalc and check do that),
    // so a script can write several inputs before the first recalculation.
    EditCycle(ctx).commit({section, {}, {{arguments.at(2), arguments.at(3)}}}, EditStep::Store);
    return 0;
}
