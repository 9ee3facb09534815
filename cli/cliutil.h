#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

class ProgramState;
class SetContext;
class SetFile;

// Bad input on the command line: reported on stderr, exit status 2, nothing written.
class CliError : public std::runtime_error
{
public:
    explicit CliError(const QString &message);
    QString message() const;
};

QTextStream &out();
QTextStream &err();

// FILE is a path (anything with a '/'), or a bare set name ("3" or "3.qz5") in the SAVE folder.
QString ResolveSetFile(const ProgramState &program, const QString &argument);
// Resolves FILE, checks that it is a readable set file (its [MAIN] "PIT" names a set kind),
// points ctx at it and fills its SetFormMask from the kind. Returns the path.
QString OpenSetFile(const ProgramState &program, const QString &argument, SetContext &ctx);
// The same checks without opening: throws CliError for a file that is not a readable set.
void CheckSetFile(const QString &path);
// The same on an object, so that a caller inside a batch reads the file only once.
void CheckSetFile(SetFile &file);

// A count with its noun in the Polish plural form: 1 zestaw, 2 zestawy, 5 zestawów, 22 zestawy.
QString PolishCount(qint64 count, const QString &one, const QString &few, const QString &many);

// Removes "--name" from arguments and returns whether it was there.
bool TakeFlag(QStringList &arguments, const QString &name);
// Removes "--name VALUE" from arguments and returns VALUE (empty when absent).
QString TakeOption(QStringList &arguments, const QString &name);
