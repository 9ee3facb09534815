// What the program's start does on threads of its own beside the application coming up.
#include "app/codepages.h"
#include "app/fontconfigload.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Mapping
{
    qint64 size = 0; // kB
    qint64 resident = 0; // kB
};

// The executable mapping of the widget library in this process, from /proc/self/smaps.
Mapping widgetCode()
{
    QFile smaps(u"/proc/self/smaps"_s);
    Mapping mapping;
    if (!smaps.open(QIODevice::ReadOnly))
        return mapping;
    bool inCode = false;
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !fields.at(0).endsWith(':')) {
            inCode = fields.at(1) == "r-xp" && line.contains("/libQt6Widgets.so");
        } else if (inCode && fields.size() >= 2 && fields.at(0) == "Size:") {
            mapping.size += fields.at(1).toLongLong();
        } else if (inCode && fields.size() >= 2 && fields.at(0) == "Rss:") {
            mapping.resident += fields.at(1).toLongLong();
        }
    }
    return mapping;
}

} // namespace

class StartThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Before any widget is made only a little of the widget library's code is mapped; once the
    // mapping thread has run, nearly all of it is (the library is in the file cache: this very
    // process loaded it).
    void toolkitCodeIsMappedAhead()
    {
        const Mapping before = widgetCode();
        QVERIFY(before.size > 1000);
        QVERIFY2(before.resident * 2 < before.size, qPrintable(QString::number(before.resident)));
        {
            ToolkitCodeMapping mapping;
        }
        const Mapping after = widgetCode();
        QCOMPARE(after.size, before.size);
        QVERIFY2(after.resident * 10 >= after.size * 9,
                 qPrintable(u"%1 of %2 kB"_s.arg(after.resident).arg(after.size)));
    }

    // Told of no application, the thread only reads the configuration and ends; told of one,
    // it fills the font database, which the application then answers from.
    void fontConfigurationThreadEnds()
    {
        {
            FontConfigLoad load;
            load.wait();
        }
        int argc = 1;
        char name[] = "tst_start_threads";
        char *argv[] = {name, nullptr};
        QApplication application(argc, argv);
        FontConfigLoad load;
        load.applicationReady();
        load.wait();
        load.finish();
        QVERIFY(QFontDatabase::families().contains(u"Liberation Sans"_s));
    }
};

QTEST_APPLESS_MAIN(StartThreadsTest)
#include "tst_start_threads.moc"
