/*
 * Reads and edits the INI files of the stored sets, either in a document shared by a batch or in
 * one loaded for a single call. Key and section access goes through readDocument or writeDocument,
 * which ask activeBatch whether the path has an open batch. If it has, they work in memory and the
 * outermost commit writes the result; if not, a write locks, loads, edits and saves at once. Open
 * batches are process-wide and found by path, so a function called inside a batch joins it without
 * being handed it.
 */
#include "setfile.h"

#include "programstate.h"
#include "setfilelock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct BatchState
{
    // Held from the batch's start to its end, so that no other writer's update falls between
    // this batch's read and its write.
    std::shared_ptr<SetFileLock> lock;
    IniDocument document;
    bool loaded = false;
    bool dirty = false;
    // Number of open SetFileBatch objects on this path; the entry goes when it falls back to 0.
    int depth = 0;
};

QHash<QString, BatchState> g_batches;
SetFileCounters g_counters;

QString batchKey(const QString &path)
{
    // Relative and absolute spellings of a path must find the same batch. Symbolic links are not
    // resolved, so a link and its target have separate keys.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

IniDocument loadCounted(const QString &path)
{
    ++g_counters.parses;
    return IniFileIo::load(path);
}

void saveCounted(const QString &path, const IniDocument &document)
{
    // Counted before the attempt, so a failed write counts too.
    ++g_counters.writes;
    IniFileIo::save(path, document);
}

BatchState *activeBatch(const QString &path)
{
    if (g_batches.isEmpty())
        return nullptr;
    const auto it = g_batches.find(batchKey(path));
    if (it == g_batches.end())
        return nullptr;
    // Parsed at first use, when the batch already holds its lock; a batch that touches nothing
    // never reads the file.
    if (!it->loaded) {
        it->document = loadCounted(path);
        it->loaded = true;
    }
    // The pointer leads into the hash, so a callback working on the document must not open or end
    // a batch.
    return &*it;
}

// Outside a batch the document dies on return, so fn must return a value of its own, not a view
// into the document.
template<typename Fn>
auto readDocument(const QString &path, Fn &&fn)
{
    if (BatchState *batch = activeBatch(path))
        return fn(std::as_const(batch->document));
    const IniDocument document = loadCounted(path);
    return fn(document);
}

// fn returns whether it changed the document. Outside a batch the file is rewritten for every
// write, changed or not, as the profile API does.
template<typename Fn>
void writeDocument(const QString &path, Fn &&fn)
{
    if (BatchState *batch = activeBatch(path)) {
        if (fn(batch->document))
            batch->dirty = true;
        return;
    }
    // Taken before the load and kept until after the save; otherwise an update by another writer
    // between the two would be lost.
    const SetFileLock lock(path);
    IniDocument document = loadCounted(path);
    fn(document);
    saveCounted(path, document);
}

} // namespace

SetFileBatch::SetFileBatch(const QString &path)
    : m_path(batchKey(path)), m_uncaught(std::uncaught_exceptions())
{
    BatchState &state = g_batches[m_path];
    // Only the first level takes the lock; nested batches on the path rely on it.
    if (state.depth++ == 0)
        state.lock = std::make_shared<SetFileLock>(m_path);
}

SetFileBatch::~SetFileBatch()
{
    if (m_done)
        return;
    // Compared with the count at construction, not with 0: a batch opened while another exception
    // is already unwinding can still commit normally.
    if (std::uncaught_exceptions() > m_uncaught) {
        // Leaving by an exception: drop the edits rather than write a half-done recalculation.
        auto it = g_batches.find(m_path);
        // The shared document is discarded only when the last level leaves.
        if (it != g_batches.end() && --it->depth == 0)
            g_batches.erase(it);
        return;
    }
    try {
        commit();
    } catch (const SetFileWriteError &error) {
        // Callers that must report a failed write commit themselves; a destructor cannot throw,
        // so at least leave a trace. The file on disk stays as it was.
        qCritical("%s", error.what());
    }
}

void SetFileBatch::commit()
{
    if (m_done)
        return;
    // Set before the write, so that after a failure the destructor neither tries again nor lowers
    // the depth twice.
    m_done = true;
    auto it = g_batches.find(m_path);
    if (it == g_batches.end())
        return;
    if (--it->depth > 0)
        return;
    const BatchState state = std::move(*it);
    // Removed before the save, so a failed write leaves no old edits behind for a later batch. The
    // local state still owns the lock and keeps it until the write is over.
    g_batches.erase(it);
    if (state.dirty)
        saveCounted(m_path, state.document);
}

void withSetFileBatch(const QString &path, const std::function<void()> &fn)
{
    SetFileBatch batch(path);
    fn();
    batch.commit();
}

SetFileCounters setFileCounters()
{
    return g_counters;
}

void EraseFormSection(const QString &mode, const QString &section, const QString &path)
{
    // Any other mode returns without touching the file.
    if (mode != u"DELETE"_s)
        return;
    writeDocument(path, [&](IniDocument &document) { return document.eraseSection(section); });
}

QString ReadSetKey(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &path)
{
    return readDocument(path, [&](const IniDocument &document) {
        return document.value(section, key).value_or(defaultValue);
    });
}

void WriteSetKey(const QString &section, const QString &key, const QString &value,
                 const QString &path)
{
    writeDocument(path,
                  [&](IniDocument &document) { return document.setValue(section, key, value); });
}

QStringList ReadSetKeys(const QString &section, const QStringList &keys,
                        const QString &defaultValue, const QString &path)
{
    return readDocument(path, [&](const IniDocument &document) {
        QStringList values;
        values.reserve(keys.size());
        // One value per key in the order asked for, so callers can index the result by key
        // position.
        for (const QString &key : keys)
            values.append(document.value(section, key).value_or(defaultValue));
        return values;
    });
}

