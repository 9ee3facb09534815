#pragma once

#include <QStringList>

#include <span>

// One row per command of zeznik-cli. A command gets its own arguments (the command name
// removed), writes to out()/err() and returns the exit status; bad input throws CliError.
struct CliCommand
{
    const char *name;
    const char *usage; // the arguments after the name
    const char *summary;
    int (*run)(QStringList arguments);
};

std::span<const CliCommand> CliCommands();

// Commands, defined in one file per group.
int RunNew(QStringList arguments);
int RunList(QStringList arguments);
int RunShow(QStringList arguments);
int RunGet(QStringList arguments);
int RunSet(QStringList arguments);
int RunRecalc(QStringList arguments);
int RunCheck(QStringList arguments);
int RunCompare(QStringList arguments);
int RunTransfers(QStringList arguments);
int RunTransfer(QStringList arguments);
int RunPdf(QStringList arguments);
