#include "orderform/ofertix.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// The library under test, copied into a folder of the test's own with its text.
QString g_libraryPath;

// Searches the kernel's list of files mapped into this process. A list that cannot be opened also
// gives false, so loadCallUnload first checks for true while the library is loaded.
bool libraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libofertix.so");
}

// Windows are recognised by the class name in their meta-object, so the test needs no type from
// the library. Hidden windows count too.
int orderWindowCount()
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qstrcmp(window->metaObject()->className(), "TForm1") == 0)
            ++count;
    }
    return count;
}

// May return a window that is still hidden, so callers check isVisible themselves. nullptr means
// that no order window exists.
QWidget *orderWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qstrcmp(window->metaObject()->className(), "TForm1") == 0)
            return window;
    }
    return nullptr;
}

// What a scripted user saw of the order window while FormRej ran.
struct Observation
{
    // While this is false no visible window was met and the other fields hold just their defaults.
    bool seen = false;
    bool modal = false;
    QString caption;
    QString text;
    QWidget *parent = nullptr;
    bool closeRefusedDuringCountdown = false;
    // Gets a new entry when the caption differs from the last one, so it lists the changes in
    // order and not one entry per poll.
    QStringList buttonCaptions;
    bool closedByButton = false;
};

// Polls for the order window, tries to close it during the countdown, and clicks "Uruchom program"
// once it appears. A window that never lets go is forced shut so that the test cannot hang.
void scriptUser(Observation &observation, QTimer &poll)
{
    poll.setInterval(20);
    // Both references must outlive the timer; the callers keep the objects as locals around the
    // blocking FormRej call.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&observation, &poll] {
        // Static, so it is shared by all scripted users of the run; it starts again from 0 when a
        // new Observation first sees its window.
        static int rounds = 0;
        QWidget *window = orderWindow();
        if (!window || !window->isVisible())
            return;
        auto *button = window->findChild<QPushButton *>(QStringLiteral("SpeedButton2"));
        if (!observation.seen) {
            observation.seen = true;
            rounds = 0;
            observation.modal = QApplication::activeModalWidget() == window;
            observation.caption = window->windowTitle();
            observation.parent = window->parentWidget();
            if (auto *text = window->findChild<QTextEdit *>(QStringLiteral("RichEdit1")))
                observation.text = text->toPlainText();
            // Tried once, in the first round that sees the window, while the countdown caption is
            // still up.
            observation.closeRefusedDuringCountdown = !window->close() && window->isVisible();
        }
        if (button &&
            (observation.buttonCaptions.isEmpty() ||
             observation.buttonCaptions.last() != button->text()))
            observation.buttonCaptions.append(button->text());
        if (button && button->text() == u"Uruchom program"_qs) {
            // The click is handled before mouseClick returns, so the window's visibility can be
            // read here, before FormRej resumes and frees the window.
            QTest::mouseClick(button, Qt::LeftButton);
            observation.closedByButton = !window->isVisible();
            poll.stop();
        } else if (++rounds > 500) {
            poll.stop();
            // Reached after about 500 rounds of 20 ms, some 10 seconds. done ends the dialog's
            // loop even where close() is refused.
            QMetaObject::invokeMethod(window, "done", Q_ARG(int, 0));
        }
    });
    poll.start();
}

// Loads the library, lets a scripted user through one FormRej(handle) call and unloads it again.
void callFormRejOnce(quintptr handle, Observation &observation)
{
    QLibrary library(g_libraryPath);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    auto formRej = reinterpret_cast<FormRejFunction>(library.resolve("FormRej"));
    QVERIFY(formRej);
    QTimer poll;
    scriptUser(observation, poll);
    formRej(handle);
    QVERIFY(!orderWindow());
    QVERIFY(library.unload());
    QVERIFY(!libraryMapped());
}

} // namespace

class TestOfertixLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadCallUnload();
    void adoptsTheCallersWindow();
    void secondCallWhileOpenReturnsAtOnce();
    void textComesFromTheLibrarysFolder_data();
    void textComesFromTheLibrarysFolder();

private:
    QTemporaryDir m_dir;
};

