/*
 * Drives the print windows of a tax return program from start to end under Qt Test: the collected
 * check result, the selection of forms, the preview, printing, PDF saving and printer set-up. A
 * test writes a set file into a temporary folder, then either runs the whole print action or
 * builds a page list with BuildPrintRun and opens a preview on it. Modal dialogs block their
 * caller, so the answer to one has to be scheduled before the call that opens it. Output is judged
 * by counting pages in the PDF bytes, taken from an in-memory printer or from files. The fixture's
 * init and cleanup give each test a new folder, new scripted answers and no leftover previews.
 */
#include "app/zeznikapplication.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/print/klvpodglad.h"
#include "desktop/print/podglad.h"
#include "desktop/print/printaction.h"
#include "desktop/print/printactions.h"
#include "desktop/print/systemprinter.h"
#include "desktop/print/unitPreDrukuj.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "desktop/sets/messageservice.h"
#include "engine/messages/messagemarkup.h"
#include "engine/pages/pagefields.h"
#include "engine/print/klvrep.h"
#include "engine/print/pagetoreport.h"
#include "engine/print/printrun.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts the page objects in the raw bytes of a PDF. The pattern wants a character other than "s"
// after "/Page", so the page tree node "/Type /Pages" is left out: a file with one such node and
// three "/Type /Page" objects gives 3. Latin-1 maps each byte to one character, so binary streams
// do not disturb the conversion.
int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    return int(QString::fromLatin1(pdf).count(page));
}

// A printer writing each job into memory: a job starts with its title, as the engine and the
// preview name every job before they start it.
class RecordingPrinter final : public PrinterDevice
{
public:
    // Opens an untitled job when none is running, so painting without a title still lands in a
    // buffer. The printer keeps ownership: the pointer dies with the next setJobTitle() or jobs()
    // call.
    QPagedPaintDevice *paintDevice() override
    {
        if (!m_writer)
            startJob();
        return m_writer.get();
    }
    // Each title closes the job before it and opens a new one, so the number of titles is the
    // number of jobs started. The callback comes last, when the new job is open and its title is
    // recorded.
    void setJobTitle(const QString &title) override
    {
        startJob();
        m_titles.append(title);
        if (onTitle)
            onTitle();
    }
    // Closes the running job first, because a PDF is complete only after its writer is gone. Call
    // it when printing is over; a device pointer fetched earlier is invalid afterwards.
    QList<QByteArray> jobs()
    {
        finishJob();
        return m_jobs;
    }
    QStringList m_titles;
    // Runs synchronously inside the printing call, which lets a test look at or act on the windows
    // in the middle of a print.
    std::function<void()> onTitle;

private:
    void finishJob()
    {
        if (!m_writer)
            return;
        // The writer goes before the buffer is read, since its end of document is written at the
        // latest on destruction. A buffer that is still empty belongs to a job nobody painted on,
        // and it is not added to the list.
        m_writer.reset();
        if (!m_buffer->data().isEmpty())
            m_jobs.append(m_buffer->data());
    }
    void startJob()
    {
        // The previous job must be finished while m_buffer still holds its bytes; replacing the
        // buffer first would pull the device from under the old writer.
        finishJob();
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
        m_writer->setResolution(300);
    }

    // Declared before m_writer so that it is destroyed after it: the writer holds a plain pointer
    // to this buffer and may still write to it while being destroyed.
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QList<QByteArray> m_jobs;
};

