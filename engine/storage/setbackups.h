#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the stored sets in SAVE/kopie/: opening a set copies it there first, so a return
// overwritten by mistake can be brought back. A copy is named after its set and the time it was
// made ("3_20050412-093015-120.qz5"); the last ten of each set are kept.
namespace SetBackups {

constexpr int KeptPerSet = 10;

QString folder(const QString &saveDir);

// Copies saveDir/setFileName into the copies folder and drops the oldest copies of that set
// beyond KeptPerSet. Returns the copy's file name; nothing is made (empty result) when the set
// file does not exist. Throws SetFileWriteError when the copy cannot be written.
QString make(const QString &saveDir, const QString &setFileName,
             const QDateTime &when = QDateTime::currentDateTime());

// The copies of a set, newest first (file names inside the copies folder).
QStringList list(const QString &saveDir, const QString &setFileName);

// When the copy was made, read from its name; invalid for a name of another shape.
QDateTime timeOf(const QString &copyName);

// Puts a copy back in place of the set; the set's current state becomes a copy first, so a
// restore can itself be undone. Returns the name of that new copy (empty when the set file was
// missing). Throws SetFileWriteError, or std::runtime_error when the copy cannot be read; the
// set file is then unchanged.
QString restore(const QString &saveDir, const QString &setFileName, const QString &copyName,
                const QDateTime &when = QDateTime::currentDateTime());

} // namespace SetBackups
