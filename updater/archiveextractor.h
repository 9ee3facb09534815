#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The archive extractor the updater needs, on libarchive (RAR 4, RAR 5 and zip). Codes follow
// the RAR library the updater was written against, so the updater's reactions stay the same.
class TRAR : public QObject
{
    Q_OBJECT

public:
    enum Code {
        EndOfArchive = 10,
        BadData = 12,
        NoArchiveName = 13,
        UnknownFormat = 14,
        OpenFailed = 15,
        CreateFailed = 16,
        NoLibrary = 50,
        // An entry that would land outside the target folder, or is no plain file or folder.
        UnsafeEntry = 60,
        // An entry, or the archive as a whole, unpacks to more than its limit.
        TooLarge = 61,
    };

    // Far above the largest file the program ships (its executable, some tens of megabytes), and
    // low enough that a small archive that unpacks to gigabytes never fills the disk.
    static constexpr qint64 DefaultMaxEntryBytes = qint64(256) << 20;
    static constexpr qint64 DefaultMaxTotalBytes = qint64(512) << 20;

    explicit TRAR(QObject *parent = nullptr);

    // Whether this libarchive build reads RAR archives; decided once, at creation.
    bool loaded() const { return m_loaded; }

    QString archiveName;
    QString targetFolder;
    bool stopRequest = false;
    // Names to extract; empty extracts every entry.
    QStringList filesToExtract;
    qint64 maxEntryBytes = DefaultMaxEntryBytes;
    qint64 maxTotalBytes = DefaultMaxTotalBytes;

    // Extracts into a fresh staging folder inside the target folder and moves the copies into
    // place only when every entry it read ended cleanly, all of them or none: a copy that cannot
    // be placed takes the others back out. A stop request ends the reading early and is no
    // failure. True when every step succeeded.
    bool ExtractArchive();

Q_SIGNALS:
    void error(int code);
    void extracted(const QString &name, bool success);
    void refused(const QString &name);
    void tooLarge(const QString &name);

private:
    // One extraction: the archive being read, the staging folder and what reached it.
    struct Run;
    struct Copy;

    // The steps of ExtractArchive, in order; each emits the error that ends the extraction.
    bool openArchive(Run &run);
    bool makeStagingFolder(Run &run);
    bool stageEntries(Run &run);
    std::optional<QMap<QString, Copy>> verifyStaged(const Run &run);
    bool placeCopies(const QString &target, const QMap<QString, Copy> &copies);

    bool m_loaded = false;
};
