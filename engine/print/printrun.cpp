#include "engine/print/printrun.h"

#include "engine/pages/definitioncache.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/pagefields.h"
#include "engine/print/klvrep.h"
#include "engine/storage/attachmententries.h"
#include "engine/storage/setfile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A folder only this user can enter (QTemporaryDir makes it 0700), with a name no one else can
// have chosen beforehand.
std::unique_ptr<QTemporaryDir> privateFolderIn(const QString &parent)
{
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QDir(parent).filePath(u"druk-XXXXXX"_s));
    return folder->isValid() ? std::move(folder) : nullptr;
}

} // namespace

PrintRun::PrintRun()
{
    // The reader's class table is filled by the first run; runs on other threads after it only
    // read it (a program starting runs on threads registers the classes first).
    RegisterReportClasses();
    m_private = privateFolderIn(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    if (!m_private)
        m_private = privateFolderIn(QDir::tempPath());
    if (m_private)
        m_workFolder = m_private->path() + u'/';
}

PrintRun::PrintRun(const QString &workFolder, int lockWait)
    : m_workFolder(workFolder), m_lockWait(lockWait)
{
    RegisterReportClasses();
}

PrintRun::~PrintRun() = default;

const std::array<PrintFormRow, FormKindCount> &PrintOrder()
{
    // Read from the form kinds' table: their print places, boxes and captions, their pages.
    static const std::array<PrintFormRow, FormKindCount> rows = [] {
        std::array<PrintFormRow, FormKindCount> order;
        size_t at = 0;
        for (const FormKind *kind : PrintOrderOfKinds()) {
            QStringList pages;
            for (const PageInfo *page : PagesOfForm(kind->pagesOf))
                pages.append(page->nameText());
            order[at++] = {kind->printBox, kind->printCaption, kind->mainName, pages,
                           kind->mainName};
        }
        return order;
    }();
    return rows;
}

const PrintFormRow *PrintFormByBox(QStringView box)
{
    for (const PrintFormRow &row : PrintOrder()) {
        const QStringView name(row.box);
        if (box.compare(name, Qt::CaseInsensitive) == 0 ||
            box.compare(name.mid(2), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

std::array<bool, FormKindCount> PrintableForms(const FormMask &mask)
{
    std::array<bool, FormKindCount> enabled{};
    for (int i = 0; i < FormKindCount; ++i)
        enabled[size_t(i)] = MaskHolds(mask, i);
    return enabled;
}

std::array<bool, FormKindCount> StoredForms(const FormMask &mask, const QString &setPath)
{
    std::array<bool, FormKindCount> checked{};
    const QStringList sections = SetFileSections(setPath);
    SetFile file(setPath);
    for (int i = 0; i < FormKindCount; ++i) {
        const QString &name = NazwyGlowne()[size_t(i)];
        // An attachment opened but never filled is not offered: any filled copy of it is.
        bool filled = false;
        for (const QString &section : sections) {
            if ((section.compare(name, Qt::CaseInsensitive) == 0 ||
                 (FormKinds()[size_t(i)].severalCopies &&
                  section.startsWith(name + u'_', Qt::CaseInsensitive))) &&
                !AttachmentIsUnfilled(file, section))
                filled = true;
        }
        checked[size_t(i)] = MaskHolds(mask, i) && filled;
    }
    return checked;
}

QList<std::pair<QString, QString>> PrintRunPages(const std::array<bool, FormKindCount> &checked,
                                                 const QString &setPath)
{
    QList<std::pair<QString, QString>> run;
    for (const PrintFormRow &row : PrintOrder()) {
        const int index = IndeksNazwyGlownej(row.mainName);
        if (index < 0 || !checked[size_t(index)])
            continue;
        QStringList sections{QString::fromUtf16(row.section)};
        if (FormKinds()[size_t(index)].severalCopies) {
            QStringList copies = ListFormCopies(sections.first(), u'_', setPath);
            SetFile file(setPath);
            copies.removeIf([&](const QString &copy) { return AttachmentIsUnfilled(file, copy); });
            if (!copies.isEmpty())
                sections = copies;
        }
        for (const QString &section : sections) {
            for (const QString &page : row.pages)
                run.append({page, section});
        }
    }
    return run;
}

namespace {

// One page of a run made and converted: what its definition reader said when the page could not
// be built, or its conversion. Touches nothing another page's making uses.
struct MadePage
{
    QString definitionError;
    bool built = false;
    PageConversion conversion;
};

MadePage makePage(const QString &pageName, const QString &section, const QString &setPath,
                  PageDefinitionCache *definitions = nullptr)
{
    MadePage made;
    DefinitionError error;
    std::unique_ptr<TPageForm> page =
        definitions ? definitions->load(pageName, &error) : LoadPage(pageName, &error);
    if (!page) {
        made.definitionError = error.message;
        return made;
    }
    made.built = true;
    TransferPageFields(u"LOAD"_s, section, *page, setPath);
    made.conversion = ConvertPage(*page);
    return made;
}

} // namespace

int DefaultPageWorkers()
{
    // A run has a few dozen pages at most; past four workers the pages are made faster than the
    // layout that follows can take them.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

int BuildPrintRun(const std::array<bool, FormKindCount> &checked, const QString &setPath,
                  TLista_Stron &list, const QString &workFolder, const ConversionMessages &messages,
                  const std::function<void(int done, int total)> &progress, int lockWait,
                  int pageWorkers, const ConvertedPage &converted, PageDefinitionCache *definitions)
{
    list.clear();
    const QList<std::pair<QString, QString>> run = PrintRunPages(checked, setPath);
    const int total = int(run.size());
    // Pages are made side by side, but told, kept and listed here, in their order, exactly as
    // one after the other: the run's messages, its failed files and its list come out the same.
    std::vector<std::promise<MadePage>> promises(size_t(run.size()));
    std::vector<std::future<MadePage>> made;
    made.reserve(promises.size());
    for (std::promise<MadePage> &promise : promises)
        made.push_back(promise.get_future());
    const int workers = std::min(std::max(1, pageWorkers), total);
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype at = next++; at < run.size(); at = next++) {
            try {
                promises[size_t(at)].set_value(
                    makePage(run.at(at).first, run.at(at).second, setPath));
            } catch (...) {
                promises[size_t(at)].set_exception(std::current_exception());
            }
        }
    };
    std::vector<std::jthread> threads;
    if (workers > 1) {
        // The reader's class table is filled and the definition folder looked up here, before
        // any worker reads them.
        RegisterReportClasses();
        DefinitionDirectory();
        threads.reserve(size_t(workers));
        for (int i = 0; i < workers; ++i)
            threads.emplace_back(work);
    }
    for (int done = 0; done < total; ++done) {
        if (progress)
            progress(done, total);
        MadePage page = threads.empty()
            ? makePage(run.at(done).first, run.at(done).second, setPath, definitions)
            : made[size_t(done)].get();
        if (!page.built) {
            if (messages.readerError)
                messages.readerError(page.definitionError);
            continue;
        }
        const bool converts = bool(page.conversion.form);
        TakeConversion(std::move(page.conversion), list, workFolder, messages, lockWait);
        if (converts && converted)
            converted(*list.at(list.count() - 1)->report);
    }
    if (progress)
        progress(total, total);
    return list.count();
}

int BuildPrintRun(const std::array<bool, FormKindCount> &checked, const QString &setPath,
                  PrintRun &run, const ConversionMessages &messages,
                  const std::function<void(int done, int total)> &progress,
                  const ConvertedPage &converted)
{
    if (run.workFolder().isEmpty()) {
        run.pages().clear();
        if (messages.information)
            messages.information(u"Błąd: Nie można utworzyć folderu roboczego wydruku w %1"_s.arg(
                                     QDir::toNativeSeparators(QDir::tempPath())),
                                 u"Informacja"_s);
        return 0;
    }
    return BuildPrintRun(checked, setPath, run.pages(), run.workFolder(), messages, progress,
                         run.lockWait(), run.pageWorkers(), converted, run.definitions());
}