QStringList ListFormCopies(const QString &base, QChar separator, const QString &path)
{
    return readDocument(path, [&](const IniDocument &document) {
        QStringList copies;
        for (const QString &name : document.sectionNames()) {
            // With base "PITBa", both "PITBa" and "PITBa_2" match but "PITBax" does not: the whole
            // text before the first separator is compared.
            const qsizetype at = name.indexOf(separator);
            const QStringView head = at < 0 ? QStringView(name) : QStringView(name).left(at);
            if (head.compare(base, Qt::CaseInsensitive) == 0)
                copies.append(name);
        }
        return copies;
    });
}

int IndexOfText(const QString &text, const QStringList &list)
{
    return static_cast<int>(list.indexOf(text));
}

bool SetFileHasSection(const QString &section, const QString &path)
{
    return readDocument(path,
                        [&](const IniDocument &document) { return document.hasSection(section); });
}

QStringList SetFileSections(const QString &path)
{
    return readDocument(path, [](const IniDocument &document) { return document.sectionNames(); });
}

QList<std::pair<QString, QString>> SetFileEntries(const QString &section, const QString &path)
{
    return readDocument(path,
                        [&](const IniDocument &document) { return document.entries(section); });
}

QString NextFreeSetNumber(const QString &folder)
{
    QString dir = folder.isEmpty() ? SaveDir() : folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // Gaps are filled first: with 1.qz5 and 3.qz5 present the result is 2.qz5. Nothing is
    // reserved, so a caller about to create the file must check again under the lock.
    for (qint64 n = 1;; ++n) {
        const QString name = QString::number(n) + u".qz5"_s;
        // A link in that place, even one leading nowhere, takes the number as well.
        const QFileInfo info(dir + name);
        if (!info.exists() && !info.isSymLink())
            return name;
    }
}

int SetKindOf(const QString &path)
{
    const QString kind = ReadSetKey(u"MAIN"_s, u"PIT"_s, {}, path);
    if (kind == u"PIT28"_s)
        return 28;
    if (kind == u"PIT36"_s)
        return 36;
    if (kind == u"PIT36L"_s)
        return 136;
    if (kind == u"PIT37"_s)
        return 37;
    return 0;
}

QString SetKindName(int kindCode)
{
    switch (kindCode) {
    case 28:
        return u"PIT28"_s;
    case 36:
        return u"PIT36"_s;
    case 136:
        return u"PIT36L"_s;
    case 37:
        return u"PIT37"_s;
    default:
        return {};
    }
}

QString SetDisplayName(const QString &path)
{
    struct NameKeys
    {
        int kind;
        const char *section;
        const char *surname;
        const char *firstName;
        const char *suffix;
    };
    static constexpr NameKeys table[] = {
        {28, "PIT28a", "P6", "p7", "(PIT-28)"},
        {36, "PIT36a", "P9", "p10", "(PIT-36)"},
        {136, "PIT36La", "P7", "P8", "(PIT-36L)"},
        {37, "PIT37a", "P9", "p10", "(PIT-37)"},
    };
    const int kind = SetKindOf(path);
    QString first;
    QString second;
    QString suffix;
    for (const NameKeys &row : table) {
        // Kind 0 matches no row, which leaves both names and the suffix empty.
        if (row.kind != kind)
            continue;
        const QStringList values =
            ReadSetKeys(QLatin1String(row.section),
                        {QLatin1String(row.surname), QLatin1String(row.firstName)}, {}, path);
        first = values[0].trimmed();
        second = values[1].trimmed();
        suffix = QLatin1String(row.suffix);
    }
    // One name is enough; the other then leaves just its space.
    if (!first.isEmpty() || !second.isEmpty())
        return first + u' ' + second + u' ' + suffix;
    return u"bez nazwy "_s + suffix;
}

QString VersionText(const QString &folder, const QString &fileName)
{
    QString dir = folder.isEmpty() ? ProgramDir() : folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString path = dir + fileName;
    const QString version = ReadSetKey(u"WERSJA"_s, u"Wersja"_s, u"brak nazwy programu"_s, path);
    const QString date = ReadSetKey(u"WERSJA"_s, u"Data"_s, u"brak danych"_s, path);
    return version + u"\n\rz dnia "_s + date;
}

QString CreateNewSet(const QString &folder, const QString &kind, int method)
{
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Chosen before the lock is held, since the lock needs the path; hence the second look
        // below and the retry with a new number.
        const QString fileName = NextFreeSetNumber(folder);
        const QString path = dir + fileName;
        // While the file does not exist, SetFileLock locks its folder instead, so programs
        // creating sets there take turns.
        SetFileBatch batch(path);
        // Another program may have taken the number meanwhile; under the lock the choice holds.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            // Nothing was edited, so this writes no file and only gives up the lock.
            batch.commit();
            continue;
        }
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, path);
        if (kind == u"PIT36"_s || kind == u"PIT37"_s) {
            const QString section = kind + u'a';
            static const char *const keys[] = {"P6a", "P6b", "P6c"};
            for (int i = 0; i < 3; ++i) {
                // Method 2 marks P6b with "[X]" and leaves P6a and P6c as "[  ]"; method 0 marks
                // none.
                WriteSetKey(section, QLatin1String(keys[i]), method == i + 1 ? u"[X]"_s : u"[  ]"_s,
                            path);
            }
        }
        WriteSetKey(u"MAIN"_s, u"VER"_s, u"05"_s, path);
        // Called here so that a failed write reaches the caller instead of the log.
        batch.commit();
        return fileName;
    }
    throw SetFileWriteError(QDir::toNativeSeparators(dir));
}
