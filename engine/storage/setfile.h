#pragma once

#include "inifile.h"
#include "setkind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SetFileLock;
class SetFolderWrites;

// The stored sets: one INI file per set, numbered N.qz5 in the SAVE folder of the program.

// Raised when a set file cannot be written ("Unable to write to <path>").
using SetFileWriteError = IniWriteError;

// How often a set file has been parsed or written; lets tests and benchmarks see that a batch
// really touches the disk once.
struct SetFileCounters
{
    int parses = 0;
    int writes = 0;
};

// One set file as the engine works on it. Outside a batch every operation reads the file, does
// its work and, for a write, rewrites the file atomically before it returns. Inside a batch the
// file is parsed once, edited in memory and written once when the outermost batch commits; both
// give byte-identical files. One object belongs to one thread at a time; two objects on the same
// path share nothing, so a caller that runs sets in parallel gives each set to one worker.
class SetFile
{
public:
    explicit SetFile(const QString &path = {});

    const QString &path() const { return m_path; }
    // Points the object at another file; a batch still open on the old one is dropped.
    void setPath(const QString &path);

    bool inBatch() const { return m_depth > 0; }
    // Whether the set is locked (in a batch) through the file itself: a regular file is there
    // and was opened for reading, so a check that it exists and can be read has its answer.
    bool lockedOpenForReading() const;
    SetFileCounters counters() const { return m_counters; }

    void eraseSection(const QString &mode, const QString &section);
    QString readKey(const QString &section, const QString &key, const QString &defaultValue);
    void writeKey(const QString &section, const QString &key, const QString &value);
    QStringList readKeys(const QString &section, const QStringList &keys,
                         const QString &defaultValue);
    QStringList listFormCopies(const QString &base, QChar separator);
    bool hasSection(const QString &section);
    QStringList sections();
    QList<std::pair<QString, QString>> entries(const QString &section);
    // entries() without the copies: fn(key, value) for each key; the views last only the call.
    template<typename Fn>
    void forEachEntry(const QString &section, Fn &&fn)
    {
        document().forEachEntry(section, std::forward<Fn>(fn));
    }

private:
    friend class SetFileBatch;
    friend class SetFolderWrites;
    void beginBatch();
    // Only the outermost end writes; a dropped batch forgets its edits.
    void endBatch(bool write);

    const IniDocument &document();
    IniDocument &documentForWrite();
    void written(bool changed);
    void saveDocument(const IniDocument &document);

    QString m_path;
    int m_depth = 0;
    bool m_loaded = false;
    bool m_dirty = false;
    IniDocument m_document;
    SetFileCounters m_counters;
    // The lock on the set while a batch (or a single write) runs.
    std::shared_ptr<SetFileLock> m_lock;
    // The batch over many sets of this folder that this set's writes are part of (see
    // SetFolderWrites::adopt); without one every write is durable on its own.
    SetFolderWrites *m_folderWrites = nullptr;
};

// One batch on a set file: opened by the constructor, written by commit() or the destructor.
class SetFileBatch
{
public:
    explicit SetFileBatch(SetFile &file);
    // Commits what was not committed yet; a failure there cannot be reported from a destructor,
    // so callers that care call commit() themselves. Changes are dropped during stack unwinding.
    ~SetFileBatch();
    SetFileBatch(const SetFileBatch &) = delete;
    SetFileBatch &operator=(const SetFileBatch &) = delete;

    // Writes the file once if anything changed (only the outermost batch writes). Throws
    // SetFileWriteError; the file on disk is then unchanged and the batch's edits are dropped.
    void commit();
    // Ends the batch without writing: its edits are forgotten (a look at what a recalculation
    // would give, leaving the file as it is).
    void discard();

private:
    SetFile &m_file;
    bool m_done = false;
    int m_uncaught;
};

// Runs fn inside one batch on file and commits it.
void withSetFileBatch(SetFile &file, const std::function<void()> &fn);

// The same operations on a path, each one opening and closing the file on its own.
void EraseFormSection(const QString &mode, const QString &section, const QString &path);
QString ReadSetKey(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &path);
void WriteSetKey(const QString &section, const QString &key, const QString &value,
                 const QString &path);
QStringList ReadSetKeys(const QString &section, const QStringList &keys,
                        const QString &defaultValue, const QString &path);
QStringList ListFormCopies(const QString &base, QChar separator, const QString &path);
int IndexOfText(const QString &text, const QStringList &list);
bool SetFileHasSection(const QString &section, const QString &path);
QStringList SetFileSections(const QString &path);
QList<std::pair<QString, QString>> SetFileEntries(const QString &section, const QString &path);

// The file name (N.qz5) of the smallest N >= 1 not present in folder.
QString NextFreeSetNumber(const QString &folder);
// The kind named in [MAIN] "PIT"; None for a file that names no known kind.
SetKind SetKindOf(const QString &path);
SetKind SetKindOf(SetFile &file);
// Where each kind's return keeps the boxes that name and sum up a set: the taxpayer's surname,
// first name and tax number, whether it has the taxation-method boxes p6a..p6c, the amount to
// pay and the overpayment, and the kind as a display name shows it.
struct ReturnBoxes
{
    SetKind kind;
    const char16_t *section;
    const char16_t *surname;
    const char16_t *firstName;
    const char16_t *taxNumber;
    bool hasMethod;
    const char16_t *toPay;
    const char16_t *overpaid;
    const char16_t *suffix; // "(PIT-37)"
};
// nullptr for None.
const ReturnBoxes *ReturnBoxesOf(SetKind kind);

QString SetDisplayName(const QString &path);
QString SetDisplayName(SetFile &file);
// The taxpayer the set's return names, "KOWALSKI JAN"; empty when it names nobody yet.
QString SetPersonName(SetFile &file);
QString VersionText(const QString &folder, const QString &fileName);

// Creates the next free set of the given kind (not None) in folder the way the set dialog does;
// the method is marked only in a PIT-36 or PIT-37. Returns the file name. Throws
// SetFileWriteError.
QString CreateNewSet(const QString &folder, SetKind kind, TaxationMethod method);
