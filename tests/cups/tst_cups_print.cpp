// Printing a filled PIT-37 set through the program's own print flow to a real CUPS queue: the
// print action, the choice of forms, the preview, its print dialog with the queue picked as a
// user picks it; then the jobs that arrive in the queue's PDF output. And the page set-up dialog
// on that printer, from the main window and from the preview.
//
// The CUPS server is the tests' own (tests/cups/cups_server.sh, started by the ctest fixture);
// CUPS_SERVER points every CUPS client of this process at its socket.
#include "app/UnitOkno_glowne.h"
#include "app/startup.h"
#include "desktop/print/podglad.h"
#include "desktop/print/systemprinter.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "appfixture.h"
#include "nolauncher.h"
#include "programinfolder.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString queue = u"FiskaloPDF"_s;
// The queue's printable area on A4, in points from the bottom left (the PPD of the server).
constexpr double areaLeft = 18, areaBottom = 36, areaRight = 577, areaTop = 806;
constexpr double pageWidth = 595, pageHeight = 842;

TPrevForm *openPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TPrevForm *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Acts on the first modal window that act accepts (returns true for); gives up after timeoutMs,
// rejecting whatever modal dialog is up then, so that a failing test cannot hang the run.
void whenModal(std::function<bool(QWidget *)> act, int timeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && act(modal)) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    timer->start();
}

// With FISKALO_PICTURES set, a picture of the window, for a look by eye.
void picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("FISKALO_PICTURES");
    if (!folder.isEmpty() && window)
        window->grab().save(folder + u'/' + name + u".png"_s);
}

ProcessRun tool(const QString &program, const QStringList &arguments)
{
    return runProcess(program, arguments, 30000);
}

} // namespace

class CupsPrintTest : public QObject
{
    Q_OBJECT

    QString m_cupsDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessageService> m_service;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;

    QStringList jobPdfs() const
    {
        QStringList files = QDir(m_cupsDir + u"/out"_s).entryList({u"job-*.pdf"_s}, QDir::Files);
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return a.section(u'-', 1).section(u'.', 0, 0).toInt() <
                b.section(u'-', 1).section(u'.', 0, 0).toInt();
        });
        for (QString &file : files)
            file = m_cupsDir + u"/out/"_s + file;
        return files;
    }

