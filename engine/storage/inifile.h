#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <unordered_map>

class LeftoverCopies;

// A profile (INI) file with the semantics of the Windows profile API: section and key names
// match without regard to case, values read back trimmed and without one pair of enclosing
// quotes, a rewritten key keeps its place, a new key goes to the end of its section and a new
// section to the end of the file. Lines the API would not touch (comments, blank lines, the key
// spelling of the first writer) survive a rewrite unchanged.
class IniDocument
{
public:
    static IniDocument parse(QByteArrayView windows1250Bytes);
    QByteArray serialize() const;

    bool hasSection(QStringView section) const;
    QStringList sectionNames() const;
    // Keys of a section in file order, with their values as a reader sees them.
    QList<std::pair<QString, QString>> entries(QStringView section) const;

    std::optional<QString> value(QStringView section, QStringView key) const;
    // Returns whether the document changed.
    bool setValue(const QString &section, const QString &key, const QString &value);
    bool eraseSection(QStringView section);
    // Removes the key's line (the first of that name); returns whether there was one.
    bool removeKey(QStringView section, QStringView key);

    static QString readerValue(QStringView rawValue);
    // The same without a copy; valid while the document is neither changed nor gone.
    static QStringView readerView(QStringView rawValue);
    // Calls fn(key, value) for the keys of a section in file order, the value as a reader sees
    // it; both are valid while the document is neither changed nor gone.
    template<typename Fn>
    void forEachEntry(QStringView section, Fn &&fn) const
    {
        if (const Section *found = findSection(section)) {
            for (const Line &line : found->lines) {
                if (!line.key.isEmpty())
                    fn(line.key, readerView(line.text.mid(line.valueStart)));
            }
        }
    }

private:
    // Section and key names match as the profile API matches them, without regard to case. The
    // index keeps the names as written and folds while it hashes and compares, so that a lookup
    // (a recalculation makes hundreds) allocates nothing.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(QStringView name) const;
    };
    struct NameEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const;
    };
    // name -> the first section or line of that name
    using NameIndex = std::unordered_map<QString, qsizetype, NameHash, NameEqual>;

    // A parsed line points into the document's text as read (m_text) and owns nothing; only a
    // line written since keeps its own text, so that a parse allocates per section, not per line.
    // The views stay valid when a line or the document is copied or moved: the strings they
    // point into are shared by the copies and never changed in place.
    struct Line
    {
        QStringView text; // the line as it stands in the file, without its line end
        QStringView key; // empty for a line that holds no entry
        qsizetype valueStart = 0;
        QString ownText; // the text of a line written since the parse
        QString ownKey; // the key of a line added since the parse
    };
    // A section's keys by name: open addressing over the lines' own keys, one allocation for the
    // whole section instead of one node per key.
    class KeyIndex
    {
    public:
        // Indexes every line in order; the first of equal names wins, as in the profile API.
        void rebuild(const QList<Line> &lines);
        // Adds lines[line], all lines before it being indexed already.
        void insert(const QList<Line> &lines, qsizetype line);
        // The line holding key, or -1.
        qsizetype find(const QList<Line> &lines, QStringView key) const;

    private:
        bool place(const QList<Line> &lines, qsizetype line);

        QList<qint32> m_slots; // line + 1; 0 for a free slot; a power of two long
        qsizetype m_count = 0;
    };
    struct Section
    {
        QString name;
        QList<Line> lines; // the lines after the header
        KeyIndex keyIndex;
    };

    // Reads come in runs on one section: the last one found is tried before the index. It
    // holds the index's answer for its name, which only an erase can move (a new section goes
    // to the end, behind every earlier one of its name), so an erase forgets it. A hint that is
    // checked by name on every use, kept atomic so that threads may share a document to read.
    class LastSection
    {
    public:
        LastSection() = default;
        LastSection(const LastSection &other) : m_at(other.get()) { }
        LastSection &operator=(const LastSection &other)
        {
            set(other.get());
            return *this;
        }
        qsizetype get() const { return m_at.load(std::memory_order_relaxed); }
        void set(qsizetype at) const { m_at.store(at, std::memory_order_relaxed); }

    private:
        mutable std::atomic<qsizetype> m_at{-1};
    };

    qsizetype findSectionIndex(QStringView name) const;
    Section *findSection(QStringView name);
    const Section *findSection(QStringView name) const;
    void rebuildSectionIndex();

    QString m_text; // the file's text as read, which the parsed lines point into
    QList<Line> m_preamble;
    QList<Section> m_sections;
    NameIndex m_sectionIndex;
    LastSection m_lastSection;
};

