#include "setfile.h"

#include "programstate.h"
#include "setbackups.h"
#include "setfilelock.h"
#include "setfolderwrites.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>
#include <QSet>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

SetFile::SetFile(const QString &path) : m_path(path) { }

void SetFile::setPath(const QString &path)
{
    m_path = path;
    m_depth = 0;
    m_loaded = false;
    m_dirty = false;
    m_document = {};
}

// The lock goes with the write: a batch over the folder gives it up once the new copy is in place.
void SetFile::saveDocument(const IniDocument &document)
{
    if (m_folderWrites)
        m_folderWrites->save(m_path, document.serialize(), std::move(m_lock));
    else
        IniFileIo::save(m_path, document);
}

bool SetFile::lockedOpenForReading() const
{
    return m_lock && m_lock->fileDescriptor() >= 0;
}

void SetFile::beginBatch()
{
    // Held from the batch's start to its end, so that no other writer's update falls between
    // this batch's read and its write.
    if (m_depth++ == 0)
        m_lock = std::make_shared<SetFileLock>(m_path);
}

void SetFile::endBatch(bool write)
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    const auto release = qScopeGuard([this] { m_lock.reset(); });
    const bool dirty = m_dirty;
    IniDocument document = std::move(m_document);
    m_document = {};
    m_loaded = false;
    m_dirty = false;
    if (write && dirty) {
        ++m_counters.writes;
        saveDocument(document);
    }
}

const IniDocument &SetFile::document()
{
    if (!m_loaded) {
        ++m_counters.parses;
        // Under the lock the file is read through the descriptor the lock holds it by, instead
        // of being opened a second time.
        const int lockedFd = m_lock ? m_lock->fileDescriptor() : -1;
        m_document = lockedFd >= 0 ? IniFileIo::load(lockedFd) : IniFileIo::load(m_path);
        m_loaded = m_depth > 0;
    }
    return m_document;
}

IniDocument &SetFile::documentForWrite()
{
    // A write outside a batch is a read-modify-write of its own, under the lock as well.
    if (m_depth == 0)
        m_lock = std::make_shared<SetFileLock>(m_path);
    document();
    return m_document;
}

// Outside a batch the file is rewritten for every write, changed or not, as the profile API does.
void SetFile::written(bool changed)
{
    if (m_depth > 0) {
        m_dirty = m_dirty || changed;
        return;
    }
    const auto release = qScopeGuard([this] { m_lock.reset(); });
    IniDocument document = std::move(m_document);
    m_document = {};
    ++m_counters.writes;
    saveDocument(document);
}

void SetFile::eraseSection(const QString &mode, const QString &section)
{
    if (mode != u"DELETE"_s)
        return;
    written(documentForWrite().eraseSection(section));
}

QString SetFile::readKey(const QString &section, const QString &key, const QString &defaultValue)
{
    return document().value(section, key).value_or(defaultValue);
}

void SetFile::writeKey(const QString &section, const QString &key, const QString &value)
{
    written(documentForWrite().setValue(section, key, value));
}

QStringList SetFile::readKeys(const QString &section, const QStringList &keys,
                              const QString &defaultValue)
{
    const IniDocument &doc = document();
    QStringList values;
    values.reserve(keys.size());
    for (const QString &key : keys)
        values.append(doc.value(section, key).value_or(defaultValue));
    return values;
}

QStringList SetFile::listFormCopies(const QString &base, QChar separator)
{
    QStringList copies;
    for (const QString &name : document().sectionNames()) {
        const qsizetype at = name.indexOf(separator);
        const QStringView head = at < 0 ? QStringView(name) : QStringView(name).left(at);
        if (head.compare(base, Qt::CaseInsensitive) == 0)
            copies.append(name);
    }
    return copies;
}

bool SetFile::hasSection(const QString &section)
{
    return document().hasSection(section);
}

QStringList SetFile::sections()
{
    return document().sectionNames();
}

QList<std::pair<QString, QString>> SetFile::entries(const QString &section)
{
    return document().entries(section);
}

SetFileBatch::SetFileBatch(SetFile &file) : m_file(file), m_uncaught(std::uncaught_exceptions())
{
    m_file.beginBatch();
}

