#include "cliutil.h"
#include "commands.h"

#include "forms/catalogue.h"
#include "storage/programstate.h"
#include "storage/setfile.h"

#include <QDir>

#include <algorithm>

namespace {

void expectCount(const QStringList &arguments, qsizetype minimum, qsizetype maximum)
{
    if (arguments.size() < minimum || arguments.size() > maximum)
        throw CliError(QStringLiteral("wrong number of arguments"));
}

} // namespace

int RunNew(QStringList arguments)
{
    const QString methodText = TakeOption(arguments, QStringLiteral("--method"));
    expectCount(arguments, 1, 1);
    const QString kind = arguments.at(0);
    if (FormMaskForKind(kind) == FormMask{})
        throw CliError(
            QStringLiteral("unknown set kind \"%1\" (PIT28, PIT36, PIT36L or PIT37)").arg(kind));
    int method = 0;
    if (!methodText.isEmpty()) {
        bool ok = false;
        method = methodText.toInt(&ok);
        if (!ok || method < 1 || method > 3)
            throw CliError(QStringLiteral("--method takes 1, 2 or 3"));
        if (kind != QLatin1String("PIT36") && kind != QLatin1String("PIT37"))
            throw CliError(QStringLiteral("--method applies to PIT36 and PIT37 only"));
    }
    const QString fileName = CreateNewSet(SaveDir(), kind, method);
    SetFormMask() = FormMaskForKind(kind);
    SetCurrentSetFile(fileName);
    out() << fileName << Qt::endl;
    return 0;
}

int RunList(QStringList arguments)
{
    expectCount(arguments, 0, 0);
    QList<qint64> numbers;
    const QStringList files = QDir(SaveDir()).entryList({QStringLiteral("*.qz5")}, QDir::Files);
    for (const QString &file : files) {
        bool ok = false;
        const qint64 n = file.chopped(4).toLongLong(&ok);
        // Only canonical names: N without leading zeros, as the program names its sets.
        if (ok && n > 0 && QString::number(n) + QStringLiteral(".qz5") == file)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (const qint64 n : numbers)
        out() << n << '\t'
              << SetDisplayName(SaveDir() + QString::number(n) + QStringLiteral(".qz5")) << '\n';
    out().flush();
    return 0;
}

int RunShow(QStringList arguments)
{
    expectCount(arguments, 1, 2);
    const QString path = OpenSetFile(arguments.at(0));
    QStringList sections = SetFileSections(path);
    if (arguments.size() == 2) {
        if (!SetFileHasSection(arguments.at(1), path))
            throw CliError(QStringLiteral("%1: no section \"%2\"").arg(path, arguments.at(1)));
        sections = {arguments.at(1)};
    }
    for (const QString &section : sections) {
        out() << '[' << section << "]\n";
        for (const auto &[key, value] : SetFileEntries(section, path))
            out() << key << '=' << value << '\n';
    }
    out().flush();
    return 0;
}

int RunGet(QStringList arguments)
{
    expectCount(arguments, 3, 3);
    const QString path = OpenSetFile(arguments.at(0));
    out() << ReadSetKey(arguments.at(1), arguments.at(2), {}, path) << Qt::endl;
    return 0;
}

int RunSet(QStringList arguments)
{
    expectCount(arguments, 4, 4);
    const QString path = OpenSetFile(arguments.at(0));
    if (arguments.at(1).trimmed().isEmpty() || arguments.at(2).trimmed().isEmpty())
        throw CliError(QStringLiteral("section and key must not be empty"));
    WriteSetKey(arguments.at(1), arguments.at(2), arguments.at(3), path);
    return 0;
}