// Raised when a file cannot be written; the file on disk is then as it was before.
class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString &path);
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

namespace IniFileIo {

// Whether a save syncs the folder itself or leaves that to a caller that saves many files of one
// folder and syncs it once after the last (SyncFolder) before it reports any of them written.
enum class FolderSync { Now, ByCaller };

// Where a save makes the new copy before the copy takes the file's name.
enum class TemporaryCopy {
    // An unnamed file of the folder, given a name only once it is written and synced, where the
    // file system has them (O_TMPFILE); a named one where it has not. Making the copy then takes
    // no turn in the folder's name lock, which a batch of writers in one folder queue on.
    Unnamed,
    // Always the named copy "NAME.XXXXXX", as on a file system without unnamed files.
    Named,
};

struct SaveOptions
{
    // The copies interrupted writes left, when a caller found them once for the whole folder.
    const LeftoverCopies *knownCopies = nullptr;
    FolderSync folderSync = FolderSync::Now;
    TemporaryCopy copy = TemporaryCopy::Unnamed;
};

// The kind of copy a write went through in the end.
enum class CopyMade { Unnamed, Named };

// A write begun by beginSave: the new copy is written but neither synced nor in place. The file
// on disk is still the old one; finish() makes the new one take its place, the destructor drops
// an unfinished copy. A batch hands these to other threads, so that its workers go on while the
// syncs are waited for.
class PendingSave
{
public:
    PendingSave() = default;
    PendingSave(PendingSave &&other) noexcept;
    PendingSave &operator=(PendingSave &&other) noexcept;
    ~PendingSave();

    const QString &path() const { return m_path; }
    // Syncs the copy (checked), then gives it the file's name. Throws IniWriteError; the file on
    // disk is then as it was. Does not sync the folder.
    CopyMade finish();

private:
    friend PendingSave beginSave(const QString &, const QByteArray &, const SaveOptions &);
    void drop();

    QString m_path;
    QByteArray m_target; // the file's name, encoded
    QByteArray m_named; // the named copy; empty while the copy has no name
    QByteArray m_bytes; // kept for a system that turns out to refuse the unnamed copy a name
    int m_fd = -1;
};

// A missing or unreadable file reads as an empty document (the profile API's defaults).
IniDocument load(const QString &path);
// The same from a descriptor open on the file (read from its start).
IniDocument load(int fd);
// Writes through a temporary copy in the same folder (see TemporaryCopy), synced (checked) and
// renamed over the old file, then syncs the folder so that the new name survives a power cut.
// Removes the copies that an interrupted write of the same file left: those in knownCopies when
// it was made from the file's folder, otherwise those a read of the folder finds now. The new
// file keeps the old one's permissions; a new one gets those the process creates files with. A
// path that is a link or a folder is not written. Throws IniWriteError; the file on disk is then
// as it was.
CopyMade save(const QString &path, const IniDocument &document, const SaveOptions &options = {});
// The same for bytes that are already a whole file (a set put back as it was).
CopyMade saveBytes(const QString &path, const QByteArray &bytes, const SaveOptions &options = {});
// The first half of saveBytes: checks the path, removes the leftover copies and writes the new
// copy; its folderSync is not used (the caller syncs the folder after finish()).
PendingSave beginSave(const QString &path, const QByteArray &bytes,
                      const SaveOptions &options = {});
// Makes the names of the files renamed into folder so far survive a power cut; false when the
// folder cannot be opened or synced.
bool SyncFolder(const QString &folder);

} // namespace IniFileIo
