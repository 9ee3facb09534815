/*
 * Drives the main window as a user would and checks what ends up in the set file. Each test first
 * calls startWith, which puts a fresh program into m_run, then opens forms by triggering named
 * actions and enters values with click, TypeIntoBox or fill. What the pages show is compared with
 * what the set stores, read back through stored, setBytes or the set file functions. The two
 * whole-return tests finish with compareWithCommandLine, which recalculates a copy of the set
 * outside the windows. cleanup drops m_run, so no open window or set carries over to the next
 * test.
 */
#include "app/UnitOkno_glowne.h"
#include "app/formopening.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitListSave.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QAction>
#include <QDir>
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
#include "programinfolder.h"

using namespace Qt::StringLiterals;

// The form pages in the real main window on real set files, used as a user uses them: form
// buttons, page buttons, clicks on boxes, typing, Enter and Tab, the toolbar's actions.
class AppPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    // The list holds each subwindow of the MDI area, the toolbar and the comparison window
    // included, not just forms. Tests therefore look for one name or filter by a form's prefix,
    // and a bare count has to reckon with the toolbar.
    QStringList windowNames() const
    {
        QStringList names;
        for (QMdiSubWindow *sub : m_run->window()->MdiArea()->subWindowList())
            names << sub->objectName();
        return names;
    }
    // The field is dereferenced unchecked, so it must exist on the page that is shown. fill tests
    // for it before calling click; direct callers must name a box of the current page.
    static QPoint centreOf(const PageWindow &page, const QString &field)
    {
        return page.sheetRect(*page.field(field)).center();
    }
    // The click is sent to the sheet at the middle of the box, so the page itself has to find the
    // box under that point, as it does for a real mouse.
    static void click(PageWindow &page, const QString &field)
    {
        QTest::mouseClick(page.sheet(), Qt::LeftButton, {}, centreOf(page, field));
    }

    // A new set of kind with the taxation method box ("rb6a" individual, "rb6b" joint).
    void startWith(const QString &kindRadio, const QString &methodRadio)
    {
        // Assigning a new program destroys one still held, so page or window pointers taken
        // earlier must not be used after this call.
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->start(kindRadio, methodRadio));
        QVERIFY(!m_run->setPath().isEmpty());
    }

    // Types each "page:field=text" in turn on the active form, moving to the page first.
    bool fill(const QStringList &entries)
    {
        // An entry is taken apart in two steps: "PIT37b:p33=48000" gives the name "PIT37b:p33" and
        // the text "48000", and the name then splits at the colon into page "PIT37b" and field
        // "p33".
        for (const auto &[name, text] : keyValueItems(entries)) {
            const auto [page, field] = splitQualifiedKey(name, u':');
            // The last letter of the page name picks the page button, so "PIT37b" triggers
            // "Action_b". This only turns pages within the active form; the caller must have
            // opened that form already. The page name is compared, not the object name, which lets
            // "PITBa:" entries fill the copy whose window is called PITBa_1.
            if (m_run->activePage()->pageName() != page)
                m_run->trigger(u"Action_"_s + page.back());
            // The active page is asked for again because the button may have changed it. A page
            // that did not come up, or a field it does not have, ends the fill with false; entries
            // typed before that point stay in the set.
            PageWindow *shown = m_run->activePage();
            if (shown->pageName() != page || !shown->field(field))
                return false;
            // A field with Tag 2 is clicked instead of typed into, and its text is ignored. That
            // is why "PIT37a:p8a=" has nothing after the equals sign.
            if (shown->field(field)->Tag == 2) {
                click(*shown, field);
                continue;
            }
            if (!TypeIntoBox(*shown, field, text))
                return false;
        }
        return true;
    }

    // The set as zeznik-cli recalculates a copy of it, and the stored set itself, as text maps.
    static QMap<QString, QString> entriesOf(const QString &path)
    {
        // Keys become "section.KEY", for example "PIT37a.P33". Only the key is upper-cased, so two
        // files that differ just in the case of their keys compare equal, while section names must
        // match exactly. A key that occurs twice in a section keeps its last value.
        QMap<QString, QString> entries;
        for (const QString &section : SetFileSections(path)) {
            for (const auto &[key, value] : SetFileEntries(section, path))
                entries.insert(section + u'.' + key.toUpper(), value);
        }
        return entries;
    }
    void compareWithCommandLine()
    {
        // The command line works on a copy in its own temporary folder, so the set open in the
        // windows is not touched and its path can still be read afterwards. The folder is removed
        // when this function ends.
        QTemporaryDir other;
        QVERIFY(QDir().mkpath(other.path() + u"/SAVE"_s));
        // The name matters: the set number "1" passed to recalc below stands for SAVE/1.qz5 under
        // the folder given with --dir.
        const QString copy = other.path() + u"/SAVE/1.qz5"_s;
        QVERIFY(QFile::copy(m_run->setPath(), copy));
        const ProcessRun cli =
            runProcess(zeznikCliProgram(), {u"--dir"_s, other.path(), u"recalc"_s, u"1"_s}, 30000);
        QVERIFY(cli.finished);
        QVERIFY(!cli.crashed);
        const QMap<QString, QString> windows = entriesOf(m_run->setPath());
        // recalc writes its results back into the copy, so the same file that was handed in is
        // read here.
        const QMap<QString, QString> recalculated = entriesOf(copy);
        // Differences are gathered instead of stopping at the first one, so that a single failure
        // message lists them all, one per line.
        QStringList differences;
        // This pass finds keys that the windows' set lacks or stores with another text. The
        // "<missing>" default keeps an absent key from passing as one stored with an empty value.
        for (auto it = recalculated.cbegin(); it != recalculated.cend(); ++it) {
            if (windows.value(it.key(), u"<missing>"_s) != it.value())
                differences << u"%1: %2 / %3"_s.arg(it.key(), windows.value(it.key()), it.value());
        }
        // The first pass cannot see keys that exist only in the windows' set; this one adds them.
        // Only with both passes empty are the two maps equal.
        for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
            if (!recalculated.contains(it.key()))
                differences << it.key() + u" only in the windows' set"_s;
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        // Two nearly empty sets would also compare equal, so the comparison counts only if the set
        // really holds a large number of entries.
        QVERIFY(windows.size() > 100);
    }

