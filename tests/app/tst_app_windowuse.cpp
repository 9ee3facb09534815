#include "app/UnitMainToolbar.h"
#include "app/UnitOkno_glowne.h"
#include "app/messagepanel.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitListSave.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

// The main window as a user meets it while filling a return: one click on the Menu after an
// edit, the frame that stays still and scrolls, the message panel that can be read and follows
// the set, the keys that reach every window and every form action.
class WindowUseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    QMdiSubWindow *activeSub() const { return m_run->window()->MdiArea()->activeSubWindow(); }
    QString panelText() const { return m_run->window()->ScrollBox1()->LinkLabel()->text(); }
    int panelHeight() const { return m_run->window()->JvNetscapeSplitter1()->sizes().value(1); }
    int threeLines() const
    {
        const QLabel *label = m_run->window()->ScrollBox1()->LinkLabel();
        return 3 * QFontMetrics(label->font()).lineSpacing() + 2 * label->margin();
    }

    // With FISKALO_PICTURES set, the screen as it stands, for a look by eye (under a real X
    // server the menus that are up are in it too).
    static void picture(const QString &name)
    {
        const QString folder = qEnvironmentVariable("FISKALO_PICTURES");
        if (folder.isEmpty())
            return;
        QTest::qWait(100);
        QScreen *screen = QGuiApplication::primaryScreen();
        QPixmap shot = screen->grabWindow(0);
        if (shot.isNull() && QApplication::activeWindow())
            shot = QApplication::activeWindow()->grab();
        shot.save(folder + u'/' + name + u".png"_s);
    }

    // A click as the platform delivers it: to whatever lies under that point of the main
    // window when the button goes down and when it comes up.
    void clickAt(QWidget *widget, QPoint local = {})
    {
        if (local.isNull())
            local = widget->rect().center();
        QWindow *handle = m_run->window()->windowHandle();
        const QPoint at = widget->mapTo(m_run->window(), local);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::qWait(20);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QTest::qWait(20);
    }

    void startWith(const QString &kindRadio, const QString &methodRadio,
                   QSize size = QSize(1200, 900))
    {
        // A run after the first one starts on the folder the first one left.
        if (!m_run)
            m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->start(kindRadio, methodRadio, size));
        QTest::qWait(20);
    }

