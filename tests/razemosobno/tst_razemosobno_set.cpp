// "Razem czy osobno" filled from the open set: the comparison's figures equal those of the return
// recalculated under each method, and the window's button puts them into its six boxes.
#include "desktop/calc/razemosobnowindow.h"
#include "engine/calc/recalculation.h"
#include "engine/calc/unitRazemosobno.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the comparison calculator against the return's own recalculation, on sets written to a
// temporary folder. For each data row the set is recalculated under the joint method, its figures
// are extracted into a RazemOsobnoWejscie, and the calculator's results are compared with the tax
// the return stores under the joint and the individual method. Extraction must leave both the file
// and the message list as they were. The other tests cover a kind of return that yields no
// figures, and the window's button, which is fed here from a local value instead of a set.
class RazemOsobnoSetTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString makeSet(SetKind kind, const QString &items)
    {
        // CreateNewSet returns a name relative to the folder, so the folder is put in front to get
        // a path the other calls can open.
        const QString path =
            m_dir.path() + u'/' + CreateNewSet(m_dir.path(), kind, TaxationMethod::JointWithSpouse);
        // An item such as PIT37a.P33=84000,00 becomes section PIT37a, key P33 and value 84000,00.
        // Items are separated by semicolons, which leaves the comma free for the decimals.
        for (const auto &[qualified, value] : keyValueItems(items)) {
            const auto [section, key] = splitQualifiedKey(qualified.trimmed(), u'.');
            WriteSetKey(section, key, value, path);
        }
        return path;
    }

    // The return recalculated as stored under the given method box ("p6a" or "p6b"), and the box.
    QString recalculated(const QString &path, const QString &section, const QString &method,
                         const QString &box)
    {
        // All three boxes are written each time, so a choice left by an earlier call is cleared.
        // For p6b the set ends up with p6a and p6c empty and only p6b marked.
        for (const QString &choice : {u"p6a"_s, u"p6b"_s, u"p6c"_s})
            WriteSetKey(section, choice, choice == method ? u"[X]"_s : u"[  ]"_s, path);
        // The context is opened after the boxes are written and gets its set kind before the
        // recalculation runs. The result is read back by path once the batch has ended.
        SetContext ctx(path);
        ctx.ApplySetKind();
        withSetFileBatch(ctx.file(), [&] { RecalculationEntryFor(section)(ctx, section); });
        return ReadSetKey(section, box, {}, path);
    }