private slots:
    // Qt Test calls this after each test function, a failed one too, so the program is gone before
    // the next startWith.
    void cleanup() { m_run.reset(); }

    // Follows one amount from the keyboard to the file: the box formats it, the set stores it and
    // the dependent box p35 is recalculated both on the page and in the set.
    void typedAmountRecalculatesTheReturn()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), u"PIT37a"_s);
        QVERIFY(m_run->window()->ActionToolBarFormularz01()->isVisible());
        m_run->trigger(u"Action_b"_s);
        page = m_run->activePage();
        QCOMPARE(page->pageName(), u"PIT37b"_s);
        // The counter runs on from the opening of the set, so it is read just before typing and
        // only the difference is compared.
        const int writes = m_run->window()->session().context().file().counters().writes;
        QVERIFY(TypeIntoBox(*page, u"p33"_s, u"1234"_s));
        // Exactly one write covers both the typed P33 and the recalculated P35. Storing them
        // separately would make the difference 2 and fail here.
        QCOMPARE(m_run->window()->session().context().file().counters().writes - writes, 1);
        QCOMPARE(page->field(u"p33"_s)->caption(), u"1234,00"_s);
        // The box is on page PIT37b, but its value is stored in section PIT37a: the pages of a
        // form share the section named after the first page.
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P33"_s), u"1234,00"_s);
        // Nothing was entered in p34, the amount taken off p33, so the income in p35 equals the
        // typed 1234,00.
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P35"_s), u"1234,00"_s);
        QCOMPARE(page->field(u"p35"_s)->caption(), u"1234,00"_s);
    }

    // Fills a main form and an attachment and then has the whole set checked against the command
    // line, so boxes without an assertion of their own are covered as well.
    void wholePit37ReturnThroughTheWindows()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        // The entries are ordered by page, so fill turns from page a to b to c once each. Amounts
        // are typed as a user would, "48000" or "1234,5", without padding to two decimals.
        QVERIFY(fill({u"PIT37a:p1=1234567890"_s, u"PIT37a:p8a="_s, u"PIT37a:p9=KOWALSKI"_s,
                      u"PIT37a:p10=JAN"_s, u"PIT37a:p11=01.02.1970"_s, u"PIT37a:p12=MAZOWIECKIE"_s,
                      u"PIT37b:p33=48000"_s, u"PIT37b:p34=1234,5"_s, u"PIT37b:p37=4100"_s,
                      u"PIT37b:p87=6000"_s, u"PIT37c:p102=2100"_s}));
        // 48000 less 1234,5 gives 46765,50, stored with a comma and two decimals.
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P35"_s), u"46765,50"_s);
        m_run->trigger(u"ActionPITO"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITOa"_s);
        // Nothing was typed into PIT/O yet. Its P1 was filled from the main form when the
        // attachment was opened.
        QCOMPARE(m_run->stored(u"PITOa"_s, u"P1"_s), u"1234567890"_s);
        QVERIFY(fill({u"PITOa:p10=760"_s, u"PITOa:p12=1500"_s}));
        QVERIFY(m_run->stored(u"PITOa"_s, u"P10"_s) == u"760,00"_s);
        compareWithCommandLine();
    }

    // Uses the joint method, under which the main form carries two people: P1 and P9 for the
    // taxpayer, P2 and P21 for the spouse. Each attachment has to take the right one.
    void wholePit36ReturnWithTwoPitBCopiesAndTheSpousePitM()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        m_run->trigger(u"ActionPIT36"_s);
        QVERIFY(fill({u"PIT36a:p1=1111111111"_s, u"PIT36a:p2=2222222222"_s, u"PIT36a:p8a="_s,
                      u"PIT36a:p9=NOWAK"_s, u"PIT36a:p10=ADAM"_s, u"PIT36a:p21=NOWAK"_s,
                      u"PIT36a:p22=EWA"_s, u"PIT36b:p39=52000"_s, u"PIT36b:p40=1500"_s,
                      u"PIT36b:p43=4000"_s}));
        // No answer is queued here because the set has no PIT/B copy yet; the question comes only
        // with the second press below.
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITBa"_s);
        QVERIFY(fill({u"PITBa:p10=12000"_s, u"PITBa:p11=3000"_s}));
        m_run->service().queueAnswer(1); // "Nowy"
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITBa_1"_s);
        // The entries still say "PITBa" although the window is PITBa_1: a further copy has its own
        // object name and section but shows the same page.
        QVERIFY(fill({u"PITBa:p10=8000"_s, u"PITBa:p16=500"_s}));
        m_run->trigger(u"ActionPITM_M"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITMa_M"_s);
        QVERIFY(fill({u"PITMa:p6=9000"_s, u"PITMa:p8=900"_s}));
        // The spouse's P2 of the main form becomes P1 of the attachment, since in PITMa_M the
        // spouse is the person declared.
        QCOMPARE(m_run->stored(u"PITMa_M"_s, u"P1"_s), u"2222222222"_s);
        // The spouse's PIT/M carries the spouse's identification, not the taxpayer's.
        QCOMPARE(m_run->stored(u"PIT36a"_s, u"P1"_s), u"1111111111"_s);
        QCOMPARE(m_run->stored(u"PIT36a"_s, u"P9"_s), u"NOWAK"_s);
        compareWithCommandLine();
    }

    // Turning a page replaces what the window shows, not the window. The object name stays PIT36a,
    // which is also the name of the section where the form is stored, and only the page name
    // changes.
    void switchingPagesKeepsNameAndBounds()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        m_run->trigger(u"ActionPIT36"_s);
        QMdiSubWindow *sub = m_run->window()->MdiArea()->activeSubWindow();
        QVERIFY(sub);
        const QRect bounds = sub->geometry();
        // The form starts where the toolbar ends and at the top of the area, so it does not cover
        // the buttons used to turn its pages.
        QCOMPARE(bounds.left(), m_run->window()->toolbarSubWindow()->width());
        QCOMPARE(bounds.top(), 0);
        m_run->trigger(u"Action_c"_s);
        QCOMPARE(m_run->window()->MdiArea()->activeSubWindow(), sub);
        QCOMPARE(sub->objectName(), u"PIT36a"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PIT36a"_s);
        QCOMPARE(m_run->activePage()->pageName(), u"PIT36c"_s);
        QCOMPARE(sub->geometry(), bounds);
        // PIT-36 offers buttons for pages a to d, so the button for e must be hidden. Of the
        // buttons checked, only the one for the page in front is pressed in.
        for (const QString &button : {u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s})
            QVERIFY(m_run->window()->action(button)->isVisible());
        QVERIFY(!m_run->window()->action(u"Action_e"_s)->isVisible());
        QVERIFY(m_run->window()->action(u"Action_c"_s)->isChecked());
        QVERIFY(!m_run->window()->action(u"Action_a"_s)->isChecked());
    }

    void furtherPitBCopiesGetNumbers()
    {
        startWith(u"rbPit36"_s, u"rb6a"_s);
        // One stored key is enough for the set to hold a first copy, and with a copy present the
        // PIT/B button asks whether to create or load.
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"Spółka"_s, m_run->setPath());
        m_run->service().queueAnswer(1); // "Nowy"
        m_run->trigger(u"ActionPITB"_s);
        // The first 30 characters identify the question without tying the test to the rest of its
        // wording.
        QCOMPARE(m_run->service().calls().value(0).text.left(30),
                 u"Dla bieżącego zeznania wypełni"_s);
        // The copy without a number counts as the first one, so new copies are numbered from 1:
        // PITBa, PITBa_1, PITBa_2.
        QCOMPARE(m_run->activePage()->objectName(), u"PITBa_1"_s);
        QVERIFY(TypeIntoBox(*m_run->activePage(), u"p10"_s, u"5"_s));
        // The amount must land in the section of the numbered copy, not in PITBa.
        QCOMPARE(m_run->stored(u"PITBa_1"_s, u"P10"_s), u"5,00"_s);
        m_run->service().queueAnswer(1);
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITBa_2"_s);
        // Two windows for three copies: PITBa was written straight to the set and never opened.
        QCOMPARE(windowNames().filter(u"PITBa"_s).size(), 2);
    }

    void oneStoredCopyOpensDirectlyTwoShowTheList()
    {
        startWith(u"rbPit36"_s, u"rb6a"_s);
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"Pierwsza"_s, m_run->setPath());
        m_run->service().queueAnswer(2); // "Wczytaj"
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITBa"_s);
        // Action5 closes the open forms, so the copy loaded next is not one that is already on
        // screen.
        m_run->window()->action(u"Action5"_s)->trigger();

        WriteSetKey(u"PITBa_1"_s, u"P4"_s, u"Druga"_s, m_run->setPath());
        m_run->service().queueAnswer(2);
        QStringList lines;
        // The handler has to be in place before the action is triggered, because the trigger does
        // not return while the modal dialog is up. That also makes capturing lines by reference
        // valid: it outlives the dialog.
        whenModalIsUp(u"FormHis02"_s, [&lines](QWidget *dialog) {
            auto *list = static_cast<TFormHis02 *>(dialog)->LB1();
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            // Rows count from 0, so row 1 is the second copy, "Druga", stored in PITBa_1.
            list->setCurrentRow(1);
            static_cast<TFormHis02 *>(dialog)->openAction()->trigger();
        });
        m_run->trigger(u"ActionPITB"_s);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).startsWith(u"Druga"_s));
        // The window is waited for, since it may appear only after the action has returned.
        QTRY_VERIFY(windowNames().contains(u"PITBa_1"_s));
    }

    // Opening an attachment copies the identification into it before the page is shown, so both
    // the stored key and the box on screen already have it.
    void spousePitMAndIdentificationFirst()
    {
        startWith(u"rbPit36"_s, u"rb6b"_s);
        WriteSetKey(u"PIT36a"_s, u"P1"_s, u"1234567890"_s, m_run->setPath());
        WriteSetKey(u"PIT36a"_s, u"P2"_s, u"0987654321"_s, m_run->setPath());
        WriteSetKey(u"PIT36a"_s, u"P21"_s, u"NOWAK"_s, m_run->setPath());
        // Makes sure the section does not exist beforehand, so the P1 found below can only come
        // from opening the form.
        QVERIFY(!SetFileHasSection(u"PITDa"_s, m_run->setPath()));
        m_run->trigger(u"ActionPITD"_s);
        QCOMPARE(m_run->stored(u"PITDa"_s, u"P1"_s), u"1234567890"_s);
        QCOMPARE(m_run->activePage()->field(u"p1"_s)->caption(), u"1234567890"_s);
        m_run->trigger(u"ActionPITM_M"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITMa_M"_s);
        QCOMPARE(m_run->activePage()->pageName(), u"PITMa"_s);
        QCOMPARE(m_run->stored(u"PITMa_M"_s, u"P1"_s), u"0987654321"_s);
        // Identification boxes are numbered differently from form to form: the spouse's surname is
        // P21 in PIT36a and P3 in PITMa_M.
        QCOMPARE(m_run->stored(u"PITMa_M"_s, u"P3"_s), u"NOWAK"_s);
        // The spouse's attachment lives in its own section with the suffix _M; opening it must not
        // create the taxpayer's PITMa.
        QVERIFY(!SetFileHasSection(u"PITMa"_s, m_run->setPath()));
        // An open form's button brings it to the front.
        m_run->trigger(u"ActionPITD"_s);
        QCOMPARE(m_run->activePage()->objectName(), u"PITDa"_s);
        QCOMPARE(windowNames().filter(u"PITDa"_s).size(), 1);
    }

    // Box p21 belongs to the spouse and can be filled only under joint taxation. With rb6a a click
    // must not open the editor; after p6b is ticked on the page, the same box accepts text at
    // once, without reopening the form.
    void spouseBoxesFollowTheMethod()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        QVERIFY(!page->field(u"p21"_s)->showHint());
        click(*page, u"p21"_s);
        QVERIFY(!page->editor()->isVisible());
        click(*page, u"p6b"_s); // joint taxation
        QVERIFY(page->field(u"p21"_s)->showHint());
        QVERIFY(TypeIntoBox(*page, u"p21"_s, u"ANNA"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P21"_s), u"ANNA"_s);
    }

    void closeAllKeepsToolbarAndComparison()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        m_run->trigger(u"ActionPITO"_s);
        m_run->trigger(u"ActionRazemOsobno"_s);
        QVERIFY(windowNames().contains(u"FormRazemOsobno"_s));
        m_run->trigger(u"Action5"_s);
        // Waits because the windows may disappear only after further events. The two that remain
        // are the toolbar and the comparison, which is not a form.
        QTRY_COMPARE(windowNames().size(), 2);
        QVERIFY(windowNames().contains(u"FormMainToolbar"_s));
        QVERIFY(windowNames().contains(u"FormRazemOsobno"_s));
    }

    void removalOnlyAfterYes()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPITO"_s);
        // Opening the form is enough to create its section, so there is something to remove
        // although nothing was typed.
        QVERIFY(SetFileHasSection(u"PITOa"_s, m_run->setPath()));
        // After the second answer, no, both the section and the window must still be there.
        m_run->service().queueAnswer(2); // "&NIE"
        m_run->trigger(u"ActionUsun"_s);
        QVERIFY(SetFileHasSection(u"PITOa"_s, m_run->setPath()));
        QVERIFY(windowNames().contains(u"PITOa"_s));
        m_run->service().queueAnswer(1); // "&TAK"
        m_run->trigger(u"ActionUsun"_s);
        QCOMPARE(m_run->service().calls().last().text,
                 u"Czy na pewno chcesz usunąć formularz z zestawu?"_s);
        QVERIFY(!SetFileHasSection(u"PITOa"_s, m_run->setPath()));
        // The section is gone as soon as the action returns, while the window is given time to
        // close.
        QTRY_VERIFY(!windowNames().contains(u"PITOa"_s));
    }

    void pendingEditStoredWhenAnotherFormComesToTheFront()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        PageWindow *page = m_run->activePage();
        click(*page, u"p9"_s);
        // Keys are sent to the editor directly, so it must be open and have the focus first. No
        // Enter or Tab follows: only bringing PIT/O to the front can store the name.
        QTRY_VERIFY(page->editor()->hasFocus());
        QTest::keyClicks(page->editor(), u"KOWALSKI"_s);
        m_run->trigger(u"ActionPITO"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P9"_s), u"KOWALSKI"_s);
    }

    void undoAndRedoThroughTheActions()
    {
        startWith(u"rbPit37"_s, u"rb6a"_s);
        m_run->trigger(u"ActionPIT37"_s);
        m_run->trigger(u"Action_b"_s);
        PageWindow *page = m_run->activePage();
        // The whole file is compared byte for byte, so undo has to restore even the keys that
        // recalculation added or changed, not just the typed box.
        const QByteArray before = m_run->setBytes();
        QVERIFY(TypeIntoBox(*page, u"p33"_s, u"700"_s));
        QVERIFY(TypeIntoBox(*page, u"p34"_s, u"200"_s));
        const QByteArray after = m_run->setBytes();
        QAction *undo = m_run->window()->action(u"ActionCofnij"_s)
            ? m_run->window()->action(u"ActionCofnij"_s)
            : m_run->window()->findChild<QAction *>(u"ActionCofnij"_s);
        QAction *redo = m_run->window()->findChild<QAction *>(u"ActionPonow"_s);
        QVERIFY(undo && redo);
        QCOMPARE(undo->shortcut(), QKeySequence(u"Ctrl+Z"_s));
        QVERIFY(undo->isEnabled());
        // Takes back only the 200 in p34, so p35 returns from 500,00 to 700,00.
        undo->trigger();
        QCOMPARE(page->field(u"p36"_s) ? page->field(u"p35"_s)->caption() : QString(), u"700,00"_s);
        // Takes back the 700 as well. Both typings are now undone, the file equals the first
        // snapshot and nothing is left to undo.
        undo->trigger();
        QCOMPARE(m_run->setBytes(), before);
        QCOMPARE(page->field(u"p33"_s)->caption(), u"0,00"_s);
        QVERIFY(!undo->isEnabled());
        // Redo works in the order of typing, first 700 in p33 and then 200 in p34, which brings
        // p35 back to 700 less 200, or 500,00.
        redo->trigger();
        redo->trigger();
        QCOMPARE(m_run->setBytes(), after);
        QCOMPARE(page->field(u"p35"_s)->caption(), u"500,00"_s);
        // A check-box click is one action too.
        m_run->trigger(u"Action_a"_s);
        // Fetched again because the pointer from before the page change is not to be relied on for
        // page a.
        page = m_run->activePage();
        const QByteArray beforeClick = m_run->setBytes();
        click(*page, u"p8a"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P8A"_s), u"[X]"_s);
        undo->trigger();
        QCOMPARE(m_run->setBytes(), beforeClick);
        QCOMPARE(page->field(u"p8a"_s)->caption(), u"[  ]"_s);

        // Another set opened: nothing of the last one can be undone.
        QVERIFY(undo->isEnabled());
        // Stands in for the user in the new set dialog: picks PIT-37 and confirms. It is
        // registered before Action20, which blocks until the dialog closes.
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        m_run->trigger(u"Action20"_s);
        // Undo was enabled just before, so this shows that opening a set empties both histories.
        // Otherwise an old step could be applied to the new file.
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the class.
QTEST_MAIN(AppPagesTest)
#include "tst_app_pages.moc"
