#include "app/UnitOkno_glowne.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "engine/storage/setfile.h"

#include "tests/support/hostilesets.h"

#include <QAction>
#include <QHash>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Ends the whole run when a case takes longer than it may: a program stuck in a read never
// returns to the event loop, so no timer of its own could stop it.
class Watchdog
{
public:
    Watchdog(const QByteArray &what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_woken.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL! %s: still running after %llds\n", what.constData(),
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          })
    { }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_done = false;
    std::thread m_thread;
};

// What is on disk at a path, the link itself and what it leads to: bytes and modification times.
struct Snapshot
{
    QByteArray bytes;
    timespec linkTime{};
    timespec dataTime{};

    static Snapshot of(const QString &path)
    {
        Snapshot snapshot;
        const QByteArray name = QFile::encodeName(path);
        struct stat status
        {
        };
        if (::lstat(name.constData(), &status) == 0)
            snapshot.linkTime = status.st_mtim;
        if (::stat(name.constData(), &status) == 0) {
            snapshot.dataTime = status.st_mtim;
            if (S_ISREG(status.st_mode))
                snapshot.bytes = HostileSets::readBytes(path);
        }
        return snapshot;
    }
    bool operator==(const Snapshot &other) const
    {
        return bytes == other.bytes && linkTime.tv_sec == other.linkTime.tv_sec &&
            linkTime.tv_nsec == other.linkTime.tv_nsec &&
            dataTime.tv_sec == other.dataTime.tv_sec && dataTime.tv_nsec == other.dataTime.tv_nsec;
    }
};

const QStringList formActions{u"ActionPIT28"_s,  u"ActionPIT36"_s, u"ActionPIT36L"_s,
                              u"ActionPIT37"_s,  u"ActionPITB"_s,  u"ActionPITD"_s,
                              u"ActionPITO"_s,   u"ActionPITZ"_s,  u"ActionPIT2K"_s,
                              u"ActionPIT28A"_s, u"ActionPIT28B"_s};
const QStringList pageActions{u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s,
                              u"Action_e"_s};

// Boxes of PIT-37 page 2 as shown once the set is open ("field=text"), where a line of the file
// cannot be read as a key or a value as an amount.
const QHash<QByteArray, QStringList> shownOnPageTwo{
    {"key without =", {u"p33=0,00"_s, u"p34=10,00"_s}},
    // Amounts that do not convert count as 0 (p33 against p34), the extremes as they read.
    {"awkward numbers",
     {u"p33=1e308"_s, u"p35=0,00"_s, u"p36=0,00"_s, u"p49=922337203685477,00"_s,
      u"p56=-922337203685477,00"_s}},
};

} // namespace

// Hostile set files opened in the program the way a user opens a set: the set dialog lists them,
// the user picks one and presses OK, opens every form the set offers, walks through its pages and
// checks it. Nothing crashes or hangs; a file that cannot be used is named in a message and not
// opened; looking at a set never rewrites it, and what the work rewrites keeps every stored key.
class AppHostileTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    bool offered(const QString &name) const
    {
        QAction *action = m_run->window()->action(name);
        return action->isVisible() && action->isEnabled();
    }
    QString messagesText() const
    {
        QStringList texts;
        for (const auto &call : m_run->service().calls())
            texts << call.caption + u": "_s + call.text;
        return texts.join(u'\n');
    }
    bool errorBoxShown() const
    {
        for (const auto &call : m_run->service().calls()) {
            if (call.caption == u"Informacja - Błąd"_s)
                return true;
        }
        return false;
    }

    struct Opened
    {
        bool listed = false;
        bool dialogStayed = false;
    };

    // Starts the program and opens set 1 in its set dialog as a user does; a dialog that is still
    // up after OK is cancelled, which ends the program.
    Opened startAndOpenSetOne()
    {
        Opened opened;
        if (!m_run->make().start(RunningProgram::orderFormLibrary()))
            return opened;
        whenModalIsUp(u"FormHis"_s, [this, &opened](QWidget *widget) {
            auto *dialog = qobject_cast<TFormHis *>(widget);
            const qsizetype row = dialog->setNumbers().indexOf(u"1"_s);
            opened.listed = row >= 0;
            if (opened.listed) {
                QListWidget *list = dialog->LB1();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(int(row))).center());
                dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
            }
            opened.dialogStayed = dialog->isVisible();
            if (opened.dialogStayed) {
                // Leaving with no set open is asked first; the user ends the program.
                m_run->service().queueAnswer(1);
                dialog->findChild<QPushButton *>(u"Action2Button"_s)->click();
            }
        });
        QSignalSpy shown(m_run->window(), &TFormOkno_glowne::shown);
        m_run->window()->resize(1200, 900);
        m_run->window()->show();
        (void)QTest::qWaitFor([&] { return !shown.isEmpty() || m_run->window()->isEnding(); },
                              20000);
        QTest::qWait(0);
        return opened;
    }

    // Every form the set offers, every page of each, the check of each and of the whole return.
    void workOnEveryForm()
    {
        QStringList actions;
        for (const QString &name : formActions) {
            if (offered(name))
                actions << name;
        }
        if (offered(u"ActionPITM"_s))
            actions << u"ActionPITM_P"_s << u"ActionPITM_M"_s;
        for (const QString &name : std::as_const(actions)) {
            m_run->trigger(name);
            QMdiSubWindow *form = m_run->window()->MdiArea()->activeSubWindow();
            if (!form || !m_run->window()->isPageWindow(form))
                continue;
            for (const QString &page : pageActions) {
                if (offered(page))
                    m_run->trigger(page);
            }
            m_run->trigger(u"ActionTestBierz"_s);
        }
        // The whole-return check shows its findings in a window of its own.
        bool summaryShown = false;
        whenModalIsUp(u"FormPrePrintKom"_s, [&summaryShown](QWidget *summary) {
            summaryShown = true;
            qobject_cast<QDialog *>(summary)->reject();
        });
        m_run->trigger(u"ActionTestZezn"_s);
        QVERIFY(summaryShown);
    }

