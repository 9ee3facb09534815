#include "startfile.h"

#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "engine/storage/inifile.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfilelock.h"
#include "engine/storage/setkind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// N.qz5 with N > 0 and no leading zeros: a name the set dialog lists.
bool isSetName(const QString &fileName)
{
    if (!fileName.endsWith(u".qz5"_s))
        return false;
    bool ok = false;
    const qint64 number = fileName.chopped(4).toLongLong(&ok);
    return ok && number > 0 && QString::number(number) + u".qz5"_s == fileName;
}

bool liesInSaveFolder(const QFileInfo &file, const SetSession &session)
{
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(session.SaveDir()).canonicalFilePath() &&
        isSetName(file.fileName());
}

void tell(TKLVMessage &messages, const QString &text)
{
    ShowInformation(messages, text, u"Informacja"_s, 0);
}

// Copies bytes into the next free number of the SAVE folder; returns the file name.
QString copyIn(const QString &saveDir, const QByteArray &bytes)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString fileName = NextFreeSetNumber(saveDir);
        const QString target = saveDir + fileName;
        // Another program may take the number meanwhile; under the lock the choice holds.
        const SetFileLock lock(target);
        const QFileInfo info(target);
        if (info.exists() || info.isSymLink())
            continue;
        IniFileIo::saveBytes(target, bytes);
        return fileName;
    }
    throw SetFileWriteError(QDir::toNativeSeparators(saveDir));
}

// The set of the SAVE folder whose bytes are these, or empty. Only plain files of the names
// the set dialog lists are read.
QString unchangedCopyOf(const QString &saveDir, const QByteArray &bytes)
{
    const QStringList files = QDir(saveDir).entryList({u"*.qz5"_s}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        const QFileInfo info(saveDir + fileName);
        if (!isSetName(fileName) || info.isSymLink() || !info.isFile() ||
            info.size() != bytes.size())
            continue;
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
            return fileName;
    }
    return {};
}

} // namespace

bool OpenStartFile(const QString &path, SetSession &session, TFormHis &dialog,
                   TKLVMessage &messages)
{
    const QFileInfo info(path);
    if (liesInSaveFolder(info, session))
        return dialog.openStoredSet(info.fileName());

    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // Only a plain file is read: a pipe in its place would never answer.
    QFile file(info.absoluteFilePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        tell(messages, u"Nie można odczytać zestawu danych %1."_s.arg(shown));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const SetKind kind =
        SetKindFromName(IniDocument::parse(bytes).value(u"MAIN", u"PIT").value_or(QString()));
    if (kind == SetKind::None) {
        // Copied in, a foreign file would only stand in the list as a set without forms.
        tell(messages,
             u"Plik %1 nie zawiera rodzaju zeznania (PIT-28, PIT-36, PIT-36L lub "
             "PIT-37)."_s.arg(shown));
        return false;
    }
    // The same file opened again (a second double click on an attachment) opens the copy it
    // made, as long as that copy is still as it was; a changed copy is the user's work and the
    // file comes in as a new set.
    if (const QString same = unchangedCopyOf(session.SaveDir(), bytes); !same.isEmpty()) {
        if (!dialog.openStoredSet(same))
            return false;
        tell(messages,
             u"Plik %1 jest już w folderze zestawów jako zestaw danych %2; otwarto "
             "ten zestaw."_s.arg(shown, QDir::toNativeSeparators(session.SaveDir() + same)));
        return true;
    }
    QString fileName;
    try {
        fileName = copyIn(session.SaveDir(), bytes);
    } catch (const std::exception &error) {
        // The set dialog still comes up: the user can work on another set.
        messages.ShowError(error);
        return false;
    }
    if (!dialog.openStoredSet(fileName))
        return false;
    tell(messages,
         u"Plik %1 skopiowano do folderu zestawów jako zestaw danych %2. Zmiany "
         "zapisują się w tej kopii; plik pozostaje bez zmian."_s.arg(
             shown, QDir::toNativeSeparators(session.SaveDir() + fileName)));
    return true;
}