private slots:
    void figuresEqualTheReturnUnderEachMethod_data()
    {
        // The kind travels as an int and is cast back to SetKind in the test. The last column
        // names the box that holds the tax to compare, which differs between forms: p106 for
        // PIT-37, p177 for PIT-36.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("taxAfterDeductions");
        QTest::newRow("PIT-37, one earner")
            << int(SetKind::PIT37) << u"PIT37a"_s
            << u"PIT37a.P8a=[X];PIT37a.P33=84000,00;PIT37a.P34=1227,00;PIT37a.P87=9800,00;"
               "PIT37a.P60=6000,00;PIT37a.P61=1227,00;PIT37a.P88=700,00;"
               "PIT37a.P102=3900,00;PIT37a.P103=300,00;PIT37a.P91=500,00"_s
            << u"p106"_s;
        QTest::newRow("PIT-37, both earn, an odd joint income")
            << int(SetKind::PIT37) << u"PIT37a"_s
            << u"PIT37a.P8a=[X];PIT37a.P33=42000,50;PIT37a.P34=1227,00;PIT37a.P60=38000,00;"
               "PIT37a.P61=1227,00;PIT37a.P41=5000,00;PIT37a.P42=1000,00;PIT37a.P104=100,00"_s
            << u"p106"_s;
        // Differs from the row above only in P33, by 50 grosze. That is enough to move the joint
        // income, once rounded to whole złoty, from odd to even, so the two rows reach different
        // branches of the comparison.
        QTest::newRow("PIT-37, both earn, an even joint income")
            << int(SetKind::PIT37) << u"PIT37a"_s
            << u"PIT37a.P8a=[X];PIT37a.P33=42000,00;PIT37a.P34=1227,00;PIT37a.P60=38000,00;"
               "PIT37a.P61=1227,00;PIT37a.P41=5000,00;PIT37a.P42=1000,00;PIT37a.P104=100,00"_s
            << u"p106"_s;
        QTest::newRow("PIT-36, business and employment")
            << int(SetKind::PIT36) << u"PIT36a"_s
            << u"PIT36a.P8a=[X];PIT36a.P47=150000,00;PIT36a.P48=60000,00;PIT36a.P133=8000,00;"
               "PIT36a.P82=20000,00;PIT36a.P83=1227,00;PIT36a.P134=1500,00;"
               "PIT36a.P170=6000,00;PIT36a.P171=1100,00"_s
            << u"p177"_s;
    }
    void figuresEqualTheReturnUnderEachMethod()
    {
        QFETCH(int, kind);
        QFETCH(QString, section);
        QFETCH(QString, inputs);
        QFETCH(QString, taxAfterDeductions);
        const QString path = makeSet(SetKind(kind), inputs);
        // Must come before the context and the snapshot below, because it rewrites the method
        // boxes and the calculated fields in the file.
        const QString joint = recalculated(path, section, u"p6b"_s, taxAfterDeductions);

        SetContext ctx(path);
        ctx.ApplySetKind();
        ctx.MessageList().reset();
        // With a line already in the list, the later check notices both a message added by the
        // extraction and a list it has cleared.
        ctx.MessageList().add(u"<b>shown before</b>"_s);
        const QStringList shownBefore = ctx.MessageList().lines();
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        std::optional<RazemOsobnoWejscie> in;
        {
            // The batch is discarded, so whatever the extraction writes while working does not
            // stay in the set. The inner block ends the batch before the file is read again, and
            // the result is declared outside it to survive.
            SetFileBatch batch(ctx.file());
            in = RazemOsobnoZZestawu(ctx);
            batch.discard();
        }
        QVERIFY(in);
        QCOMPARE(ctx.MessageList().lines(), shownBefore);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);

        const RazemOsobnoWynik out = PrzeliczRazemOsobno(*in);
        // Guards against an extraction that returns only zeros, whose results could agree without
        // proving anything.
        QVERIFY(in->przychod1 > Amount());
        // The return takes half of the joint income to whole złoty; the calculator rounds the
        // joint income and halves that, so an odd one leaves it 50 grosze apart on each half, a
        // few tens of grosze of tax at most (40 % of one złoty). An even one gives the same tax.
        const Amount jointIncome = KwotaZTekstu(out.dochod3);
        // Even means divisible by two whole złoty: 81546 leaves no remainder, 81547 leaves one
        // złoty.
        const bool even = jointIncome.units() % (2 * Amount::UnitsPerZloty) == 0;
        if (even) {
            QCOMPARE(out.razem, joint);
        } else {
            const Amount apart = KwotaZTekstu(out.razem) - KwotaZTekstu(joint);
            // The larger of the difference and its negative is its absolute value, so the
            // calculator may be up to 40 grosze above or below the return.
            QVERIFY2(Amount::max(apart, -apart) <= Amount::fromGrosze(40),
                     qPrintable(out.razem + u" / "_s + joint));
        }
        // Under the individual method the return is the taxpayer's alone.
        QCOMPARE(out.doZaplaty1, recalculated(path, section, u"p6a"_s, taxAfterDeductions));
        // Each row's inputs have to make the joint and the separate result differ; with equal
        // ones, a mix-up of the two would go unnoticed. A new row must keep to this.
        QVERIFY2(out.razem != out.osobno, qPrintable(out.razem + u" / "_s + out.osobno));
    }

    void nothingForAReturnWithoutASpouse()
    {
        const QString path = makeSet(SetKind::PIT36L, u"PIT36La.P8a=[X]"_s);
        SetContext ctx(path);
        ctx.ApplySetKind();
        SetFileBatch batch(ctx.file());
        // The absence of figures is reported as an empty optional, not as zero amounts, even
        // though makeSet asked for the joint method.
        QVERIFY(!RazemOsobnoZZestawu(ctx));
        batch.discard();
    }

    void buttonFillsTheSixBoxes()
    {
        TFormRazemOsobno window;
        window.show();
        auto *button = window.findChild<QPushButton *>(u"FromSet"_s);
        QVERIFY(button);
        // The button stays hidden until setSetAmounts has given the window a source of figures.
        QVERIFY(!button->isVisible());
        std::optional<RazemOsobnoWejscie> given = RazemOsobnoWejscie{Amount::fromZloty(60000),
                                                                     Amount::fromGrosze(123450),
                                                                     Amount::fromZloty(500),
                                                                     Amount::fromZloty(12000),
                                                                     Amount(),
                                                                     Amount::fromZloty(100)};
        // The lambda captures by reference, so resetting the local value later changes what the
        // window receives without a second call to setSetAmounts.
        window.setSetAmounts([&] { return given; });
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window.input(u"Przychod1"_s)->text(), u"60000"_s);
        // 123450 grosze is 1234,50, and the box drops the trailing zero.
        QCOMPARE(window.input(u"Odliczenia1"_s)->text(), u"1234,5"_s);
        QCOMPARE(window.input(u"Odliczenia22"_s)->text(), u"100"_s);
        // 60000 - 1234,50 = 58765,50, shown rounded to whole złoty as 58766,00.
        QCOMPARE(window.shown(u"Dochod1"_s)->text(), u"58766,00"_s);
        // Another set was opened meanwhile: the button goes away and the boxes stay.
        given.reset();
        // The window finds out that the source is empty only when the button is pressed, so this
        // click is what hides it.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isVisible());
        QCOMPARE(window.input(u"Przychod1"_s)->text(), u"60000"_s);
    }
};

// QTEST_MAIN supplies the application object that the window test needs. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(RazemOsobnoSetTest)
#include "tst_razemosobno_set.moc"
