#include "cliutil.h"
#include "commands.h"
#include "setnames.h"

#include "engine/forms/setcontext.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void expectCount(const QStringList &arguments, qsizetype minimum, qsizetype maximum)
{
    if (arguments.size() < minimum || arguments.size() > maximum)
        throw CliError(u"wrong number of arguments"_s);
}

} // namespace

int RunNew(const ProgramState &program, QStringList arguments)
{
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
    for (const qint64 n : numbers)
        out() << n << '\t' << SetDisplayName(program.SaveDir() + QString::number(n) + u".qz5"_s)
              << '\n';
    out().flush();
    return 0;
}

int RunShow(const ProgramState &program, QStringList arguments)
{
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
    expectCount(arguments, 3, 3);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    CheckKeyName(arguments.at(2));
    // A section the file holds can always be read; any other name must be one of the set's.
    const QString section = SetFileHasSection(arguments.at(1), path)
        ? arguments.at(1)
        : FormSectionFor(arguments.at(1), SetKindName(SetKindOf(path)));
    out() << ReadSetKey(section, arguments.at(2), {}, path) << Qt::endl;
    return 0;
}

int RunSet(const ProgramState &program, QStringList arguments)
{
    expectCount(arguments, 4, 4);
    SetContext ctx;
    const QString path = OpenSetFile(program, arguments.at(0), ctx);
    CheckKeyName(arguments.at(2));
    const QString section = FormSectionFor(arguments.at(1), SetKindName(SetKindOf(path)));
    WriteSetKey(section, arguments.at(2), arguments.at(3), path);
    return 0;
}