// Runs fn on the next modal dialog once it is up.
void onNextDialog(std::function<void(QDialog *)> fn)
{
    // The zero timer fires only when an event loop runs, which is normally the one inside the
    // dialog's own exec(). So this must be called before the blocking call, and whatever fn
    // captures by reference must still exist when the dialog appears.
    QTimer::singleShot(0, [fn] {
        // Up to 200 tries 10 ms apart give the dialog about two seconds to appear. The wait
        // processes events, so the program goes on building its windows meanwhile.
        for (int i = 0; i < 200; ++i) {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                fn(dialog);
                return;
            }
            QTest::qWait(10);
        }
        // Only logged, as a test cannot be failed from here in a way that stops its caller. Tests
        // therefore check a value that fn sets or the effect of closing the dialog.
        qWarning("no dialog came up");
    });
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A slot
// whose name ends in _data supplies the rows for the test of the same name, which then runs once
// per row.
class PrintUiTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    TLista_Stron m_list; // the page list of the runs a test builds itself
    std::unique_ptr<ScriptedMessageService> m_service;
    std::unique_ptr<TKLVMessage> m_messages;
    // Counts the calls of the check callback, so a test can tell that the check ran even when its
    // result was not shown.
    int m_checks = 0;
    // Holds the last busy state reported by the print flow, while m_creatingSeen keeps every
    // report in order. The list {true, false} thus proves that the flag was raised once and
    // lowered again.
    bool m_creating = false;
    QList<bool> m_creatingSeen;

    QString newSet(const QString &kind, int method = 1)
    {
        // The folder has to exist before the set is created in it; mkpath() also succeeds when it
        // is already there, so a test may call this more than once. CreateNewSet() gives the
        // file's name within SAVE, which is why the folder is put in front again.
        QDir().mkpath(m_dir->path() + u"/SAVE"_s);
        // The tables give the method by the number of its box, 1 for p6a.
        return m_dir->path() + u"/SAVE/"_s +
            CreateNewSet(m_dir->path() + u"/SAVE"_s, SetKindFromName(kind), TaxationMethod(method));
    }

    // Builds what the print action needs from the fixture's own objects. Both callbacks capture
    // this and messages is a bare pointer, so a context must not be used after the test that made
    // it.
    PrintActionContext context(const QString &set, const QString &kind)
    {
        PrintActionContext c;
        c.messages = m_messages.get();
        c.setPath = set;
        c.formMask = FormMaskForKind(kind);
        // Reports one error whatever the set contains, so there is always a text to show and the
        // tests depend only on whether the user asks to see it.
        c.checkReturn = [this] {
            ++m_checks;
            return u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> "
                   u"1<br>"
                   "PIT-37, Poz.8 (<link=PIT37a#P8>POKAŻ >>></link>)"_s;
        };
        c.setPageCreationInProgress = [this](bool busy) {
            m_creating = busy;
            m_creatingSeen.append(busy);
        };
        return c;
    }

    // The selection dialog's boxes as shown: name -> (enabled, checked); then it is confirmed
    // after the boxes named in tick are checked too.
    QHash<QString, std::pair<bool, bool>> m_boxes;
    // Schedules the answer to the selection dialog, so it has to come before RunPrintAction().
    // Should another dialog come up instead, it is rejected to let the blocked call return, and
    // m_boxes stays empty.
    void confirmSelection(const QStringList &tick = {})
    {
        onNextDialog([this, tick](QDialog *dialog) {
            auto *choice = qobject_cast<TFormPrePrint *>(dialog);
            if (!choice) {
                dialog->reject();
                return;
            }
            // The state is recorded before any box in tick is set, so m_boxes holds what the
            // dialog itself proposed. A box ticked here is still recorded as unchecked if that is
            // how it was shown.
            for (QCheckBox *box : choice->findChildren<QCheckBox *>())
                m_boxes.insert(box->objectName(), {box->isEnabled(), box->isChecked()});
            for (const QString &name : tick)
                choice->box(name)->setChecked(true);
            choice->accept();
        });
    }

    // A preview window left open by the print action, if any.
    static TPrevForm *openPreview()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The hidden test skips a preview that has been closed but whose object still exists.
            if (auto *form = qobject_cast<TPrevForm *>(w); form && !form->isHidden())
                return form;
        }
        return nullptr;
    }

    // Opens a preview of a fixed size, in print mode 0, on the first page. The form has no parent
    // and deletes itself when closed, so callers get a QPointer that turns null at that moment;
    // one that stays open is deleted by cleanup().
    QPointer<TPrevForm> preview(const TLista_Stron &list)
    {
        auto *form = new TPrevForm;
        form->addPages(list);
        form->Start(0);
        form->resize(1000, 800);
        form->show();
        return form;
    }

