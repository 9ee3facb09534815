// The register of a folder's sets: what each row says, what a bad file shows, that nothing is
// written, and the CSV as a spreadsheet reads it back.
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/rules/setregister.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"
#include "engine/storage/textcodec.h"
#include "tests/support/keyvalue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

QByteArray folderDigest(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    names.sort();
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        hash.addData(name.toUtf8());
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        hash.addData(QByteArray::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()));
    }
    return hash.result();
}

} // namespace

class RegisterTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_save;

    QString newSet(SetKind kind, TaxationMethod method, const QString &items)
    {
        return newSetIn(m_save, kind, method, items);
    }

    static QString newSetIn(const QString &save, SetKind kind, TaxationMethod method,
                            const QString &items)
    {
        const QString name = CreateNewSet(save, kind, method);
        for (const auto &[qualified, value] : keyValueItems(items)) {
            const auto [section, key] = splitQualifiedKey(qualified.trimmed(), u'.');
            WriteSetKey(section, key, value, save + name);
        }
        return name;
    }

    const RegisterRow *rowOf(const QList<RegisterRow> &rows, const QString &fileName)
    {
        for (const RegisterRow &row : rows) {
            if (row.fileName == fileName)
                return &row;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_save = m_dir.path() + u"/SAVE/"_s;
        QVERIFY(QDir().mkpath(m_save));
    }

    void rowsOfAFolder()
    {
        // 1: a joint PIT-37 to pay (not recalculated since it was typed), 2: a PIT-36L with an
        // overpayment, 3: a PIT-28 that names nobody, with a copy kept.
        const QString pit37 =
            newSet(SetKind::PIT37, TaxationMethod::JointWithSpouse,
                   u"PIT37a.P1=123-456-32-18; PIT37a.P9=ŻÓŁTOWSKA; PIT37a.p10=Małgorzata; "
                   "PIT37a.P33=40000,00; PIT37a.P34=1227,00; PIT37a.P37=2500,00"_s);
        const QString pit36l =
            newSet(SetKind::PIT36L, TaxationMethod::None,
                   u"PIT36La.P1=5260250995; PIT36La.P7=NOWAK; PIT36La.P8=Jan; PIT36La.P8a=[X]; "
                   "PIT36La.P34=10000,00; PIT36La.P47=5000,00"_s);
        const QString pit28 = newSet(SetKind::PIT28, TaxationMethod::None, u"PIT28a.P1=12345"_s);
        SetBackups::make(m_save, pit28);
        const QByteArray before = folderDigest(m_save);

        const QList<RegisterRow> rows = ReadRegister(m_save, 4);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).fileName, pit37);
        const RegisterRow &a = rows.at(0);
        QVERIFY(a.problem.isEmpty());
        QCOMPARE(a.name, u"ŻÓŁTOWSKA Małgorzata"_s);
        QCOMPARE(a.taxNumber, u"123-456-32-18"_s);
        QCOMPARE(a.kind, SetKind::PIT37);
        QCOMPARE(a.method, TaxationMethod::JointWithSpouse);
        // The check ran on the contents: the tax of 40 000 zł less advances is due, though the
        // file itself holds no computed box.
        QVERIFY2(a.toPay > Amount::fromZloty(100), qPrintable(FormatAmount(a.toPay)));
        QCOMPARE(a.overpaid, Amount());
        QCOMPARE(RegisterBalanceText(a), u"do zapłaty "_s + FormatAmount(a.toPay));
        QCOMPARE(RegisterMethodText(a), u"wspólnie z małżonkiem"_s);
        QVERIFY(!a.hasBackup);

        const RegisterRow &b = *rowOf(rows, pit36l);
        QCOMPARE(b.name, u"NOWAK Jan"_s);
        QCOMPARE(b.method, TaxationMethod::None);
        QVERIFY(b.overpaid > Amount());
        QVERIFY(RegisterBalanceText(b).startsWith(u"nadpłata "_s));

        const RegisterRow &c = *rowOf(rows, pit28);
        QVERIFY(c.name.isEmpty());
        QVERIFY(c.hasBackup);
        // The count is that of the whole-return check, here run on a copy that it may rewrite.
        for (const QString &name : {pit37, pit28}) {
            QTemporaryDir copyDir;
            const QString copy = copyDir.filePath(name);
            QVERIFY(QFile::copy(m_save + name, copy));
            SetContext ctx(copy);
            ctx.ApplySetKind();
            int expected = 0;
            for (const FormMessages &form : CheckReturnForms(ctx))
                expected += form.list.count();
            QCOMPARE(rowOf(rows, name)->messages, expected);
        }
        // The PIT-37 names no purpose of its filing (box 8).
        QVERIFY(a.messages >= 1);

        // Only looked at: every file and its time stay as they were.
        QCOMPARE(folderDigest(m_save), before);
        QCOMPARE(ReadRegisterRow(m_save, pit37).toPay, a.toPay);
    }

    // One worker reads set after set with what it measured and read before at hand: each row
    // still says what the set alone gives, as a worker that has read nothing before finds it.
    void rowsDoNotDependOnTheSetsReadBefore()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString save = dir.path() + u"/SAVE/"_s;
        QVERIFY(QDir().mkpath(save));
        const QString tooLong = u"GĄSIOROWSKA-ŁĘCKA "_s.repeated(16).trimmed();
        const QStringList names{tooLong, u"NOWAK"_s, tooLong, u"NOWAK"_s};
        for (const QString &name : names) {
            newSetIn(save, SetKind::PIT37, TaxationMethod::Individual,
                     u"PIT37a.P1=123-456-32-18; PIT37a.P9=%1; PIT37a.P33=40000,00; "
                     "PIT37a.P34=1227,00"_s.arg(name));
        }
        const QList<RegisterRow> rows = ReadRegister(save, 1);
        QCOMPARE(rows.size(), names.size());
        for (const RegisterRow &row : rows) {
            QVERIFY2(row.problem.isEmpty(), qPrintable(row.problem));
            RegisterRow alone;
            std::thread([&] { alone = ReadRegisterRow(save, row.fileName); }).join();
            QCOMPARE(row.messages, alone.messages);
            QCOMPARE(row.toPay, alone.toPay);
            QCOMPARE(row.overpaid, alone.overpaid);
        }
        // The name too long for its box draws a message the short one does not.
        QVERIFY(rows[0].messages > rows[1].messages);
        QCOMPARE(rows[2].messages, rows[0].messages);
        QCOMPARE(rows[3].messages, rows[1].messages);
    }

    // Sets are listed by their number, whatever order their names sort or the folder lists in;
    // a name that is no set number the program gives is not listed.
    void rowsAreInNumericOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString save = dir.path() + u"/SAVE/"_s;
        QVERIFY(QDir().mkpath(save));
        const QString first = newSetIn(save, SetKind::PIT28, TaxationMethod::None, {});
        QCOMPARE(first, u"1.qz5"_s);
        for (const QString &number : {u"100"_s, u"9"_s, u"20"_s, u"10"_s, u"2"_s, u"007"_s})
            QVERIFY(QFile::copy(save + first, save + number + u".qz5"_s));
        QStringList listed;
        for (const RegisterRow &row : ReadRegister(save, 3))
            listed << row.fileName;
        QCOMPARE(listed,
                 (QStringList{u"1.qz5"_s, u"2.qz5"_s, u"9.qz5"_s, u"10.qz5"_s, u"20.qz5"_s,
                              u"100.qz5"_s}));
    }

    void badFilesAreListedAsSuch()
    {
        QTemporaryDir dir;
        const QString save = dir.path() + u'/';
        QFile noKind(save + u"1.qz5"_s);
        QVERIFY(noKind.open(QIODevice::WriteOnly));
        noKind.write("[MAIN]\r\nPIT=PIT99\r\n");
        noKind.close();
        QFile empty(save + u"2.qz5"_s);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(QFile::link(save + u"1.qz5"_s, save + u"3.qz5"_s));
        QVERIFY(QDir(save).mkdir(u"4.qz5"_s));
        // Not a set's name: never listed.
        QFile(save + u"1.qz5"_s).copy(save + u"05.qz5"_s);
        const QByteArray before = folderDigest(save);

        const QList<RegisterRow> rows = ReadRegister(save, 2);
        QStringList names;
        for (const RegisterRow &row : rows)
            names.append(row.fileName + u": "_s + row.problem);
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.at(0).problem.contains(u"rodzaju zeznania"_s), qPrintable(names.join(u'\n')));
        QVERIFY2(rows.at(1).problem.contains(u"rodzaju zeznania"_s), qPrintable(names.join(u'\n')));
        QVERIFY2(rows.at(2).problem.contains(u"dowiązaniem"_s), qPrintable(names.join(u'\n')));
        for (const RegisterRow &row : rows)
            QVERIFY(RegisterBalanceText(row).isEmpty());
        QCOMPARE(folderDigest(save), before);
    }

    void csvReadsBackWithPolishLetters_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("windows-1250") << int(CsvEncoding::Windows1250);
        QTest::newRow("UTF-8 with BOM") << int(CsvEncoding::Utf8WithBom);
    }
    void csvReadsBackWithPolishLetters()
    {
        QFETCH(int, encoding);
        RegisterRow row;
        row.number = 7;
        row.fileName = u"7.qz5"_s;
        row.name = u"ŁĘCKA; Świętosława \"Zosia\""_s;
        row.taxNumber = u"1234563218"_s;
        row.kind = SetKind::PIT37;
        row.method = TaxationMethod::SingleParent;
        row.toPay = Amount::fromGrosze(123456);
        row.messages = 2;
        row.lastChange = QDateTime(QDate(2005, 4, 12), QTime(9, 30));
        RegisterRow bad;
        bad.number = 8;
        bad.problem = u"Nie można odczytać pliku."_s;

        const QByteArray bytes = RegisterCsv({row, bad}, CsvEncoding(encoding));
        QString text;
        if (CsvEncoding(encoding) == CsvEncoding::Utf8WithBom) {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            text = QString::fromUtf8(bytes.mid(3));
        } else {
            QStringDecoder decoder("windows-1250");
            QVERIFY(decoder.isValid());
            text = decoder(bytes);
            QVERIFY(!decoder.hasError());
        }
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 4); // header, two rows, and the end of the last line
        QVERIFY(lines.at(0).startsWith(u"Numer;Nazwisko i imię;NIP;Rodzaj;Sposób opodatkowania"_s));
        QCOMPARE(lines.at(1),
                 u"7;\"ŁĘCKA; Świętosława \"\"Zosia\"\"\";1234563218;PIT-37;osoba samotnie "
                 "wychowująca dzieci;1234,56;0,00;2;2005-04-12 09:30;nie;"_s);
        QVERIFY(lines.at(2).startsWith(u"8;;;;;;;;"_s));
        QVERIFY(lines.at(2).endsWith(u";nie;Nie można odczytać pliku."_s));
        QVERIFY(lines.at(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RegisterTest)
#include "tst_register.moc"