private slots:
    void cleanup() { m_run.reset(); }

    // After an edit on a page, the first click on a Menu button opens its form.
    void oneClickOnTheMenuAfterAnEdit()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QVERIFY(TypeIntoBox(*page, u"p9"_s, u"KOWALSKI"_s));
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, m_run->setPath()), u"KOWALSKI"_s);
        QToolButton *pito = m_run->window()->FormMainToolbar()->button(u"ActionPITO"_s);
        const QPoint before = pito->mapTo(m_run->window(), QPoint(0, 0));
        clickAt(pito);
        picture(u"one-click-pito"_s);
        QVERIFY(m_run->window()->findSubWindow(u"PITOa"_s));
        QCOMPARE(activeSub()->objectName(), u"PITOa"_s);
        // The Menu window coming to the front moved nothing under the pointer.
        QCOMPARE(pito->mapTo(m_run->window(), QPoint(0, 0)), before);
        // Back on the page and once more, from the Menu window in front this time.
        m_run->window()->MdiArea()->setActiveSubWindow(m_run->window()->findSubWindow(u"PIT37a"_s));
        QVERIFY(TypeIntoBox(*m_run->activePage(), u"p10"_s, u"JAN"_s));
        m_run->window()->MdiArea()->setActiveSubWindow(m_run->window()->toolbarSubWindow());
        QCOMPARE(pito->mapTo(m_run->window(), QPoint(0, 0)), before);
        clickAt(m_run->window()->FormMainToolbar()->button(u"ActionPITD"_s));
        QCOMPARE(activeSub()->objectName(), u"PITDa"_s);
    }

    // A page opened from the Menu fits the frame it will have once it is in front.
    void openedPageFitsTheFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::newRow("PIT-37 on 1024x768") << QSize(1024, 768) << u"ActionPIT37"_s << u"rbPit37"_s;
        QTest::newRow("PIT/O on 1024x768") << QSize(1024, 768) << u"ActionPITO"_s << u"rbPit37"_s;
        QTest::newRow("PIT-36 on 800x600") << QSize(800, 600) << u"ActionPIT36"_s << u"rbPit36"_s;
    }
    void openedPageFitsTheFrame()
    {
        QFETCH(QSize, size);
        QFETCH(QString, action);
        QFETCH(QString, kind);
        startWith(kind, u"rb6a"_s, size);
        m_run->window()->MdiArea()->setActiveSubWindow(m_run->window()->toolbarSubWindow());
        m_run->trigger(action);
        QMdiSubWindow *sub = activeSub();
        QVERIFY(m_run->window()->isPageWindow(sub));
        QTest::qWait(50);
        picture(
            u"opened-page-"_s +
            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').replace(u'/', u'-'));
        QWidget *viewport = m_run->window()->MdiArea()->viewport();
        const QRect seen = viewport->rect();
        const QRect bounds(sub->mapTo(viewport, QPoint(0, 0)), sub->size());
        QVERIFY2(bounds.bottom() <= seen.bottom(),
                 qPrintable(
                     u"page bottom %1, frame bottom %2"_s.arg(bounds.bottom()).arg(seen.bottom())));
        QVERIFY(bounds.top() >= 0);
    }

    // A page window dragged past the frame's right edge can be scrolled to.
    void frameScrollsToAPageBeyondItsEdge()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        QMdiSubWindow *sub = activeSub();
        QWidget *viewport = m_run->window()->MdiArea()->viewport();
        sub->move(viewport->width() - 120, sub->y());
        QScrollBar *bar = m_run->window()->MdiArea()->horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(sub->mapTo(viewport, QPoint(sub->width(), 0)).x() <= viewport->width());
    }

    // The panel opens for messages it has not shown yet, also after a link closed it, and F5
    // brings it back; what it says always belongs to the form's last state.
    void panelFollowsTheSet()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        WriteSetKey(u"PIT37a"_s, u"P8A"_s, u"[X]"_s, m_run->setPath());
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        m_run->trigger(u"ActionTestBierz"_s);
        QVERIFY(panelText().contains(u"Brak komunikatów"_s));
        QVERIFY(panelHeight() >= threeLines());

        // Untick the taxation method: the form has an error now, and the panel says so at once.
        m_run->window()->JvNetscapeSplitter1()->collapsePanel();
        QTest::mouseClick(page->sheet(), Qt::LeftButton, {},
                          page->sheetRect(*page->field(u"p6a"_s)).center());
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6A"_s, {}, m_run->setPath()), u"[  ]"_s);
        QVERIFY(!panelText().contains(u"Brak komunikatów"_s));
        QVERIFY(panelText().contains(u"Poz.6"_s));
        QVERIFY(panelHeight() >= threeLines());
        picture(u"panel-after-unticking"_s);

        // A show link closes the panel for the box it shows; F5 opens it again.
        emit m_run->window()->ScrollBox1()->LinkLabel()->linkActivated(u"PIT37a#P6"_s);
        QVERIFY(m_run->window()->JvNetscapeSplitter1()->isPanelCollapsed());
        QVERIFY(m_run->window()->MdiArea()->activeSubWindow());
        QTest::keyClick(m_run->window(), Qt::Key_F5);
        QVERIFY(panelHeight() >= threeLines());
        QVERIFY(panelText().contains(u"Poz.6"_s));

        // Ticking it again clears the message from the panel without F5.
        QTest::mouseClick(
            m_run->activePage()->sheet(), Qt::LeftButton, {},
            m_run->activePage()->sheetRect(*m_run->activePage()->field(u"p6a"_s)).center());
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6A"_s, {}, m_run->setPath()), u"[X]"_s);
        QVERIFY(panelText().contains(u"Brak komunikatów"_s));
    }

    // Undo and redo change the set as an edit does: the panel follows them.
    void panelFollowsUndoAndRedo()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        WriteSetKey(u"PIT37a"_s, u"P8A"_s, u"[X]"_s, m_run->setPath());
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        QVERIFY(panelText().contains(u"Brak komunikatów"_s));
        QTest::mouseClick(page->sheet(), Qt::LeftButton, {},
                          page->sheetRect(*page->field(u"p6a"_s)).center());
        QVERIFY(panelText().contains(u"Poz.6"_s));
        QTest::keyClick(m_run->window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6A"_s, {}, m_run->setPath()), u"[X]"_s);
        QVERIFY2(panelText().contains(u"Brak komunikatów"_s), qPrintable(panelText()));
        QTest::keyClick(m_run->window(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6A"_s, {}, m_run->setPath()), u"[  ]"_s);
        QVERIFY(panelText().contains(u"Poz.6"_s));
    }

    // F6 shows the panel at a readable height before its links take the focus, also when it
    // was only a sliver, not collapsed.
    void f6ShowsThePanelFirst_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("collapsed") << 0;
        QTest::newRow("a sliver") << 15;
    }
    void f6ShowsThePanelFirst()
    {
        QFETCH(int, height);
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        PanelSplitter *splitter = m_run->window()->JvNetscapeSplitter1();
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        splitter->setSizes({total - height, height});
        QCOMPARE(panelHeight(), height);
        QTest::keyClick(m_run->window(), Qt::Key_F6);
        QTRY_VERIFY(m_run->window()->ScrollBox1()->LinkLabel()->hasFocus());
        QVERIFY(panelHeight() >= threeLines());
    }

    // The height the user drags the panel to is the one the next run starts with.
    void panelHeightKeptForTheNextRun()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        PanelSplitter *splitter = m_run->window()->JvNetscapeSplitter1();
        QWidget *handle = splitter->handle(1);
        const int before = panelHeight();
        const QPoint grip(handle->width() / 4, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 60));
        const int dragged = panelHeight();
        QVERIFY2(dragged > before + 30, qPrintable(u"%1 -> %2"_s.arg(before).arg(dragged)));
        m_run->stop();
        startWith(u"rbPit37"_s, u"rb6a"_s);
        QCOMPARE(panelHeight(), dragged);
    }

    // Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+F6 go round the page windows and the Menu window from
    // wherever the focus is; the "Okno" menu lists them and brings the chosen one forward.
    void windowsByKeyAndByMenu()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        m_run->trigger(u"ActionPITO"_s);
        QMdiSubWindow *pit37 = m_run->window()->findSubWindow(u"PIT37a"_s);
        QMdiSubWindow *pito = m_run->window()->findSubWindow(u"PITOa"_s);
        QMdiSubWindow *menu = m_run->window()->toolbarSubWindow();
        QCOMPARE(activeSub(), pito);
        // From a page with no open box.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(activeSub(), menu);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_run->window(),
                        Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(activeSub(), pit37);
        // From an open box.
        PageWindow *page = m_run->activePage();
        QTest::mouseClick(page->sheet(), Qt::LeftButton, {},
                          page->sheetRect(*page->field(u"p9"_s)).center());
        QTRY_VERIFY(page->editor()->hasFocus());
        QTest::keyClick(page->editor(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(activeSub(), menu);
        // From the message panel.
        QTest::keyClick(m_run->window(), Qt::Key_F6);
        QTRY_VERIFY(m_run->window()->ScrollBox1()->LinkLabel()->hasFocus());
        QTest::keyClick(m_run->window()->ScrollBox1()->LinkLabel(), Qt::Key_Tab,
                        Qt::ControlModifier);
        QCOMPARE(activeSub(), pit37);

        QMenu *windows = m_run->window()->windowMenu();
        QVERIFY(windows);
        if (!qEnvironmentVariableIsEmpty("FISKALO_PICTURES")) {
            windows->popup(m_run->window()->mapToGlobal(QPoint(200, 20)));
            picture(u"okno-menu"_s);
            windows->close();
        }
        emit windows->aboutToShow();
        QStringList entries;
        QAction *pitoEntry = nullptr;
        for (QAction *entry : windows->actions()) {
            if (entry->objectName() != u"WindowEntry"_s)
                continue;
            entries << entry->text();
            if (entry->text().contains(u"PIT/O"_s))
                pitoEntry = entry;
            QCOMPARE(entry->isChecked(), entry->text().contains(u"PIT-37"_s));
        }
        QCOMPARE(entries.size(), 3);
        QVERIFY2(entries.at(0).endsWith(u"Menu"_s), qPrintable(entries.join(u'|')));
        QVERIFY(pitoEntry);
        pitoEntry->trigger();
        QCOMPARE(activeSub(), pito);
    }

    // Every form action is in the "Formularz" menu with its keys, and the toolbar's letters work.
    void formActionsByKey()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        QMenu *form = m_run->window()->formMenu();
        QVERIFY(form);
        QStringList names;
        for (QAction *entry : form->actions())
            if (!entry->isSeparator())
                names << entry->objectName();
        for (const QString &name :
             {u"Action2"_s, u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s,
              u"ActionPagePrevious"_s, u"ActionPageNext"_s, u"ActionTestBierz"_s, u"ActionUsun"_s,
              u"Action3"_s, u"Action5"_s})
            QVERIFY2(names.contains(name), qPrintable(name));
        m_run->trigger(u"ActionPIT37"_s);
        QCOMPARE(m_run->activePage()->pageName(), u"PIT37a"_s);
        if (!qEnvironmentVariableIsEmpty("FISKALO_PICTURES")) {
            form->popup(m_run->window()->mapToGlobal(QPoint(150, 20)));
            picture(u"formularz-menu"_s);
            form->close();
        }
        QTest::keyClick(m_run->window(), Qt::Key_2, Qt::AltModifier);
        QCOMPARE(m_run->activePage()->pageName(), u"PIT37b"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(m_run->activePage()->pageName(), u"PIT37c"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(m_run->activePage()->pageName(), u"PIT37a"_s);
        QCOMPARE(activeSub()->objectName(), u"PIT37a"_s);
        // Alt+U presses the toolbar's "&Usuń": the question comes, NIE keeps the form.
        m_run->service().queueAnswer(2);
        QTest::keyClick(m_run->window(), Qt::Key_U, Qt::AltModifier);
        // A button's letter presses it the way a click does, a moment later.
        QTRY_COMPARE(m_run->service().calls().size(), 1);
        QCOMPARE(m_run->service().calls().first().text,
                 u"Czy na pewno chcesz usunąć formularz z zestawu?"_s);
        QVERIFY(m_run->window()->findSubWindow(u"PIT37a"_s));
        // Alt+K closes the page.
        QTest::keyClick(m_run->window(), Qt::Key_K, Qt::AltModifier);
        QTRY_VERIFY(!m_run->window()->findSubWindow(u"PIT37a"_s));
    }

    // Removing a PIT/B copy recalculates the copies left at once, in the same undo step; the
    // return then offers the new total and no balloon on its page speaks of the old one.
    void removingAPitBCopyRecalculatesTheRest()
    {
        startWith(u"rbPit36"_s, u"rb6a"_s);
        const QString number = u"1111111111"_s;
        WriteSetKey(u"PIT36a"_s, u"P1"_s, number, m_run->setPath());
        const QStringList copies{u"PITBa"_s, u"PITBa_1"_s, u"PITBa_2"_s};
        const QStringList revenues{u"10000,00"_s, u"20000,00"_s, u"30000,00"_s};
        for (int i = 0; i < copies.size(); ++i) {
            WriteSetKey(copies.at(i), u"P1"_s, number, m_run->setPath());
            WriteSetKey(copies.at(i), u"P4"_s, u"KOWALSKI"_s, m_run->setPath());
            WriteSetKey(copies.at(i), u"P5"_s, u"JAN"_s, m_run->setPath());
            WriteSetKey(copies.at(i), u"P10"_s, revenues.at(i), m_run->setPath());
        }
        QVERIFY(CheckForm(m_run->program()->session().context(), u"PITBa"_s));
        QCOMPARE(ReadSetKey(u"PITBa_2"_s, u"P52"_s, {}, m_run->setPath()), u"60000,00"_s);

        m_run->trigger(u"ActionPIT36"_s);
        m_run->trigger(u"Action_b"_s);
        PageWindow *pit36 = m_run->activePage();
        QCOMPARE(pit36->pageName(), u"PIT36b"_s);
        TMarkerButton *marker = MarkerOfField(*pit36, RuleMarkerTag, u"p47"_s);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*pit36);
        QVERIFY(balloon && balloon->isShowing());
        QVERIFY2(balloon->text().contains(u"60 000,00"_s) ||
                     balloon->text().contains(u"60000,00"_s),
                 qPrintable(balloon->text()));

        // The second copy, from the list of copies.
        m_run->service().queueAnswer(2); // "Wczytaj"
        whenModalIsUp(u"FormHis02"_s, [](QWidget *dialog) {
            static_cast<TFormHis02 *>(dialog)->LB1()->setCurrentRow(1);
            static_cast<TFormHis02 *>(dialog)->openAction()->trigger();
        });
        m_run->trigger(u"ActionPITB"_s);
        QTRY_COMPARE(activeSub()->objectName(), u"PITBa_1"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT/B (2/3) – KOWALSKI JAN – strona 1/2"_s);
        picture(u"pitb-copy-title"_s);

        const QByteArray before = m_run->setBytes();
        m_run->service().queueAnswer(1); // "&TAK"
        m_run->trigger(u"ActionUsun"_s);
        QTRY_VERIFY(!m_run->window()->findSubWindow(u"PITBa_1"_s));
        QVERIFY(!SetFileHasSection(u"PITBa_1"_s, m_run->setPath()));
        // At once, without a PIT/B page opened: the last copy holds the total of the two left.
        QCOMPARE(ReadSetKey(u"PITBa_2"_s, u"P52"_s, {}, m_run->setPath()), u"40000,00"_s);
        QVERIFY(!balloon->isShowing());
        m_run->window()->MdiArea()->setActiveSubWindow(m_run->window()->findSubWindow(u"PIT36a"_s));
        pit36 = m_run->activePage();
        marker = MarkerOfField(*pit36, RuleMarkerTag, u"p47"_s);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        balloon = FindBalloonHint(*pit36);
        QVERIFY(balloon && balloon->isShowing());
        QVERIFY2(balloon->text().contains(u"40 000,00"_s) ||
                     balloon->text().contains(u"40000,00"_s),
                 qPrintable(balloon->text()));
        balloon->CancelHint();

        // One step back brings the copy and the old totals together.
        m_run->window()->findChild<QAction *>(u"ActionCofnij"_s)->trigger();
        QCOMPARE(m_run->setBytes(), before);
    }

    // Each page window says which form, which copy and whose.
    void windowTitlesNameCopyAndPerson()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"NOWAK"_s, m_run->setPath());
        WriteSetKey(u"PITBa"_s, u"P5"_s, u"EWA"_s, m_run->setPath());
        m_run->trigger(u"ActionPIT36"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT-36 – strona 1/4"_s);
        m_run->trigger(u"Action_c"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT-36 – strona 3/4"_s);
        m_run->service().queueAnswer(2); // "Wczytaj": the one stored copy
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT/B (1/1) – NOWAK EWA – strona 1/2"_s);
        m_run->service().queueAnswer(1); // "Nowy"
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(activeSub()->objectName(), u"PITBa_1"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT/B (2/2) – strona 1/2"_s);
        QCOMPARE(m_run->window()->findSubWindow(u"PITBa"_s)->windowTitle(),
                 u"PIT/B (1/2) – NOWAK EWA – strona 1/2"_s);
        // The name typed into the copy goes into its title.
        QVERIFY(TypeIntoBox(*m_run->activePage(), u"p4"_s, u"KOWALSKI"_s));
        QCOMPARE(activeSub()->windowTitle(), u"PIT/B (2/2) – KOWALSKI – strona 1/2"_s);
        m_run->trigger(u"ActionPITM_M"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT/M – małżonek"_s);
        m_run->trigger(u"ActionPITM_P"_s);
        QCOMPARE(activeSub()->windowTitle(), u"PIT/M – podatnik"_s);
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    WindowUseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_windowuse.moc"
