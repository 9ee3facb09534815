#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// `zeznik-cli recalc` on a set of every kind holding every form its kind admits: each form is
// recalculated, in the whole-return order, its computed boxes are stored, and a second run changes
// nothing.
class CliRecalcKindsTest : public QObject
{
    Q_OBJECT

    static QByteArray run(const QStringList &arguments, int *status)
    {
        const ProcessRun run = runProcess(zeznikCliProgram(), arguments, 30000);
        if (!run.finished)
            return {};
        *status = run.status;
        return run.outBytes;
    }

    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void everyFormOfEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("forms"); // in the order the whole-return check visits them
        // PIT-28/A has no computed box; PIT-2K only clears its spouse boxes, and a PIT-28 set is
        // always joint.
        QTest::addColumn<QStringList>("storingNothing");
        QTest::newRow("PIT28") << u"PIT28"_s << QStringList{u"PIT28a"_s, u"PIT28Aa"_s, u"PIT28Ba"_s,
                                                            u"PITDa"_s,  u"PITOa"_s,   u"PIT2Ka"_s}
                               << QStringList{u"PIT28Aa"_s, u"PIT2Ka"_s};
        QTest::newRow("PIT36") << u"PIT36"_s << QStringList{u"PIT36a"_s, u"PITBa"_s, u"PITBa_1"_s,
                                                            u"PITDa"_s,  u"PITMa"_s, u"PITMa_M"_s,
                                                            u"PITOa"_s,  u"PITZa"_s, u"PIT2Ka"_s}
                               << QStringList{};
        QTest::newRow("PIT36L") << u"PIT36L"_s << QStringList{u"PIT36La"_s, u"PITBa"_s, u"PITZa"_s}
                                << QStringList{};
        QTest::newRow("PIT37") << u"PIT37"_s
                               << QStringList{u"PIT37a"_s, u"PITDa"_s, u"PITOa"_s, u"PIT2Ka"_s}
                               << QStringList{};
    }

    void everyFormOfEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, forms);
        QFETCH(QStringList, storingNothing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int status = -1;
        QCOMPARE(run({u"--dir"_s, dir.path(), u"new"_s, kind}, &status), QByteArray("1.qz5\n"));
        const QString path = dir.path() + u"/SAVE/1.qz5"_s;

        // One typed box per form, written in reverse order so that the file order is not the
        // order of the check.
        QHash<QString, int> keysBefore;
        for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
            WriteSetKey(*it, u"P1"_s, u"1234567890"_s, path);
            keysBefore[*it] = int(SetFileEntries(*it, path).size());
        }

        const QByteArray json = run({u"recalc"_s, path, u"--json"_s}, &status);
        QVERIFY2(status == 0 || status == 1, json.constData());
        const QJsonArray reported =
            QJsonDocument::fromJson(json).object().value(u"forms"_s).toArray();
        QStringList order;
        for (const QJsonValue &form : reported)
            order.append(form.toObject().value(u"form"_s).toString());
        QCOMPARE(order, forms);

        for (const QString &form : forms) {
            const int keys = int(SetFileEntries(form, path).size());
            if (storingNothing.contains(form))
                QCOMPARE(keys, keysBefore.value(form));
            else
                QVERIFY2(keys > keysBefore.value(form),
                         qPrintable(form + u": no computed box was stored"_s));
        }

        const QByteArray afterFirst = bytes(path);
        int secondStatus = -1;
        const QByteArray secondJson = run({u"recalc"_s, path, u"--json"_s}, &secondStatus);
        QCOMPARE(secondStatus, status);
        QCOMPARE(secondJson, json);
        QCOMPARE(bytes(path), afterFirst);
    }
};

QTEST_GUILESS_MAIN(CliRecalcKindsTest)
#include "tst_cli_recalc_kinds.moc"
