#include "app/UnitOkno_glowne.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The program and zeznik-cli on one set at once: what the command line writes while a page is
// open is neither undone by "Cofnij" nor overwritten by the page's next store.
class AppOutsideWritersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    QAction *action(const QString &name) const
    {
        return m_run->window()->findChild<QAction *>(name);
    }
    // zeznik-cli set, as another program would do it while the window is open.
    void outside(const QString &section, const QString &key, const QString &value)
    {
        const ProcessRun run = runProcess(zeznikCliProgram(),
                                          {u"set"_s, m_run->setPath(), section, key, value}, 30000);
        QVERIFY2(run.finished && run.status == 0, qPrintable(run.err));
    }

    void startWithPit37()
    {
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->start(u"rbPit37"_s, u"rb6a"_s));
        m_run->trigger(u"ActionPIT37"_s);
        QVERIFY(m_run->activePage());
    }

private slots:
    void cleanup() { m_run.reset(); }

    void undoLeavesOutsideValues()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        const QString before = m_run->stored(u"PIT37a"_s, u"P13"_s);
        QVERIFY(TypeIntoBox(*page, u"p13"_s, u"POWIAT1"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P13"_s), u"POWIAT1"_s);
        outside(u"PIT37a"_s, u"XOUT2"_s, u"afterB"_s);
        outside(u"PITOa"_s, u"P11"_s, u"456,00"_s);
        outside(u"PIT37a"_s, u"P20"_s, u"POCZTA_OUT"_s);
        action(u"ActionCofnij"_s)->trigger();
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P13"_s), before);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"XOUT2"_s), u"afterB"_s);
        QCOMPARE(m_run->stored(u"PITOa"_s, u"P11"_s), u"456,00"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P20"_s), u"POCZTA_OUT"_s);
        // The page shows the set as it now is.
        QCOMPARE(m_run->activePage()->field(u"p20"_s)->caption(), u"POCZTA_OUT"_s);
        action(u"ActionPonow"_s)->trigger();
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P13"_s), u"POWIAT1"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P20"_s), u"POCZTA_OUT"_s);
        QCOMPARE(m_run->stored(u"PITOa"_s, u"P11"_s), u"456,00"_s);
    }

    void undoTellsWhatAnotherWriterChanged()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        QVERIFY(TypeIntoBox(*page, u"p13"_s, u"POWIAT1"_s));
        outside(u"PIT37a"_s, u"P13"_s, u"POWIAT2"_s);
        const qsizetype calls = m_run->service().calls().size();
        action(u"ActionCofnij"_s)->trigger();
        // The other writer's value stays, and the user learns why the step did not take it back.
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P13"_s), u"POWIAT2"_s);
        QCOMPARE(m_run->service().calls().size(), calls + 1);
        QVERIFY2(m_run->service().calls().last().text.contains(u"PIT37a P13"_s),
                 qPrintable(m_run->service().calls().last().text));
    }

    void storeTakesOutsideValuesFirst()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        QVERIFY(TypeIntoBox(*page, u"p9"_s, u"KOWALSKI"_s));
        outside(u"PIT37a"_s, u"P14"_s, u"OUTSIDEGMINA"_s);
        QVERIFY(TypeIntoBox(*page, u"p13"_s, u"POWIAT1"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P14"_s), u"OUTSIDEGMINA"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P13"_s), u"POWIAT1"_s);
        QCOMPARE(page->field(u"p14"_s)->caption(), u"OUTSIDEGMINA"_s);
    }

    void idlePageShowsOutsideValues()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        QVERIFY(TypeIntoBox(*page, u"p9"_s, u"KOWALSKI"_s));
        outside(u"PIT37a"_s, u"P16"_s, u"ULICA_OUT"_s);
        QTRY_COMPARE_WITH_TIMEOUT(page->field(u"p16"_s)->caption(), u"ULICA_OUT"_s, 10000);
    }

    void restoreIsNotMixedWithTheScreen()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        QVERIFY(TypeIntoBox(*page, u"p9"_s, u"KOWALSKI"_s));
        const QString save = m_run->program()->session().SaveDir();
        const QString copy = SetBackups::make(save, u"1.qz5"_s);
        // Tab: the editor stays open on the next box, so closing the page stores it.
        QVERIFY(TypeIntoBox(*page, u"p12"_s, u"MAZOWIECKIE"_s, Qt::Key_Tab));
        QVERIFY(!page->currentField().isEmpty());
        SetBackups::restore(save, u"1.qz5"_s, copy);
        const QByteArray restored = fileBytes(m_run->setPath());
        // The pages are closed as a restore from the set dialog closes them.
        m_run->trigger(u"Action5"_s);
        QTRY_VERIFY(!m_run->activePage());
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P12"_s), QString());
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P9"_s), u"KOWALSKI"_s);
        QCOMPARE(fileBytes(m_run->setPath()), restored);
    }

    // The form check names a box whose text is no amount; with FISKALO_PICTURES set, the window
    // as it then looks is kept for a look by eye.
    void unreadableAmountIsNamedOnScreen()
    {
        startWithPit37();
        m_run->trigger(u"Action_b"_s);
        PageWindow *page = m_run->activePage();
        outside(u"PIT37a"_s, u"P33"_s, u"1.000,00"_s);
        QVERIFY(TypeIntoBox(*page, u"p34"_s, u"100"_s));
        m_run->trigger(u"ActionTestBierz"_s);
        QTRY_VERIFY(m_run->program()->session().context().MessageList().text().contains(
            u"PIT-37, Poz.33. Wpisany tekst nie jest kwotą"_s));
        const QString folder = qEnvironmentVariable("FISKALO_PICTURES");
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            m_run->window()->grab().save(folder + u"/kwota-nieczytelna.png"_s);
        }
    }

    // The program and the command line take turns on one set many times: page edits, undo,
    // redo and outside writes. The boxes the user edits follow the undo history exactly, and
    // nothing the command line wrote is ever lost.
    void interleavedWritersLoseNothing()
    {
        startWithPit37();
        PageWindow *page = m_run->activePage();
        QVERIFY(TypeIntoBox(*page, u"p9"_s, u"KOWALSKI"_s));
        struct Step
        {
            QString key;
            QString before;
            QString after;
        };
        QList<Step> done;
        QList<Step> undone;
        QHash<QString, QString> userKeys{{u"P13"_s, m_run->stored(u"PIT37a"_s, u"P13"_s)},
                                         {u"P15"_s, m_run->stored(u"PIT37a"_s, u"P15"_s)}};
        QHash<QString, QString> outsideKeys;
        QRandomGenerator random(20050430);
        for (int round = 0; round < 40; ++round) {
            const int kind = int(random.bounded(4));
            if (kind == 0) {
                const QString key = random.bounded(2) ? u"P13"_s : u"P15"_s;
                const QString value = u"U%1"_s.arg(round);
                QVERIFY(TypeIntoBox(*page, key.toLower(), value));
                done.append({key, userKeys.value(key), value});
                undone.clear();
                userKeys[key] = value;
            } else if (kind == 1 && !done.isEmpty()) {
                action(u"ActionCofnij"_s)->trigger();
                const Step step = done.takeLast();
                userKeys[step.key] = step.before;
                undone.append(step);
            } else if (kind == 2 && !undone.isEmpty()) {
                action(u"ActionPonow"_s)->trigger();
                const Step step = undone.takeLast();
                userKeys[step.key] = step.after;
                done.append(step);
            } else {
                static const QStringList targets{u"PIT37a P16"_s, u"PIT37a P17"_s, u"PIT37a XOUT"_s,
                                                 u"PITOa P10"_s};
                const QString target = targets.at(int(random.bounded(targets.size())));
                const QString value = u"C%1"_s.arg(round);
                outside(target.section(u' ', 0, 0), target.section(u' ', 1, 1), value);
                outsideKeys[target] = value;
                if (random.bounded(2))
                    QTest::qWait(1200); // idle long enough for the pages to notice
            }
            for (auto it = userKeys.cbegin(); it != userKeys.cend(); ++it) {
                const QString now = m_run->stored(u"PIT37a"_s, it.key());
                QVERIFY2(now == it.value() || (it.value().isEmpty() && now == u"<missing>"),
                         qPrintable(u"round %1: %2 is %3, not %4"_s.arg(round).arg(it.key(), now,
                                                                                   it.value())));
            }
            for (auto it = outsideKeys.cbegin(); it != outsideKeys.cend(); ++it)
                QCOMPARE(m_run->stored(it.key().section(u' ', 0, 0), it.key().section(u' ', 1, 1)),
                         it.value());
        }
        QVERIFY(outsideKeys.size() >= 3);
    }
};

QTEST_MAIN(AppOutsideWritersTest)
#include "tst_app_outsidewriters.moc"
