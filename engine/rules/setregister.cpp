/*
 * Builds an overview of the saved sets in a folder, one RegisterRow for each, and turns rows into
 * display texts or CSV. ReadRegister lists and sorts the names, then lets several threads call
 * readRow, which checks the file and hands it to readSet for the figures. A set that cannot be
 * read keeps its row and explains itself in problem, so the text functions look at that field
 * before showing amounts. The sets are evaluated in a batch that is discarded, which leaves the
 * files as they were.
 */
#include "setregister.h"

#include "checks.h"

#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"
#include "engine/storage/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// N of "N.qz5" as the program names its sets (no leading zeros); 0 for any other name.
qint64 setNumber(const QString &fileName)
{
    if (!fileName.endsWith(u".qz5"_s))
        return 0;
    bool ok = false;
    const qint64 n = fileName.chopped(4).toLongLong(&ok);
    // Writing the number back and comparing rejects other spellings of it: "7.qz5" gives 7, while
    // "007.qz5" and "+7.qz5" give 0.
    return ok && n > 0 && QString::number(n) + u".qz5"_s == fileName ? n : 0;
}

void readSet(RegisterRow &row, const QString &path)
{
    SetContext ctx(path);
    SetFileBatch batch(ctx.file());
    row.kind = SetKindOf(ctx.file());
    if (row.kind == SetKind::None) {
        row.problem = u"Plik nie zawiera rodzaju zeznania (PIT-28, PIT-36, PIT-36L lub PIT-37)."_s;
        batch.discard();
        return;
    }
    ctx.ApplySetKind();
    for (const FormMessages &form : CheckReturnForms(ctx))
        row.messages += form.list.count();
    // Box names differ between returns, so they come from the ReturnBoxes entry of the kind. Each
    // kind except None must have one, because the pointer is used unchecked. Where hasMethod is
    // false, row.method keeps its initial value.
    const ReturnBoxes *boxes = ReturnBoxesOf(row.kind);
    const QString section = QString::fromUtf16(boxes->section);
    row.name = SetPersonName(ctx.file());
    row.taxNumber = CzytajPole(ctx, QString::fromUtf16(boxes->taxNumber), {}, section).trimmed();
    if (boxes->hasMethod)
        row.method = SposobOpodatkowania(ctx);
    row.toPay = CzytajKwote(ctx, QString::fromUtf16(boxes->toPay), section);
    row.overpaid = CzytajKwote(ctx, QString::fromUtf16(boxes->overpaid), section);
    // The register only looks: what the check computed is never stored.
    batch.discard();
}

QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Quotes are doubled before the field is wrapped in quotes, so a"b;c becomes "a""b;c" and the
    // semicolon no longer splits the column.
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// The name, number, backup flag and time are filled before the first check that can fail, so a row
// with a problem can still be identified.
RegisterRow readRow(const QString &saveDir, const QString &fileName, bool hasBackup)
{
    RegisterRow row;
    row.fileName = fileName;
    row.number = setNumber(fileName);
    row.hasBackup = hasBackup;
    const QString path = QDir(saveDir).filePath(fileName);
    const QFileInfo info(path);
    row.lastChange = info.lastModified();
    if (info.isSymLink()) {
        // Sets are never read or written through a link, as the set dialog refuses them.
        row.problem = u"Plik jest dowiązaniem do innego pliku."_s;
        return row;
    }
    // Testing isFile first avoids opening a pipe or device, which could block. The QFile lives
    // only for this if statement and is closed before readSet opens the set.
    if (QFile file(path); !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        row.problem = u"Nie można odczytać pliku."_s;
        return row;
    }
    // An exception that left a worker thread would end the program, so it becomes the row's
    // problem. Values read before the throw remain in the row.
    try {
        readSet(row, path);
    } catch (const std::exception &error) {
        row.problem = QString::fromUtf8(error.what());
    }
    return row;
}

} // namespace

RegisterRow ReadRegisterRow(const QString &saveDir, const QString &fileName)
{
    const qint64 number = setNumber(fileName);
    return readRow(saveDir, fileName,
                   number > 0 && SetBackups::hasCopies(saveDir, QString::number(number)));
}

