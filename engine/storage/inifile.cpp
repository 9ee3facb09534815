#include "inifile.h"

#include "inicopies.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// A value cannot hold a line break: one would split the key into two lines.
QString singleLine(const QString &value)
{
    const auto isBreak = [](QChar ch) {
        return ch == u'\r' || ch == u'\n';
    };
    if (std::none_of(value.cbegin(), value.cend(), isBreak))
        return value;
    QString result = value;
    for (QChar &ch : result) {
        if (ch == u'\r' || ch == u'\n')
            ch = u' ';
    }
    return result;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char &c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

} // namespace

// Equal names give equal hashes: an ASCII name hashes its letters folded to lower case, which is
// what case folding does to them, and any other name hashes its folded text. The ASCII case is
// hashed in the same pass that finds it ASCII.
size_t IniDocument::NameHash::operator()(QStringView name) const
{
    constexpr size_t basis = 14695981039346656037ull;
    constexpr size_t prime = 1099511628211ull;
    size_t hash = basis;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            hash = basis;
            for (const QChar f : name.toString().toCaseFolded())
                hash = (hash ^ f.unicode()) * prime;
            return hash;
        }
        hash = (hash ^ asciiFolded(u)) * prime;
    }
    return hash;
}

bool IniDocument::NameEqual::operator()(QStringView a, QStringView b) const
{
    // Most names are asked for as they are written.
    if (a.size() == b.size() &&
        std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0)
        return true;
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t x = a[i].unicode();
            const char16_t y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80)
                break;
            if (asciiFolded(x) != asciiFolded(y))
                return false;
        }
        if (i == a.size())
            return true;
    } else if (isAscii(a) && isAscii(b)) {
        return false;
    }
    // Case folding can change the length of a name that is not ASCII.
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

bool IniDocument::KeyIndex::place(const QList<Line> &lines, qsizetype line)
{
    const QStringView key = lines[line].key;
    const size_t mask = size_t(m_slots.size()) - 1;
    for (size_t at = NameHash()(key) & mask;; at = (at + 1) & mask) {
        const qint32 taken = m_slots[qsizetype(at)];
        if (taken == 0) {
            m_slots[qsizetype(at)] = qint32(line + 1);
            ++m_count;
            return true;
        }
        if (NameEqual()(lines[taken - 1].key, key))
            return false; // the first of equal names wins
    }
}

void IniDocument::KeyIndex::rebuild(const QList<Line> &lines)
{
    qsizetype keys = 0;
    for (const Line &line : lines)
        keys += line.key.isEmpty() ? 0 : 1;
    // At most half full.
    qsizetype size = 8;
    while (size < keys * 2)
        size *= 2;
    m_slots.fill(0, size);
    m_count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].key.isEmpty())
            place(lines, i);
    }
}

void IniDocument::KeyIndex::insert(const QList<Line> &lines, qsizetype line)
{
    if (lines[line].key.isEmpty())
        return;
    if ((m_count + 1) * 2 > m_slots.size()) {
        // Grown by indexing anew the lines before this one, which hold every indexed key.
        rebuild(lines.first(line));
    }
    place(lines, line);
}

qsizetype IniDocument::KeyIndex::find(const QList<Line> &lines, QStringView key) const
{
    if (m_slots.isEmpty())
        return -1;
    const size_t mask = size_t(m_slots.size()) - 1;
    for (size_t at = NameHash()(key) & mask;; at = (at + 1) & mask) {
        const qint32 taken = m_slots[qsizetype(at)];
        if (taken == 0)
            return -1;
        if (NameEqual()(lines[taken - 1].key, key))
            return taken - 1;
    }
}

