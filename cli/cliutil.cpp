/*
 * Shared groundwork of the commands: it takes options out of the argument list, turns the
 * remaining file argument into a path, and checks the set before a context is pointed at it. Bad
 * input leaves through CliError rather than a return value. Options have to be taken out first,
 * because callers count and index what remains.
 */
#include "cliutil.h"

#include "engine/forms/setcontext.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

CliError::CliError(const QString &message) : std::runtime_error(message.toStdString()) { }

QString CliError::message() const
{
    return QString::fromStdString(what());
}

// One buffered stream for the whole process, created on first use; text may wait in it until
// flushed.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString ResolveSetFile(const ProgramState &program, const QString &argument)
{
    if (argument.isEmpty())
        throw CliError(u"no set file given"_s);
    if (argument.contains(u'/'))
        return argument;
    // "3" becomes "3.qz5", while any other bare name is kept. SaveDir() is joined without a
    // separator, so it has to end with one.
    QString name = argument;
    bool isNumber = false;
    name.toULongLong(&isNumber);
    if (isNumber)
        name += u".qz5"_s;
    return program.SaveDir() + name;
}

void CheckSetFile(const QString &path)
{
    SetFile file(path);
    CheckSetFile(file);
}

void CheckSetFile(SetFile &file)
{
    const QString &path = file.path();
    // A set locked through its open file is there and readable; no need to look again.
    if (!file.lockedOpenForReading()) {
        const QFileInfo info(path);
        if (!info.exists())
            throw CliError(u"%1: no such set file"_s.arg(path));
        QFile readable(path);
        if (!info.isFile() || !readable.open(QIODevice::ReadOnly))
            throw CliError(u"%1: cannot read the file"_s.arg(path));
    }
    if (SetKindOf(file) == SetKind::None)
        throw CliError(u"%1: not a set file (no set kind in [MAIN] PIT)"_s.arg(path));
}

// The checks come before ctx is touched, so a rejected file leaves it as it was.
QString OpenSetFile(const ProgramState &program, const QString &argument, SetContext &ctx)
{
    const QString path = ResolveSetFile(program, argument);
    CheckSetFile(path);
    ctx.setSetFilePath(path);
    ctx.ApplySetKind();
    return path;
}

// Repeated flags are all removed, so none is left to be counted as an argument.
bool TakeFlag(QStringList &arguments, const QString &name)
{
    return arguments.removeAll(name) > 0;
}

QString PolishCount(qint64 count, const QString &one, const QString &few, const QString &many)
{
    const qint64 n = count < 0 ? -count : count;
    const qint64 lastTwo = n % 100;
    const qint64 last = n % 10;
    // Only exactly 1 takes the singular: 21 gets "many". 22 gets "few", but 12 and 112 get "many"
    // because of their last two digits. A negative count keeps its sign in the text.
    const QString &noun = n == 1                                     ? one
        : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few
                                                                     : many;
    return QString::number(count) + QLatin1Char(' ') + noun;
}

// Takes the first occurrence only; a repeated option stays in the list. The next argument is taken
// as the value whatever it looks like.
QString TakeOption(QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return {};
    if (at + 1 >= arguments.size())
        throw CliError(u"%1 needs a value"_s.arg(name));
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}