QList<RegisterRow> ReadRegister(const QString &saveDir, int jobs)
{
    QList<RegisterRow> rows;
    // Each name's number is read once and the folder is listed as it stands: the numeric order
    // is made here, and a large office's ten thousand names are sorted before any worker starts.
    std::vector<std::pair<qint64, QString>> numbered;
    // QDir::System also lists dangling links and special files, so these appear as rows with a
    // problem instead of vanishing.
    for (const QString &file :
         QDir(saveDir).entryList({u"*.qz5"_s}, QDir::Files | QDir::System, QDir::Unsorted)) {
        if (const qint64 number = setNumber(file); number > 0)
            numbered.emplace_back(number, file);
    }
    // Sorting by number puts 2 before 10, where sorting by name would not.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    names.reserve(qsizetype(numbered.size()));
    for (auto &[number, file] : numbered)
        names.append(std::move(file));
    // One read of the copies folder for all sets ("3_20050412-....qz5" is a copy of set 3).
    QSet<QString> withCopies;
    for (const QString &copy :
         QDir(SetBackups::folder(saveDir)).entryList({u"*_*.qz5"_s}, QDir::Files, QDir::Unsorted))
        withCopies.insert(copy.section(u'_', 0, 0));
    // The rows exist before any thread starts and the list is not resized afterwards, so workers
    // can write different elements without a lock. Copying the list while they run would make
    // rows[at] detach and break this.
    rows.resize(names.size());
    // Each set is read by one worker into its own row, each with a context of its own.
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to exactly one worker, and a slow set does not
        // hold up the others.
        for (qsizetype at = next++; at < names.size(); at = next++) {
            const QString &name = names[at];
            rows[at] = readRow(saveDir, name, withCopies.contains(name.chopped(4)));
        }
    };
    // Eight jobs for three sets start three threads; zero or negative jobs, or an empty folder,
    // still start one.
    const int workers = int(std::max<qsizetype>(1, std::min<qsizetype>(jobs, names.size())));
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    // The workers use local variables by reference, so all must finish before the function
    // returns.
    for (std::thread &thread : threads)
        thread.join();
    return rows;
}

QString RegisterKindText(const RegisterRow &row)
{
    switch (row.kind) {
    case SetKind::PIT28:
        return u"PIT-28"_s;
    case SetKind::PIT36:
        return u"PIT-36"_s;
    case SetKind::PIT36L:
        return u"PIT-36L"_s;
    case SetKind::PIT37:
        return u"PIT-37"_s;
    case SetKind::None:
        break;
    }
    return {};
}

QString RegisterMethodText(const RegisterRow &row)
{
    switch (row.method) {
    case TaxationMethod::Individual:
        return u"indywidualnie"_s;
    case TaxationMethod::JointWithSpouse:
        return u"wspólnie z małżonkiem"_s;
    case TaxationMethod::SingleParent:
        return u"osoba samotnie wychowująca dzieci"_s;
    case TaxationMethod::None:
        break;
    }
    return {};
}

QString RegisterBalanceText(const RegisterRow &row)
{
    if (!row.problem.isEmpty())
        return {};
    // An amount to pay takes precedence over an overpayment; the zero text appears when neither is
    // above zero.
    if (row.toPay > Amount())
        return u"do zapłaty "_s + FormatAmount(row.toPay);
    if (row.overpaid > Amount())
        return u"nadpłata "_s + FormatAmount(row.overpaid);
    return ZeroAmountText();
}

QByteArray RegisterCsv(const QList<RegisterRow> &rows, CsvEncoding encoding)
{
    QStringList lines{u"Numer;Nazwisko i imię;NIP;Rodzaj;Sposób opodatkowania;Do zapłaty;"
                      "Nadpłata;Komunikaty;Ostatnia zmiana;Kopia;Uwagi"_s};
    for (const RegisterRow &row : rows) {
        const bool readable = row.problem.isEmpty();
        // The order must match the eleven headings above. Amounts and message count are left blank
        // for an unreadable set, since a zero would look like a real result.
        const QStringList fields{
            QString::number(row.number),
            row.name,
            row.taxNumber,
            RegisterKindText(row),
            RegisterMethodText(row),
            readable ? FormatAmount(row.toPay) : QString(),
            readable ? FormatAmount(row.overpaid) : QString(),
            readable ? QString::number(row.messages) : QString(),
            row.lastChange.toString(u"yyyy-MM-dd HH:mm"_s),
            row.hasBackup ? u"tak"_s : u"nie"_s,
            row.problem,
        };
        QStringList quoted;
        for (const QString &field : fields)
            quoted.append(csvField(field));
        lines.append(quoted.join(u';'));
    }
    const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
    // The byte order mark lets spreadsheet programs recognise UTF-8 and show the Polish letters
    // correctly.
    if (encoding == CsvEncoding::Utf8WithBom)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return TextCodec::toWindows1250(text);
}
