/*
 * Reads a semicolon-separated list file into entries and turns them back into bytes. ReadList cuts
 * the decoded text into lines and takes each field with ListField; serialized and WriteList go the
 * other way, with fewer fields. Versions stay text in the entries, and ListVersion makes them
 * comparable.
 */
#include "updater/listfile.h"

#include "engine/storage/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

// Steps over k-1 separators, then cuts up to the next one or the line's end. In "a.dll;7;;a.rar"
// field 3 is empty and field 4 is "a.rar"; field 5 is empty too, so a missing field looks like a
// blank one.
QString ListField(const QString &line, int k)
{
    if (k < 1)
        return {};
    qsizetype start = 0;
    for (int field = 1; field < k; ++field) {
        const qsizetype separator = line.indexOf(u';', start);
        if (separator < 0)
            return {};
        start = separator + 1;
    }
    const qsizetype end = line.indexOf(u';', start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

// "7 " gives 7, while "1.2", an empty text or a number too large for int gives -1.
int ListVersion(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : -1;
}

bool TIOFile::ReadList()
{
    clear();
    if (!QFileInfo::exists(m_path))
        return true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    const QString text = TextCodec::fromWindows1250(bytes);
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A blank line (the usual last line break, an empty line an editor left) names no file.
        if (line.trimmed().isEmpty())
            continue;
        TZbiorInfo entry;
        entry.fileName = ListField(line, 1);
        entry.version = ListField(line, 2);
        const QString mark = ListField(line, 3);
        if (!mark.isEmpty())
            entry.mark = mark.at(0);
        entry.archiveName = ListField(line, 4);
        // Lower case matches the hex digests that the downloaded bytes are compared with.
        entry.sha256 = ListField(line, 5).trimmed().toLower();
        entry.sourceLine = line;
        append(std::move(entry));
    }
    return true;
}

QByteArray TIOFile::serialized() const
{
    QString text;
    for (int i = 0; i < count(); ++i) {
        const TZbiorInfo *entry = at(i);
        // Mark, archive name and digest are dropped, so a "P" mark set in memory does not reach
        // the file.
        text += entry->fileName + u';' + entry->version + u"\r\n"_s;
    }
    return TextCodec::toWindows1250(text);
}

bool TIOFile::WriteList() const
{
    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    // Unbuffered: a short write (full disk, size limit) must show in write()'s result, since a
    // buffered flush inside commit() would pass a truncated file as written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = serialized();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int TIOFile::indexOf(const QString &fileName) const
{
    for (int i = 0; i < count(); ++i) {
        if (at(i)->fileName == fileName)
            return i;
    }
    return -1;
}
