/*
 * Exercises the engine's form values from end to end: names looked up in the form catalogue,
 * amounts parsed from text, calculated and written back, and fields stored in and copied between
 * sections of a set file. A slot whose name ends in _data fills a table, and Qt Test runs the slot
 * of the same name once per row of it. init() runs before every one of those runs and rebuilds
 * program and ctx around an empty set file, so no test may count on what another one wrote. The
 * tests share the temporary folder and the locale of the process, which is why the set file is
 * deleted and the default locale put back.
 */
#include "engine/forms/amount.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <clocale>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH keep their values by metatype, so the mask type needs one before it
// can be a column in formMask_data().
Q_DECLARE_METATYPE(FormMask)

namespace {

// A mask written as it always was: one 0 or 1 per NazwyGlowne entry.
FormMask maskOf(std::initializer_list<int> flags)
{
    // Starts with no flag set, so a list shorter than the catalogue leaves the remaining forms
    // off. The place in the list is the index handed to FormFlagAt: in {0, 0, 0, 1} the single 1
    // sets the flag at 3, the index that indeksNazwyGlownej_data() expects for PIT37a.
    FormMask mask;
    int position = 0;
    for (const int flag : flags)
        mask.setFlag(FormFlagAt(position++), flag != 0);
    return mask;
}

} // namespace

class FormsValuesTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Default-constructed only until init() replaces it; a test body always sees the context made
    // for its own run.
    SetContext ctx;

