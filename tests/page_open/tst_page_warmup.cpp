#include "app/UnitOkno_glowne.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/messageservice.h"
#include "engine/forms/catalogue.h"
#include "tests/support/processrun.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class NoPrograms final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return false;
    }
    bool openUrl(const QUrl &) override { return false; }
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What the program does while it waits for the user after the set dialog: every page's
// definition is read ahead, and nothing is shown or written.
class TestPageWarmUp : public QObject
{
    Q_OBJECT

private slots:
    void definitionsAreReadAheadAndNothingElseHappens();
};

void TestPageWarmUp::definitionsAreReadAheadAndNothingElseHappens()
{
    QTemporaryDir folder;
    const ProcessRun made =
        runProcess(zeznikCliProgram(), {u"--dir"_s, folder.path(), u"new"_s, u"PIT36"_s}, 30000);
    QCOMPARE(made.status, 0);
    const QString set = folder.filePath(u"SAVE/1.qz5"_s);
    const QByteArray before = bytesOf(set);
    QVERIFY(!before.isEmpty());
    for (const PageInfo &page : Pages())
        QVERIFY(!PageWindow::definitions().holds(page.nameText()));

    ProgramPaths paths;
    paths.programDir = folder.path() + u'/';
    paths.installDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
    ScriptedMessageService service;
    NoPrograms launcher;
    ZeznikProgram program(paths, service, launcher,
                          ZeznikSettings(folder.filePath(u"zeznik.ini"_s)));
    QVERIFY(program.start(QStringLiteral(STANDIN_LIBRARY)));
    TFormOkno_glowne &window = *program.mainWindow();
    window.setStartFile(set);
    QSignalSpy shown(&window, &TFormOkno_glowne::shown);
    window.show();
    QVERIFY(shown.wait(10000));

    for (const PageInfo &page : Pages())
        QTRY_VERIFY2(PageWindow::definitions().holds(page.nameText()), qPrintable(page.nameText()));
    // The painted page is made and gone within one step: no page window is left, none is in the
    // frame, no box was asked, and the set is byte for byte the one the dialog opened.
    QTest::qWait(50);
    for (QWidget *widget : QApplication::allWidgets())
        QVERIFY(!qobject_cast<PageWindow *>(widget));
    for (const QMdiSubWindow *sub : window.MdiArea()->subWindowList())
        QVERIFY(!window.isPageWindow(sub));
    QVERIFY(service.calls().isEmpty());
    QCOMPARE(bytesOf(set), before);
}

QTEST_MAIN(TestPageWarmUp)
#include "tst_page_warmup.moc"