private slots:
    void initTestCase()
    {
        m_cupsDir = qEnvironmentVariable("FISKALO_CUPS_DIR");
        if (m_cupsDir.isEmpty())
            QSKIP("no CUPS server of the tests: run through ctest, whose fixture starts one");
        QFile skip(m_cupsDir + u"/skip"_s);
        if (skip.open(QIODevice::ReadOnly))
            QSKIP(qPrintable(u"no CUPS server could run here: "_s +
                             QString::fromUtf8(skip.readAll()).trimmed()));
        QVERIFY2(qEnvironmentVariable("CUPS_SERVER") == m_cupsDir + u"/cups.sock"_s,
                 "CUPS_SERVER must name the tests' own server");
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(queue),
                 qPrintable(QPrinterInfo::availablePrinterNames().join(u", "_s)));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<ScriptedMessageService>();
        m_program = ProgramInFolder(m_dir->path(), *m_service, m_launcher);
        QVERIFY(m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QRadioButton *>(u"rb6a"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QSignalSpy shown(m_program->mainWindow(), &TFormOkno_glowne::shown);
        m_program->mainWindow()->show();
        QVERIFY(shown.wait(5000));
        // Each test starts from the system's default printer, as a new run does.
        RunPrinter().setPrinterName(QPrinterInfo::defaultPrinterName());
        RunPrinter().setOutputFileName({});
    }

    void cleanup()
    {
        delete openPreview();
        m_program.reset();
        m_dir.reset();
    }

    void filledSetPrintsToTheQueue_data()
    {
        QTest::addColumn<int>("printMode");
        QTest::newRow("reports laid out on the printer") << 0;
        QTest::newRow("the preview's pictures") << 1;
    }
    void filledSetPrintsToTheQueue()
    {
        QFETCH(int, printMode);
        const QString set = m_program->session().SetFilePath();
        WriteSetKey(u"PIT37a"_s, u"P1"_s, u"5260250274"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKA"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P10"_s, u"ANNA"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P33"_s, u"48123,45"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P34"_s, u"1227,00"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P37"_s, u"6789,00"_s, set);
        const int jobsBefore = int(jobPdfs().size());

        // "&NIE" to the whole-return check (it runs all the same and stores the computed
        // boxes), "&Drukuj" in the choice of forms with the stored PIT-37 checked.
        m_service->queueAnswer(2);
        whenModalIsUp(u"FormPrePrint"_s, [](QWidget *dialog) {
            dialog->findChild<QPushButton *>(u"Action1"_s)->click();
        });
        m_program->mainWindow()->printAction()->trigger();
        TPrevForm *preview = openPreview();
        QVERIFY(preview);
        preview->Start(printMode);

        // "Drukuj ...": the print dialog, the queue picked in its printer list, "Print".
        QString offered;
        bool picked = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog)
                return false;
            auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
            if (!printers)
                return false;
            for (int i = 0; i < printers->count(); ++i)
                offered += printers->itemText(i) + u' ';
            const int at = printers->findText(queue);
            if (at >= 0) {
                printers->setCurrentIndex(at);
                picked = true;
                picture(dialog, u"cups-print-dialog"_s);
            }
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (picked && buttons && buttons->button(QDialogButtonBox::Ok))
                buttons->button(QDialogButtonBox::Ok)->click();
            else
                dialog->reject();
            return true;
        });
        QTest::mouseClick(preview->findChild<QPushButton *>(u"spDrukuj"_s), Qt::LeftButton);
        QVERIFY2(picked, qPrintable(u"queue not offered; offered: "_s + offered));
        QCOMPARE(RunPrinter().printerName(), queue);

        // The three pages of PIT-37 arrive (a job per page, as the program prints a report).
        // The three pages of PIT-37 arrive: a job per page when each report is laid out again
        // on the printer, one job of three pages when the preview's pictures are printed.
        const int expectedJobs = printMode == 0 ? 3 : 1;
        QTRY_VERIFY_WITH_TIMEOUT(jobPdfs().size() >= jobsBefore + expectedJobs, 60000);
        QTest::qWait(500);
        const QStringList jobs = jobPdfs().mid(jobsBefore);
        QCOMPARE(jobs.size(), expectedJobs);

        QString text;
        QStringList outside;
        int page = 0;
        for (const QString &job : jobs) {
            const ProcessRun info = tool(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"9"_s, job});
            QCOMPARE(info.status, 0);
            QVERIFY2(info.out.contains(
                         QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(printMode == 0 ? 1 : 3))),
                     qPrintable(info.out));
            // Every page A4.
            static const QRegularExpression size(u"Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"_s);
            int sizes = 0;
            for (const QRegularExpressionMatch &m : size.globalMatch(info.out)) {
                ++sizes;
                QVERIFY2(qAbs(m.captured(1).toDouble() - pageWidth) < 1 &&
                             qAbs(m.captured(2).toDouble() - pageHeight) < 1,
                         qPrintable(info.out));
            }
            QCOMPARE(sizes, printMode == 0 ? 1 : 3);
            const ProcessRun words = tool(u"pdftotext"_s, {u"-bbox"_s, job, u"-"_s});
            QCOMPARE(words.status, 0);
            // pdftotext measures from the top of the page.
            static const QRegularExpression word(
                u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
            const QStringList pages = words.out.split(u"<page "_s).mid(1);
            for (const QString &onePage : pages) {
                ++page;
                int count = 0;
                for (const QRegularExpressionMatch &m : word.globalMatch(onePage)) {
                    ++count;
                    const double xMin = m.captured(1).toDouble(), yMin = m.captured(2).toDouble();
                    const double xMax = m.captured(3).toDouble(), yMax = m.captured(4).toDouble();
                    if (xMin < areaLeft - 0.5 || xMax > areaRight + 0.5 ||
                        yMin < pageHeight - areaTop - 0.5 || yMax > pageHeight - areaBottom + 0.5)
                        outside.append(u"%1 at %2,%3-%4,%5 (page %6)"_s.arg(
                            m.captured(5), m.captured(1), m.captured(2), m.captured(3),
                            m.captured(4), QString::number(page)));
                    // On the paper in any case.
                    QVERIFY(xMin >= 0 && xMax <= pageWidth && yMin >= 0 && yMax <= pageHeight);
                }
                QVERIFY2(count > 20, qPrintable(job + u": hardly any text"_s));
                // The page's foot line ("PIT-37 2/3") made it onto the paper, in order.
                if (!onePage.contains(u">%1/3</word>"_s.arg(page)))
                    outside.append(u"the foot line %1/3 is missing"_s.arg(page));
            }
            text += tool(u"pdftotext"_s, {u"-layout"_s, job, u"-"_s}).out;
        }
        QCOMPARE(page, 3);
        // Every word inside the printer's printable area, and nothing lost off the paper: a page
        // designed to the paper's edges drawn from the printable area's corner would run past
        // the area on the right and lose its foot line.
        QVERIFY2(outside.isEmpty(), qPrintable(outside.mid(0, 5).join(u"; "_s)));
        // The pages in order, with the stored and the computed amounts.
        const QString compact = QString(text).remove(u' ');
        QVERIFY2(compact.contains(u"KOWALSKA"_s), qPrintable(text));
        for (const char *key : {"P33", "P35", "P37", "P56"}) {
            const QString amount =
                ReadSetKey(u"PIT37a"_s, QLatin1String(key), {}, m_program->session().SetFilePath());
            QVERIFY2(!amount.isEmpty() && amount != u"0,00"_s, key);
            QVERIFY2(compact.contains(amount), qPrintable(QLatin1String(key) + u' ' + amount));
        }
    }

    void pageSetupWorksOnTheQueue_data()
    {
        QTest::addColumn<bool>("fromPreview");
        QTest::newRow("main window") << false;
        QTest::newRow("preview") << true;
    }
    void pageSetupWorksOnTheQueue()
    {
        QFETCH(bool, fromPreview);
        RunPrinter().setPrinterName(queue);
        QCOMPARE(RunPrinter().outputFormat(), QPrinter::NativeFormat);
        RunPrinter().setPageOrientation(QPageLayout::Portrait);

        QString sizes;
        bool setupShown = false;
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QPageSetupDialog *>(modal);
            if (!dialog)
                return false;
            setupShown = true;
            picture(dialog,
                    fromPreview ? u"cups-page-setup-from-preview"_s
                                : u"cups-page-setup-from-main-window"_s);
            if (auto *combo = dialog->findChild<QComboBox *>(u"pageSizeCombo"_s)) {
                for (int i = 0; i < combo->count(); ++i)
                    sizes += combo->itemText(i) + u'|';
            }
            if (auto *landscape = dialog->findChild<QRadioButton *>(u"landscape"_s))
                landscape->click();
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return true;
        });
        if (fromPreview) {
            m_service->queueAnswer(2);
            whenModalIsUp(u"FormPrePrint"_s, [](QWidget *dialog) {
                dialog->findChild<QCheckBox *>(u"cbPIT37"_s)->setChecked(true);
                dialog->findChild<QPushButton *>(u"Action1"_s)->click();
            });
            m_program->mainWindow()->printAction()->trigger();
            TPrevForm *preview = openPreview();
            QVERIFY(preview);
            picture(preview, u"cups-preview"_s);
            auto *setup = preview->findChild<QPushButton *>(u"spUstawieniaDrukarki"_s);
            QVERIFY(setup);
            QTest::mouseClick(setup, Qt::LeftButton);
        } else {
            m_program->mainWindow()->printSetupAction()->trigger();
        }
        QVERIFY(setupShown);
        // The queue's own paper sizes (from its PPD), and the choice made is the printer's.
        QVERIFY2(sizes.contains(u"A4"_s), qPrintable(sizes));
        QCOMPARE(RunPrinter().printerName(), queue);
        QCOMPARE(RunPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        RunPrinter().setPageOrientation(QPageLayout::Portrait);
    }
};

QTEST_MAIN(CupsPrintTest)
#include "tst_cups_print.moc"
