/*
 * Triggers the main window's print action on a new joint PIT-37 set, once through to the preview
 * and once cancelled after the check. init opens the set for each test; cleanup removes a preview
 * left open and then the program. Answers and modal handlers are set up before the trigger, since
 * the action goes through its dialogs before it returns.
 */
#include "app/UnitOkno_glowne.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/print/klvpodglad.h"
#include "desktop/print/podglad.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

namespace {

// The preview is a top-level window, so it is searched for among all of the application's. A
// hidden one does not count, and null means that none is shown.
TPrevForm *openPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TPrevForm *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

// The main window's print actions on the set opened in it.
class AppPrintingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

private slots:
    void init()
    {
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->start(u"rbPit37"_s, u"rb6b"_s));
    }

    void cleanup()
    {
        // Runs before the program is dropped; when no preview is open, deleting null does nothing.
        delete openPreview();
        m_run.reset();
    }

    void printActionPreviewsTheStoredSet()
    {
        TFormOkno_glowne *window = m_run->window();
        const QString set = m_run->setPath();
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKA"_s, set);
        m_run->service().queueAnswer(2); // "&NIE": checked all the same, not shown
        QStringList enabled;
        // Notes which forms can be chosen for printing, then presses the button that goes on to
        // the preview.
        whenModalIsUp(u"FormPrePrint"_s, [&enabled](QWidget *dialog) {
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                if (box->isEnabled())
                    enabled << box->objectName();
            dialog->findChild<QPushButton *>(u"Action1"_s)->click();
        });
        window->printAction()->trigger();
        QCOMPARE(m_run->service().calls().value(0).text,
                 u"Czy chcesz sprawdzić całość zeznania (deklarację główną i załączniki)?"_s);
        // The order of findChildren is not alphabetical, so the names are sorted to match the
        // expected list.
        enabled.sort();
        QCOMPARE(enabled, QStringList({u"cbPIT2K"_s, u"cbPIT37"_s, u"cbPITD"_s, u"cbPITO"_s}));
        TPrevForm *preview = openPreview();
        QVERIFY(preview);
        QCOMPARE(preview->pageIndicator()->text(), u"Strona : 1/3"_s);
        // The check ran on the open set: the recalculation stored the computed boxes.
        QVERIFY(!ReadSetKey(u"PIT37a"_s, u"P35"_s, {}, set).isEmpty());
        QVERIFY(!window->PageCreationInProgress());
    }

    void checkFirstThenCancel()
    {
        m_run->service().queueAnswer(1); // "&TAK"
        // Filled by the handler while the dialog exists; it is gone once the trigger returns.
        QString text;
        whenModalIsUp(u"FormPrePrintKom"_s, [&text](QWidget *dialog) {
            text = static_cast<TFormPrePrintKom *>(dialog)->text();
            dialog->findChild<QPushButton *>(u"Action2"_s)->click();
        });
        m_run->window()->printAction()->trigger();
        QVERIFY(text.contains(u"W zeznaniu"_s) || text.contains(u"W wypełnionych"_s));
        QVERIFY(!openPreview());
    }
};

QTEST_MAIN(AppPrintingTest)
#include "tst_app_printing.moc"