IniDocument IniDocument::parse(QByteArrayView bytes)
{
    IniDocument document;
    document.m_text = TextCodec::fromWindows1250(bytes);
    const QString &text = document.m_text;
    QList<Line> *target = &document.m_preamble;
    Section *section = nullptr;

    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = size;
        qsizetype lineEnd = end;
        if (lineEnd > start && text.at(lineEnd - 1) == u'\r')
            --lineEnd;
        const QStringView raw = QStringView(text).mid(start, lineEnd - start);
        start = end + 1;

        const QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            qsizetype close = trimmed.indexOf(u']');
            const QStringView name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            document.m_sections.append(Section{name.toString(), {}, {}});
            section = &document.m_sections.last();
            target = &section->lines;
            continue;
        }
        Line line{raw, {}, 0, {}, {}};
        if (section && !trimmed.startsWith(u';')) {
            const qsizetype equals = raw.indexOf(u'=');
            if (equals > 0) {
                line.key = raw.left(equals).trimmed();
                line.valueStart = equals + 1;
            }
        }
        target->append(std::move(line));
    }
    for (Section &each : document.m_sections)
        each.keyIndex.rebuild(each.lines);
    document.rebuildSectionIndex();
    return document;
}

QByteArray IniDocument::serialize() const
{
    qsizetype length = 0;
    for (const Line &line : m_preamble)
        length += line.text.size() + 2;
    for (const Section &section : m_sections) {
        length += section.name.size() + 4;
        for (const Line &line : section.lines)
            length += line.text.size() + 2;
    }
    QString text;
    text.reserve(length);
    for (const Line &line : m_preamble) {
        text += line.text;
        text += u"\r\n";
    }
    for (const Section &section : m_sections) {
        text += u'[';
        text += section.name;
        text += u"]\r\n";
        for (const Line &line : section.lines) {
            text += line.text;
            text += u"\r\n";
        }
    }
    return TextCodec::toWindows1250(text);
}

void IniDocument::rebuildSectionIndex()
{
    m_sectionIndex.clear();
    m_lastSection.set(-1);
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.emplace(m_sections[i].name, i);
}

qsizetype IniDocument::findSectionIndex(QStringView name) const
{
    const QStringView key = name.trimmed();
    const qsizetype last = m_lastSection.get();
    if (last >= 0 && last < m_sections.size() && NameEqual()(m_sections[last].name, key))
        return last;
    const auto it = m_sectionIndex.find(key);
    if (it == m_sectionIndex.end())
        return -1;
    m_lastSection.set(it->second);
    return it->second;
}

IniDocument::Section *IniDocument::findSection(QStringView name)
{
    const qsizetype at = findSectionIndex(name);
    return at < 0 ? nullptr : &m_sections[at];
}

const IniDocument::Section *IniDocument::findSection(QStringView name) const
{
    const qsizetype at = findSectionIndex(name);
    return at < 0 ? nullptr : &m_sections[at];
}

bool IniDocument::hasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

QList<std::pair<QString, QString>> IniDocument::entries(QStringView sectionName) const
{
    QList<std::pair<QString, QString>> result;
    if (const Section *section = findSection(sectionName)) {
        for (const Line &line : section->lines) {
            if (!line.key.isEmpty())
                result.append({line.key.toString(), readerValue(line.text.mid(line.valueStart))});
        }
    }
    return result;
}