void TestOfertixLibrary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile text(m_dir.filePath(QStringLiteral("tx01.dll")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Oferta \xA3\xF3\x64\x9F\r\n"); // "Oferta Łódź" in windows-1250
    text.close();
    // The library as installed: its text beside it.
    g_libraryPath = m_dir.filePath(QStringLiteral("libofertix.so"));
    QVERIFY(QFile::copy(QStringLiteral(OFERTIX_DIR "/libofertix.so"), g_libraryPath));
    qputenv("FISKALO_DIR", QFile::encodeName(m_dir.path()));
    qputenv("OFERTIX_COUNTDOWN", "0");
    qunsetenv("FISKALO_ORDER_URL");
}

void TestOfertixLibrary::loadCallUnload()
{
    QLibrary library(g_libraryPath);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    auto formRej = reinterpret_cast<FormRejFunction>(library.resolve("FormRej"));
    QVERIFY(formRej);
    QVERIFY(libraryMapped());

    Observation observation;
    QTimer poll;
    scriptUser(observation, poll);
    formRej(0);

    QVERIFY(observation.seen);
    QVERIFY(observation.modal);
    QCOMPARE(observation.caption, u"Fiskalo QZ 2004"_qs);
    QCOMPARE(observation.text, u"Oferta Łódź\n"_qs);
    QVERIFY(!observation.parent);
    QVERIFY(observation.closeRefusedDuringCountdown);
    QCOMPARE(observation.buttonCaptions,
             (QStringList{u"Proszę czekać... 0 s"_qs, u"Uruchom program"_qs}));
    QVERIFY(observation.closedByButton);
    // The library frees its windows before it returns.
    QVERIFY(!orderWindow());
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    QVERIFY(library.unload());
    QVERIFY(!libraryMapped());
}

void TestOfertixLibrary::adoptsTheCallersWindow()
{
    QWidget mainWindow;
    mainWindow.resize(800, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    Observation observation;
    // The window travels as a bare number, which the library has to turn back into this same
    // QWidget.
    callFormRejOnce(static_cast<quintptr>(mainWindow.winId()), observation);
    // A failed QVERIFY in the helper only leaves the helper, so the test has to stop itself here.
    if (QTest::currentTestFailed())
        return;

    QVERIFY(observation.seen);
    QCOMPARE(observation.parent, &mainWindow);
    QVERIFY(observation.closedByButton);
    QVERIFY(mainWindow.isVisible());
}

void TestOfertixLibrary::secondCallWhileOpenReturnsAtOnce()
{
    QLibrary library(g_libraryPath);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    auto formRej = reinterpret_cast<FormRejFunction>(library.resolve("FormRej"));
    QVERIFY(formRej);

    // A second call while the window is up only shows that window; it opens no other and does
    // not wait for the window to close.
    int mostWindows = 0;
    bool secondReturnedWhileOpen = false;
    QTimer counter;
    counter.setInterval(5);
    QObject::connect(&counter, &QTimer::timeout, &counter, [&] {
        mostWindows = qMax(mostWindows, orderWindowCount());
        if (mostWindows < 2)
            return;
        // A second window would hold both calls; shut every order window so the test ends.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qstrcmp(window->metaObject()->className(), "TForm1") == 0 && window->isVisible())
                QMetaObject::invokeMethod(window, "done", Q_ARG(int, 0));
        }
    });
    counter.start();
    QTimer second;
    second.setInterval(10);
    QObject::connect(&second, &QTimer::timeout, &second, [&] {
        QWidget *window = orderWindow();
        if (!window || !window->isVisible())
            return;
        second.stop();
        formRej(0);
        secondReturnedWhileOpen = orderWindow() == window && window->isVisible();
    });
    second.start();

    Observation observation;
    QTimer poll;
    scriptUser(observation, poll);
    formRej(0);
    counter.stop();

    QVERIFY(observation.seen);
    QVERIFY(secondReturnedWhileOpen);
    QCOMPARE(mostWindows, 1);
    QVERIFY(observation.closedByButton);
    QVERIFY(!orderWindow());
    QVERIFY(library.unload());
}

void TestOfertixLibrary::textComesFromTheLibrarysFolder_data()
{
    QTest::addColumn<QByteArray>("dataFolder");
    QTest::newRow("FISKALO_DIR names another folder") << QByteArray("other");
    QTest::newRow("FISKALO_DIR empty, another current folder") << QByteArray();
}

void TestOfertixLibrary::textComesFromTheLibrarysFolder()
{
    // The text is one of the program's own files: it comes from the folder the library is
    // installed in, whatever folder the user's data are kept in.
    QFETCH(QByteArray, dataFolder);
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QFile text(other.filePath(QStringLiteral("tx01.dll")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Dane u\xBFytkownika\r\n");
    text.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(other.path()));
    qputenv("FISKALO_DIR", dataFolder.isEmpty() ? QByteArray() : QFile::encodeName(other.path()));
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(previous);
        qputenv("FISKALO_DIR", QFile::encodeName(m_dir.path()));
    });

    Observation observation;
    callFormRejOnce(0, observation);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(observation.seen);
    QCOMPARE(observation.text, u"Oferta Łódź\n"_qs);
    QVERIFY(observation.closedByButton);
}

QTEST_MAIN(TestOfertixLibrary)
#include "tst_ofertix_library.moc"
