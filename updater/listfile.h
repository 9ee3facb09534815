#pragma once

#include "engine/storage/danelist.h"

#include <QString>

// The k-th ";"-separated field of a list line, counted from 1; empty beyond the end of the line.
QString ListField(const QString &line, int k);

// A version field read as an integer; anything that is not one counts as -1.
int ListVersion(const QString &text);

// A TDaneList bound to a list file of the updater (windows-1250, one "name;version;mark;archive"
// line per file, with an optional fifth field: the SHA-256 of the file to download).
class TIOFile : public TDaneList
{
public:
    explicit TIOFile(QString path = {}) : m_path(std::move(path)) { }

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Empties the list and reads the file when it exists. False only when it exists but cannot
    // be read.
    bool ReadList();
    // Rewrites the file atomically with "name;version" lines. False when it cannot be written.
    bool WriteList() const;
    // What WriteList writes.
    QByteArray serialized() const;

    // The first entry with exactly this name (case-sensitive), or -1.
    int indexOf(const QString &fileName) const;

private:
    QString m_path;
};