QStringView IniDocument::readerView(QStringView raw)
{
    QStringView value = raw.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

QString IniDocument::readerValue(QStringView raw)
{
    return readerView(raw).toString();
}

std::optional<QString> IniDocument::value(QStringView sectionName, QStringView key) const
{
    const Section *section = findSection(sectionName);
    if (!section)
        return std::nullopt;
    const qsizetype at = section->keyIndex.find(section->lines, key.trimmed());
    if (at < 0)
        return std::nullopt;
    const Line &line = section->lines[at];
    return readerValue(line.text.mid(line.valueStart));
}

bool IniDocument::setValue(const QString &sectionName, const QString &key, const QString &value)
{
    const QStringView name = QStringView(sectionName).trimmed();
    const QStringView keyName = QStringView(key).trimmed();
    const QString stored = singleLine(value);
    Section *section = findSection(name);
    if (!section) {
        m_sections.append(Section{name.toString(), {}, {}});
        m_sectionIndex.emplace(m_sections.last().name, m_sections.size() - 1);
        section = &m_sections.last();
    }
    const qsizetype at = section->keyIndex.find(section->lines, keyName);
    if (at >= 0) {
        Line &line = section->lines[at];
        if (line.text.mid(line.valueStart) == stored)
            return false;
        // The key keeps its spelling and its place; it points into the text as read or into
        // the line's own key, neither of which this changes.
        QString text;
        text.reserve(line.key.size() + 1 + stored.size());
        text.append(line.key).append(u'=').append(stored);
        line.ownText = std::move(text);
        line.text = line.ownText;
        line.valueStart = line.key.size() + 1;
        return true;
    }
    // After the last non-blank line, so that a blank line between sections stays between them.
    qsizetype insertAt = section->lines.size();
    while (insertAt > 0 && section->lines[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    QString addedText;
    addedText.reserve(keyName.size() + 1 + stored.size());
    addedText.append(keyName).append(u'=').append(stored);
    Line added{{}, {}, keyName.size() + 1, std::move(addedText), keyName.toString()};
    added.text = added.ownText;
    added.key = added.ownKey;
    section->lines.insert(insertAt, std::move(added));
    // Only blank lines, which hold no key, come after the new one: every indexed line keeps its
    // place.
    section->keyIndex.insert(section->lines, insertAt);
    return true;
}

bool IniDocument::removeKey(QStringView sectionName, QStringView key)
{
    Section *section = findSection(sectionName);
    if (!section)
        return false;
    const qsizetype at = section->keyIndex.find(section->lines, key.trimmed());
    if (at < 0)
        return false;
    section->lines.removeAt(at);
    section->keyIndex.rebuild(section->lines);
    return true;
}

bool IniDocument::eraseSection(QStringView sectionName)
{
    const QStringView key = sectionName.trimmed();
    bool erased = false;
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
        if (NameEqual()(m_sections[i].name, key)) {
            m_sections.removeAt(i);
            erased = true;
        }
    }
    if (erased)
        rebuildSectionIndex();
    return erased;
}

IniWriteError::IniWriteError(const QString &path)
    : std::runtime_error(u"Unable to write to %1"_s.arg(path).toStdString()), m_path(path)
{ }

IniDocument IniFileIo::load(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument::parse(file.readAll());
}

IniDocument IniFileIo::load(int fd)
{
    struct stat info
    {
    };
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return {};
    // Read from the start whatever the descriptor's position, and to the end even if the file
    // grew since the size was taken.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        done += n;
        // A regular file reads short only at its end.
        if (done < bytes.size())
            break;
    }
    bytes.truncate(done);
    return IniDocument::parse(bytes);
}

bool IniFileIo::SyncFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

IniFileIo::CopyMade IniFileIo::save(const QString &path, const IniDocument &document,
                                    const SaveOptions &options)
{
    return saveBytes(path, document.serialize(), options);
}

IniFileIo::CopyMade IniFileIo::saveBytes(const QString &path, const QByteArray &bytes,
                                         const SaveOptions &options)
{
    const CopyMade made = beginSave(path, bytes, options).finish();
    // The rename is in place either way, so the file is whole, old or new, whatever happens next;
    // the folder sync only makes the new name durable. Its result is not a failure of this write
    // (the profile API never reported it), as it was before.
    if (options.folderSync == FolderSync::Now)
        SyncFolder(QFileInfo(path).absolutePath());
    return made;
}

namespace {

[[noreturn]] void failToWrite(const QString &path)
{
    throw IniWriteError(QDir::toNativeSeparators(path));
}

QByteArray folderOfNative(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : native.left(slash);
}

// A new named copy "NAME.XXXXXX" beside target, open for writing; -1 when none can be made.
int createNamedCopy(const QByteArray &target, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.' + randomSuffix();
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return -1;
}

// Gives the unnamed file open as fd the name "NAME.XXXXXX" beside target. Through /proc where it
// is mounted, otherwise by the descriptor itself (which older kernels allow the privileged only).
bool nameUnnamedCopy(int fd, const QByteArray &target, QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.' + randomSuffix();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return true;
        if (errno == EEXIST)
            continue;
        if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

} // namespace

IniFileIo::PendingSave IniFileIo::beginSave(const QString &path, const QByteArray &bytes,
                                            const SaveOptions &options)
{
    PendingSave pending;
    pending.m_path = path;
    pending.m_target = QFile::encodeName(path);
    const QByteArray &native = pending.m_target;

    // The new copy replaces the name itself: never written through a link, never over a folder.
    struct stat old
    {
    };
    const bool exists = ::lstat(native.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        failToWrite(path);
    if (options.knownCopies && options.knownCopies->covers(path))
        options.knownCopies->removeCopiesOf(path);
    else
        LeftoverCopies::of(path).removeCopiesOf(path);

    // The unnamed copy is made without a turn in the folder's name lock. A file system without
    // unnamed files refuses it (EOPNOTSUPP, EISDIR or EINVAL), and any other refusal the named
    // copy meets as well: either way the named copy follows and says what it meets.
    if (options.copy == TemporaryCopy::Unnamed)
        pending.m_fd =
            ::open(folderOfNative(native).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (pending.m_fd < 0)
        pending.m_fd = createNamedCopy(native, pending.m_named);
    if (pending.m_fd < 0)
        failToWrite(path);
    pending.m_bytes = bytes;
    const bool written = writeAll(pending.m_fd, bytes) &&
        (!exists || ::fchmod(pending.m_fd, old.st_mode & 07777) == 0);
    if (!written) {
        pending.drop();
        failToWrite(path);
    }
    return pending;
}

IniFileIo::PendingSave::PendingSave(PendingSave &&other) noexcept
    : m_path(std::move(other.m_path)), m_target(std::move(other.m_target)),
      m_named(std::move(other.m_named)), m_bytes(std::move(other.m_bytes)),
      m_fd(std::exchange(other.m_fd, -1))
{
    other.m_named.clear();
}

IniFileIo::PendingSave &IniFileIo::PendingSave::operator=(PendingSave &&other) noexcept
{
    if (this != &other) {
        drop();
        m_path = std::move(other.m_path);
        m_target = std::move(other.m_target);
        m_named = std::exchange(other.m_named, {});
        m_bytes = std::move(other.m_bytes);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

IniFileIo::PendingSave::~PendingSave()
{
    drop();
}

void IniFileIo::PendingSave::drop()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_named.isEmpty())
        ::unlink(std::exchange(m_named, {}).constData());
}

IniFileIo::CopyMade IniFileIo::PendingSave::finish()
{
    if (m_fd < 0)
        failToWrite(m_path);
    bool unnamed = m_named.isEmpty();
    // The data is synced here and the result checked: a failed sync (an I/O error) must not put
    // the new copy in place and report success.
    bool ready = ::fdatasync(m_fd) == 0;
    if (ready && unnamed && !nameUnnamedCopy(m_fd, m_target, m_named)) {
        // Written and synced, but this system lets the copy have no name: write it again the
        // named way.
        unnamed = false;
        ::close(std::exchange(m_fd, -1));
        m_fd = createNamedCopy(m_target, m_named);
        struct stat old
        {
        };
        const bool exists = ::lstat(m_target.constData(), &old) == 0;
        ready = m_fd >= 0 && writeAll(m_fd, m_bytes) &&
            (!exists || ::fchmod(m_fd, old.st_mode & 07777) == 0) && ::fdatasync(m_fd) == 0;
    }
    if (m_fd >= 0)
        ready = ::close(std::exchange(m_fd, -1)) == 0 && ready;
    if (!ready || ::rename(m_named.constData(), m_target.constData()) != 0) {
        drop();
        failToWrite(m_path);
    }
    m_named.clear();
    m_bytes = {};
    return unnamed ? CopyMade::Unnamed : CopyMade::Named;
}
