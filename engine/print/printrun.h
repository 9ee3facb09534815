#pragma once

// The page-making part of a print run, without windows: which forms a set offers for print,
// which of them start checked, and the conversion of every page of the chosen forms, in the
// fixed order, from the values stored in the set file.

#include "engine/forms/catalogue.h"
#include "engine/print/klvprinter.h"
#include "engine/print/pagetoreport.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

class PageDefinitionCache;
class QTemporaryDir;

// How many pages a run makes side by side when nothing else says: the cores, up to four.
int DefaultPageWorkers();

// One print run: its page list, its printer object and the working folder of its conversions.
// Nothing of it is shared with another run, so runs can go on side by side on threads once the
// first run (or RegisterReportClasses) has been made on the starting thread.
class PrintRun
{
public:
    // Working files in a private folder of the run's own, made in the user's cache folder, or in
    // the system's temporary folder when the cache takes none; removed with the run.
    PrintRun();
    // Working files in the given folder; a conversion waits up to lockWait milliseconds for
    // another run's conversion in the same folder.
    explicit PrintRun(const QString &workFolder, int lockWait = DefaultConversionLockWait);
    ~PrintRun();
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

    TLista_Stron &pages() { return m_pages; }
    const TLista_Stron &pages() const { return m_pages; }
    TKLVPrinter &printer() { return m_printer; }
    // Where the conversions write their temporary file; empty when no folder could be made.
    const QString &workFolder() const { return m_workFolder; }
    int lockWait() const { return m_lockWait; }
    // How many pages the run makes side by side (DefaultPageWorkers() unless set); a batch that
    // already prints one set per core makes each set's pages one after the other.
    int pageWorkers() const { return m_pageWorkers; }
    void setPageWorkers(int workers) { m_pageWorkers = std::max(1, workers); }
    // The parsed definitions of the calling thread, for a batch that prints set after set on one
    // thread; used when the run makes its pages on that thread. Not owned; nullptr reads each
    // page's file.
    void setDefinitions(PageDefinitionCache *definitions) { m_definitions = definitions; }
    PageDefinitionCache *definitions() const { return m_definitions; }

private:
    std::unique_ptr<QTemporaryDir> m_private;
    QString m_workFolder;
    int m_lockWait = DefaultConversionLockWait;
    int m_pageWorkers = DefaultPageWorkers();
    PageDefinitionCache *m_definitions = nullptr;
    TLista_Stron m_pages;
    TKLVPrinter m_printer;
};

// One form of the print order: its box in the selection dialog, its main page name (the entry
// of NazwyGlowne it stands for), its pages and the section they are read from.
struct PrintFormRow
{
    const char16_t *box; // "cbPIT37"
    const char16_t *caption; // "PIT-37"
    const char16_t *mainName; // "PIT37a"
    QStringList pages;
    const char16_t *section; // "PIT37a"; PIT/B reads every copy instead
};

// The thirteen forms in print order.
const std::array<PrintFormRow, FormKindCount> &PrintOrder();
// The row of a box name with or without its "cb" ("PIT37", "cbPITM_M"); nullptr when none.
const PrintFormRow *PrintFormByBox(QStringView box);

// Per NazwyGlowne index: whether the form belongs to the set (its box enabled).
std::array<bool, FormKindCount> PrintableForms(const FormMask &mask);
// Per NazwyGlowne index: an enabled box starts checked when the set has the main page's section.
std::array<bool, FormKindCount> StoredForms(const FormMask &mask, const QString &setPath);

// The pages of a run as (page name, section) in print order, for the checked forms
// (NazwyGlowne index) of the set; every PIT/B copy in file order, or one empty PIT/B.
QList<std::pair<QString, QString>> PrintRunPages(const std::array<bool, FormKindCount> &checked,
                                                 const QString &setPath);

// Hears each report as it joins the list, on the calling thread, in the run's order.
using ConvertedPage = std::function<void(TPageForm &report)>;

// Empties list, then creates every page of the run, loads it from the set and converts it; a
// failed conversion keeps its text in workFolder. A page whose definition cannot be built shows
// the reader's message and is left out, as a failed conversion is. Pages are made on up to
// pageWorkers threads; the messages, the progress, the list and converted come on the calling
// thread, in the run's order, as with one, so converted can lay a page out while the next ones
// are made. definitions, the calling thread's parsed definitions, serve when the pages are made
// on that thread (pageWorkers 1). progress, when given, hears (pages done, pages in all) before each page and after
// the last. Returns the number of pages converted.
int BuildPrintRun(const std::array<bool, FormKindCount> &checked, const QString &setPath,
                  TLista_Stron &list, const QString &workFolder, const ConversionMessages &messages,
                  const std::function<void(int done, int total)> &progress = {},
                  int lockWait = DefaultConversionLockWait, int pageWorkers = 1,
                  const ConvertedPage &converted = {}, PageDefinitionCache *definitions = nullptr);
// The same into the run's page list and working folder, on the run's page workers. A run without
// a working folder shows that once and converts nothing.
int BuildPrintRun(const std::array<bool, FormKindCount> &checked, const QString &setPath,
                  PrintRun &run, const ConversionMessages &messages,
                  const std::function<void(int done, int total)> &progress = {},
                  const ConvertedPage &converted = {});
