#pragma once

// The parsed definition texts of the pages, for a process that makes the same pages again and
// again (the window program opens a page at every page button). Each page is built afresh from
// its parsed text, as LoadPage builds it from the file; a file whose size or modification time
// changed since it was parsed is read again. One cache belongs to one thread.

#include "engine/pages/definitiontext.h"
#include "engine/pages/elements.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

class PageDefinitionCache
{
public:
    // The page built from its definition file, as LoadPage(pageName, error) gives it.
    std::unique_ptr<TPageForm> load(const QString &pageName, DefinitionError *error);
    // Reads and parses the page's definition ahead of its first use; false when it cannot be
    // read or parsed (the error then comes with load).
    bool preload(const QString &pageName);
    bool holds(const QString &pageName) const { return m_entries.contains(pageName); }

private:
    struct Entry
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const DefinitionObject> tree;
    };
    // The current entry of the page, read and parsed again when its file changed; nullptr (with
    // the error naming the file) when the file cannot be read or parsed.
    const Entry *entry(const QString &pageName, DefinitionError *error);

    QHash<QString, Entry> m_entries;
};
