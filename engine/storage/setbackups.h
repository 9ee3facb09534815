#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the stored sets in SAVE/kopie/: opening a set copies it there first, so a return
// overwritten by mistake can be brought back. A copy is named after its set, the time it was
// made and a digest of its bytes ("3_20050412-093015-120-h0123456789abcdef.qz5"); the last ten
// intact copies of each set are kept. A copy is written as a set is (whole or not at all), and
// one that no longer reads as a set, or no longer matches its digest, is damaged: never offered
// for a restore, and never counted among the ten.
//
// The numbers of sets that have copies are not given to new sets (see NextFreeSetNumber): a
// copy of a deleted set is never offered for another set that would get the same number.
namespace SetBackups {

constexpr int KeptPerSet = 10;

QString folder(const QString &saveDir);

// Copies saveDir/setFileName into the copies folder and drops the oldest intact copies of that
// set beyond KeptPerSet (and damaged ones older than those kept). Returns the copy's file name;
// nothing is made (empty result) when the set file does not exist. Throws SetFileWriteError when
// the copy cannot be written; nothing of it is left then, and no copy is dropped.
QString make(const QString &saveDir, const QString &setFileName,
             const QDateTime &when = QDateTime::currentDateTime());

// The intact copies of a set, newest first (file names inside the copies folder).
QStringList list(const QString &saveDir, const QString &setFileName);
// The copies of a set that are damaged (empty, cut short, not a set), newest first.
QStringList damaged(const QString &saveDir, const QString &setFileName);
// Whether a copy reads as a set and matches the digest in its name (a copy from before digests
// were kept only needs to read as a set).
bool isIntact(const QString &saveDir, const QString &copyName);

// When the copy was made, read from its name; invalid for a name of another shape.
QDateTime timeOf(const QString &copyName);

// Puts a copy back in place of the set; the set's current state becomes a copy first, so a
// restore can itself be undone. Returns the name of that new copy (empty when the set file was
// missing). Throws SetFileWriteError, or std::runtime_error when the copy cannot be read or is
// damaged; the set file is then unchanged.
QString restore(const QString &saveDir, const QString &setFileName, const QString &copyName,
                const QDateTime &when = QDateTime::currentDateTime());

// Whether any copy of the set numbered `number` is kept in saveDir's copies folder.
bool hasCopies(const QString &saveDir, const QString &number);

} // namespace SetBackups
