#include "app/UnitOkno_glowne.h"
#include "app/messagelinks.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/derivationballoon.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

// "Skąd ta kwota?" on the pages of the real main window: the balloon of a box, its text, and
// its links to the boxes it names.
class AppExplainTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->isValid());
    }
    void cleanup() { m_run.reset(); }

    void rightClickShowsTheDerivationAndItsLinkOpensTheBox()
    {
        TFormOkno_glowne *window = startedPit37();
        QVERIFY(window);
        window->action(u"Action_c"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT37c"_s);
        const QByteArray before = m_run->setBytes();

        rightClick(*page, u"p106"_s);
        TBalloonHint *balloon = DerivationBalloons::balloonOf(*page);
        QVERIFY(balloon && balloon->isShowing());
        QCOMPARE(balloon->header(), u"Skąd ta kwota? PIT-37 poz. 106"_s);
        const QString text = balloon->textLabel()->text();
        QVERIFY2(text.startsWith(u"<b>poz. 106</b> = <a href=\"PIT37b#P101\">poz. 101</a> − ("_s),
                 qPrintable(text));
        QVERIFY2(
            text.endsWith(u" = 9&nbsp;649,08 − (0,00 + 0,00 + 50,00 + 0,00) = 9&nbsp;599,08"_s),
            qPrintable(text));
        // Asking changes nothing in the set.
        QCOMPARE(m_run->setBytes(), before);

        // The first link of the text is poz. 101, on the page before: a click there opens that
        // page of the form with the box focused.
        QVERIFY(clickFirstLink(*balloon));
        QTRY_COMPARE(window->messageLinks().lastLink(), u"PIT37b#P101"_s);
        QTRY_COMPARE(m_run->activePage()->pageName(), u"PIT37b"_s);
        PageWindow *shown = m_run->activePage();
        QVERIFY(shown->focusField());
        QCOMPARE(shown->focusField()->Name.toLower(), u"p101"_s);
        QTRY_VERIFY(shown->sheet()->hasFocus());
        QCOMPARE(m_run->setBytes(), before);
    }

    void f9ExplainsTheFocusedBox()
    {
        TFormOkno_glowne *window = startedPit37();
        QVERIFY(window);
        window->action(u"Action_b"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT37b"_s);
        page->sheet()->setFocus();
        QTRY_VERIFY(page->sheet()->hasFocus());
        page->setFocusField(page->field(u"p99"_s));
        QTest::keyClick(page->sheet(), Qt::Key_F9);
        TBalloonHint *balloon = DerivationBalloons::balloonOf(*page);
        QVERIFY(balloon && balloon->isShowing());
        QCOMPARE(balloon->header(), u"Skąd ta kwota? PIT-37 poz. 99"_s);
        QCOMPARE(balloon->textLabel()->text(),
                 u"<b>poz. 99</b> = skala 2004 (ponad 37&nbsp;024 zł): 30 % × (<a "
                 "href=\"PIT37b#P98\">poz. 98</a> − 37&nbsp;024,00) + 6&nbsp;504,48 = skala 2004 "
                 "(ponad 37&nbsp;024 zł): 30 % × (47&nbsp;506,00 − 37&nbsp;024,00) + 6&nbsp;504,48 "
                 "= 9&nbsp;649,08"_s);
        // Escape closes it, as every balloon.
        QTest::keyClick(balloon, Qt::Key_Escape);
        QVERIFY(!balloon->isShowing());

        // A box the user fills in is not computed, and the balloon says so.
        rightClick(*page, u"p33"_s);
        QVERIFY(balloon->isShowing());
        QCOMPARE(balloon->textLabel()->text(),
                 u"Poz. 33 wypełnia się samodzielnie: obliczenie jej nie zapisuje."_s);
    }

private:
    static void rightClick(PageWindow &page, const QString &field)
    {
        TKLVEditField *box = page.field(field);
        QVERIFY(box);
        const QRect rect = page.sheetRect(*box);
        page.scrollArea()->ensureVisible(rect.center().x(), rect.center().y());
        QTest::mouseClick(page.sheet(), Qt::RightButton, {}, rect.center());
    }

    // Clicks the balloon's text from its top left, line by line, until a click lands on a link.
    bool clickFirstLink(TBalloonHint &balloon)
    {
        QLabel *label = balloon.textLabel();
        const QString before = m_run->window()->messageLinks().lastLink();
        const int line = label->fontMetrics().height();
        for (int y = line / 2; y < label->height(); y += line) {
            for (int x = 1; x < label->width(); x += 3) {
                if (!balloon.isShowing())
                    return true;
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
                QCoreApplication::processEvents();
                if (m_run->window()->messageLinks().lastLink() != before)
                    return true;
            }
        }
        return false;
    }

    // A PIT-37 set filed alone with the figures of the worked example, open in the main window.
    TFormOkno_glowne *startedPit37()
    {
        TFormOkno_glowne *window = m_run->start(u"rbPit37"_s, u"rb6a"_s, QSize(1100, 860));
        if (!window)
            return nullptr;
        WriteSetKey(u"PIT37a"_s, u"P33"_s, u"50000,00"_s, m_run->setPath());
        WriteSetKey(u"PIT37a"_s, u"P34"_s, u"1433,94"_s, m_run->setPath());
        WriteSetKey(u"PIT37a"_s, u"P91"_s, u"1060,00"_s, m_run->setPath());
        WriteSetKey(u"PIT37a"_s, u"P104"_s, u"50,00"_s, m_run->setPath());
        WriteSetKey(u"PIT37a"_s, u"P107"_s, u"100,00"_s, m_run->setPath());
        window->action(u"ActionPIT37"_s)->trigger();
        return window;
    }

    std::unique_ptr<RunningProgram> m_run;
};

QTEST_MAIN(AppExplainTest)
#include "tst_app_explain.moc"
