#include "app/UnitOkno_glowne.h"
#include "app/formopening.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "forms/edit/klvedit.h"
#include "forms/ui/pagearea.h"
#include "forms/ui/pagewindow.h"
#include "storage/setfile.h"
#include "storage/ui/setsession.h"
#include "storage/ui/unitListSave.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "appfixture.h"

using namespace Qt::StringLiterals;

namespace {

class NoLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return true;
    }
    bool openUrl(const QUrl &) override { return true; }
};

} // namespace

// The form pages in the real main window on real set files, used as a user uses them: form
// buttons, page buttons, clicks on boxes, typing, Enter and Tab, the toolbar's actions.
class AppPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessageService> m_service;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;

    TFormOkno_glowne *window() const { return m_program->mainWindow(); }
    QString setPath() const { return m_program->session().SetFilePath(); }
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, u"<missing>"_s, setPath());
    }
    QByteArray setBytes() const
    {
        QFile file(setPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void trigger(const QString &action) { window()->action(action)->trigger(); }
    PageWindow *activePage() const
    {
        return PageArea::pageOf(window()->MdiArea()->activeSubWindow());
    }
    QStringList windowNames() const
    {
        QStringList names;
        for (QMdiSubWindow *sub : window()->MdiArea()->subWindowList())
            names << sub->objectName();
        return names;
    }
    static QPoint centreOf(const PageWindow &page, const QString &field)
    {
        return page.sheetRect(*page.field(field)).center();
    }
    static void click(PageWindow &page, const QString &field)
    {
        QTest::mouseClick(page.sheet(), Qt::LeftButton, {}, centreOf(page, field));
    }
    static bool type(PageWindow &page, const QString &field, const QString &text,
                     Qt::Key end = Qt::Key_Return)
    {
        click(page, field);
        if (!page.editor()->isVisible() || page.currentField() != field)
            return false;
        if (!QTest::qWaitFor([&] { return page.editor()->hasFocus(); }))
            return false;
        page.editor()->selectAll();
        QTest::keyClicks(page.editor(), text);
        QTest::keyClick(page.editor(), end);
        return true;
    }

    // A new set of kind with the taxation method box ("rb6a" individual, "rb6b" joint).
    void startWith(const QString &kindRadio, const QString &methodRadio)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ProgramPaths paths;
        paths.programDir = m_dir->path() + u'/';
        paths.installDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
        m_service = std::make_unique<ScriptedMessageService>();
        qputenv("FAKE_OFERTIX_LOG", (m_dir->path() + u"/formrej.log"_s).toLocal8Bit());
        m_program = std::make_unique<ZeznikProgram>(
            paths, *m_service, m_launcher, ZeznikSettings(m_dir->path() + u"/zeznik.ini"_s));
        QVERIFY(m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        whenModalIsUp(u"FormHis"_s, [kindRadio, methodRadio](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(kindRadio)->click();
            if (!methodRadio.isEmpty())
                dialog->findChild<QRadioButton *>(methodRadio)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QSignalSpy shown(window(), &TFormOkno_glowne::shown);
        window()->resize(1200, 900);
        window()->show();
        QVERIFY(shown.wait(5000));
        QVERIFY(!setPath().isEmpty());
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

private slots:
    void cleanup()
    {
        m_program.reset();
        m_dir.reset();
    }

    void typedAmountRecalculatesTheReturn()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPIT37"_s);
        PageWindow *page = activePage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), u"PIT37a"_s);
        QVERIFY(window()->ActionToolBarFormularz01()->isVisible());
        trigger(u"Action_b"_s);
        page = activePage();
        QCOMPARE(page->pageName(), u"PIT37b"_s);
        const int writes = setFileCounters().writes;
        QVERIFY(type(*page, u"p33"_s, u"1234"_s));
        QCOMPARE(setFileCounters().writes - writes, 1);
        QCOMPARE(page->field(u"p33"_s)->caption(), u"1234,00"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"1234,00"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"P35"_s), u"1234,00"_s);
        QCOMPARE(page->field(u"p35"_s)->caption(), u"1234,00"_s);
    }

    void switchingPagesKeepsNameAndBounds()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        trigger(u"ActionPIT36"_s);
        QMdiSubWindow *sub = window()->MdiArea()->activeSubWindow();
        QVERIFY(sub);
        const QRect bounds = sub->geometry();
        QCOMPARE(bounds.left(), window()->toolbarSubWindow()->width());
        QCOMPARE(bounds.top(), 0);
        trigger(u"Action_c"_s);
        QCOMPARE(window()->MdiArea()->activeSubWindow(), sub);
        QCOMPARE(sub->objectName(), u"PIT36a"_s);
        QCOMPARE(activePage()->objectName(), u"PIT36a"_s);
        QCOMPARE(activePage()->pageName(), u"PIT36c"_s);
        QCOMPARE(sub->geometry(), bounds);
        for (const QString &button : {u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s})
            QVERIFY(window()->action(button)->isVisible());
        QVERIFY(!window()->action(u"Action_e"_s)->isVisible());
        QVERIFY(window()->action(u"Action_c"_s)->isChecked());
        QVERIFY(!window()->action(u"Action_a"_s)->isChecked());
    }

    void furtherPitBCopiesGetNumbers()
    {
        startWith(u"rbPit36"_s, u"rb6a"_s);
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"Spółka"_s, setPath());
        m_service->queueAnswer(1); // "Nowy"
        trigger(u"ActionPITB"_s);
        QCOMPARE(m_service->calls().value(0).text.left(30), u"Dla bieżącego zeznania wypełni"_s);
        QCOMPARE(activePage()->objectName(), u"PITBa_1"_s);
        QVERIFY(type(*activePage(), u"p10"_s, u"5"_s));
        QCOMPARE(stored(u"PITBa_1"_s, u"P10"_s), u"5,00"_s);
        m_service->queueAnswer(1);
        trigger(u"ActionPITB"_s);
        QCOMPARE(activePage()->objectName(), u"PITBa_2"_s);
        QCOMPARE(windowNames().filter(u"PITBa"_s).size(), 2);
    }

    void oneStoredCopyOpensDirectlyTwoShowTheList()
    {
        startWith(u"rbPit36"_s, u"rb6a"_s);
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"Pierwsza"_s, setPath());
        m_service->queueAnswer(2); // "Wczytaj"
        trigger(u"ActionPITB"_s);
        QCOMPARE(activePage()->objectName(), u"PITBa"_s);
        window()->action(u"Action5"_s)->trigger();

        WriteSetKey(u"PITBa_1"_s, u"P4"_s, u"Druga"_s, setPath());
        m_service->queueAnswer(2);
        QStringList lines;
        whenModalIsUp(u"FormHis02"_s, [&lines](QWidget *dialog) {
            auto *list = static_cast<TFormHis02 *>(dialog)->LB1();
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            list->setCurrentRow(1);
            static_cast<TFormHis02 *>(dialog)->openAction()->trigger();
        });
        trigger(u"ActionPITB"_s);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).startsWith(u"Druga"_s));
        QTRY_VERIFY(windowNames().contains(u"PITBa_1"_s));
    }

    void spousePitMAndIdentificationFirst()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        WriteSetKey(u"PIT36a"_s, u"P1"_s, u"1234567890"_s, setPath());
        WriteSetKey(u"PIT36a"_s, u"P2"_s, u"0987654321"_s, setPath());
        WriteSetKey(u"PIT36a"_s, u"P21"_s, u"NOWAK"_s, setPath());
        QVERIFY(!SetFileHasSection(u"PITDa"_s, setPath()));
        trigger(u"ActionPITD"_s);
        QCOMPARE(stored(u"PITDa"_s, u"P1"_s), u"1234567890"_s);
        QCOMPARE(activePage()->field(u"p1"_s)->caption(), u"1234567890"_s);
        trigger(u"ActionPITM_M"_s);
        QCOMPARE(activePage()->objectName(), u"PITMa_M"_s);
        QCOMPARE(activePage()->pageName(), u"PITMa"_s);
        QCOMPARE(stored(u"PITMa_M"_s, u"P1"_s), u"0987654321"_s);
        QCOMPARE(stored(u"PITMa_M"_s, u"P3"_s), u"NOWAK"_s);
        QVERIFY(!SetFileHasSection(u"PITMa"_s, setPath()));
        // An open form's button brings it to the front.
        trigger(u"ActionPITD"_s);
        QCOMPARE(activePage()->objectName(), u"PITDa"_s);
        QCOMPARE(windowNames().filter(u"PITDa"_s).size(), 1);
    }

    void spouseBoxesFollowTheMethod()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPIT37"_s);
        PageWindow *page = activePage();
        QVERIFY(!page->field(u"p21"_s)->showHint());
        click(*page, u"p21"_s);
        QVERIFY(!page->editor()->isVisible());
        click(*page, u"p6b"_s); // joint taxation
        QVERIFY(page->field(u"p21"_s)->showHint());
        QVERIFY(type(*page, u"p21"_s, u"ANNA"_s));
        QCOMPARE(stored(u"PIT37a"_s, u"P21"_s), u"ANNA"_s);
    }

    void closeAllKeepsToolbarAndComparison()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPIT37"_s);
        trigger(u"ActionPITO"_s);
        trigger(u"ActionRazemOsobno"_s);
        QVERIFY(windowNames().contains(u"FormRazemOsobno"_s));
        trigger(u"Action5"_s);
        QTRY_COMPARE(windowNames().size(), 2);
        QVERIFY(windowNames().contains(u"FormMainToolbar"_s));
        QVERIFY(windowNames().contains(u"FormRazemOsobno"_s));
    }

    void removalOnlyAfterYes()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPITO"_s);
        QVERIFY(SetFileHasSection(u"PITOa"_s, setPath()));
        m_service->queueAnswer(2); // "&NIE"
        trigger(u"ActionUsun"_s);
        QVERIFY(SetFileHasSection(u"PITOa"_s, setPath()));
        QVERIFY(windowNames().contains(u"PITOa"_s));
        m_service->queueAnswer(1); // "&TAK"
        trigger(u"ActionUsun"_s);
        QCOMPARE(m_service->calls().last().text,
                 u"Czy na pewno chcesz usunąć formularz z zestawu?"_s);
        QVERIFY(!SetFileHasSection(u"PITOa"_s, setPath()));
        QTRY_VERIFY(!windowNames().contains(u"PITOa"_s));
    }

    void pendingEditStoredWhenAnotherFormComesToTheFront()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPIT37"_s);
        PageWindow *page = activePage();
        click(*page, u"p9"_s);
        QTRY_VERIFY(page->editor()->hasFocus());
        QTest::keyClicks(page->editor(), u"KOWALSKI"_s);
        trigger(u"ActionPITO"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"P9"_s), u"KOWALSKI"_s);
    }

    void undoAndRedoThroughTheActions()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        trigger(u"ActionPIT37"_s);
        trigger(u"Action_b"_s);
        PageWindow *page = activePage();
        const QByteArray before = setBytes();
        QVERIFY(type(*page, u"p33"_s, u"700"_s));
        QVERIFY(type(*page, u"p34"_s, u"200"_s));
        const QByteArray after = setBytes();
        QAction *undo = window()->action(u"ActionCofnij"_s)
            ? window()->action(u"ActionCofnij"_s)
            : window()->findChild<QAction *>(u"ActionCofnij"_s);
        QAction *redo = window()->findChild<QAction *>(u"ActionPonow"_s);
        QVERIFY(undo && redo);
        QCOMPARE(undo->shortcut(), QKeySequence(u"Ctrl+Z"_s));
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(page->field(u"p36"_s) ? page->field(u"p35"_s)->caption() : QString(), u"700,00"_s);
        undo->trigger();
        QCOMPARE(setBytes(), before);
        QCOMPARE(page->field(u"p33"_s)->caption(), u"0,00"_s);
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        redo->trigger();
        QCOMPARE(setBytes(), after);
        QCOMPARE(page->field(u"p35"_s)->caption(), u"500,00"_s);
        // A check-box click is one action too.
        trigger(u"Action_a"_s);
        page = activePage();
        const QByteArray beforeClick = setBytes();
        click(*page, u"p8a"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"P8A"_s), u"[X]"_s);
        undo->trigger();
        QCOMPARE(setBytes(), beforeClick);
        QCOMPARE(page->field(u"p8a"_s)->caption(), u"[  ]"_s);

        // Another set opened: nothing of the last one can be undone.
        QVERIFY(undo->isEnabled());
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        trigger(u"Action20"_s);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }
};

QTEST_MAIN(AppPagesTest)
#include "tst_app_pages.moc"
