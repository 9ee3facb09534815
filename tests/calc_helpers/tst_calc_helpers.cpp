/*
 * Pins down the helpers the tax recalculations share: the form kind table, reading and writing of
 * fields, the tax scale, income and loss, and the message list. Before each test function or data
 * row, init() makes a fresh PIT-37 set file in a temporary directory and points the context at it.
 * A test can then store text in numbered fields, call a helper and read the stored text back. A
 * test that needs another return calls newSet() again, which renews the file and the context's
 * form mask together. Amounts are Polish text with a decimal comma.
 */
#include "engine/calc/helpers.h"
#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the slots on one object, so program and ctx carry over from test to test. What a
// test changes in them, such as the message list, stays until init() or a later test sets it
// again.
class CalcHelpersTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Carries what the helpers work on: the set file path, the current section, the form mask and
    // the message list.
    SetContext ctx;

    // Starts the set file over as a return of the given kind. The path in ctx must be set
    // beforehand, because the removal goes through program and the write through ctx, and both
    // have to mean the same 1.qz5.
    void newSet(const QString &kind)
    {
        // Fields stored by an earlier test go away with the file, so boxes a test does not fill
        // really start out empty.
        QFile::remove(program.SaveDir() + u"1.qz5"_s);
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, ctx.SetFilePath());
        // The context takes its form mask from the kind just written, so this has to follow the
        // write. zeznanieZbioru() relies on the mask being renewed here.
        ctx.ApplySetKind();
    }

