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
#include "nolauncher.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

namespace {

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

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessageService> m_service;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<ScriptedMessageService>();
        m_program = ProgramInFolder(m_dir->path(), *m_service, m_launcher);
        QVERIFY(m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QRadioButton *>(u"rb6b"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QSignalSpy shown(m_program->mainWindow(), &TFormOkno_glowne::shown);
        m_program->mainWindow()->show();
        QVERIFY(shown.wait(5000));
    }

    void cleanup()
    {
        delete openPreview();
        m_program.reset();
        m_dir.reset();
    }

    void printActionPreviewsTheStoredSet()
    {
        TFormOkno_glowne *window = m_program->mainWindow();
        const QString set = m_program->session().SetFilePath();
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKA"_s, set);
        m_service->queueAnswer(2); // "&NIE": checked all the same, not shown
        QStringList enabled;
        whenModalIsUp(u"FormPrePrint"_s, [&enabled](QWidget *dialog) {
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                if (box->isEnabled())
                    enabled << box->objectName();
            dialog->findChild<QPushButton *>(u"Action1"_s)->click();
        });
        window->printAction()->trigger();
        QCOMPARE(m_service->calls().value(0).text,
                 u"Czy chcesz sprawdzić całość zeznania (deklarację główną i załączniki)?"_s);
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
        m_service->queueAnswer(1); // "&TAK"
        QString text;
        whenModalIsUp(u"FormPrePrintKom"_s, [&text](QWidget *dialog) {
            text = static_cast<TFormPrePrintKom *>(dialog)->text();
            dialog->findChild<QPushButton *>(u"Action2"_s)->click();
        });
        m_program->mainWindow()->printAction()->trigger();
        QVERIFY(text.contains(u"W zeznaniu"_s) || text.contains(u"W wypełnionych"_s));
        QVERIFY(!openPreview());
    }
};

QTEST_MAIN(AppPrintingTest)
#include "tst_app_printing.moc"