private slots:
    void init()
    {
        // The order matters from here on: program must point at the temporary folder before
        // SaveDir() and SetFilePath() are asked for, and ctx is built from the resulting path. The
        // result of remove() is ignored because before the first test there is no such file to
        // delete.
        QVERIFY(m_dir.isValid());
        program = ProgramState(m_dir.path());
        QFile::remove(program.SaveDir() + u"1.qz5"_s);
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx = SetContext(program.SetFilePath());
        // czytajPole() writes and reads P33 without naming a section, so it relies on one being
        // chosen here. A context built by hand inside a test has not had this call and has to name
        // the section itself.
        ctx.SetBiezacaSekcja(u"PIT37a"_s);
    }

    void indeksNazwyGlownej_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        // Only a complete, exactly spelt entry has an index; everything else gives -1. The suffix
        // of a copy is not stripped, so PITBa_1 is unknown, whereas PITMa_M is an entry in its own
        // right and has an index apart from that of PITMa.
        QTest::newRow("PIT37a") << u"PIT37a"_s << 3;
        QTest::newRow("case matters") << u"pit37a"_s << -1;
        QTest::newRow("copy name") << u"PITBa_1"_s << -1;
        QTest::newRow("spouse PIT/M") << u"PITMa_M"_s << 12;
        QTest::newRow("taxpayer PIT/M") << u"PITMa"_s << 6;
        QTest::newRow("first") << u"PIT28a"_s << 0;
        QTest::newRow("empty") << QString() << -1;
    }

    void indeksNazwyGlownej()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(IndeksNazwyGlownej(name), index);
    }

    void podzielNazwe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QChar>("mode");
        QTest::addColumn<QString>("part");
        // Mode '1' asks for the part before the first separator and '2' for all that follows it,
        // so A_B_C splits into A and B_C. A name without a separator comes back whole in both
        // modes, as does any name under another mode; a caller therefore can't tell from the
        // result alone whether a separator was there.
        QTest::newRow("before") << u"PITBa_2"_s << QChar(u'1') << u"PITBa"_s;
        QTest::newRow("after") << u"PITBa_2"_s << QChar(u'2') << u"2"_s;
        QTest::newRow("no separator, after") << u"PITBa"_s << QChar(u'2') << u"PITBa"_s;
        QTest::newRow("no separator, before") << u"PITBa"_s << QChar(u'1') << u"PITBa"_s;
        QTest::newRow("two separators, before") << u"A_B_C"_s << QChar(u'1') << u"A"_s;
        QTest::newRow("two separators, after") << u"A_B_C"_s << QChar(u'2') << u"B_C"_s;
        QTest::newRow("other mode") << u"PITBa_2"_s << QChar(u'3') << u"PITBa_2"_s;
    }

    void podzielNazwe()
    {
        QFETCH(QString, name);
        QFETCH(QChar, mode);
        QFETCH(QString, part);
        QCOMPARE(PodzielNazwe(name, u'_', mode), part);
    }

    void pageCatalogue()
    {
        QCOMPARE(Pages().size(), size_t(30));
        // The captions and class names are zero-terminated UTF-16 text, hence fromUtf16 without a
        // length. The blank at the end of the caption belongs to the expected value.
        QCOMPARE(QString::fromUtf16(FindPage(u"PITOa")->caption), u"Formularz (1/1): PIT/0 "_s);
        QCOMPARE(QString::fromUtf16(FindPage(u"PIT37c")->pageClass), u"TPIT37c"_s);
        // A later page leads back to the first page of its own form. The letter case tells forms
        // apart: PIT28a has four pages, and the PIT28Aa and PIT28Ba pages are not counted among
        // them.
        QCOMPARE(MainPageOf(u"PIT37c"), u"PIT37a"_s);
        QCOMPARE(MainPageOf(u"PIT28Bb"), u"PIT28Ba"_s);
        QCOMPARE(PagesOfForm(u"PIT28a").size(), 4);
        QCOMPARE(PagesOfForm(u"PIT28Aa").size(), 1);
        QCOMPARE(PagesOfForm(u"PIT36La").size(), 4);
        QCOMPARE(PagesOfForm(u"PITMa").size(), 1);
        int fields = 0;
        for (const PageInfo &page : Pages())
            fields += page.fieldCount;
        // The per-page counts add up to the per-kind counts of the field defaults: 254 texts,
        // 635 amounts, 49 check boxes and 38 whole numbers.
        QCOMPARE(fields, 254 + 635 + 49 + 38);
    }

    void formMask_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<FormMask>("mask");
        // Flags stand in catalogue order, so each kind switches on its own main form at index 0,
        // 1, 2 or 3, plus its attachments. PIT36 alone sets both 6 and 12, the taxpayer's and the
        // spouse's PIT/M.
        QTest::newRow("PIT28") << u"PIT28"_s << maskOf({1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0});
        QTest::newRow("PIT36") << u"PIT36"_s << maskOf({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1});
        QTest::newRow("PIT36L") << u"PIT36L"_s << maskOf({0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
        QTest::newRow("PIT37") << u"PIT37"_s << maskOf({0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0});
    }

    void formMask()
    {
        QFETCH(QString, kind);
        QFETCH(FormMask, mask);
        // ApplySetKind() takes no argument, so the kind has to be in the set file before the call.
        // Clearing the mask first makes sure that the flags compared below were set by that call.
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, ctx.SetFilePath());
        ctx.SetFormMask() = FormMask{};
        ctx.ApplySetKind();
        QCOMPARE(ctx.SetFormMask(), mask);
        // A file of no known kind leaves the mask as it was.
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT99"_s, ctx.SetFilePath());
        QCOMPARE(ctx.ApplySetKind(), SetKind::None);
        QCOMPARE(ctx.SetFormMask(), mask);
    }

    void kwotaZTekstu_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        // A unit is a ten-thousandth of a złoty, so 12,50 is 125000. Blanks are accepted around
        // the number but not inside it, and text that is no number as a whole gives the default,
        // here zero, rather than the part that could be read.
        QTest::newRow("blanks around") << u"  12,50 "_s << qint64(125000);
        QTest::newRow("negative") << u"-3,1"_s << qint64(-31000);
        QTest::newRow("plus sign") << u"+7"_s << qint64(70000);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("blanks only") << u"   "_s << qint64(0);
        QTest::newRow("inner blank") << u"1 234,50"_s << qint64(0);
        QTest::newRow("full stop") << u"12.50"_s << qint64(0);
        QTest::newRow("thousands and comma") << u"1.234,50"_s << qint64(0);
        // An exponent is accepted in either case and with a sign: 1E3 is 1000 zł, thus 10000000
        // units, and 25e-1 is 2,5 zł, thus 25000.
        QTest::newRow("exponent") << u"1E3"_s << qint64(10000000);
        QTest::newRow("exponent lower case, negative") << u"25e-1"_s << qint64(25000);
        QTest::newRow("exponent without digits") << u"1E"_s << qint64(0);
        QTest::newRow("letters") << u"abc"_s << qint64(0);
        QTest::newRow("trailing letters") << u"12,5zł"_s << qint64(0);
        // Digits beyond the fourth decimal are rounded, with ties going to the even unit: 0,00005
        // is half a unit and gives 0, 0,00015 is one and a half and gives 2, and -0,00025 gives
        // -2. Just above the tie, 0,000051 goes up to 1.
        QTest::newRow("tie to even down") << u"0,00005"_s << qint64(0);
        QTest::newRow("tie to even up") << u"0,00015"_s << qint64(2);
        QTest::newRow("above tie") << u"0,000051"_s << qint64(1);
        QTest::newRow("negative tie") << u"-0,00025"_s << qint64(-2);
        QTest::newRow("leading zeros") << u"007,5"_s << qint64(75000);
        QTest::newRow("no integer part") << u",5"_s << qint64(5000);
        // Eighteen significant digits are more than a double can hold exactly, so this row fails
        // if the text is ever parsed by way of floating point.
        QTest::newRow("large") << u"92233720368547,7580"_s << qint64(922337203685477580);
        QTest::newRow("too large") << u"1E20"_s << qint64(0);
        // The largest amount is a whole number of złoty, a little below the 64-bit limit. Text
        // beyond it is refused and gives the default, even where a qint64 could still hold it, as
        // in the row for 922337203685477,5807. Calculations differ: they stop at the largest
        // amount.
        QTest::newRow("largest") << u"922337203685477"_s << qint64(Amount::MaxUnits);
        QTest::newRow("negative largest") << u"-922337203685477,00"_s << qint64(-Amount::MaxUnits);
        QTest::newRow("beyond the largest") << u"922337203685477,0001"_s << qint64(0);
        QTest::newRow("64-bit limit") << u"922337203685477,5807"_s << qint64(0);
        QTest::newRow("1e308") << u"1e308"_s << qint64(0);
    }

    void kwotaZTekstu()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QCOMPARE(KwotaZTekstu(text).units(), units);
    }

    void kwotaZTekstuDefault()
    {
        // Minus one złoty can't be mistaken for a parsed zero. It shows that blank text counts as
        // unreadable and gives the fallback, while a written 0 is a value and is returned as such.
        const Amount fallback = Amount::fromZloty(-1);
        QCOMPARE(KwotaZTekstu(u"x"_s, fallback), fallback);
        QCOMPARE(KwotaZTekstu(u" "_s, fallback), fallback);
        QCOMPARE(KwotaZTekstu(u"0"_s, fallback), Amount());
    }

    void writtenForms_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("wholeZloty");
        QTest::addColumn<QString>("tensOfGrosze");
        QTest::addColumn<QString>("plain");
        // The written forms round halves away from zero, unlike parsing and scaled(): 1234,50
        // becomes 1235, and 123,45 becomes 123,50 in tens of grosze. The plain form rounds nothing
        // and drops trailing zeros.
        QTest::newRow("1234,5") << qint64(12345000) << u"1234,50"_s << u"1235"_s << u"1234,50"_s
                                << u"1234,5"_s;
        QTest::newRow("1234,49") << qint64(12344900) << u"1234,49"_s << u"1234"_s << u"1234,50"_s
                                 << u"1234,49"_s;
        QTest::newRow("123,45") << qint64(1234500) << u"123,45"_s << u"123"_s << u"123,50"_s
                                << u"123,45"_s;
        QTest::newRow("123,44") << qint64(1234400) << u"123,44"_s << u"123"_s << u"123,40"_s
                                << u"123,44"_s;
        QTest::newRow("half grosz up")
            << qint64(50) << u"0,01"_s << u"0"_s << u"0,00"_s << u"0,005"_s;
        QTest::newRow("negative half away")
            << qint64(-12345000) << u"-1234,50"_s << u"-1235"_s << u"-1234,50"_s << u"-1234,5"_s;
        // An amount that rounds to zero loses its minus sign, so -0,001 is written as 0,00. The
        // plain form still shows the digits and keeps the sign.
        QTest::newRow("negative tiny is zero")
            << qint64(-10) << u"0,00"_s << u"0"_s << u"0,00"_s << u"-0,001"_s;
        QTest::newRow("zero") << qint64(0) << u"0,00"_s << u"0"_s << u"0,00"_s << u"0"_s;
        QTest::newRow("whole thousand")
            << qint64(10000000) << u"1000,00"_s << u"1000"_s << u"1000,00"_s << u"1000"_s;
    }

    void writtenForms()
    {
        QFETCH(qint64, units);
        QFETCH(QString, twoDecimals);
        QFETCH(QString, wholeZloty);
        QFETCH(QString, tensOfGrosze);
        QFETCH(QString, plain);
        const Amount amount = Amount::fromUnits(units);
        QCOMPARE(FormatAmount(amount), twoDecimals);
        QCOMPARE(FormatSum(amount), twoDecimals);
        QCOMPARE(FormatWholeZloty(amount), wholeZloty);
        QCOMPARE(FormatTensOfGrosze(amount), tensOfGrosze);
        QCOMPARE(FormatPlain(amount), plain);
    }

    // Sums, differences, products, quotients and negations hold at the largest amount of their
    // sign instead of wrapping round.
    void arithmeticSaturates()
    {
        const Amount largest = Amount::largest();
        QCOMPARE(largest.units(), Amount::MaxUnits);
        QCOMPARE(largest + largest, largest);
        QCOMPARE(largest + Amount::fromUnits(1), largest);
        // The range is symmetrical, so negating any amount stays inside it. That is why the qint64
        // minimum, which has no positive counterpart, must already be clamped when it enters
        // through fromUnits.
        QCOMPARE(-largest - largest, -largest);
        Amount sum = largest;
        sum += largest;
        QCOMPARE(sum, largest);
        sum = -largest;
        sum -= largest;
        QCOMPARE(sum, -largest);
        QCOMPARE(largest.scaled(1000, 1), largest);
        QCOMPARE((-largest).times(Amount::fromZloty(1000000)), -largest);
        // Dividing by one unit, 0,0001, multiplies by 10000 and so runs past the range.
        QCOMPARE(largest.dividedBy(Amount::fromUnits(1)), largest);
        QCOMPARE(Amount::fromUnits(std::numeric_limits<qint64>::min()), -largest);
        QCOMPARE(-Amount::fromUnits(std::numeric_limits<qint64>::min()), largest);
        QCOMPARE(Amount::fromZloty(std::numeric_limits<qint64>::max()), largest);
        QCOMPARE(Amount::fromGrosze(std::numeric_limits<qint64>::min()), -largest);
        // Rounding can't push the largest amount out of range, because it is a whole number of
        // złoty.
        QCOMPARE(largest.roundedToZloty(), largest);
        QCOMPARE(largest - (-largest), largest);
    }

    // Every written form of the extremes reads back as the amount it shows.
    void writtenExtremesReadBack_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::newRow("64-bit maximum") << std::numeric_limits<qint64>::max();
        QTest::newRow("64-bit minimum") << std::numeric_limits<qint64>::min();
        QTest::newRow("largest") << qint64(Amount::MaxUnits);
        QTest::newRow("negative largest") << qint64(-Amount::MaxUnits);
        QTest::newRow("just inside") << qint64(Amount::MaxUnits - 1);
    }
    void writtenExtremesReadBack()
    {
        QFETCH(qint64, units);
        const Amount amount = Amount::fromUnits(units);
        // One unit serves as the marker for text that could not be read, since no row shows such a
        // small amount. Zero would not do as well: it is the usual default and would look like a
        // parsed value. The separate check for the marker names the offending text when reading
        // fails. In the row just inside the limit, the amount ends in 6,9999 and rounds up to
        // exactly the largest amount, which must still be readable.
        const Amount unreadable = Amount::fromUnits(1);
        const QList<std::pair<QString, Amount>> forms = {
            {FormatAmount(amount), amount.roundedToGrosze()},
            {FormatWholeZloty(amount), amount.roundedToZloty()},
            {FormatTensOfGrosze(amount), amount.roundedToTensOfGrosze()},
            {FormatPlain(amount), amount}};
        for (const auto &[text, shown] : forms) {
            QVERIFY2(KwotaZTekstu(text, unreadable) != unreadable, qPrintable(text));
            QCOMPARE(KwotaZTekstu(text, unreadable), shown);
        }
    }

    void scaledRoundsTiesToEven()
    {
        // Half of 5 units is 2,5 and goes to the even 2; half of 7 is 3,5 and goes to 4.
        QCOMPARE(Amount::fromUnits(5).scaled(1, 2).units(), 2);
        QCOMPARE(Amount::fromUnits(7).scaled(1, 2).units(), 4);
        QCOMPARE(Amount::fromUnits(-5).scaled(1, 2).units(), -2);
        // times() treats the other amount as a plain factor: 1000000 units by 300 units, divided
        // by 10000, is 30000 units, or 3 zł. A zero divisor gives zero instead of the largest
        // amount.
        QCOMPARE(Amount::fromZloty(100).times(KwotaZTekstu(u"0,03"_s)), Amount::fromZloty(3));
        QCOMPARE(Amount::fromZloty(1).scaled(1, 0), Amount());
    }

    void independentOfProcessLocale()
    {
        // The comma stays the separator whatever the locale of the machine.
        const QLocale previous;
        // Both the Qt default and the C library locale are set to ones that write a full stop, so
        // code that consulted either would fail here. The Qt default holds for the whole process
        // and is put back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::setlocale(LC_ALL, "C");
        QCOMPARE(KwotaZTekstu(u"12,50"_s).units(), 125000);
        QCOMPARE(KwotaZTekstu(u"12.50"_s).units(), 0);
        QCOMPARE(FormatAmount(Amount::fromGrosze(1250)), u"12,50"_s);
        QLocale::setDefault(previous);
    }

    // The separator belongs to a context (or is passed in); nothing else sees another one.
    void separatorIsASetting()
    {
        // A second context on the same set file as ctx, so that only the separator differs between
        // them. With the full stop chosen, the comma is no longer understood.
        SetContext dotted(ctx.SetFilePath());
        dotted.setDecimalSeparator(u'.');
        QCOMPARE(dotted.amountOf(u"12.50"_s).units(), 125000);
        QCOMPARE(dotted.amountOf(u"12,50"_s).units(), 0);
        QCOMPARE(FormatAmount(dotted, Amount::fromGrosze(1250)), u"12.50"_s);
        QCOMPARE(KwotaZTekstu(u"12.50"_s, {}, u'.').units(), 125000);
        QCOMPARE(FormatPlain(Amount::fromGrosze(1250), u'.'), u"12.5"_s);
        // The file keeps the text as it was typed, not the amount. The same stored 3.25 is
        // therefore 325 grosze to the dotted context and unreadable, thus zero, to ctx.
        ZapiszPole(dotted, u"p1"_s, u"3.25"_s, u"PIT37a"_s);
        QCOMPARE(CzytajKwote(dotted, u"p1"_s, u"PIT37a"_s), Amount::fromGrosze(325));
        QCOMPARE(CzytajKwote(ctx, u"p1"_s, u"PIT37a"_s), Amount());
        QCOMPARE(ctx.decimalSeparator(), QChar(u','));
        QCOMPARE(FormatAmount(Amount::fromGrosze(1250)), u"12,50"_s);
    }

    void czytajPole()
    {
        // Keys and section names are found whatever their case, so P33 is read as p33 and PITOa as
        // pitoa. Reading a missing key or section gives the default, and a section exists once a
        // field has been written to it.
        ZapiszPole(ctx, u"P33"_s, u"12,50"_s);
        QCOMPARE(CzytajPole(ctx, u"p33"_s, {}), u"12,50"_s);
        QCOMPARE(CzytajKwote(ctx, u"p33"_s).units(), 125000);
        QCOMPARE(CzytajKwote(ctx, u"p34"_s), Amount());
        QCOMPARE(CzytajPole(ctx, u"p34"_s, {}), QString());
        QCOMPARE(CzytajPole(ctx, u"p1"_s, {}, u"PITOa"_s), QString());
        ZapiszPole(ctx, u"p1"_s, u"x"_s, u"PITOa"_s);
        QCOMPARE(CzytajPole(ctx, u"P1"_s, {}, u"pitoa"_s), u"x"_s);
        QVERIFY(SekcjaIstnieje(ctx, u"PITOA"_s));
        QVERIFY(!SekcjaIstnieje(ctx, u"PITDa"_s));
    }

    void kopiujPolaSkipsThePit28Field()
    {
        // The source gets one key more than the copy takes: twelve fields from P9 end at P20, so
        // v21 must not turn up in the target.
        for (int n = 9; n <= 21; ++n)
            ZapiszPole(ctx, u'P' + QString::number(n), u"v"_s + QString::number(n), u"PIT37a"_s);
        ZapiszPole(ctx, u"P9"_s, u"own"_s, u"PIT28a"_s);
        // P9 of PIT28a is stepped over and keeps its own text. P9 to P11 of the source land in P6
        // to P8, then P12 goes to P10 and so on until P20 reaches P18; that is three plus nine
        // keys.
        KopiujPola(ctx, true, u"PIT37a"_s, 9, 12, 6, u"PIT28a"_s, 13);
        const auto entries = SetFileEntries(u"PIT28a"_s, ctx.SetFilePath());
        QCOMPARE(entries.size(), 13); // P9 of its own and 12 copied keys
        QCOMPARE(CzytajPole(ctx, u"P6"_s, {}, u"PIT28a"_s), u"v9"_s);
        QCOMPARE(CzytajPole(ctx, u"P8"_s, {}, u"PIT28a"_s), u"v11"_s);
        QCOMPARE(CzytajPole(ctx, u"P9"_s, {}, u"PIT28a"_s), u"own"_s);
        QCOMPARE(CzytajPole(ctx, u"P10"_s, {}, u"PIT28a"_s), u"v12"_s);
        QCOMPARE(CzytajPole(ctx, u"P18"_s, {}, u"PIT28a"_s), u"v20"_s);
        // A default that is not empty tells a key that is absent from one stored with empty text.
        QCOMPARE(CzytajPole(ctx, u"P19"_s, u"<none>"_s, u"PIT28a"_s), u"<none>"_s);
    }

    void kopiujPolaFromPit28AndMissingKeys()
    {
        for (int n = 6; n <= 10; ++n)
            ZapiszPole(ctx, u'P' + QString::number(n), u"v"_s + QString::number(n), u"PIT28a"_s);
        // Creates the PITOa section, because the copy below passes false and would otherwise do
        // nothing.
        ZapiszPole(ctx, u"P1"_s, u"x"_s, u"PITOa"_s);
        KopiujPola(ctx, false, u"PIT28a"_s, 6, 5, 1, u"PITOa"_s, 5);
        QCOMPARE(CzytajPole(ctx, u"P3"_s, {}, u"PITOa"_s), u"v8"_s);
        QCOMPARE(CzytajPole(ctx, u"P4"_s, {}, u"PITOa"_s), u"v10"_s); // P9 of PIT-28 skipped
        QCOMPARE(CzytajPole(ctx, u"P5"_s, u"<none>"_s, u"PITOa"_s),
                 QString()); // P11 missing: empty text
    }

    void kopiujPolaNeedsTarget()
    {
        ZapiszPole(ctx, u"P9"_s, u"a"_s, u"PIT37a"_s);
        // With false a missing target section stops the copy. With true the section is created,
        // but only if there is something to copy: a count of zero leaves the file without it.
        KopiujPola(ctx, false, u"PIT37a"_s, 9, 1, 1, u"PITDa"_s, 1);
        QVERIFY(!SekcjaIstnieje(ctx, u"PITDa"_s));
        KopiujPola(ctx, true, u"PIT37a"_s, 9, 0, 1, u"PITDa"_s, 1);
        QVERIFY(!SekcjaIstnieje(ctx, u"PITDa"_s));
        KopiujPola(ctx, true, u"PIT37a"_s, 9, 1, 1, u"PITDa"_s, 1);
        QCOMPARE(CzytajPole(ctx, u"P1"_s, {}, u"PITDa"_s), u"a"_s);
    }

    void checkBoxTexts()
    {
        // Only the exact text [X] counts as checked; a small letter or a leading blank does not.
        QVERIFY(IsChecked(u"[X]"_s));
        QVERIFY(!IsChecked(u"[x]"_s));
        QVERIFY(!IsChecked(u" [X]"_s));
        // An empty field toggles to the unchecked box with two blanks, not to [X], so it takes two
        // toggles to check a field that was never filled in.
        QCOMPARE(ToggledCheckText(QString()), u"[  ]"_s);
        QCOMPARE(ToggledCheckText(ToggledCheckText(QString())), u"[X]"_s);
        QCOMPARE(ToggledCheckText(u"[X]"_s), u"[  ]"_s);
    }

private:
    // Lives as long as the test object and deletes the folder with it, so the path that init()
    // hands out stays valid for every test.
    QTemporaryDir m_dir;
};

// Starts without a GUI, which is enough as no test here opens a window. The generated moc code is
// included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(FormsValuesTest)
#include "tst_forms_values.moc"
