#pragma once

#include <QStringList>

class ProgramState;

#include <span>

// One row per command of zeznik-cli. A command gets its own arguments (the command name
// removed), writes to out()/err() and returns the exit status; bad input throws CliError.
struct CliCommand
{
    const char *name;
    const char *usage; // the arguments after the name
    const char *summary;
    int (*run)(const ProgramState &program, QStringList arguments);
};

std::span<const CliCommand> CliCommands();

// Commands, defined in one file per group.
int RunNew(const ProgramState &program, QStringList arguments);
int RunList(const ProgramState &program, QStringList arguments);
int RunShow(const ProgramState &program, QStringList arguments);
int RunGet(const ProgramState &program, QStringList arguments);
int RunSet(const ProgramState &program, QStringList arguments);
int RunRecalc(const ProgramState &program, QStringList arguments);
// recalc --all DIR: every set of the folder on that many worker threads.
int RunRecalcAll(const QString &folder, int jobs);
int RunCheck(const ProgramState &program, QStringList arguments);
int RunCompare(const ProgramState &program, QStringList arguments);
int RunTransfers(const ProgramState &program, QStringList arguments);
int RunTransfer(const ProgramState &program, QStringList arguments);
int RunExplain(const ProgramState &program, QStringList arguments);
int RunPdf(const ProgramState &program, QStringList arguments);
int RunForms(const ProgramState &program, QStringList arguments);
