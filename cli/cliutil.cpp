#include "cliutil.h"

#include "forms/catalogue.h"
#include "storage/programstate.h"
#include "storage/setfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

CliError::CliError(const QString &message) : std::runtime_error(message.toStdString()) { }

QString CliError::message() const
{
    return QString::fromStdString(what());
}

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

QString ResolveSetFile(const QString &argument)
{
    if (argument.isEmpty())
        throw CliError(QStringLiteral("no set file given"));
    if (argument.contains(u'/'))
        return argument;
    QString name = argument;
    bool isNumber = false;
    name.toULongLong(&isNumber);
    if (isNumber)
        name += QStringLiteral(".qz5");
    return SaveDir() + name;
}

QString OpenSetFile(const QString &argument)
{
    const QString path = ResolveSetFile(argument);
    const QFileInfo info(path);
    if (!info.exists())
        throw CliError(QStringLiteral("%1: no such set file").arg(path));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("%1: cannot read the file").arg(path));
    file.close();
    if (SetKindOf(path) == 0)
        throw CliError(QStringLiteral("%1: not a set file (no set kind in [MAIN] PIT)").arg(path));
    SetCurrentSetPath(path);
    ApplySetKind(path);
    return path;
}

bool TakeFlag(QStringList &arguments, const QString &name)
{
    return arguments.removeAll(name) > 0;
}

QString TakeOption(QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return {};
    if (at + 1 >= arguments.size())
        throw CliError(QStringLiteral("%1 needs a value").arg(name));
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}