SetFileBatch::~SetFileBatch()
{
    if (m_done)
        return;
    if (std::uncaught_exceptions() > m_uncaught) {
        // Leaving by an exception: drop the edits rather than write a half-done recalculation.
        m_file.endBatch(false);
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
    m_done = true;
    m_file.endBatch(true);
}

void SetFileBatch::discard()
{
    if (m_done)
        return;
    m_done = true;
    m_file.endBatch(false);
}

void withSetFileBatch(SetFile &file, const std::function<void()> &fn)
{
    SetFileBatch batch(file);
    fn();
    batch.commit();
}

void EraseFormSection(const QString &mode, const QString &section, const QString &path)
{
    SetFile(path).eraseSection(mode, section);
}

QString ReadSetKey(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &path)
{
    return SetFile(path).readKey(section, key, defaultValue);
}

void WriteSetKey(const QString &section, const QString &key, const QString &value,
                 const QString &path)
{
    SetFile(path).writeKey(section, key, value);
}

QStringList ReadSetKeys(const QString &section, const QStringList &keys,
                        const QString &defaultValue, const QString &path)
{
    return SetFile(path).readKeys(section, keys, defaultValue);
}

QStringList ListFormCopies(const QString &base, QChar separator, const QString &path)
{
    return SetFile(path).listFormCopies(base, separator);
}

int IndexOfText(const QString &text, const QStringList &list)
{
    return static_cast<int>(list.indexOf(text));
}

bool SetFileHasSection(const QString &section, const QString &path)
{
    return SetFile(path).hasSection(section);
}

QStringList SetFileSections(const QString &path)
{
    return SetFile(path).sections();
}

QList<std::pair<QString, QString>> SetFileEntries(const QString &section, const QString &path)
{
    return SetFile(path).entries(section);
}

QString NextFreeSetNumber(const QString &folder)
{
    const QString dir = WithTrailingSeparator(folder);
    // A number whose set was deleted but whose copies are kept stays taken: a new set under it
    // would be offered another person's return as its own earlier state.
    QSet<QString> withCopies;
    const QStringList copies = QDir(SetBackups::folder(dir)).entryList({u"*_*.qz5"_s}, QDir::Files);
    for (const QString &copy : copies)
        withCopies.insert(copy.left(copy.indexOf(u'_')));
    for (qint64 n = 1;; ++n) {
        const QString number = QString::number(n);
        const QString name = number + u".qz5"_s;
        // A link in that place, even one leading nowhere, takes the number as well.
        const QFileInfo info(dir + name);
        if (!info.exists() && !info.isSymLink() && !withCopies.contains(number))
            return name;
    }
}

SetKind SetKindOf(const QString &path)
{
    SetFile file(path);
    return SetKindOf(file);
}

SetKind SetKindOf(SetFile &file)
{
    return SetKindFromName(file.readKey(u"MAIN"_s, u"PIT"_s, {}));
}

QString SetDisplayName(const QString &path)
{
    SetFile file(path);
    return SetDisplayName(file);
}

const ReturnBoxes *ReturnBoxesOf(SetKind kind)
{
    static constexpr ReturnBoxes table[] = {
        {SetKind::PIT28, u"PIT28a", u"P6", u"p7", u"P1", false, u"P109", u"P110", u"(PIT-28)"},
        {SetKind::PIT36, u"PIT36a", u"P9", u"p10", u"P1", true, u"P187", u"P188", u"(PIT-36)"},
        {SetKind::PIT36L, u"PIT36La", u"P7", u"P8", u"P1", false, u"P48", u"P49", u"(PIT-36L)"},
        {SetKind::PIT37, u"PIT37a", u"P9", u"p10", u"P1", true, u"P114", u"P115", u"(PIT-37)"},
    };
    for (const ReturnBoxes &row : table) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

namespace {

// Surname and first name, trimmed; both empty for a file of no known kind.
std::pair<QString, QString> personOf(SetFile &file, const ReturnBoxes *row)
{
    if (!row)
        return {};
    const QStringList values =
        file.readKeys(QString::fromUtf16(row->section),
                      {QString::fromUtf16(row->surname), QString::fromUtf16(row->firstName)}, {});
    return {values[0].trimmed(), values[1].trimmed()};
}

} // namespace

QString SetDisplayName(SetFile &file)
{
    const ReturnBoxes *row = ReturnBoxesOf(SetKindOf(file));
    const auto [first, second] = personOf(file, row);
    const QString suffix = row ? QString::fromUtf16(row->suffix) : QString();
    if (!first.isEmpty() || !second.isEmpty())
        return first + u' ' + second + u' ' + suffix;
    return u"bez nazwy "_s + suffix;
}

QString SetPersonName(SetFile &file)
{
    const auto [surname, firstName] = personOf(file, ReturnBoxesOf(SetKindOf(file)));
    return (surname + u' ' + firstName).trimmed();
}

QString VersionText(const QString &folder, const QString &fileName)
{
    const QString path = WithTrailingSeparator(folder) + fileName;
    const QString version = ReadSetKey(u"WERSJA"_s, u"Wersja"_s, u"brak nazwy programu"_s, path);
    const QString date = ReadSetKey(u"WERSJA"_s, u"Data"_s, u"brak danych"_s, path);
    return version + u"\n\rz dnia "_s + date;
}

QString CreateNewSet(const QString &folder, SetKind kind, TaxationMethod method)
{
    const QString dir = WithTrailingSeparator(folder);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString fileName = NextFreeSetNumber(folder);
        SetFile file(dir + fileName);
        SetFileBatch batch(file);
        // Another program may have taken the number meanwhile; under the lock the choice holds.
        const QFileInfo info(file.path());
        if (info.exists() || info.isSymLink()) {
            batch.commit();
            continue;
        }
        file.writeKey(u"MAIN"_s, u"PIT"_s, SetKindName(kind));
        if (kind == SetKind::PIT36 || kind == SetKind::PIT37) {
            const QString section = SetKindName(kind) + u'a';
            static constexpr std::pair<const char *, TaxationMethod> boxes[] = {
                {"P6a", TaxationMethod::Individual},
                {"P6b", TaxationMethod::JointWithSpouse},
                {"P6c", TaxationMethod::SingleParent},
            };
            for (const auto &[key, boxMethod] : boxes)
                file.writeKey(section, QLatin1String(key),
                              method == boxMethod ? u"[X]"_s : u"[  ]"_s);
        }
        file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
        batch.commit();
        return fileName;
    }
    throw SetFileWriteError(QDir::toNativeSeparators(dir));
}