private slots:
    void init()
    {
        // Assigning a new object deletes the previous folder with its files. The new scripted
        // service likewise drops answers that were queued but not used and calls recorded by the
        // test before.
        m_dir = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<ScriptedMessageService>();
        m_messages = std::make_unique<TKLVMessage>(*m_service);
        m_checks = 0;
        m_boxes.clear();
        m_creatingSeen.clear();
        m_list.clear();
    }

    void cleanup()
    {
        // Guarded pointers are gathered first and deleted afterwards: should one form's
        // destruction take another with it, that entry becomes null and its deletion does nothing.
        // Without this step a preview left by one test would be found by the next test that
        // searches the top-level windows.
        QList<QPointer<TPrevForm>> previews;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TPrevForm *>(w))
                previews.append(form);
        }
        qDeleteAll(previews);
    }

    // ---- the collected check result ----

    void markupToHtml_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("html");
        // The colour tag is never closed here: red holds for "A" and navy replaces it for "B",
        // while bold ends at its own closing tag.
        QTest::newRow("colours hold until the next")
            << u"<color=clRed><b>A</b><color=clNavy>B"_s
            << u"<span style=\"color:#ff0000;font-weight:bold;\">A</span>"
               "<span style=\"color:#000080;\">B</span>"_s;
        // Text with no colour tag gets black, and each stretch of text around a break or link gets
        // its own span. The whole target, with its "#" separators, is carried over as the href.
        QTest::newRow("links and breaks")
            << u"x<br>(<link=popraw#0#PIT37b#P87>POPRAW</link>)"_s
            << u"<span style=\"color:#000000;\">x</span><br/><span "
               u"style=\"color:#000000;\">(</span>"
               "<a href=\"popraw#0#PIT37b#P87\" style=\"color:#0000ff\"><span>POPRAW</span></a>"
               "<span style=\"color:#000000;\">)</span>"_s;
        // The pair "\r\n" must give one break, not two, and the special characters must not be
        // read as tags.
        QTest::newRow("plain text escaped")
            << u"a < b & \"c\"\r\nd"_s
            << u"<span style=\"color:#000000;\">a &lt; b &amp; &quot;c&quot;</span><br/>"
               "<span style=\"color:#000000;\">d</span>"_s;
    }

    void markupToHtml()
    {
        QFETCH(QString, markup);
        QFETCH(QString, html);
        QCOMPARE(MessageMarkupToHtml(markup), html);
    }

    void checkWindowInBothForms()
    {
        TFormPrePrintKom full;
        QCOMPARE(full.windowTitle(), u"Komunikaty zbiorcze"_s);
        full.setText(u"<link=PIT37a#P9>POKAŻ >>></link>"_s);
        QVERIFY(full.linkLabel()->text().contains(u"<a href=\"PIT37a#P9\""_s));
        // The label must not open links by itself, as a target such as "PIT37a#P9" is no web
        // address; the window passes it on through linkClicked.
        QVERIFY(full.linkLabel()->openExternalLinks() == false);
        QCOMPARE(full.printButton()->text(), u"&Drukuj zeznanie"_s);
        QVERIFY(full.printButton()->isDefault());
        QCOMPARE(full.cancelButton()->text(), u"&Anuluj"_s);
        // The spy has to be connected before the signal is emitted. Emitting the label's signal
        // directly stands for a click on the link and shows that its target is forwarded
        // unchanged.
        QSignalSpy links(&full, &TFormPrePrintKom::linkClicked);
        emit full.linkLabel()->linkActivated(u"PIT37a#P9"_s);
        QCOMPARE(links.value(0).value(0).toString(), u"PIT37a#P9"_s);
        full.show();
        QTest::mouseClick(full.printButton(), Qt::LeftButton);
        QCOMPARE(full.result(), int(QDialog::Accepted));

        TFormPrePrintKom checkOnly;
        // In this form there is nothing to go on to: the print button is hidden and the other one
        // reads "&Ok". Its result is still Rejected, so a caller that prints on Accepted does not
        // print.
        checkOnly.setCheckOnly();
        checkOnly.show();
        QVERIFY(!checkOnly.printButton()->isVisible());
        QCOMPARE(checkOnly.cancelButton()->text(), u"&Ok"_s);
        QTest::mouseClick(checkOnly.cancelButton(), Qt::LeftButton);
        QCOMPARE(checkOnly.result(), int(QDialog::Rejected));
    }

    // ---- the print action ----

    void pit37SetBoxes()
    {
        const QString set = newSet(u"PIT37"_s);
        // One stored field is enough to make the form count as present, so its box comes up
        // checked. The PIT37 box is checked without such a line because creating the set already
        // stores the main form.
        WriteSetKey(u"PIT2Ka"_s, u"P9"_s, u"X"_s, set);
        m_service->queueAnswer(2); // "&NIE"
        confirmSelection();
        QPointer<TPrevForm> shown = RunPrintAction(context(set, u"PIT37"_s));
        QCOMPARE(m_checks, 1); // run all the same, not shown
        QCOMPARE(m_service->calls().value(0).text,
                 u"Czy chcesz sprawdzić całość zeznania (deklarację główną i załączniki)?"_s);
        QCOMPARE(m_service->calls().value(0).buttons.mid(0, 2),
                 QStringList({u"&TAK"_s, u"&NIE"_s}));
        // The dialog has a box for each of 13 forms whatever the kind of return; the kind decides
        // only which are enabled, here four of them.
        QCOMPARE(m_boxes.size(), 13);
        QStringList enabled, checked;
        for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
            if (it->first)
                enabled << it.key();
            if (it->second)
                checked << it.key();
        }
        // QHash iterates in no fixed order, so both lists are sorted before the comparison.
        enabled.sort();
        checked.sort();
        QCOMPARE(enabled, QStringList({u"cbPIT2K"_s, u"cbPIT37"_s, u"cbPITD"_s, u"cbPITO"_s}));
        QCOMPARE(checked, QStringList({u"cbPIT2K"_s, u"cbPIT37"_s}));
        QVERIFY(shown);
        // Three pages of PIT37 and two of PIT2K.
        QCOMPARE(shown->control()->PageCount(), 5);
        QVERIFY(!m_creating);
        QCOMPARE(m_creatingSeen, QList<bool>({true, false}));
    }

    void yesThenCancelPrintsNothing()
    {
        const QString set = newSet(u"PIT37"_s);
        m_service->queueAnswer(1); // "&TAK"
        QString shownText;
        bool selectionShown = false;
        onNextDialog([&](QDialog *dialog) {
            auto *check = qobject_cast<TFormPrePrintKom *>(dialog);
            QVERIFY(check);
            shownText = check->text();
            QTest::mouseClick(check->cancelButton(), Qt::LeftButton);
            // Anything after it would be the selection dialog.
            QTimer::singleShot(50, [&] {
                // Looks 50 ms after the check window was cancelled for a dialog that should not be
                // there, and rejects it if found so that the print action can return and the test
                // can fail on its checks.
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    selectionShown = true;
                    d->reject();
                }
            });
        });
        QPointer<TPrevForm> shown = RunPrintAction(context(set, u"PIT37"_s));
        // The wait must outlast the 50 ms timer above: its lambda writes to a local variable by
        // reference, and that variable is read just below and then goes out of scope.
        QTest::qWait(80);
        QVERIFY(!shown);
        QVERIFY(!selectionShown);
        QCOMPARE(m_checks, 1);
        QVERIFY(shownText.contains(u"liczba komunikatów"_s));
        QVERIFY(!openPreview());
    }

    void cancelledSelectionPrintsNothing()
    {
        const QString set = newSet(u"PIT37"_s);
        m_service->queueAnswer(2);
        onNextDialog([](QDialog *dialog) { dialog->reject(); });
        QVERIFY(!RunPrintAction(context(set, u"PIT37"_s)));
        QVERIFY(!openPreview());
    }

    void nothingChosenSaysSoAndShowsNoPreview()
    {
        const QString set = newSet(u"PIT28"_s); // nothing stored: every box unchecked
        m_service->queueAnswer(2);
        confirmSelection();
        QVERIFY(!RunPrintAction(context(set, u"PIT28"_s)));
        // The first call is the question about checking the return, so the notice is the second
        // one, at index 1.
        QCOMPARE(m_service->calls().size(), 2);
        QCOMPARE(m_service->calls().at(1).text, u"Brak formularzy do wydruku."_s);
        QCOMPARE(m_service->calls().at(1).caption, u"Informacja"_s);
        // Stricter than openPreview(): even a preview that was created and stays hidden fails the
        // test.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TPrevForm *>(w));
    }

    void threePitBCopiesInFileOrder()
    {
        const QString set = newSet(u"PIT36"_s);
        // Each copy stores its own section name as the value of P1, which later tells the printed
        // copies apart.
        for (const QString &copy : {u"PITBa"_s, u"PITBa_1"_s, u"PITBa_2"_s})
            WriteSetKey(copy, u"P1"_s, copy, set);
        m_service->queueAnswer(2);
        confirmSelection();
        QPointer<TPrevForm> shown = RunPrintAction(context(set, u"PIT36"_s));
        QVERIFY(shown);
        // PIT-36 itself was stored by set creation, so it comes first.
        const auto &reports = shown->control()->reports();
        // The copies share the same two page names, so this list proves the order of forms but not
        // which copy is which.
        QStringList pages;
        for (const auto &r : reports)
            pages << r->Name;
        QCOMPARE(pages,
                 QStringList({u"PIT36abak"_s, u"PIT36bbak"_s, u"PIT36cbak"_s, u"PIT36dbak"_s,
                              u"PITBabak"_s, u"PITBbbak"_s, u"PITBabak"_s, u"PITBbbak"_s,
                              u"PITBabak"_s, u"PITBbbak"_s}));
        QStringList copies;
        // Entries 0 to 3 are the pages of PIT36 and each copy takes two pages, so the copies begin
        // at 4, 6 and 8. P1 is on the first page of each.
        for (size_t i = 4; i < reports.size(); i += 2)
            copies
                << dynamic_cast<TKLVField *>(reports[i]->findComponent(u"p1"_s))->values().value(0);
        QCOMPARE(copies, QStringList({u"PITBa"_s, u"PITBa_1"_s, u"PITBa_2"_s}));
        QCOMPARE(shown->control()->PageCount(), 10);
    }

    void pitBTickedByHandWithNoneStoredPrintsOneEmpty()
    {
        const QString set = newSet(u"PIT36"_s);
        m_service->queueAnswer(2);
        confirmSelection({u"cbPITB"_s});
        QPointer<TPrevForm> shown = RunPrintAction(context(set, u"PIT36"_s));
        QVERIFY(shown);
        QCOMPARE(m_boxes.value(u"cbPITB"_s), std::make_pair(true, false));
        // Four pages of PIT36 and two of the empty PITB. The box was recorded unchecked above
        // because confirmSelection() reads the boxes before ticking them.
        QCOMPARE(shown->control()->PageCount(), 6);
    }

    void unsavedChangeOnScreenIsNotPrinted()
    {
        const QString set = newSet(u"PIT37"_s);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"ZAPISANE"_s, set);
        QString error;
        std::unique_ptr<PageWindow> window =
            PageWindow::fromDefinition(u"PIT37a"_s, u"PIT37a"_s, &error);
        QVERIFY2(window, qPrintable(error));
        // The window is first filled from the set and then changed on screen only. From here on
        // the file and the window hold different values for the same field, so the printed value
        // shows which one was used.
        TransferPageFields(u"LOAD"_s, u"PIT37a"_s, window->page(), set);
        window->field(u"p9"_s)->setCaption(u"NIEZAPISANE"_s);
        window->show();
        m_service->queueAnswer(2);
        confirmSelection();
        QPointer<TPrevForm> shown = RunPrintAction(context(set, u"PIT37"_s));
        QVERIFY(shown);
        auto *p9 =
            dynamic_cast<TKLVField *>(shown->control()->reports()[0]->findComponent(u"p9"_s));
        QCOMPARE(p9->values(), QStringList{u"ZAPISANE"_s});
        // Printing must not reload or otherwise overwrite what the user has typed in the open
        // window.
        QCOMPARE(window->field(u"p9"_s)->caption(), u"NIEZAPISANE"_s);
    }

    // ---- the preview ----

    void previewStartsAt75OnPageOne()
    {
        const QString set = newSet(u"PIT37"_s);
        // One flag per form kind, all false at first; only the main form is chosen, whatever else
        // the set may hold. The index comes from the name of the form's first page.
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        BuildPrintRun(checked, set, m_list, m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        QCOMPARE(form->windowTitle(), u"Podgląd wydruku"_s);
        QCOMPARE(form->control()->zoom(), 75);
        QCOMPARE(form->control()->currentPage(), 1);
        QCOMPARE(form->pageIndicator()->text(), u"Strona : 1/3"_s);
        const QSize page = form->control()->pages().at(0)->size();
        // The paint area is the page scaled by the zoom and rounded in each direction: a page 800
        // pixels wide would be drawn 600 wide at 75%.
        QCOMPARE(form->control()->paintArea()->size(),
                 QSize(qRound(page.width() * 0.75), qRound(page.height() * 0.75)));
        // The scroll range plus the visible height is the whole scrolled height, which must be the
        // paint area and 30 pixels of margin.
        QCOMPARE(form->control()->verticalScrollBar()->maximum() +
                     form->control()->viewport()->height(),
                 form->control()->paintArea()->height() + 30);
        // The page is drawn: something dark on the white area.
        const QImage shot = form->control()->paintArea()->grab().toImage();
        // Samples every third pixel in both directions, about one in nine, and counts those with a
        // grey value below 100. More than 100 such samples cannot come from a blank white page.
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                dark += qGray(shot.pixel(x, y)) < 100;
        QVERIFY(dark > 100);
    }

    void zoomLimitsAndMouseSteps()
    {
        const QString set = newSet(u"PIT37"_s);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        BuildPrintRun(checked, set, m_list, m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        TKLVPodglad *c = form->control();
        // A value out of range is ignored, not cut to the nearest limit: 20 and 250 both leave 75
        // in place, while 25 is accepted.
        c->SetZoom(20);
        QCOMPARE(c->zoom(), 75);
        c->SetZoom(250);
        QCOMPARE(c->zoom(), 75);
        c->SetZoom(25);
        QCOMPARE(c->zoom(), 25);
        // A zoom off the steps is not changed by the mouse.
        QTest::mouseClick(c->paintArea(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(c->zoom(), 25);
        // A left click goes one step up, from 150 to 200, and at 200 it changes nothing.
        c->SetZoom(150);
        QTest::mouseClick(c->paintArea(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(c->zoom(), 200);
        QTest::mouseClick(c->paintArea(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(c->zoom(), 200);
        // A right click goes one step down. Starting from 200 the steps are 150, 100, 75 and 50,
        // and the repeated 50 shows that the lowest step holds.
        for (int expected : {150, 100, 75, 50, 50}) {
            QTest::mouseClick(c->paintArea(), Qt::RightButton, {}, QPoint(5, 5));
            QCOMPARE(c->zoom(), expected);
        }
        // The handler is called in addition to the built-in zoom: the same click raises the count
        // to 1 and takes the zoom from 50 to 75.
        int handled = 0;
        c->setMouseDownHandler([&handled](QMouseEvent *) { ++handled; });
        QTest::mouseClick(c->paintArea(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(handled, 1);
        QCOMPARE(c->zoom(), 75);
        // The paint area is centred when the window is wider than the page.
        c->SetZoom(50);
        // When the page does not fit beside the 30 pixels of margin it starts at 15. Otherwise the
        // free width is halved: a viewport of 980 and a paint area of 300 give (980 - 300 - 30) /
        // 2 = 325.
        const int expectedLeft = c->viewport()->width() - 30 < c->paintArea()->width()
            ? 15
            : qRound((c->viewport()->width() - c->paintArea()->width() - 30) / 2.0);
        QCOMPARE(c->paintArea()->x(), expectedLeft);
        // A standard cursor shape has no pixmap, so this shows that the page area uses a cursor
        // image of its own.
        QVERIFY(!c->paintArea()->cursor().pixmap().isNull());
    }

    void pageKeys()
    {
        const QString set = newSet(u"PIT36"_s);
        // A single field per form makes StoredForms() report it as present, so all four
        // attachments join the main form in the run.
        WriteSetKey(u"PITBa"_s, u"P1"_s, u"1"_s, set);
        WriteSetKey(u"PITDa"_s, u"P1"_s, u"1"_s, set);
        WriteSetKey(u"PITZa"_s, u"P1"_s, u"1"_s, set);
        WriteSetKey(u"PITOa"_s, u"P1"_s, u"1"_s, set);
        std::array<bool, FormKindCount> checked = StoredForms(FormMaskForKind(u"PIT36"), set);
        BuildPrintRun(checked, set, m_list, m_dir->path() + u'/', {});
        // PIT36 has 4 pages, PITB 2 and PITO 1, which leaves 6 for PITD and PITZ together.
        QCOMPARE(m_list.count(), 13);
        QPointer<TPrevForm> form = preview(m_list);
        // The keys go in turn to the form, the control and its viewport, as paging has to work
        // whichever of them receives the key. Going past the last or the first page leaves the
        // page as it is.
        QTest::keyClick(form, Qt::Key_End);
        QCOMPARE(form->pageIndicator()->text(), u"Strona : 13/13"_s);
        QTest::keyClick(form->control(), Qt::Key_PageDown);
        QCOMPARE(form->control()->currentPage(), 13);
        QTest::keyClick(form->control()->viewport(), Qt::Key_PageUp);
        QCOMPARE(form->pageIndicator()->text(), u"Strona : 12/13"_s);
        QTest::keyClick(form, Qt::Key_Home);
        QCOMPARE(form->control()->currentPage(), 1);
        QTest::keyClick(form, Qt::Key_PageUp);
        QCOMPARE(form->control()->currentPage(), 1);
        QScrollBar *v = form->control()->verticalScrollBar();
        // The steps below need room: with a shorter range the move by 8 or the start 5 before the
        // end would be cut and prove nothing.
        QVERIFY(v->maximum() > 20);
        QTest::keyClick(form, Qt::Key_Down);
        QCOMPARE(v->value(), 8);
        QTest::keyClick(form, Qt::Key_Up);
        QCOMPARE(v->value(), 0);
        // Only 5 pixels are left for a step of 8, so the bar must stop exactly at its maximum.
        v->setValue(v->maximum() - 5);
        QTest::keyClick(form, Qt::Key_Down);
        QCOMPARE(v->value(), v->maximum());
        form->findChild<QPushButton *>(u"SpeedButton1"_s)->click();
        // The form is deleted later from the event loop and not within the click, so the check has
        // to wait for the pointer to turn null.
        QTRY_VERIFY(!form);
    }

    void printModeZeroSendsOneJobPerPage()
    {
        const QString set = newSet(u"PIT37"_s);
        WriteSetKey(u"PITOa"_s, u"P1"_s, u"1"_s, set);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        QCOMPARE(form->control()->PageCount(), 4);
        RecordingPrinter printer;
        // Prints pages 2 to 4 in one copy. In this mode each page is a job of its own, titled
        // after the page: two pages of PIT37 and then the single page of PITO.
        form->printPages(2, 4, 1, printer);
        QCOMPARE(printer.m_titles, QStringList({u"PIT37bbak"_s, u"PIT37cbak"_s, u"PIT_O_1/1"_s}));
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 3);
        for (const QByteArray &job : jobs)
            QCOMPARE(pdfPageCount(job), 1);
        QTRY_VERIFY(!form); // the preview closes after printing
    }

    void printModeOnePrintsThePicturesPerCopy()
    {
        const QString set = newSet(u"PIT37"_s);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        auto *form = new TPrevForm;
        form->addPages(m_list);
        form->Start(1);
        form->show();
        // The raw pointer must not be used once printing has finished, because the form then
        // closes and deletes itself; this guard is what can still be checked.
        QPointer<TPrevForm> guard = form;
        RecordingPrinter printer;
        // A close request while the pictures print is refused.
        bool stillOpen = false;
        // The title callback runs while printPages() is still working, so the close request
        // arrives in the middle of the print. The form has to stay visible, as the running loop
        // still uses it.
        printer.onTitle = [&] {
            form->close();
            stillOpen = form->isVisible();
        };
        // Three pages in two copies give two jobs here, each with all three pages and titled with
        // the window's caption. In mode 0 the jobs go by page instead.
        form->printPages(1, 3, 2, printer);
        QVERIFY(stillOpen);
        QCOMPARE(printer.m_titles, QStringList({u"Podgląd wydruku"_s, u"Podgląd wydruku"_s}));
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(pdfPageCount(jobs.at(0)), 3);
        QVERIFY(jobs.at(0).contains("/Font"));
        QTRY_VERIFY(!guard);
    }

    void printerWritingAFileKeepsEveryPage()
    {
        const QString set = newSet(u"PIT37"_s);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = m_dir->path() + u"/druk.pdf"_s;
        printer.setOutputFileName(file);
        SystemPrinterDevice device(printer);
        // The preview is in mode 0, where every page is sent as its own job, yet all of them go to
        // one file name. Three pages in the file prove that a later job does not replace the pages
        // written before it.
        form->printPages(1, 3, 1, device);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(written.readAll()), 3);
    }

    void savePdfWritesTheSamePages()
    {
        const QString set = newSet(u"PIT37"_s);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"NOWAK"_s, set);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        QVERIFY(form->findChild<QPushButton *>(u"spZapiszPdf"_s));
        const QString file = m_dir->path() + u"/zapis.pdf"_s;
        QString error;
        QVERIFY2(form->savePdf(file, &error), qPrintable(error));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray pdf = written.readAll();
        QCOMPARE(pdfPageCount(pdf), 3);
        QVERIFY(form); // saving leaves the preview open

        // The same through the button and its file dialog.
        const QString chosen = m_dir->path() + u"/wybrany.pdf"_s;
        // Answers the file dialog opened by the click below. The accept slot is protected in
        // QFileDialog, so it is invoked by name through the meta-object.
        onNextDialog([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            files->selectFile(chosen);
            QMetaObject::invokeMethod(files, "accept");
        });
        // The click returns only after the dialog is closed and the file is written, so the file
        // can be opened on the next line.
        form->findChild<QPushButton *>(u"spZapiszPdf"_s)->click();
        QFile viaButton(chosen);
        QVERIFY(viaButton.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(viaButton.readAll()), 3);
    }

    void runsOfAnyLength()
    {
        // Far more pages than a byte counts: one report form behind every entry.
        const QString set = newSet(u"PIT37"_s);
        std::array<bool, FormKindCount> checked{};
        checked[size_t(IndeksNazwyGlownej(u"PIT37a"))] = true;
        BuildPrintRun(checked, set, m_list, m_dir->path() + u'/', {});
        // Takes the report behind the third page of the run. The shared pointer lets 300 entries
        // use this one report without building it again.
        const std::shared_ptr<TPageForm> report = m_list.at(2)->report;
        TLista_Stron list;
        for (int i = 0; i < 300; ++i)
            list.append()->report = report;
        QPointer<TPrevForm> form = preview(list);
        QCOMPARE(form->control()->PageCount(), 300);
        QTest::keyClick(form, Qt::Key_End);
        QCOMPARE(form->pageIndicator()->text(), u"Strona : 300/300"_s);
        // In a one-byte counter 256 would wrap to 0, so this page number shows that the full value
        // is kept.
        form->control()->GoToPage(256);
        QCOMPARE(form->control()->currentPage(), 256);
        // A long print shows its progress.
        RecordingPrinter printer;
        bool progressShown = false;
        // Looks for the progress window at each job's title, while printing is under way. Once
        // seen, the flag stays true even if a later job finds the window gone.
        printer.onTitle = [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                progressShown =
                    progressShown || (qobject_cast<QProgressDialog *>(w) && w->isVisible());
        };
        // Both ends of the range count: 250 to 260 is 11 pages, each its own job.
        form->printPages(250, 260, 1, printer);
        QVERIFY(progressShown);
        QCOMPARE(printer.jobs().size(), 11);
    }

    void printButtonPrintsThroughTheDialog()
    {
        const QString set = newSet(u"PIT37"_s);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        // This is the printer that the preview's button prints with, so the PDF format and file
        // name set here take effect for the dialog's print.
        QPrinter &printer = RunPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = m_dir->path() + u"/dialog.pdf"_s;
        printer.setOutputFileName(file);
        int shownMaximum = 0;
        onNextDialog([&](QDialog *dialog) {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            QVERIFY(print);
            // The dialog must offer the real number of pages as the upper end of the range.
            shownMaximum = print->maxPage();
            print->accept();
        });
        form->findChild<QPushButton *>(u"spDrukuj"_s)->click();
        QCOMPARE(shownMaximum, 3);
        QTRY_VERIFY(!form);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(written.readAll()), 3);
        // The printer is shared by the whole program, so the file name is cleared to keep later
        // tests from printing into this test's folder.
        printer.setOutputFileName({});
    }

    void mainWindowActionsReachThePrintFlow()
    {
        const QString set = newSet(u"PIT37"_s);
        QWidget window;
        QAction print(u"&Drukuj..."_s), setup(u"&Ustawienia drukarki..."_s);
        // The context comes from a function called when the action is triggered, so each print
        // sees the set that is current at that time.
        ConnectPrintActions(&print, &setup, &window, [&] { return context(set, u"PIT37"_s); });
        m_service->queueAnswer(2);
        QString seen;
        onNextDialog([&](QDialog *dialog) {
            seen = dialog->windowTitle();
            dialog->reject();
        });
        print.trigger();
        // Only the question about checking was asked: with the selection rejected, the flow ended
        // without a further message.
        QCOMPARE(m_service->calls().size(), 1);
        QCOMPARE(seen, u"Wybierz formularze"_s);
        bool setupShown = false;
        QStringList setupButtons;
        bool pageSetup = false;
        onNextDialog([&](QDialog *dialog) {
            // Being a child of the given window keeps the dialog in front of it and modal to it.
            setupShown = dialog->parentWidget() == &window;
            pageSetup = qobject_cast<QPageSetupDialog *>(dialog) != nullptr;
            // Gathers just the push buttons the user can see. The "&" that marks a shortcut letter
            // is removed, so the texts compare as they are read.
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && qobject_cast<QPushButton *>(button))
                    setupButtons.append(button->text().remove(u'&'));
            }
            dialog->reject();
        });
        setup.trigger();
        QVERIFY(setupShown);
        // A page set-up with OK, not a print dialog whose "Drukuj" prints nothing.
        QVERIFY(pageSetup);
        QVERIFY2(setupButtons.contains(u"OK"_s), qPrintable(setupButtons.join(u',')));
        QVERIFY2(!setupButtons.contains(u"Drukuj"_s) && !setupButtons.contains(u"Print"_s),
                 qPrintable(setupButtons.join(u',')));
    }

    // OK in the page set-up keeps what was chosen on the run's printer.
    void pageSetupOkAppliesToTheRunsPrinter()
    {
        QWidget window;
        QAction print(u"&Drukuj..."_s), setup(u"&Ustawienia drukarki..."_s);
        ConnectPrintActions(&print, &setup, &window, [&] { return context({}, u"PIT37"_s); });
        QPrinter &printer = RunPrinter();
        // The printer is shared, so its layout is saved here and put back before the first check;
        // a failing check returns at once and would leave the change behind for later tests.
        const QPageLayout before = printer.pageLayout();
        // Starting from portrait makes sure that landscape at the end can come only from the
        // choice in the dialog.
        printer.setPageOrientation(QPageLayout::Portrait);
        bool chosen = false;
        onNextDialog([&](QDialog *dialog) {
            // The button is found by the object name it has in Qt's own page set-up window.
            if (auto *landscape = dialog->findChild<QRadioButton *>(u"landscape"_s)) {
                landscape->click();
                chosen = true;
            }
            dialog->accept();
        });
        setup.trigger();
        const QPageLayout::Orientation after = printer.pageLayout().orientation();
        printer.setPageLayout(before);
        QVERIFY(chosen);
        QCOMPARE(after, QPageLayout::Landscape);
    }

    // The program's application loads Qt's Polish texts: the standard dialogs speak Polish.
    void standardDialogsSpeakPolish()
    {
        QStringList buttons;
        QString lookIn;
        onNextDialog([&](QDialog *dialog) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->isVisible())
                    buttons.append(button->text().remove(u'&'));
            }
            if (auto *label = dialog->findChild<QLabel *>(u"lookInLabel"_s))
                lookIn = label->text();
            dialog->reject();
        });
        QFileDialog files(nullptr, u"Zapisz PDF"_s, m_dir->path());
        // In save mode the accepting button carries the text for "Save", the one whose translation
        // is checked.
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.exec();
        QVERIFY2(buttons.contains(u"Zachowaj"_s) && buttons.contains(u"Anuluj"_s) &&
                     !buttons.contains(u"Save"_s),
                 qPrintable(buttons.join(u',')));
        QVERIFY2(!lookIn.contains(u"Look in"_s), qPrintable(lookIn));
    }

    // "Zapisz PDF…" proposes the person's name and kind in the documents folder (home when
    // there is none), and a name typed without ".pdf" still gives a PDF file.
    void savePdfProposesANameAndAddsTheExtension_data()
    {
        QTest::addColumn<bool>("documentsFolder");
        QTest::newRow("Documents") << true;
        QTest::newRow("home only") << false;
    }
    void savePdfProposesANameAndAddsTheExtension()
    {
        QFETCH(bool, documentsFolder);
        const QString home = m_dir->path() + u"/home"_s;
        QVERIFY(QDir().mkpath(home));
        if (documentsFolder)
            QVERIFY(QDir().mkpath(home + u"/Documents"_s));
        // The home folder is moved into the temporary one, so the real documents folder is neither
        // read nor written. The configuration folder moves too, as Qt reads the user's folder
        // names from a file there.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + u"/.config"_s).toLocal8Bit());
        // The guard puts the environment back on every way out, including a failed check, which
        // returns from the middle of the test.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString folder = documentsFolder ? home + u"/Documents"_s : home;

        const QString set = newSet(u"PIT37"_s);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKI"_s, set);
        WriteSetKey(u"PIT37a"_s, u"p10"_s, u"JAN"_s, set);
        m_service->queueAnswer(2);
        confirmSelection();
        QPointer<TPrevForm> form = RunPrintAction(context(set, u"PIT37"_s));
        QVERIFY(form);
        // Key shortcuts act only in the active window, so the test waits for activation before
        // sending Ctrl+S.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QString proposedName, proposedFolder;
        onNextDialog([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            proposedFolder = files->directory().absolutePath();
            auto *name = files->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(name);
            // The proposal is read before the typing below replaces it. The typed name has no
            // extension, and Return in the name field accepts the dialog.
            proposedName = name->text();
            name->selectAll();
            QTest::keyClicks(name, u"zeznanie"_s);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // Sends the key that opens the save dialog and returns only when that dialog is closed, so
        // the values gathered above are set by the next line.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(proposedName, u"KOWALSKI JAN PIT-37.pdf"_s);
        QCOMPARE(proposedFolder, folder);
        QFile written(folder + u"/zeznanie.pdf"_s);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPageCount(written.readAll()), 3);
        // The extension must be part of the one file written, with no second file under the bare
        // name.
        QVERIFY(!QFile::exists(folder + u"/zeznanie"_s));
    }

    void suggestedPdfNames_data()
    {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<QString>("name");
        QTest::newRow("PIT-37") << QByteArray("[MAIN]\r\nPIT=PIT37\r\n[PIT37a]\r\nP9=KOWALSKI\r\n"
                                              "p10=JAN\r\n")
                                << u"KOWALSKI JAN PIT-37.pdf"_s;
        // Without a name in the set, the number from the set's file name takes its place: "3.qz5"
        // gives "Zestaw 3".
        QTest::newRow("no name") << QByteArray("[MAIN]\r\nPIT=PIT36L\r\n")
                                 << u"Zestaw 3 PIT-36L.pdf"_s;
        // Each slash becomes an underscore, so a field with path separators still gives a plain
        // file name and cannot point to another folder.
        QTest::newRow("separators") << QByteArray("[MAIN]\r\nPIT=PIT28\r\n[PIT28a]\r\n"
                                                  "P6=../ETC/NOWAK\r\n")
                                    << u".._ETC_NOWAK PIT-28.pdf"_s;
    }
    void suggestedPdfNames()
    {
        QFETCH(QByteArray, set);
        QFETCH(QString, name);
        const QString path = m_dir->path() + u"/3.qz5"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(set);
        // Closing flushes the data, so the function reads the complete file.
        file.close();
        QCOMPARE(SuggestedPdfName(path), name);
    }

    // Every control of the preview is in the Tab order, and the keys print, save and zoom.
    void previewByKeyboard()
    {
        const QString set = newSet(u"PIT37"_s);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QStringList reached;
        // Twelve Tab presses are enough to go round the preview's controls, each sent to the
        // widget that has the focus at that moment, or to the form when none has. Only the names
        // reached matter, not their order.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget *>(form),
                            Qt::Key_Tab);
            if (QWidget *focus = QApplication::focusWidget();
                focus && !reached.contains(focus->objectName()))
                reached.append(focus->objectName());
        }
        for (const QString &name :
             {u"spbzoom"_s, u"spDrukuj"_s, u"spZapiszPdf"_s, u"SpeedButton1"_s})
            QVERIFY2(reached.contains(name), qPrintable(reached.join(u',')));

        QCOMPARE(form->control()->zoom(), 75);
        // These keys are sent to the window instead of a widget, so they must work wherever the
        // Tab presses left the focus. Plus and the equals key both go up, 75 to 100 to 150, and
        // two presses of minus lead back to 75.
        QTest::keyClick(form->windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(form->control()->zoom(), 100);
        QTest::keyClick(form->windowHandle(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(form->control()->zoom(), 150);
        QTest::keyClick(form->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(form->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(form->control()->zoom(), 75);

        bool printDialog = false;
        onNextDialog([&](QDialog *dialog) {
            printDialog = qobject_cast<QPrintDialog *>(dialog) != nullptr;
            dialog->reject();
        });
        QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(printDialog);

        // Enter presses the focused button: "Wyjście" closes the preview.
        form->findChild<QPushButton *>(u"SpeedButton1"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!form);
    }

    void escapeClosesThePreview()
    {
        const QString set = newSet(u"PIT37"_s);
        BuildPrintRun(StoredForms(FormMaskForKind(u"PIT37"), set), set, m_list,
                      m_dir->path() + u'/', {});
        QPointer<TPrevForm> form = preview(m_list);
        // The focus is on a button, so Escape is delivered there first and has to reach the form
        // from it.
        form->findChild<QPushButton *>(u"spDrukuj"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->findChild<QPushButton *>(u"spDrukuj"_s), Qt::Key_Escape);
        QTRY_VERIFY(!form);
    }

    void printerSetupWorksOnTheRunsPrinter()
    {
        QPrinter &printer = RunPrinter();
        // The device used for printing wraps the same printer object that the set-up dialog
        // changes; with two objects, the chosen settings would not affect the print.
        QCOMPARE(&RunPrinterDevice().printer(), &printer);
        const QPageLayout::Orientation before = printer.pageLayout().orientation();
        bool shown = false;
        onNextDialog([&](QDialog *dialog) {
            shown = true;
            dialog->accept();
        });
        ShowPrinterSetup(nullptr);
        QVERIFY(shown);
        // Accepting the dialog without a change must neither replace the printer object nor alter
        // its orientation.
        QCOMPARE(&RunPrinter(), &printer);
        QCOMPARE(printer.pageLayout().orientation(), before);
    }
};

int main(int argc, char **argv)
{
    // The program's own application object, with what it loads at start.
    ZeznikApplication application(argc, argv);
    PrintUiTest test;
    // Returns the number of failed tests as the exit code, so 0 means that all of them passed. The
    // application object has to exist before this, as the tests create widgets.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_print_ui.moc"
