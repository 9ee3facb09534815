#pragma once

#include "inifile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The stored sets: one INI file per set, numbered N.qz5 in the SAVE folder of the program.
//
// Every operation takes the path of the file it works on. Outside a batch each operation reads
// the file, does its work and, for a write, rewrites the file atomically before it returns. Inside
// a SetFileBatch on the same path the file is parsed once, edited in memory and written once,
// when the outermost batch commits; both give byte-identical files.

// Raised when a set file cannot be written ("Unable to write to <path>").
using SetFileWriteError = IniWriteError;

class SetFileBatch
{
public:
    explicit SetFileBatch(const QString &path);
    // Commits what was not committed yet; a failure there cannot be reported from a destructor,
    // so callers that care call commit() themselves. Changes are dropped during stack unwinding.
    ~SetFileBatch();
    SetFileBatch(const SetFileBatch &) = delete;
    SetFileBatch &operator=(const SetFileBatch &) = delete;

    // Writes the file once if anything changed (only the outermost batch writes). Throws
    // SetFileWriteError; the file on disk is then unchanged and the batch's edits are dropped.
    void commit();

private:
    QString m_path;
    bool m_done = false;
    int m_uncaught;
};

// Runs fn inside one batch on path and commits it.
void withSetFileBatch(const QString &path, const std::function<void()> &fn);

// Number of times the file has been parsed or written since start; lets tests and benchmarks
// see that a batch really touches the disk once.
struct SetFileCounters
{
    int parses = 0;
    int writes = 0;
};
SetFileCounters setFileCounters();

void EraseFormSection(const QString &mode, const QString &section, const QString &path);
QString ReadSetKey(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &path);
void WriteSetKey(const QString &section, const QString &key, const QString &value,
                 const QString &path);
QStringList ReadSetKeys(const QString &section, const QStringList &keys,
                        const QString &defaultValue, const QString &path);
QStringList ListFormCopies(const QString &base, QChar separator, const QString &path);
int IndexOfText(const QString &text, const QStringList &list);
bool SetFileHasSection(const QString &section, const QString &path);
QStringList SetFileSections(const QString &path);
QList<std::pair<QString, QString>> SetFileEntries(const QString &section, const QString &path);

// The file name (N.qz5) of the smallest N >= 1 not present in folder (default: the SAVE folder).
QString NextFreeSetNumber(const QString &folder = {});
// 28, 36, 136, 37 for the four set kinds, 0 for anything else.
int SetKindOf(const QString &path);
QString SetKindName(int kindCode); // "PIT28", ... or empty
QString SetDisplayName(const QString &path);
QString VersionText(const QString &folder, const QString &fileName);

// Creates the next free set of the given kind ("PIT28", "PIT36", "PIT36L", "PIT37") in folder
// the way the set dialog does; method is 0 (none chosen) or 1..3 and only used by PIT36/PIT37.
// Returns the file name. Throws SetFileWriteError.
QString CreateNewSet(const QString &folder, const QString &kind, int method);
