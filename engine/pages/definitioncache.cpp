/*
 * Keeps one parsed definition tree per page name and builds pages from it. Both load() and
 * preload() go through entry(), which compares path, size and modification time with the file and
 * parses again on a difference.
 */
#include "engine/pages/definitioncache.h"

#include "engine/pages/pagedefinition.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

const PageDefinitionCache::Entry *PageDefinitionCache::entry(const QString &pageName,
                                                             DefinitionError *error)
{
    const QString path = DefinitionPath(pageName);
    const QFileInfo info(path);
    const auto it = m_entries.constFind(pageName);
    // The path is compared too, so a tree is used only for the file it was parsed from.
    if (it != m_entries.constEnd() && it->path == path && info.exists() &&
        it->size == info.size() && it->modified == info.lastModified())
        return &*it;
    // Removed before reading, so a failed read or parse leaves no old tree behind and holds()
    // turns false.
    m_entries.remove(pageName);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            error->line = 0;
            error->message = u"%1: %2"_s.arg(path, file.errorString());
        }
        return nullptr;
    }
    // The time and size of the bytes read, taken before reading: a change while reading makes
    // the next use read the file again.
    Entry fresh;
    fresh.path = path;
    fresh.size = info.size();
    fresh.modified = info.lastModified();
    DefinitionError own;
    std::optional<DefinitionObject> tree = ParseDefinitionText(file.readAll(), &own);
    if (!tree) {
        if (error) {
            *error = own;
            error->message = u"%1: %2"_s.arg(path, own.toString());
        }
        return nullptr;
    }
    fresh.tree = std::make_shared<const DefinitionObject>(std::move(*tree));
    // The pointer leads into the hash, so it must be used before m_entries changes again.
    return &*m_entries.insert(pageName, std::move(fresh));
}

std::unique_ptr<TPageForm> PageDefinitionCache::load(const QString &pageName,
                                                     DefinitionError *error)
{
    const Entry *found = entry(pageName, error);
    if (!found)
        return nullptr;
    DefinitionError own;
    // A failed build leaves the parsed tree in the cache; the next load tries again without
    // parsing an unchanged file.
    auto page = ReadPageDefinition(*found->tree, PageHandlerNames(pageName), &own);
    if (!page && error) {
        *error = own;
        error->message = u"%1: %2"_s.arg(found->path, own.toString());
    }
    return page;
}

bool PageDefinitionCache::preload(const QString &pageName)
{
    return entry(pageName, nullptr) != nullptr;
}