private slots:
    void formKindTableGivesTheCatalogueTables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("mask");
        // The masks as the set dialog has always set them, one flag per NazwyGlowne entry.
        QTest::newRow("PIT28") << u"PIT28"_s << QList<int>{1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0};
        // PIT36 is the one kind here with the last flag set. Position 12 is the spouse's copy
        // PITMa_M, so a PIT-36 set can hold two PIT/M forms while a PIT-37 set cannot.
        QTest::newRow("PIT36") << u"PIT36"_s << QList<int>{0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1};
        QTest::newRow("PIT36L") << u"PIT36L"_s << QList<int>{0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
        QTest::newRow("PIT37") << u"PIT37"_s << QList<int>{0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
        // An unknown kind gives an empty mask, not the mask of some default return.
        QTest::newRow("no kind") << u"PIT99"_s << QList<int>(FormKindCount, 0);
    }
    // Compares the mask derived from the kind table with the expected flags, then checks the
    // lookups that rest on the same table: main names, check order, recalculation entries and
    // instance names.
    void formKindTableGivesTheCatalogueTables()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, mask);
        const FormMask derived = FormMaskForKind(kind);
        QList<int> flags;
        // The mask is unpacked into a list so that a failure shows which position differs.
        for (int i = 0; i < FormKindCount; ++i)
            flags.append(MaskHolds(derived, i) ? 1 : 0);
        QCOMPARE(flags, mask);
        // The loop looks at the first FormKindCount bits only, so a stray higher bit has to be
        // ruled out separately.
        QVERIFY((derived.toInt() >> FormKindCount) == 0);

        // NazwyGlowne and FormKinds are indexed by the same position, which is also the bit number
        // in a mask. Reordering one without the other would give forms the wrong flags.
        QCOMPARE(qsizetype(FormKinds().size()), qsizetype(FormKindCount));
        for (int i = 0; i < FormKindCount; ++i)
            QCOMPARE(NazwyGlowne()[size_t(i)], QString::fromUtf16(FormKinds()[size_t(i)].mainName));
        // The check order is not the table order: PITBa stands at index 4 in the table but at
        // index 6 here.
        QCOMPARE(CheckOrder(),
                 QStringList({u"PIT28a"_s, u"PIT28Aa"_s, u"PIT28Ba"_s, u"PIT36a"_s, u"PIT36La"_s,
                              u"PIT37a"_s, u"PITBa"_s, u"PITDa"_s, u"PITMa"_s, u"PITMa_M"_s,
                              u"PITOa"_s, u"PITZa"_s, u"PIT2Ka"_s}));
        // Every kind recalculates; the spouse's copy through its form's entry.
        for (const FormKind &row : FormKinds())
            QVERIFY2(RecalculationEntryFor(row.mainName),
                     qPrintable(QString::fromUtf16(row.mainName)));
        // The spouse's copy is found under its own name, although it has no entry of its own in
        // the recalculation table.
        QVERIFY(RecalculationEntryFor(u"PITMa_M") == RecalculationEntryFor(u"PITMa"));
        // Both kinds of suffix are cut to reach the pages: _M for the spouse and a number for a
        // further copy. A name that belongs to no form gives an empty string.
        QCOMPARE(PagesOfInstance(u"PITMa_M"), u"PITMa"_s);
        QCOMPARE(PagesOfInstance(u"PITBa_2"), u"PITBa"_s);
        QCOMPARE(PagesOfInstance(u"PIT37a"), u"PIT37a"_s);
        QCOMPARE(PagesOfInstance(u"PITXa"), QString());
        QVERIFY(IsSpouseCopy(u"PITMa_M"));
        QVERIFY(!IsSpouseCopy(u"PITMa"));
        QVERIFY(!IsSpouseCopy(u"PITBa_1"));
        // The spouse's copy is a row of its own, while PITBa_3 is just a further copy and leads
        // back to the row of PITBa.
        QCOMPARE(FindFormKind(u"PITMa_M"), &FormKinds()[12]);
        QCOMPARE(FindFormKind(u"PITBa_3"), &FormKinds()[4]);
    }

    // Every row names all it is made of: its pages (each with its behaviour), its recalculation,
    // its title; a spouse's copy shows the pages of a kind of its own.
    void everyFormKindRowIsComplete()
    {
        for (const FormKind &row : FormKinds()) {
            const QString name = QString::fromUtf16(row.mainName);
            const char *where = qPrintable(name);
            QCOMPARE(NazwyGlowne()[size_t(PositionOf(row))], name);
            QCOMPARE(FindFormKind(name), &row);
            QVERIFY2(!QString::fromUtf16(row.title).isEmpty(), where);
            QVERIFY2(RecalculationEntryFor(row.mainName), where);
            // Pages are looked up by pagesOf, not by mainName, because the two differ for a
            // spouse's copy.
            const QList<const PageInfo *> pages = PagesOfForm(row.pagesOf);
            QVERIFY2(!pages.isEmpty(), where);
            QCOMPARE(pages.first()->nameText(), QString::fromUtf16(row.pagesOf));
            for (const PageInfo *page : pages)
                QVERIFY2(FindPageBehaviour(page->nameText()), qPrintable(page->nameText()));
            // A spouse's copy must borrow from another row that is not a copy itself, so one step
            // always reaches the real pages. Those pages belong to the row they are borrowed from,
            // so a page name alone never leads to the copy.
            if (row.spouseCopy) {
                const FormKind *shown = FindFormKind(row.pagesOf);
                QVERIFY2(shown && shown != &row && !shown->spouseCopy, where);
                QCOMPARE(FormKindOfPage(row.pagesOf), shown);
            } else {
                // An ordinary kind owns its pages, and each of them must lead back to this same
                // row.
                QCOMPARE(QString::fromUtf16(row.pagesOf), name);
                for (const PageInfo *page : pages)
                    QCOMPARE(FormKindOfPage(page->nameText()), &row);
            }
        }
        // Each entry is linked in under a kind's main page name, one entry per kind that is no
        // spouse's copy (that one runs its form's).
        QSet<QString> linked;
        // Walks the table from the other side: the loop above proves that each kind has an entry,
        // this one that no entry is left over, repeated or filed under a copy's name.
        for (const RecalculationRow &entry : RecalculationEntries()) {
            const QString name = QString::fromUtf16(entry.firstPageName);
            const FormKind *kind = FindFormKind(name);
            QVERIFY2(kind && QString::fromUtf16(kind->mainName) == name && !kind->spouseCopy,
                     qPrintable(name));
            QVERIFY2(!linked.contains(name), qPrintable(name));
            linked.insert(name);
        }
        // With duplicates excluded above, the count means that one kind, the spouse's PIT/M, is
        // the one without an entry.
        QCOMPARE(linked.size(), FormKindCount - 1);
        QVERIFY(!FormKindOfPage(u"PIT99a"));
        // Case matters unless the caller asks otherwise, so a lower-case suffix counts only in the
        // first call.
        QVERIFY(IsSpouseCopy(u"pitma_m", Qt::CaseInsensitive));
        QVERIFY(!IsSpouseCopy(u"pitma_m"));
    }

    // The names the forms go by in messages, as they always did.
    void formTitles()
    {
        const QStringList names{u"PIT28a"_s, u"PIT28Aa"_s, u"PIT28Ba"_s, u"PIT36a"_s, u"PIT36La"_s,
                                u"PIT37a"_s, u"PITBa"_s,   u"PITDa"_s,   u"PITMa"_s,  u"PITOa"_s,
                                u"PITZa"_s,  u"PIT2Ka"_s,  u"PITXa"_s,   u"pit37a"_s};
        QStringList titles;
        // The last two names have no title and come back unchanged: PITXa is no form, and pit37a
        // differs from PIT37a in case.
        for (const QString &name : names)
            titles << FormTitle(name);
        QCOMPARE(titles,
                 QStringList({u"PIT-28"_s, u"PIT-28/A"_s, u"PIT-28/B"_s, u"PIT-36"_s, u"PIT-36L"_s,
                              u"PIT-37"_s, u"PIT/B"_s, u"PIT/D"_s, u"PIT/M"_s, u"PIT/O"_s,
                              u"PIT/Z"_s, u"PIT-2K"_s, u"PITXa"_s, u"pit37a"_s}));
        // An instance: the spouse's copy and further copies are named as such.
        QCOMPARE(InstanceTitle(u"PIT36La"_s), u"PIT-36L"_s);
        QCOMPARE(InstanceTitle(u"PITMa_M"_s), u"PIT/M małżonka"_s);
        // The suffix is recognised in lower case but the title lookup is not, so the form part
        // stays pitma while the spouse is still named.
        QCOMPARE(InstanceTitle(u"pitma_m"_s), u"pitma małżonka"_s);
        // Numbered instances count from 1 after the original, so _1 is the second copy and _12 the
        // thirteenth.
        QCOMPARE(InstanceTitle(u"PITBa_1"_s), u"PIT/B (kopia 2)"_s);
        QCOMPARE(InstanceTitle(u"PITDa_12"_s), u"PIT/D (kopia 13)"_s);
    }

    // Qt Test calls this before each test function and each data row. The path goes into ctx
    // before newSet() uses it. The current section is set last, since field calls without a
    // section argument work on it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        program = ProgramState(m_dir.path());
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
        newSet(u"PIT37"_s);
        ctx.SetBiezacaSekcja(u"PIT37a"_s);
    }

    // The expected values fit 19 % less 530,08 up to 37 024, then 30 % and then 40 % of the excess
    // over each threshold. For 50 000 that is 6504,48 + 12 976 × 0,30 = 10 397,28.
    void podatekWgSkali_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("tax");
        QTest::newRow("zero") << u"0"_s << u"0,00"_s;
        QTest::newRow("negative before the allowance") << u"2789"_s << u"0,00"_s;
        // 2790 × 0,19 = 530,10 is the first whole base above the allowance of 530,08. One złoty
        // less gives 529,91, which must come out as zero, not as a negative tax.
        QTest::newRow("first grosze") << u"2790"_s << u"0,02"_s;
        QTest::newRow("10 000") << u"10000"_s << u"1369,92"_s;
        QTest::newRow("first threshold") << u"37024"_s << u"6504,48"_s;
        QTest::newRow("just above it") << u"37025"_s << u"6504,78"_s;
        QTest::newRow("middle band") << u"50000"_s << u"10397,28"_s;
        QTest::newRow("second threshold") << u"74048"_s << u"17611,68"_s;
        QTest::newRow("just above that") << u"74049"_s << u"17612,08"_s;
        QTest::newRow("top band") << u"100000"_s << u"27992,48"_s;
        QTest::newRow("negative base") << u"-5000"_s << u"0,00"_s;
        // The base is not rounded to whole złoty inside the scale: 18 512,50 × 0,19 − 530,08 =
        // 2987,295, shown as 2987,30.
        QTest::newRow("half złoty base of a joint return") << u"18512,5"_s << u"2987,30"_s;
    }

    void podatekWgSkali()
    {
        QFETCH(QString, base);
        QFETCH(QString, tax);
        QCOMPARE(FormatAmount(ctx, PodatekWgSkali(ctx.amountOf(base))), tax);
    }

    // At each threshold one more grosz of base must raise the tax, but by no more than a grosz. At
    // 37 024 the rise is 0,003 zł, so the result has to keep more than two decimals for the first
    // check to hold.
    void bandsJoinWithoutStep()
    {
        for (qint64 zloty : {37024, 74048}) {
            const Amount at = PodatekWgSkali(Amount::fromZloty(zloty));
            const Amount grosz = PodatekWgSkali(Amount::fromZloty(zloty) + Amount::fromGrosze(1));
            QVERIFY(grosz > at);
            QVERIFY(grosz - at <= Amount::fromGrosze(1));
        }
    }

    void zeznanieZbioru_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mainReturn");
        QTest::newRow("PIT28") << u"PIT28"_s << 0;
        QTest::newRow("PIT36") << u"PIT36"_s << 1;
        QTest::newRow("PIT36L") << u"PIT36L"_s << 2;
        QTest::newRow("PIT37") << u"PIT37"_s << 3;
    }

    // The result is the position of the main return in the form mask. An empty mask gives −1,
    // which callers must tell apart from 0, the value for PIT-28.
    void zeznanieZbioru()
    {
        QFETCH(QString, kind);
        QFETCH(int, mainReturn);
        newSet(kind);
        QCOMPARE(ZeznanieZbioru(ctx), mainReturn);
        // Clears the mask in the context only; the file still names the kind, which shows that the
        // helper goes by the mask.
        ctx.SetFormMask() = FormMask{};
        QCOMPARE(ZeznanieZbioru(ctx), -1);
    }

    void sposobOpodatkowania_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("boxes"); // p6a, p6b, p6c of the return
        QTest::addColumn<TaxationMethod>("method");
        const QString x = u"[X]"_s;
        const QString o = u"[  ]"_s;
        QTest::newRow("individual")
            << u"PIT37"_s << QStringList{x, o, o} << TaxationMethod::Individual;
        QTest::newRow("joint") << u"PIT37"_s << QStringList{o, x, o}
                               << TaxationMethod::JointWithSpouse;
        QTest::newRow("single parent")
            << u"PIT36"_s << QStringList{o, o, x} << TaxationMethod::SingleParent;
        // Two marked boxes are no error: p6a wins over p6b because it is tested first.
        QTest::newRow("a and b: a tested first")
            << u"PIT36"_s << QStringList{x, x, o} << TaxationMethod::Individual;
        QTest::newRow("none marked") << u"PIT36"_s << QStringList{o, o, o} << TaxationMethod::None;
        // The mark is compared exactly, so a lower-case x counts as unmarked.
        QTest::newRow("lower-case x")
            << u"PIT37"_s << QStringList{u"[x]"_s, o, o} << TaxationMethod::None;
        // For PIT-28 and PIT-36L the kind alone decides, which is why p6a is marked in both rows
        // and has no effect.
        QTest::newRow("PIT-28 is joint without reading")
            << u"PIT28"_s << QStringList{x, o, o} << TaxationMethod::JointWithSpouse;
        QTest::newRow("PIT-36L has none")
            << u"PIT36L"_s << QStringList{x, o, o} << TaxationMethod::None;
    }

    void sposobOpodatkowania()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, boxes);
        QFETCH(TaxationMethod, method);
        newSet(kind);
        // The boxes are on the first page of the return, so PIT36L becomes section PIT36La.
        const QString section = kind + u'a';
        ZapiszPole(ctx, u"p6a"_s, boxes[0], section);
        ZapiszPole(ctx, u"p6b"_s, boxes[1], section);
        ZapiszPole(ctx, u"p6c"_s, boxes[2], section);
        QCOMPARE(SposobOpodatkowania(ctx), method);
    }

    void zwolnieniePIT28()
    {
        newSet(u"PIT28"_s);
        // A box that was never stored counts as unmarked. For another kind of return the answer is
        // a third value, so callers can tell an unmarked box from one that does not exist.
        QCOMPARE(ZwolnieniePIT28(ctx), Pit28Exemption::Unmarked);
        ZapiszPole(ctx, u"P107A"_s, u"[X]"_s, u"PIT28a"_s);
        QCOMPARE(ZwolnieniePIT28(ctx), Pit28Exemption::Marked);
        newSet(u"PIT36"_s);
        QCOMPARE(ZwolnieniePIT28(ctx), Pit28Exemption::NotPit28);
    }

    void dochodLubStrata_data()
    {
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("loss");
        QTest::newRow("equal") << u"100,00"_s << u"100,00"_s << u"0,00"_s << u"0,00"_s;
        QTest::newRow("empty revenue") << QString() << u"50,00"_s << u"0,00"_s << u"50,00"_s;
        QTest::newRow("income") << u"1000,5"_s << u"200,25"_s << u"800,25"_s << u"0,00"_s;
        // Text with a thousands dot is not read as a number and counts as 0, so a cost of 10,00
        // becomes the whole loss.
        QTest::newRow("not a number counts as 0")
            << u"1.000,00"_s << u"10"_s << u"0,00"_s << u"10,00"_s;
    }

    // Revenue less cost goes to the income field or the loss field, and the other one is written
    // as 0,00 instead of being left alone.
    void dochodLubStrata()
    {
        QFETCH(QString, revenue);
        QFETCH(QString, cost);
        QFETCH(QString, income);
        QFETCH(QString, loss);
        ZapiszPole(ctx, u"p33"_s, revenue);
        ZapiszPole(ctx, u"p34"_s, cost);
        DochodLubStrata(ctx, u"p33"_s, u"p34"_s, u"p35"_s, u"p36"_s);
        // The fields were written as p35 and p36 and are read with a capital P, so keys are found
        // regardless of case.
        QCOMPARE(CzytajPole(ctx, u"P35"_s, {}), income);
        QCOMPARE(CzytajPole(ctx, u"P36"_s, {}), loss);
    }

    void sums()
    {
        ZapiszPole(ctx, u"p1"_s, u"10,10"_s);
        ZapiszPole(ctx, u"p2"_s, u"abc"_s);
        ZapiszPole(ctx, u"p3"_s, u"1 000"_s);
        ZapiszPole(ctx, u"p4"_s, u"-0,1"_s);
        // Only p1 and p4 add up: 10,10 − 0,10 = 10,00. The text abc, the number with a space and
        // the missing p5 each count as 0.
        SumaPol(ctx, {u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"p5"_s}, u"p6"_s);
        QCOMPARE(CzytajPole(ctx, u"p6"_s, {}), u"10,00"_s);
        // The sum with an explicit section finds fields stored without one, since PIT37a is the
        // current section: 10,10 + 10,00 = 20,10. The same field name in another section is a
        // different field.
        QCOMPARE(SumaPolSekcji(ctx, {u"p1"_s, u"p6"_s, u"p9"_s}, u"PIT37a"_s),
                 ctx.amountOf(u"20,10"_s));
        QCOMPARE(SumaPolSekcji(ctx, {u"p1"_s}, u"PITOa"_s), Amount());
    }

    void wypelnijPolaKeepsKeys()
    {
        WypelnijPola(ctx, {u"p21"_s, u"p22"_s});
        // The fallback text comes back only for a missing key, so an empty result proves that the
        // key was stored with an empty value.
        QCOMPARE(CzytajPole(ctx, u"p21"_s, u"<missing>"_s), QString());
        WypelnijPola(ctx, {u"p22"_s}, u"0,00"_s);
        QCOMPARE(CzytajPole(ctx, u"p22"_s, {}), u"0,00"_s);
    }

    void spouseLists()
    {
        // Fixes the size, order and ends of the spouse's field lists; the second entry is checked
        // because the list jumps from p2 to p21.
        QCOMPARE(PolaMalzonka_PIT37().size(), 31);
        QCOMPARE(PolaMalzonka_PIT37().first(), u"p2"_s);
        QCOMPARE(PolaMalzonka_PIT37().at(1), u"p21"_s);
        QCOMPARE(PolaMalzonka_PIT37().last(), u"p105"_s);
        QCOMPARE(PolaWynikoweMalzonka_PIT37().size(), 14);
        QCOMPARE(PolaWynikoweMalzonka_PIT37().last(), u"p90"_s);
    }

    void recalculationTable()
    {
        // Twelve entries serve thirteen form kinds, as the spouse's PIT/M shares one.
        QCOMPARE(RecalculationEntries().size(), size_t(12));
        QCOMPARE(QString::fromLatin1(RecalculationEntries()[5].entryName), u"Przelicz_PIT37"_s);
        // The spouse's PIT/M is recalculated by the PIT/M entry.
        QVERIFY(RecalculationEntryFor(u"PITMa_M") == RecalculationEntryFor(u"PITMa"));
        // A numbered copy finds nothing here, unlike PITMa_M. Callers pass the name through
        // PagesOfInstance() before looking up the entry.
        QVERIFY(RecalculationEntryFor(u"PITBa_1") == nullptr); // instance names are cut first
    }

    void messageList()
    {
        // A list that was never reset has no header: its lines are just the messages, and its
        // count stays 0 although one was added.
        ctx.MessageList() = MessageList();
        ctx.MessageList().add(u"never reset %s"_s, u"1"_s);
        QCOMPARE(ctx.MessageList().lines(), QStringList{u"never reset 1"_s});
        QCOMPARE(ctx.MessageList().count(), 0);

        // After a reset the first line is a header that follows the count, so there is one line
        // more than there are messages.
        ctx.MessageList().reset();
        QCOMPARE(ctx.MessageList().text(), u"<color=clNavy><b>Brak komunikatów</b>"_s);
        ctx.MessageList().add(u"<link=popraw#%s#PIT37b#P87>POPRAW</link>"_s, u"1234,5"_s);
        // A value given to a text without a placeholder is dropped.
        ctx.MessageList().add(u"no value"_s, u"ignored"_s);
        QCOMPARE(ctx.MessageList().lines().size(), 3);
        QCOMPARE(ctx.MessageList().count(), 2);
        QCOMPARE(
            ctx.MessageList().lines().at(0),
            u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów (błędów):</b> 2<br>"_s);
        QCOMPARE(ctx.MessageList().lines().at(1),
                 u"<link=popraw#1234,5#PIT37b#P87>POPRAW</link>"_s);
        QCOMPARE(ctx.MessageList().lines().at(2), u"no value"_s);

        // The list is copied by value, so resetting the original leaves the snapshot whole and
        // assigning it back restores header, count and messages.
        const MessageList snapshot = ctx.MessageList();
        ctx.MessageList().reset();
        QCOMPARE(ctx.MessageList().lines().size(), 1);
        ctx.MessageList() = snapshot;
        QCOMPARE(ctx.MessageList().count(), 2);
        QCOMPARE(ctx.MessageList().lines().size(), 3);
    }

    // A form's message becomes data: title, explanation and links, and its markup is the text
    // the form wrote, byte for byte, with the suggested value in the correction link.
    void messageAsData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("correct and show")
            << u"<color=clRed><b>PIT-37, Poz.87. Składki</b><br><color=clNavy>Nie może. "
               "(<link=popraw#%s#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)"
               "<br><br>"_s
            << u"PIT-37, Poz.87. Składki"_s << u"Nie może. "_s
            << QStringList{u"correct 12,5 PIT37b P87"_s, u"show PIT37b P87"_s};
        QTest::newRow("show only, no explanation")
            << u"<color=clRed><b>PIT-37, Poz.6. Wybór</b> <color=clNavy>(<link=PIT37a#P6>"
               "POKAŻ >>></link>)<br><br>"_s
            << u"PIT-37, Poz.6. Wybór"_s << QString() << QStringList{u"show PIT37a P6"_s};
        QTest::newRow("no links")
            << u"<color=clRed><b>PIT/B, Poz.1. Nie podano numeru NIP</b><br><br>"_s
            << u"PIT/B, Poz.1. Nie podano numeru NIP"_s << QString() << QStringList();
        QTest::newRow("no explanation colour")
            << u"<color=clRed><b>PIT/M, Poz.28. Prawo</b> (<link=PITMa#P28>POKAŻ >>></link>)"
               "<br><br>"_s
            << u"PIT/M, Poz.28. Prawo"_s << QString() << QStringList{u"show PITMa P28"_s};
        // Text that does not follow the pattern yields no title, explanation or links, yet its
        // markup must still come back with the value filled in.
        QTest::newRow("free text") << u"no pattern %s"_s << QString() << QString() << QStringList();
    }

    // Parses a message and checks both directions: the parts read out of the markup, and the
    // markup rebuilt from them.
    void messageAsData()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        QFETCH(QStringList, links);
        const Message message = Message::fromText(text, u"12,5"_s);
        QString filled = text;
        // Fills the placeholder by hand, once, so the expected markup does not depend on the code
        // under test.
        if (const qsizetype at = filled.indexOf(u"%s"_s); at >= 0)
            filled.replace(at, 2, u"12,5"_s);
        QCOMPARE(message.markup(), filled);
        QCOMPARE(message.title, title);
        QCOMPARE(message.text, explanation);
        QStringList described;
        // Each link is flattened to a line of text, because strings compare in order and print
        // readably on failure. Only a correction link carries a value.
        for (const MessageLink &link : message.links) {
            described.append(link.kind == MessageLink::Kind::Correct
                                 ? u"correct %1 %2 %3"_s.arg(link.value, link.page, link.field)
                                 : u"show %1 %2"_s.arg(link.page, link.field));
        }
        QCOMPARE(described, links);
        QVERIFY(!message.markupWithoutLinks().contains(u"<link"_s));
    }

    // Two contexts keep their own lists, sections and masks.
    void contextsAreIndependent()
    {
        SetContext other;
        other.MessageList().reset();
        other.MessageList().add(u"x"_s);
        other.SetBiezacaSekcja(u"PITBa"_s);
        other.SetFormMask() = FormMaskForKind(QStringView(u"PIT28"));
        // Resetting one context after the other has a message would empty both if the list were
        // shared.
        ctx.MessageList().reset();
        QCOMPARE(other.MessageList().count(), 1);
        QCOMPARE(ctx.MessageList().count(), 0);
        QCOMPARE(ctx.BiezacaSekcja(), u"PIT37a"_s);
        QCOMPARE(ZeznanieZbioru(ctx), 3);
        // The second context has no set file at all; its mask was assigned directly, and that is
        // enough to find its main return.
        QCOMPARE(ZeznanieZbioru(other), 0);
    }

private:
    // The directory and the set file in it are deleted with this object.
    QTemporaryDir m_dir;
};

// Runs without a GUI application. The class is declared in a .cpp file, so the moc output has to
// be included below it.
QTEST_GUILESS_MAIN(CalcHelpersTest)
#include "tst_calc_helpers.moc"
