#pragma once

#include <QString>

#include <memory>
#include <vector>

class TPageForm;

// One entry of a TDaneList. The updater's lists use the file fields; the print run's page list
// keeps one report per entry (the report form, owned jointly with whoever still shows it; the
// form's type is only declared here, so the updater sharing this list needs none of it).
struct TZbiorInfo
{
    QString fileName;
    QString version;
    QChar mark; // null when the entry carries none
    QString archiveName; // empty: the file itself is downloaded
    QString sha256; // lower-case hex digest of the downloaded file, empty when not given
    std::shared_ptr<TPageForm> report;
    QString sourceLine; // the list line the entry was read from, for messages about it
};

// An ordered list of entries with a current entry. Entries keep their address while they are in
// the list, so a caller may hold a pointer to one across appends.
class TDaneList
{
public:
    TDaneList() = default;
    TDaneList(const TDaneList &) = delete;
    TDaneList &operator=(const TDaneList &) = delete;
    virtual ~TDaneList() = default;

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Nothing for an index outside 0 .. count()-1.
    TZbiorInfo *at(int index);
    const TZbiorInfo *at(int index) const;

    // The current entry; when there is none a new one is appended and becomes current.
    TZbiorInfo *current();
    void forgetCurrent() { m_current = nullptr; }
    TZbiorInfo *append(TZbiorInfo entry = {});
    // Frees every entry.
    void clear();

private:
    std::vector<std::unique_ptr<TZbiorInfo>> m_entries;
    TZbiorInfo *m_current = nullptr;
};