private slots:
    void cleanup() { m_run.reset(); }

    void hostileSets_data()
    {
        QTest::addColumn<int>("row");
        const QList<HostileSets::Case> cases = HostileSets::cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    void hostileSets()
    {
        QFETCH(int, row);
        using HostileSets::Place;
        const HostileSets::Case hostile = HostileSets::cases().at(row);
        const Watchdog watchdog(QTest::currentDataTag(), std::chrono::seconds(150));
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(QDir().mkpath(m_run->folder() + u"/SAVE"_s));
        const QString path = m_run->folder() + u"/SAVE/1.qz5"_s;
        bool made = false;
        const QString data = HostileSets::make(hostile, path, &made);
        QVERIFY(made);
        const Snapshot before = Snapshot::of(path);
        const bool usable = !data.isEmpty() && SetKindOf(data) != SetKind::None;

        const Opened opened = startAndOpenSetOne();
        QVERIFY(m_run->window());
        // Whatever stands in the place of a set is listed, so that the user learns what it is.
        QVERIFY(opened.listed);
        QVERIFY2(Snapshot::of(path) == before, "listing or opening the set rewrote it");
        if (!usable) {
            QVERIFY2(m_run->service().calls().size() == (opened.dialogStayed ? 2 : 1) &&
                         m_run->service().calls().first().text.contains(path),
                     qPrintable(messagesText()));
        }
        if (opened.dialogStayed) {
            QVERIFY(m_run->window()->isEnding());
            QVERIFY(!m_run->program()->session().hasOpenSet());
            return;
        }
        QVERIFY(usable || hostile.place == Place::File);
        QCOMPARE(m_run->program()->session().CurrentSetFile(), u"1.qz5"_s);
        if (usable)
            QVERIFY2(m_run->service().calls().isEmpty(), qPrintable(messagesText()));
        if (const QStringList boxes = shownOnPageTwo.value(QTest::currentDataTag());
            !boxes.isEmpty()) {
            m_run->trigger(u"ActionPIT37"_s);
            m_run->trigger(u"Action_b"_s);
            PageWindow *page = m_run->activePage();
            QVERIFY(page && page->pageName() == u"PIT37b"_s);
            for (const QString &box : boxes)
                QCOMPARE(page->field(box.section(u'=', 0, 0))->caption(), box.section(u'=', 1));
        }
        workOnEveryForm();
        QVERIFY2(!errorBoxShown(), qPrintable(messagesText()));
        m_run->stop();
        const QByteArray after = HostileSets::readBytes(data);
        const auto now = HostileSets::storedKeys(after);
        for (const auto &key : HostileSets::storedKeys(hostile.bytes))
            QVERIFY2(now.contains(key), qPrintable(u"lost "_s + key.first + u'/' + key.second));
    }

    // Root reads any file, so an unreadable set can only be made for another user.
    void unreadableSet()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const Watchdog watchdog("unreadableSet", std::chrono::seconds(60));
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(QDir().mkpath(m_run->folder() + u"/SAVE"_s));
        const QString path = m_run->folder() + u"/SAVE/1.qz5"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MAIN]\r\nPIT=PIT37\r\n[PIT37a]\r\nP9=Kowalski\r\n");
        file.close();
        QVERIFY(file.setPermissions({}));
        const Opened opened = startAndOpenSetOne();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(opened.listed && opened.dialogStayed);
        QVERIFY(m_run->window()->isEnding());
        QVERIFY2(m_run->service().calls().size() == 2 &&
                     m_run->service().calls().first().text.contains(path),
                 qPrintable(messagesText()));
    }
};

QTEST_MAIN(AppHostileTest)
#include "tst_app_hostile.moc"
