/*
 * Checks the way from a form page to its print report and on to a whole print run. A page
 * definition is loaded, its boxes get captions from the test or from a set file, and PageToReport
 * appends to a list a report whose fields carry those captions as values. BuildPrintRun does the
 * same for the pages of the checked forms, and some tests go on to lay the reports out or write
 * them as PDF. Messages are collected as text through callbacks, so their wording and order can be
 * compared. Init gives each test a new temporary folder, an empty list and no messages, and many
 * tests judge a conversion by which files it leaves in that folder.
 */
#include "engine/forms/catalogue.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/pagefields.h"
#include "engine/print/klvrep.h"
#include "engine/print/pagetoreport.h"
#include "engine/print/pdfexport.h"
#include "engine/print/printrun.h"
#include "engine/storage/setfile.h"
#include "engine/storage/textcodec.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool definitionExists(const QString &page)
{
    return QFileInfo::exists(DefinitionPath(page));
}

// A file that cannot be opened reads as an empty array, just as an empty file does. Tests that
// need to know whether a file is there ask QFile or list the folder instead.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages a conversion shows, as they would appear.
struct Shown
{
    QStringList errors;
    QStringList information;
    // The callbacks hold a pointer to this object, so it must outlive each conversion that uses
    // them. The second one receives the text first and the caption second but stores the caption
    // in front: caption "Informacja" and text "Błąd: ..." become "Informacja: Błąd: ...", the form
    // the tests compare with.
    ConversionMessages sink()
    {
        return {[this](const QString &m) { errors << m; },
                [this](const QString &t, const QString &c) {
                    information << c + u": "_s + t;
                }};
    }
};

// Gives the page an element of a class the reader does not know, so its conversion fails.
void spoil(TPageForm &page)
{
    struct Unknown : TKLVLabel
    {
        // The element is a real label in all but this name. The name is what the conversion
        // stumbles over, and the error message is expected to quote it.
        QString className() const override { return u"TNieznany"_s; }
    };
    // The band takes ownership of the element, so the page stays spoiled for each later
    // conversion. Tests that need a successful conversion of the same page first must run it
    // before calling this.
    page.band()->addChild(std::make_unique<Unknown>())->Name = u"x1"_s;
}

// Everything a print run's list holds, as text: each report's name and every field's values.
QStringList describe(const TLista_Stron &list)
{
    // Report names stand at the start of a line and fields are indented by two spaces, as in "
    // p1=druga", so a search for a whole line cannot take one for the other. Several values of a
    // field are joined with "|". Reports and fields keep their own order, so a changed order makes
    // two descriptions differ as a changed value does.
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) {
        const TPageForm &report = *list.at(i)->report;
        lines << report.Name;
        for (TComponent *c : report.components()) {
            if (auto *field = dynamic_cast<TKLVField *>(c))
                lines << u"  "_s + field->Name + u'=' + field->values().join(u'|');
        }
    }
    return lines;
}

// A document's bytes with its creation time (to the second) taken out.
QByteArray pdfBytes(const QString &path)
{
    QByteArray bytes = readBytes(path);
    // The cut runs from the key up to the closing bracket but leaves the bracket itself, in each
    // document alike. Without it two equal documents written in different seconds would compare as
    // different.
    const qsizetype at = bytes.indexOf("/CreationDate (D:");
    if (at >= 0)
        bytes.remove(at, bytes.indexOf(')', at) - at);
    return bytes;
}

// The cast also accepts classes derived from TKLVField, so a page's boxes and its plain fields are
// gathered together and the result can be set against the fields of the report.
QStringList fieldNames(const TPageForm &form)
{
    QStringList names;
    for (TComponent *c : form.components()) {
        if (dynamic_cast<TKLVField *>(c))
            names << c->Name;
    }
    return names;
}

} // namespace

class PrintConvertTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    TLista_Stron m_list;
    Shown m_shown;

    // The path ends in a slash because callers append names to it directly. Tests that pass
    // another working folder to a conversion add the slash themselves.
    QString programDir() const { return m_dir->path() + u'/'; }
    // The path comes from the engine's own function, so the tests look at the very file a failed
    // conversion writes.
    QString tempFile() const { return TemporaryReportPath(programDir()); }

    // Returns null when the definition cannot be loaded. The reason goes to the test log, because
    // the caller's QVERIFY would only say that the pointer was null.
    std::unique_ptr<TPageForm> page(const QString &name)
    {
        DefinitionError error;
        auto p = LoadPage(name, &error);
        if (!p)
            qWarning("%s", qPrintable(error.message));
        return p;
    }

    QString newSet(const QString &kind, int method = 1)
    {
        // Sets live in SAVE, one level below the program folder. Tests that list the files of the
        // program folder itself therefore do not see the set, only what a conversion left there.
        QDir().mkpath(programDir() + u"SAVE"_s);
        // The tables give the method by the number of its box, 1 for p6a.
        return programDir() + u"SAVE/"_s +
            CreateNewSet(programDir() + u"SAVE"_s, SetKindFromName(kind), TaxationMethod(method));
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // files, reports or messages of the one before it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_list.clear();
        // The assignment empties the object in place and its address stays the same, which the
        // callbacks made by sink() depend on.
        m_shown = {};
    }

    void cutSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // The cut takes the start text, the end text and all between, but nothing in front of the
        // start. The two spaces before OnClick therefore stay and join the two before B, which
        // gives the four spaces in the expected text.
        QTest::newRow("property lines") << u"  A = 1\r\n  OnClick = x\r\n  B = 2\r\n"_s
                                        << u"OnClick"_s << u"\n"_s << u"  A = 1\r\n    B = 2\r\n"_s;
        // First "xaY" goes and leaves "bxcYd", then "xcY" goes and leaves "bd".
        QTest::newRow("every occurrence, front first")
            << u"xaYbxcYd"_s << u"x"_s << u"Y"_s << u"bd"_s;
        QTest::newRow("case-sensitive") << u"Visible = True\nvisible = True\n"_s
                                        << u"Visible = True"_s << u"\n"_s << u"visible = True\n"_s;
        // The span stops at the first "end" after the start, so the label's own "end" survives.
        // The line break that followed the removed "end" stays too, and the result begins with it.
        QTest::newRow("object to its first end")
            << u"object Ed1: TKLVEdit\n Text = 'x'\nend\nobject L: TKLVLabel\nend\n"_s
            << u"object Ed1: TKLVEdit"_s << u"end"_s << u"\nobject L: TKLVLabel\nend\n"_s;
        QTest::newRow("no end after the start stays")
            << u"a OnExit b"_s << u"OnExit"_s << u"\n"_s << u"a OnExit b"_s;
        // The end text "c" does occur here, but without a start before it nothing is cut.
        QTest::newRow("no start") << u"abc"_s << u"z"_s << u"c"_s << u"abc"_s;
    }

    void cutSpans()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(CutSpans(text, start, end), expected);
    }

    void everyFieldCarriesItsPageText_data()
    {
        QTest::addColumn<QString>("pageName");
        // One row for each page in the catalogue, so a page added there is tested without a change
        // here.
        for (const PageInfo &info : Pages())
            QTest::newRow(qPrintable(info.nameText())) << info.nameText();
    }

    void everyFieldCarriesItsPageText()
    {
        QFETCH(QString, pageName);
        QVERIFY2(definitionExists(pageName), qPrintable(pageName));
        auto source = page(pageName);
        QVERIFY(source);
        const QList<TKLVEditField *> fields = source->editFields();
        // The count is checked against the catalogue first. The loops below run over the fields
        // found, so a page that lost some while loading would otherwise pass.
        QCOMPARE(fields.size(), FindPage(pageName)->fieldCount);
        // Distinct texts, one empty, so that a value landing in the wrong field shows.
        for (qsizetype i = 0; i < fields.size(); ++i)
            fields.at(i)->setCaption(i == 0 ? QString() : u"v%1"_s.arg(i));
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_shown.errors, QStringList());
        QCOMPARE(m_shown.information, QStringList());
        QCOMPARE(m_list.count(), 1);
        TPageForm &report = *m_list.at(0)->report;
        // The report takes the page's name with "bak" added, and its class is that name with a T
        // in front: PIT37a gives PIT37abak of class TPIT37abak.
        QCOMPARE(report.Name, pageName + u"bak"_s);
        QCOMPARE(report.className(), u"T"_s + pageName + u"bak"_s);
        QVERIFY(report.editFields().isEmpty());
        QVERIFY(!report.editor());
        QVERIFY(report.report());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The cast gives null both when the component is missing and when it is of another
            // class, so one check covers the two cases.
            auto *field = dynamic_cast<TKLVField *>(report.findComponent(fields.at(i)->Name));
            QVERIFY2(field, qPrintable(fields.at(i)->Name));
            // Each field holds exactly one value. The box left empty must give a list with one
            // empty text, not an empty list.
            QCOMPARE(field->values(), QStringList{i == 0 ? QString() : u"v%1"_s.arg(i)});
            QVERIFY(field->Transparent);
        }
        // The plain fields of the page (the footer line) come along with no values of their own.
        QCOMPARE(fieldNames(report).size(), fieldNames(*source).size());
        QVERIFY(!QFile::exists(tempFile()));
        // The page itself is unchanged.
        QCOMPARE(source->Name, pageName);
        // The loop above still reads names through pointers into the source page, so the
        // conversion must neither replace nor remove its boxes.
        QCOMPARE(source->editFields().size(), fields.size());
    }

    void reportTitles_data()
    {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("title");
        // These titles are expected to follow the page's new name, while the two rows below have
        // titles that do not contain the page's name and must come through as they are.
        QTest::newRow("PIT37a renamed with the page") << u"PIT37a"_s << u"PIT37abak"_s;
        QTest::newRow("PIT37c renamed with the page") << u"PIT37c"_s << u"PIT37cbak"_s;
        QTest::newRow("PIT28a keeps its title") << u"PIT28a"_s << u"PIT_28_1/4"_s;
        QTest::newRow("PITBa keeps its title") << u"PITBa"_s << u"PIT_B_1_2"_s;
    }

    void reportTitles()
    {
        QFETCH(QString, pageName);
        QFETCH(QString, title);
        QVERIFY2(definitionExists(pageName), qPrintable(pageName));
        auto source = page(pageName);
        QVERIFY(source);
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_list.at(0)->report->report()->ReportTitle, title);
    }

    void pageWithoutAnEditorConverts()
    {
        QVERIFY(definitionExists(u"PIT2Kb"_s));
        auto source = page(u"PIT2Kb"_s);
        QVERIFY(source);
        QVERIFY(!source->editor());
        const QString text = PageDefinitionText(*source);
        // Removing the editor from the text is a cut that finds no start here and returns the text
        // unchanged, so a page without an editor needs no path of its own.
        QCOMPARE(CutSpans(text, u"object Ed1: TKLVEdit"_s, u"end"_s), text);
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information, QStringList());
    }

    void reportTextLosesEventsEditorAndEntryProperties()
    {
        auto source = page(u"PIT37a"_s);
        QVERIFY(source);
        // This looks at the text between page and report, before it is read back. The search below
        // is case-sensitive and matches parts of words, so "TKLVEdit" would also be found inside a
        // longer class name.
        const QString text = ReportDefinitionText(PageDefinitionText(*source), u"PIT37a"_s);
        for (const QString &gone :
             {u"OnActivate"_s, u"OnClick"_s, u"ShowHint"_s, u"TagPop"_s, u"TagIndex"_s,
              u"TKLVEditField"_s, u"TKLVEdit"_s, u"FormStyle = fsMDIChild"_s, u"Visible = True"_s})
            QVERIFY2(!text.contains(gone), qPrintable(gone));
        QVERIFY(text.contains(u"PixelsPerInch = 96\r\nScaled = FALSE"_s));
        QVERIFY(text.startsWith(u"object PIT37abak: TPIT37abak"_s));
    }

    void conversionsThatSucceedWriteNoFile()
    {
        auto a = page(u"PIT37a"_s), b = page(u"PIT37b"_s);
        QVERIFY(a && b);
        // A file of that name from an earlier failed run neither disturbs the conversion nor is
        // touched by it: a conversion that succeeds writes nothing at all.
        QFile stale(tempFile());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("left over");
        stale.close();
        PageToReport(*a, m_list, programDir(), m_shown.sink());
        PageToReport(*b, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 2);
        QCOMPARE(m_list.at(0)->report->Name, u"PIT37abak"_s);
        QCOMPARE(m_list.at(1)->report->Name, u"PIT37bbak"_s);
        // Hidden files are listed as well, so a lock file or any other working file left behind
        // would show up beside the stale one.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(tempFile()).fileName()});
        QCOMPARE(readBytes(tempFile()), QByteArray("left over"));
    }

    void damagedDefinitionShowsTheMessageAndAddsNothing()
    {
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        // A class the reader does not know: its own message, then the damaged-file message.
        spoil(*source);
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 0);
        QCOMPARE(m_shown.errors.size(), 1);
        QVERIFY2(m_shown.errors.at(0).contains(u"TNieznany"_s), qPrintable(m_shown.errors.at(0)));
        // The message names the file that holds the rejected text, with the separators of the
        // platform, so the test converts its expected path the same way.
        QCOMPARE(m_shown.information,
                 QStringList{u"Informacja: Błąd: Plik jest uszkodzony "_s +
                             QDir::toNativeSeparators(tempFile())});
        // The file is left whole for a look at what went wrong.
        QVERIFY(readBytes(tempFile()).startsWith("object PIT37cbak: TPIT37cbak"));
        // Together with the check of its beginning this shows that the text was written to its
        // end. The name already carries "bak": what is kept is the converted report text that was
        // refused, not the page's own definition.
        QVERIFY(readBytes(tempFile()).trimmed().endsWith("end"));
    }

    void definitionWithoutAReportGivesOnlyTheDamagedFileMessage()
    {
        // The text is well formed, so the reader accepts it and has no error of its own to show.
        // What it lacks is a report element, and the conversion can only tell that after reading.
        const QByteArray text =
            "object Strona: TStrona\r\n  object B: TKLVBand\r\n  end\r\nend\r\n";
        DefinitionError error;
        auto source = ReadPageDefinitionText(text, {}, &error);
        QVERIFY(source);
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 0);
        QCOMPARE(m_shown.errors, QStringList());
        QCOMPARE(m_shown.information.size(), 1);
        QVERIFY(m_shown.information.at(0).startsWith(u"Informacja: Błąd: Plik jest uszkodzony "_s));
    }

    void fullDiskStopsNoConversion()
    {
        // A disk that takes no more than 4 KiB: the page converts all the same, from memory.
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        {
            // The inner block ends the limit before the checks run, so only the conversion works
            // under it.
            FileSizeLimit limit(4096);
            PageToReport(*source, m_list, programDir(), m_shown.sink());
        }
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information, QStringList());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void failedConversionThatCannotBeKeptLeavesNothing()
    {
        // The disk fills half-way through the text a failed conversion keeps: no half-written
        // file is left, no entry is added, and the message says the file could not be written.
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        spoil(*source);
        {
            FileSizeLimit limit(4096);
            PageToReport(*source, m_list, programDir(), m_shown.sink());
        }
        QCOMPARE(m_list.count(), 0);
        QCOMPARE(m_shown.errors.size(), 1);
        QCOMPARE(m_shown.information.size(), 1);
        QVERIFY2(m_shown.information.at(0).startsWith(
                     u"Informacja: Błąd: Nie można zapisać pliku roboczego wydruku "_s),
                 qPrintable(m_shown.information.at(0)));
        // The listing must be empty, hidden files included: neither the part that fitted into 4096
        // bytes nor a lock file may remain.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // With room again the text is kept whole and the message points at it.
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        QCOMPARE(m_list.count(), 0);
        // Messages add up within a test, so entry 0 belongs to the attempt on the full disk and
        // entry 1 to this one. Reading with value() gives an empty text when the entry is missing,
        // and the comparison then fails in the normal way.
        QCOMPARE(m_shown.information.value(1),
                 u"Informacja: Błąd: Plik jest uszkodzony "_s +
                     QDir::toNativeSeparators(tempFile()));
        QVERIFY(readBytes(tempFile()).trimmed().endsWith("end"));
    }

    void folderThatTakesNoFileIsToldAsSuch()
    {
        // A working folder that cannot be written (here: a plain file stands where the folder
        // should be) does not stop a conversion; one that fails cannot keep its text there, and
        // that is a write failure, not a damaged file.
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        // No file can be created below a plain file, whatever rights the user has, so the write
        // fails even when the tests run as an administrator.
        const QString blocked = m_dir->filePath(u"plik"_s);
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The last argument limits the wait for the working file's lock. It is short, so that a
        // conversion that cannot get the lock does not hold up the test.
        PageToReport(*source, m_list, blocked + u'/', m_shown.sink(), 200);
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information, QStringList());
        spoil(*source);
        PageToReport(*source, m_list, blocked + u'/', m_shown.sink(), 200);
        // The one entry is from the successful conversion above; the failed one must add none and
        // must not remove it.
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information.size(), 1);
        QVERIFY2(m_shown.information.at(0).startsWith(
                     u"Informacja: Błąd: Nie można zapisać pliku roboczego wydruku "_s),
                 qPrintable(m_shown.information.at(0)));
        QVERIFY(m_shown.information.at(0).contains(u"all.r76"_s));
    }

    void runWorksInAPrivateFolderOfItsOwn()
    {
        // The working files of a run go to a folder of its own in the user's cache, which only
        // this user can enter and which goes with the run; a second run has another one.
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath(u"cache"_s)));
        const QString set = newSet(u"PIT37"_s);
        std::array<bool, FormKindCount> checked{};
        // The array has one flag for each form kind, addressed by the index of the form's main
        // name. Checking PIT37a selects the whole form, hence the three pages expected below.
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        QString folder;
        {
            PrintRun run;
            PrintRun other;
            // The path is copied out because it is needed after the run is destroyed, to see that
            // the folder went with it.
            folder = run.workFolder();
            QVERIFY(folder.startsWith(m_dir->filePath(u"cache"_s)));
            QVERIFY(other.workFolder() != folder);
            // The mask leaves only the bits of the group and of others, and all of them must be
            // off. The owner's own bits are not looked at.
            QCOMPARE(QFileInfo(folder).permissions() &
                         (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            QCOMPARE(BuildPrintRun(checked, set, run, m_shown.sink()), 3);
            QCOMPARE(run.pages().count(), 3);
        }
        QVERIFY(!QFileInfo::exists(folder));
        // The set's own folder got nothing, not even for a moment.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A cache that takes nothing: the system's temporary folder serves instead.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(set));
        {
            PrintRun run;
            QVERIFY(!run.workFolder().isEmpty());
            QVERIFY(run.workFolder().startsWith(QDir::tempPath()));
            QCOMPARE(BuildPrintRun(checked, set, run, m_shown.sink()), 3);
        }
        if (cacheBefore.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheBefore);
        QCOMPARE(m_shown.information, QStringList());
    }

    void failedConversionWaitsForAnotherProgramsFile()
    {
        // Another program of the folder is keeping its failed conversion: a conversion that
        // succeeds does not wait for it; one that fails waits, and after the wait in vain leaves
        // the other's file as it is.
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        // The lock is a file beside the working file, with ".lock" added to its name. Holding it
        // here makes the test play the other program.
        QLockFile other(tempFile() + u".lock"_s);
        QVERIFY(other.tryLock(0));
        QFile theirs(tempFile());
        QVERIFY(theirs.open(QIODevice::WriteOnly));
        theirs.write("their page");
        theirs.close();
        PageToReport(*source, m_list, programDir(), m_shown.sink(), 200);
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information, QStringList());
        spoil(*source);
        PageToReport(*source, m_list, programDir(), m_shown.sink(), 200);
        QCOMPARE(m_list.count(), 1);
        QCOMPARE(m_shown.information.size(), 1);
        QCOMPARE(readBytes(tempFile()), QByteArray("their page"));
        // Once they are done the failed text replaces theirs.
        other.unlock();
        PageToReport(*source, m_list, programDir(), m_shown.sink(), 200);
        // This third conversion fails as well, since the page is still spoiled, and so adds a
        // second message. The difference is that it now gets the lock and may write its text.
        QCOMPARE(m_shown.information.size(), 2);
        QVERIFY(readBytes(tempFile()).startsWith("object PIT37cbak: TPIT37cbak"));
    }

    void reportPrintsThePageValues()
    {
        auto source = page(u"PIT37c"_s);
        QVERIFY(source);
        auto *field = dynamic_cast<TKLVEditField *>(source->findComponent(u"p112"_s));
        QVERIFY(field);
        field->setCaption(u"1234,56"_s);
        PageToReport(*source, m_list, programDir(), m_shown.sink());
        TPageForm &report = *m_list.at(0)->report;
        TKLVPrinter printer;
        TPages pages;
        // The value is read back only after the report has been laid out, through GetPrintText, so
        // the test covers the printed text and not just the list of values that the conversion
        // filled in.
        RenderReport(report, pages, Continuation::Single, printer);
        QCOMPARE(pages.count(), 1);
        auto *printed = dynamic_cast<TKLVField *>(report.findComponent(u"p112"_s));
        QCOMPARE(printed->GetPrintText(), u"1234,56"_s);
    }

    // ---- the page field transfer ----

    void transferSavesAndLoadsEveryField()
    {
        const QString set = newSet(u"PIT37"_s);
        auto p = page(u"PIT37b"_s);
        QVERIFY(p);
        const QList<TKLVEditField *> fields = p->editFields();
        for (qsizetype i = 0; i < fields.size(); ++i)
            fields.at(i)->setCaption(u"t%1"_s.arg(i));
        // The second page is saved under the first page's section, because the pages of a form
        // share one section. Each box is stored under its name in capitals, so p33 becomes P33.
        TransferPageFields(u"SAVE"_s, u"PIT37a"_s, *p, set);
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(ReadSetKey(u"PIT37a"_s, fields.at(i)->Name.toUpper(), {}, set),
                     u"t%1"_s.arg(i));
        // The first page's keys stay beside the second page's.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6A"_s, {}, set), u"[X]"_s);
        // A newly loaded page has none of the captions set above, so the texts found in it can
        // only have come from the set file.
        auto fresh = page(u"PIT37b"_s);
        TransferPageFields(u"LOAD"_s, u"PIT37a"_s, *fresh, set);
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(fresh->editFields().at(i)->caption(), u"t%1"_s.arg(i));
    }

    void loadingMissingKeysGivesClearValues()
    {
        const QString set = newSet(u"PIT37"_s);
        const QByteArray before = readBytes(set);
        auto p = page(u"PIT37a"_s);
        for (TKLVEditField *f : p->editFields())
            f->setCaption(u"zmienione"_s);
        // A new PIT37 set has nothing stored for PITOa. Loading must then put each box back to its
        // clear value instead of leaving the old caption, and must not write to the set.
        TransferPageFields(u"LOAD"_s, u"PITOa"_s, *p, set);
        for (TKLVEditField *f : p->editFields())
            QCOMPARE(f->caption(), f->ClearValue);
        QCOMPARE(readBytes(set), before);
        // Keys written in another case ("P6a" by set creation) are the field's keys.
        TransferPageFields(u"LOAD"_s, u"PIT37a"_s, *p, set);
        QCOMPARE(dynamic_cast<TKLVEditField *>(p->findComponent(u"p6a"_s))->caption(), u"[X]"_s);
    }

    void otherModesDoNothing_data()
    {
        QTest::addColumn<QString>("mode");
        // Mode names are compared exactly, so "save" is not "SAVE".
        QTest::newRow("lower case") << u"save"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("other") << u"STORE"_s;
    }

    void otherModesDoNothing()
    {
        QFETCH(QString, mode);
        const QString set = newSet(u"PIT37"_s);
        const QByteArray before = readBytes(set);
        auto p = page(u"PIT37a"_s);
        // The changed caption makes either mistake visible: an unwanted save would change the
        // file, an unwanted load would change the caption.
        p->editFields().first()->setCaption(u"X"_s);
        TransferPageFields(mode, u"PIT37a"_s, *p, set);
        QCOMPARE(readBytes(set), before);
        QCOMPARE(p->editFields().first()->caption(), u"X"_s);
    }

    // ---- the pages of a print run ----

    // The print order and the print dialog's boxes, as they have always been; they are read from
    // the form kinds' table.
    void printOrderIsTheFormsOrder()
    {
        // Each row reads box, caption, main name, pages and section, split by "|". The spouse's
        // PIT/M shows why page and section are separate: it prints the same page PITMa as the
        // taxpayer's, but from the section PITMa_M.
        const QStringList expected{
            u"cbPIT28|PIT-28|PIT28a|PIT28a,PIT28b,PIT28c,PIT28d|PIT28a"_s,
            u"cbPIT36|PIT-36|PIT36a|PIT36a,PIT36b,PIT36c,PIT36d|PIT36a"_s,
            u"cbPIT36L|PIT-36L|PIT36La|PIT36La,PIT36Lb,PIT36Lc,PIT36Ld|PIT36La"_s,
            u"cbPIT37|PIT-37|PIT37a|PIT37a,PIT37b,PIT37c|PIT37a"_s,
            u"cbPITB|PIT/B|PITBa|PITBa,PITBb|PITBa"_s,
            u"cbPITD|PIT/D|PITDa|PITDa,PITDb,PITDc,PITDd|PITDa"_s,
            u"cbPITM|PIT/M podatnik|PITMa|PITMa|PITMa"_s,
            u"cbPITM_M|PIT/M małżonek|PITMa_M|PITMa|PITMa_M"_s,
            u"cbPITO|PIT/O|PITOa|PITOa|PITOa"_s,
            u"cbPITZ|PIT/Z|PITZa|PITZa,PITZb|PITZa"_s,
            u"cbPIT2K|PIT-2K|PIT2Ka|PIT2Ka,PIT2Kb|PIT2Ka"_s,
            u"cbPIT28A|PIT-28/A|PIT28Aa|PIT28Aa|PIT28Aa"_s,
            u"cbPIT28B|PIT-28/B|PIT28Ba|PIT28Ba,PIT28Bb|PIT28Ba"_s,
        };
        QStringList rows;
        for (const PrintFormRow &row : PrintOrder())
            rows << QStringList{QString::fromUtf16(row.box), QString::fromUtf16(row.caption),
                                QString::fromUtf16(row.mainName), row.pages.join(u','),
                                QString::fromUtf16(row.section)}
                        .join(u'|');
        QCOMPARE(rows, expected);
    }

    void printOrderCoversEveryFormOnce()
    {
        QSet<QString> seen;
        for (const PrintFormRow &row : PrintOrder()) {
            QVERIFY(IndeksNazwyGlownej(row.mainName) >= 0);
            seen.insert(QString::fromUtf16(row.mainName));
            for (const QString &p : row.pages)
                QVERIFY2(FindPage(p), qPrintable(p));
        }
        // Each name was found among the form kinds above, so as many different names as there are
        // kinds means that no kind lacks a row.
        QCOMPARE(seen.size(), FormKindCount);
        // The names are compared as texts: equal literals need not share one address.
        QCOMPARE(QString::fromUtf16(PrintFormByBox(u"PITM_M")->mainName), u"PITMa_M"_s);
        // A form is found by its box name with or without the "cb" in front, and an unknown name
        // gives null.
        QCOMPARE(QString::fromUtf16(PrintFormByBox(u"cbPIT2K")->mainName), u"PIT2Ka"_s);
        QVERIFY(!PrintFormByBox(u"PIT99"));
    }

    void pit37SetEnablesItsFormsAndChecksTheStoredOnes()
    {
        const QString set = newSet(u"PIT37"_s);
        // One stored key is enough for a form to count as stored. PIT37a needs none here because
        // creating the set already wrote to it.
        WriteSetKey(u"PITOa"_s, u"P1"_s, u"1"_s, set);
        const FormMask mask = FormMaskForKind(u"PIT37");
        const auto enabled = PrintableForms(mask);
        const auto checked = StoredForms(mask, set);
        QStringList on, ticked;
        for (int i = 0; i < FormKindCount; ++i) {
            if (enabled[size_t(i)])
                on << NazwyGlowne()[size_t(i)];
            if (checked[size_t(i)])
                ticked << NazwyGlowne()[size_t(i)];
        }
        // What can be printed depends on the kind of set alone, while the ticks also need
        // something stored: PIT/D and PIT-2K are enabled but not ticked.
        QCOMPARE(on, QStringList({u"PIT37a"_s, u"PITDa"_s, u"PITOa"_s, u"PIT2Ka"_s}));
        QCOMPARE(ticked, QStringList({u"PIT37a"_s, u"PITOa"_s}));
    }

    void pitBCopiesInFileOrder()
    {
        const QString set = newSet(u"PIT36"_s);
        // The copies are written neither in number order nor by name, so the expected run can only
        // come from the order in the file. Both pages of a copy stay together before the next copy
        // begins.
        WriteSetKey(u"PITBa_2"_s, u"P1"_s, u"c"_s, set);
        WriteSetKey(u"PITBa"_s, u"P1"_s, u"a"_s, set);
        WriteSetKey(u"PITBa_1"_s, u"P1"_s, u"b"_s, set);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PITBa"))] = true;
        using Run = QList<std::pair<QString, QString>>;
        QCOMPARE(PrintRunPages(checked, set),
                 Run({{u"PITBa"_s, u"PITBa_2"_s},
                      {u"PITBb"_s, u"PITBa_2"_s},
                      {u"PITBa"_s, u"PITBa"_s},
                      {u"PITBb"_s, u"PITBa"_s},
                      {u"PITBa"_s, u"PITBa_1"_s},
                      {u"PITBb"_s, u"PITBa_1"_s}}));
    }

    void noPitBStoredGivesOneEmptyPitB()
    {
        const QString set = newSet(u"PIT36"_s);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PITBa"))] = true;
        checked[size_t(IndeksNazwyGlownej(u"PIT36a"))] = true;
        checked[size_t(IndeksNazwyGlownej(u"PITMa_M"))] = true;
        using Run = QList<std::pair<QString, QString>>;
        // The flags carry no order, so the pages follow the print order with PIT-36 first. The
        // PIT/B that was checked but never stored still gets its two pages, under the plain
        // section name.
        QCOMPARE(PrintRunPages(checked, set),
                 Run({{u"PIT36a"_s, u"PIT36a"_s},
                      {u"PIT36b"_s, u"PIT36a"_s},
                      {u"PIT36c"_s, u"PIT36a"_s},
                      {u"PIT36d"_s, u"PIT36a"_s},
                      {u"PITBa"_s, u"PITBa"_s},
                      {u"PITBb"_s, u"PITBa"_s},
                      {u"PITMa"_s, u"PITMa_M"_s}}));
    }

    void printRunReadsTheStoredValues()
    {
        const QString set = newSet(u"PIT37"_s);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"NOWAK"_s, set);
        // Box 112 is on the third page but is stored under the section of the first, as the whole
        // form is.
        WriteSetKey(u"PIT37a"_s, u"P112"_s, u"77,00"_s, set);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        QCOMPARE(BuildPrintRun(checked, set, m_list, programDir(), m_shown.sink()), 3);
        QStringList names;
        for (int i = 0; i < m_list.count(); ++i)
            names << m_list.at(i)->report->Name;
        QCOMPARE(names, QStringList({u"PIT37abak"_s, u"PIT37bbak"_s, u"PIT37cbak"_s}));
        // A missing field gives "(none)" instead of a null access, so the comparison fails with a
        // readable text.
        const auto value = [this](int page, const QString &field) {
            auto *f = dynamic_cast<TKLVField *>(m_list.at(page)->report->findComponent(field));
            return f ? f->values() : QStringList{u"(none)"_s};
        };
        QCOMPARE(value(0, u"p9"_s), QStringList{u"NOWAK"_s});
        QCOMPARE(value(2, u"p112"_s), QStringList{u"77,00"_s});
        // A box never stored prints its clear value.
        auto *p10 = dynamic_cast<TKLVField *>(m_list.at(0)->report->findComponent(u"p10"_s));
        QCOMPARE(p10->values(), QStringList{p10->ClearValue});
        QVERIFY(!QFile::exists(tempFile()));
        // A new run starts from an empty list.
        QCOMPARE(BuildPrintRun(checked, set, m_list, programDir(), m_shown.sink()), 3);
    }

    void spousePitMFromItsOwnSection()
    {
        QVERIFY(definitionExists(u"PITMa"_s));
        const QString set = newSet(u"PIT36"_s, 2);
        // Both PIT/M sections get a different name in the same box, so reading the wrong one shows
        // at once.
        WriteSetKey(u"PITMa"_s, u"P9"_s, u"PODATNIK"_s, set);
        WriteSetKey(u"PITMa_M"_s, u"P9"_s, u"MAŁŻONEK"_s, set);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PITMa_M"))] = true;
        QCOMPARE(BuildPrintRun(checked, set, m_list, programDir(), m_shown.sink()), 1);
        auto *f = dynamic_cast<TKLVField *>(m_list.at(0)->report->findComponent(u"p9"_s));
        QVERIFY(f);
        QCOMPARE(f->values(), QStringList{u"MAŁŻONEK"_s});
    }

    void threePitBCopiesGiveSixPages()
    {
        QVERIFY(definitionExists(u"PITBa"_s) && definitionExists(u"PITBb"_s));
        const QString set = newSet(u"PIT36"_s);
        WriteSetKey(u"PITBa"_s, u"P1"_s, u"a"_s, set);
        WriteSetKey(u"PITBa_1"_s, u"P1"_s, u"b"_s, set);
        WriteSetKey(u"PITBa_2"_s, u"P1"_s, u"c"_s, set);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PITBa"))] = true;
        QCOMPARE(BuildPrintRun(checked, set, m_list, programDir(), m_shown.sink()), 6);
        QStringList firsts;
        // Each copy gives two pages, PITBa and then PITBb, so the first pages stand at 0, 2 and 4.
        // Box p1 is looked up on those.
        for (int i = 0; i < 6; i += 2) {
            auto *f = dynamic_cast<TKLVField *>(m_list.at(i)->report->findComponent(u"p1"_s));
            QVERIFY(f);
            firsts << f->values().value(0);
        }
        QCOMPARE(firsts, QStringList({u"a"_s, u"b"_s, u"c"_s}));
    }

    void pagesMadeSideBySideComeOutAsOneAfterTheOther()
    {
        // A PIT-36 set with two PIT/B copies, printed from a definition folder that lacks two
        // pages: on four workers the run lists the same reports with the same values, tells the
        // same messages and progress in the same order, and lays out the same document.
        const QString set = newSet(u"PIT36"_s, 2);
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"WIŚNIEWSKA"_s, set);
        WriteSetKey(u"PITBa"_s, u"P1"_s, u"pierwsza"_s, set);
        WriteSetKey(u"PITBa_1"_s, u"P1"_s, u"druga"_s, set);
        WriteSetKey(u"PITMa_M"_s, u"P9"_s, u"MAŁŻONEK"_s, set);
        const QString definitions = m_dir->filePath(u"definitions"_s);
        QVERIFY(QDir().mkpath(definitions));
        // PIT36b and PIT36d are left out on purpose. The copying must come before the variable
        // below is set, because after that definitions are looked for in the new folder.
        for (const QString &name : {u"PIT36a"_s, u"PIT36c"_s, u"PITBa"_s, u"PITBb"_s, u"PITMa"_s})
            QVERIFY(QFile::copy(DefinitionPath(name), definitions + u'/' + name + u".txt"_s));
        std::array<bool, FormKindCount> checked{};
        for (const char16_t *name : {u"PIT36a", u"PITBa", u"PITMa_M"})
            checked[size_t(IndeksNazwyGlownej(name))] = true;
        qputenv("FISKALO_DEFINITIONS", QFile::encodeName(definitions));
        struct Outcome
        {
            QStringList list, told;
            QByteArray pdf;
        };
        const auto print = [&](int workers) {
            Outcome outcome;
            TLista_Stron list;
            TKLVPrinter printer;
            // The number of workers is part of the file name, so the second run does not overwrite
            // the first one's document.
            const QString pdf = m_dir->filePath(u"run%1.pdf"_s.arg(workers));
            PdfReportWriter writer(pdf, u"zestaw"_s, printer);
            const ConversionMessages messages{
                [&](const QString &m) { outcome.told << u"error: "_s + m; },
                [&](const QString &t, const QString &) {
                    outcome.told << u"info: "_s + t;
                }};
            BuildPrintRun(
                checked, set, list, programDir(), messages,
                [&](int done, int total) { outcome.told << u"%1/%2"_s.arg(done).arg(total); },
                DefaultConversionLockWait, workers,
                [&](TPageForm &report) {
                    // Conversions, messages and progress all go into one list, so comparing two
                    // runs also compares how these events follow each other. The report is added
                    // to the document here, while the run is still going on.
                    outcome.told << u"converted "_s + report.Name;
                    writer.add(report);
                });
            QString error;
            // The document must be finished before its bytes are read below. A failure is noted as
            // text because QVERIFY returns without a value, which this lambda cannot do.
            if (!writer.finish(&error))
                outcome.told << u"not written: "_s + error;
            outcome.list = describe(list);
            outcome.pdf = pdfBytes(pdf);
            // Laid out from the finished list in one go, the document is the same again.
            const QString whole = m_dir->filePath(u"whole%1.pdf"_s.arg(workers));
            if (!WriteReportsToPdf(list, whole, u"zestaw"_s, printer, &error) ||
                pdfBytes(whole) != outcome.pdf)
                outcome.told << u"whole list differs"_s;
            return outcome;
        };
        const Outcome one = print(1);
        const Outcome four = print(4);
        // The variable is removed before the first check: a failed check leaves the function at
        // once and would otherwise pass the reduced folder on to the tests that follow.
        qunsetenv("FISKALO_DEFINITIONS");
        // Seven pages converted (PIT36a, PIT36c, two pages of each PIT/B copy, the spouse's PIT/M), two told
        // missing, in the run's order.
        QCOMPARE(one.list.count(u"PIT36abak"_s), 1);
        QCOMPARE(one.told.filter(u"converted "_s).size(), 7);
        QCOMPARE(one.told.filter(u"error: "_s).size(), 2);
        // A missing page is reported at its own place in the run, between its neighbours, and not
        // collected at the end.
        QVERIFY(one.told.indexOf(QRegularExpression(u"error: .*PIT36b.txt"_s)) <
                one.told.indexOf(u"converted PIT36cbak"_s));
        QVERIFY(!one.told.contains(u"whole list differs"_s));
        QVERIFY(one.list.contains(u"  p1=druga"_s));
        QVERIFY(one.pdf.startsWith("%PDF"));
        QCOMPARE(four.told, one.told);
        QCOMPARE(four.list, one.list);
        QVERIFY(four.pdf == one.pdf);
    }

    void missingDefinitionIsReportedAndLeftOut()
    {
        // The temporary folder holds no definitions, so each of the three PIT-37 pages is missing.
        // Each gives one error in page order, and the run ends with no pages instead of stopping
        // at the first.
        qputenv("FISKALO_DEFINITIONS", QFile::encodeName(m_dir->path()));
        const QString set = newSet(u"PIT37"_s);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        const int pages = BuildPrintRun(checked, set, m_list, programDir(), m_shown.sink());
        qunsetenv("FISKALO_DEFINITIONS");
        QCOMPARE(pages, 0);
        QCOMPARE(m_shown.errors.size(), 3);
        QVERIFY(m_shown.errors.at(0).contains(u"PIT37a.txt"_s));
    }
};

QTEST_MAIN(PrintConvertTest)
#include "tst_print_convert.moc"
