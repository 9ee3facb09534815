// "Skąd ta kwota?": the derivations a recorded recalculation keeps, checked against what the
// recalculation itself stores.
//
// The property runs over generated sets of every kind (the project's corpus generator):
// --per-kind N sets of each of the four set kinds (default 100 under ctest; the full run is
// --per-kind 1000).

#include "engine/explain/explain.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// main may change this before the tests start, and never to less than 1. The generated corpus
// holds four times as many sets.
int setsPerKind = 100;

// A file that cannot be opened reads as empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is opened without text translation, so the CRLF line ends go out as given. A short
// write counts as failure, and the file is closed when the function returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A set file of the given kind with the given "SECTION.key=value" boxes.
QByteArray setText(const QString &kind, const QStringList &items)
{
    // A section header is written whenever the section differs from the previous item's, so the
    // items of one section must stand next to each other.
    QString text = u"[MAIN]\r\nPIT=%1\r\nVER=05\r\n"_s.arg(kind);
    QString section;
    for (const QString &item : items) {
        // The first dot and the first equals sign divide an item, so the value may contain either.
        // In "PIT37a.P33=50000,00" they are at 6 and 10, which gives section PIT37a and the three
        // characters P33.
        const qsizetype dot = item.indexOf(u'.');
        const qsizetype equals = item.indexOf(u'=');
        const QString itemSection = item.left(dot);
        if (itemSection != section) {
            section = itemSection;
            text += u'[' + section + u"]\r\n"_s;
        }
        text += item.mid(dot + 1, equals - dot - 1) + u'=' + item.mid(equals + 1) + u"\r\n"_s;
    }
    return text.toLocal8Bit();
}

// The path comes first, because the kind is read from the file it names. The context is returned
// so that the call can stand inside another expression.
SetContext &opened(SetContext &ctx, const QString &path)
{
    ctx.setSetFilePath(path);
    ctx.ApplySetKind();
    return ctx;
}

// What the property found wrong in one set, one line each.
QStringList propertyFaults(const QString &path, QHash<QString, int> *derivedPerForm,
                           int *selfRewrites = nullptr)
{
    // Records the derivations without storing, then runs and stores the real recalculation, and
    // compares each record with the file. The set at the path is left recalculated, so a caller
    // that needs it as it was must read it first. Either counter may be null.
    QStringList faults;
    const QByteArray before = fileBytes(path);
    // Cuts off ".qz5": "7.qz5" gets the copy "7-before.qz5". An older copy is removed first, since
    // QFile::copy does not overwrite.
    const QString beforePath = path.chopped(4) + u"-before.qz5"_s;
    QFile::remove(beforePath);
    QFile::copy(path, beforePath);
    // This context stays on the copy, the only place where the values from before the
    // recalculation can still be read later.
    SetContext original;
    opened(original, beforePath);
    SetContext recording;
    const std::unique_ptr<DerivationRecorder> recorder =
        RecordSetDerivations(opened(recording, path));
    // Recording has to work on the set without writing to it; this is checked before the real
    // recalculation changes the file.
    if (fileBytes(path) != before)
        faults.append(u"recording changed the set file"_s);

    // The recalculation as `recalc` runs it, stored; every stored value below is its result.
    SetContext real;
    opened(real, path);
    {
        // The batch holds the results of all stored forms until the commit, after which the file
        // has the final values.
        SetFileBatch batch(real.file());
        CheckFormInstances(real, StoredFormInstances(real));
        batch.commit();
    }
    // A fresh context makes sure that the values come from the file and not from anything the
    // recalculating context keeps.
    SetContext reader;
    opened(reader, path);
    // Stays open during all the reads below and is discarded at the end, so the reader leaves
    // nothing in the file.
    SetFileBatch readBatch(reader.file());
    // A missing box reads as "0", which the text comparison below has to allow for.
    const auto stored = [&reader](const QString &section, const QString &key) {
        return CzytajPole(reader, key, u"0"_s, section);
    };

    for (const DerivationRecord &record : recorder->records()) {
        const QString where =
            u"%1 %2 %3"_s.arg(QFileInfo(path).fileName(), record.section, record.key);
        const QString text = stored(record.section, record.key);
        // A box the recalculation emptied has an empty recorded text but reads back as "0"; this
        // pair counts as equal.
        if (text != record.text && !(text == u"0"_s && record.text.isEmpty()))
            faults.append(
                u"%1: recorded text \"%2\", stored \"%3\""_s.arg(where, record.text, text));
        if (!record.root) {
            // Only a text written as it stands goes without a derivation: a computed amount
            // always carries one, so a lost node shows here.
            if (!record.text.isEmpty() && record.text != ZeroAmountText() &&
                record.text != CheckedText() && record.text != UncheckedText())
                faults.append(u"%1: \"%2\" has no derivation"_s.arg(where, record.text));
            // With no derivation there is nothing to evaluate or to trace to operands.
            continue;
        }
        // Only the title's first word is the key, so the copies of a form are counted together
        // under names such as PIT/B.
        if (derivedPerForm)
            ++(*derivedPerForm)[InstanceTitle(record.section).section(u' ', 0, 0)];
        // An amount computed from the set reads its boxes; one that reads none and is not 0 is
        // a written-in constant or a derivation that lost its way.
        if (DerivationOperands(record.root).isEmpty() && record.root->units != 0)
            faults.append(u"%1: %2 reads no box"_s.arg(where, DerivationText(record)));
        // The derivation is evaluated afresh and held against two results: the amount in the file
        // and, below, the units kept in its root. The first shows a formula that does not explain
        // the stored box, the second a node whose own result disagrees with its operands.
        const Amount storedValue = reader.amountOf(text);
        const Amount evaluated = EvaluateDerivation(record.root);
        if (evaluated != storedValue)
            faults.append(u"%1: derivation gives %2, stored %3 (%4)"_s.arg(
                where, FormatAmount(evaluated), text, DerivationText(record)));
        if (evaluated.units() != record.root->units)
            faults.append(u"%1: derivation recorded %2, evaluates to %3"_s.arg(
                where, FormatAmount(record.root->value()), FormatAmount(evaluated)));
        // Each operand's recorded value must equal what its box holds at the end. A box that was
        // read first and changed afterwards would be caught here, as the explanation would then
        // quote an amount the user cannot find on the form.
        for (const DerivationNode *operand : DerivationOperands(record.root)) {
            // A box rewritten from its own value (rounded in place) is read before its write:
            // what it held then is what the set held before the recalculation.
            const bool itself =
                operand->section.compare(record.section, Qt::CaseInsensitive) == 0 &&
                operand->key.compare(record.key, Qt::CaseInsensitive) == 0;
            // For a box rounded in place, the file now holds the rounded amount, so the operand is
            // compared with the copy from before.
            const Amount operandStored = itself
                ? original.amountOf(CzytajPole(original, operand->key, u"0"_s, operand->section))
                : reader.amountOf(stored(operand->section, operand->key));
            if (itself && selfRewrites)
                ++*selfRewrites;
            if (operandStored != operand->value())
                faults.append(u"%1: operand %2 %3 read as %4, stored %5 at the end"_s.arg(
                    where, operand->section, operand->key, FormatAmount(operand->value()),
                    FormatAmount(operandStored)));
        }
    }
    readBatch.discard();
    return faults;
}

} // namespace

// Each test makes its own temporary folder and set, so their order does not matter; the number of
// sets per kind is all they share.
class TestExplain : public QObject
{
    Q_OBJECT

private slots:
    void derivationOfGeneratedSets();
    void derivationText_data();
    void derivationText();
    void jsonNamesOperandsAndConstants();
    void recordingOffLeavesAmountsBare();
    void commandLine();
};

void TestExplain::derivationOfGeneratedSets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess generator;
    // The generator gets the total for the four kinds, 400 with the default of 100, and the path
    // of the command-line program.
    generator.start(u"python3"_s,
                    {QStringLiteral(FISKALO_SOURCE_DIR "/tools/setcorpus/setcorpus.py"),
                     u"generate"_s, dir.path(), u"--count"_s, QString::number(setsPerKind * 4),
                     u"--cli"_s, zeznikCliProgram()});
    // No time limit is set, as the run grows with the number of sets. A generator that cannot be
    // started makes this fail.
    QVERIFY(generator.waitForFinished(-1));
    QCOMPARE(generator.exitCode(), 0);

    // Collects the derived boxes per form over the whole corpus. A small --per-kind may leave a
    // form without any, and the last check needs at least one for each listed form.
    QHash<QString, int> derivedPerForm;
    int selfRewrites = 0;
    QStringList faults;
    QHash<QString, int> kinds;
    // The sets are numbered from 1 without gaps, SAVE/1.qz5 onwards.
    for (int index = 1; index <= setsPerKind * 4; ++index) {
        const QString path = dir.filePath(u"SAVE/%1.qz5"_s.arg(index));
        SetContext probe;
        // The kind is applied a second time for its return value, which is counted by name. This
        // happens before the property check stores anything in the set.
        ++kinds[SetKindName(opened(probe, path).ApplySetKind())];
        faults += propertyFaults(path, &derivedPerForm, &selfRewrites);
        // One broken rule can fail in every set, so the loop stops soon after 20 faults.
        if (faults.size() > 20)
            break;
    }
    // Faults are reported before the kinds are counted: after an early stop the counts would be
    // short and would hide the real cause.
    if (!faults.isEmpty())
        QFAIL(qPrintable(faults.mid(0, 20).join(u'\n')));
    const QString counted = u"PIT28=%1 PIT36=%2 PIT36L=%3 PIT37=%4"_s.arg(kinds.value(u"PIT28"_s))
                                .arg(kinds.value(u"PIT36"_s))
                                .arg(kinds.value(u"PIT36L"_s))
                                .arg(kinds.value(u"PIT37"_s));
    qInfo("%d sets per kind: %s; %d boxes rewritten from their own value", setsPerKind,
          qPrintable(counted), selfRewrites);
    for (auto it = derivedPerForm.cbegin(); it != derivedPerForm.cend(); ++it)
        qInfo("  %s: %d derived boxes", qPrintable(it.key()), it.value());
    // The corpus must hold exactly the same number of sets of each kind, or the figure per kind
    // would not be true.
    for (const QString &kind : {u"PIT28"_s, u"PIT36"_s, u"PIT36L"_s, u"PIT37"_s})
        QCOMPARE(kinds.value(kind), setsPerKind);
    // Every form whose unit computes amounts had its boxes derived somewhere in the corpus
    // (PIT-28/A computes nothing, PIT-2K only empties the spouse's boxes).
    for (const QString &form : {u"PIT-28"_s, u"PIT-28/B"_s, u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s,
                                u"PIT/B"_s, u"PIT/D"_s, u"PIT/M"_s, u"PIT/O"_s, u"PIT/Z"_s})
        QVERIFY2(derivedPerForm.value(form) > 0, qPrintable(form));
}

void TestExplain::derivationText_data()
{
    // The expected text has the formula in box numbers, then the same formula with amounts, then
    // the result. It is compared as a whole, spaces and minus signs included.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The income is 50 000,00 − 1 433,94 = 48 566,06, the amount that the rows below find in box
    // 89. The rows follow one set from there down to the rounded box 110.
    const QStringList pit37{u"PIT37a.P6a=[X]"_s,      u"PIT37a.P8a=[X]"_s,
                            u"PIT37a.P33=50000,00"_s, u"PIT37a.P34=1433,94"_s,
                            u"PIT37a.P87=0,00"_s,     u"PIT37a.P91=1060,00"_s,
                            u"PIT37a.P104=50,00"_s,   u"PIT37a.P107=100,00"_s};
    // 48 566,06 less the 1 060,00 typed in P91 is 47 506,06. Boxes that hold nothing still appear,
    // as 0,00.
    QTest::newRow("difference")
        << u"PIT37"_s << pit37 << u"PIT37a"_s << u"p97"_s
        << u"poz. 97 = poz. 89 + poz. 90 − (poz. 91 + poz. 92 + poz. 93 + poz. 95) = 48 566,06 + "
           "0,00 − (1 060,00 + 0,00 + 0,00 + 0,00) = 47 506,06"_s;
    // The 6 grosze are dropped: 47 506,06 becomes 47 506,00, and the next row starts from it.
    QTest::newRow("whole złoty")
        << u"PIT37"_s << pit37 << u"PIT37a"_s << u"p98"_s
        << u"poz. 98 = zaokrąglenie do pełnych złotych (poz. 97) = zaokrąglenie do pełnych "
           "złotych (47 506,06) = 47 506,00"_s;
    // 47 506,00 − 37 024,00 = 10 482,00; 30 % of it is 3 144,60, and with 6 504,48 that makes 9
    // 649,08.
    QTest::newRow("scale")
        << u"PIT37"_s << pit37 << u"PIT37a"_s << u"p99"_s
        << u"poz. 99 = skala 2004 (ponad 37 024 zł): 30 % × (poz. 98 − 37 024,00) + 6 504,48 = "
           "skala 2004 (ponad 37 024 zł): 30 % × (47 506,00 − 37 024,00) + 6 504,48 = 9 649,08"_s;
    // 9 599,08 is the 9 649,08 above less the 50,00 in P104. Less 100,00 it is 9 499,08, which
    // rounds up to 9 499,10.
    QTest::newRow("tens of grosze")
        << u"PIT37"_s << pit37 << u"PIT37a"_s << u"p110"_s
        << u"poz. 110 = zaokrąglenie do dziesiątek groszy (poz. 106 − poz. 108) = zaokrąglenie do "
           "dziesiątek groszy (9 599,08 − 100,00) = 9 499,10"_s;
    // The copy that shows the PIT/B totals adds the other copy's boxes, named with their form.
    QTest::newRow("another form")
        << u"PIT36"_s << QStringList{u"PIT36a.P1=1234567890"_s,  u"PIT36a.P6a=[X]"_s,
                                     u"PITBa.P1=1234567890"_s,   u"PITBa.P10=100,00"_s,
                                     u"PITBa_1.P1=1234567890"_s, u"PITBa_1.P10=50,00"_s}
        << u"PITBa_1"_s << u"p52"_s
        << u"poz. 52 = PIT/B poz. 10 + PIT/B poz. 16 + PIT/B poz. 25 + PIT/B poz. 36 + PIT/B poz. "
           "47 + poz. 10 + poz. 16 + poz. 25 + poz. 36 + poz. 47 = 100,00 + 0,00 + 0,00 + 0,00 + "
           "0,00 + 50,00 + 0,00 + 0,00 + 0,00 + 0,00 = 150,00"_s;
    // This box has a derivation without operands: a zero that the recalculation writes in, so the
    // text says so in place of a formula.
    QTest::newRow("set outright") << u"PIT37"_s << pit37 << u"PIT37a"_s << u"p36"_s
                                  << u"poz. 36 = 0,00 (wpisane wprost przez obliczenie)"_s;
}

void TestExplain::derivationText()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, items);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"1.qz5"_s);
    QVERIFY(writeFile(path, setText(kind, items)));
    SetContext ctx;
    // The recorder owns the records, so it has to stay alive as long as the pointer found in it is
    // used.
    const auto recorder = RecordSetDerivations(opened(ctx, path));
    const DerivationRecord *record = recorder->find(section, key);
    // find gives null for a box that was not recorded, so this must come before the record is
    // used.
    QVERIFY(record);
    QCOMPARE(DerivationText(*record), expected);
    // Comes last because it stores the recalculated boxes in the same file. The null skips the
    // count per form.
    QVERIFY(propertyFaults(path, nullptr).isEmpty());
}

void TestExplain::jsonNamesOperandsAndConstants()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"1.qz5"_s);
    QVERIFY(writeFile(
        path,
        setText(u"PIT37"_s,
                {u"PIT37a.P6a=[X]"_s, u"PIT37a.P33=50000,00"_s, u"PIT37a.P34=1433,94"_s})));
    SetContext ctx;
    const auto recorder = RecordSetDerivations(opened(ctx, path));
    const DerivationRecord *record = recorder->find(u"PIT37a"_s, u"p99"_s);
    QVERIFY(record);
    const QJsonObject json = DerivationJson(*record);
    QCOMPARE(json.value(u"box"_s).toString(), u"99"_s);
    // There is no P91 here, so box 98 is 48 566,00: less 37 024,00 that is 11 542,00, 30 % of it
    // is 3 462,60, and with 6 504,48 it makes 9 967,08.
    QCOMPARE(json.value(u"value"_s).toString(), u"9967,08"_s);
    QCOMPARE(json.value(u"form"_s).toString(), u"PIT-37"_s);
    const QJsonArray operands = json.value(u"operands"_s).toArray();
    QCOMPARE(operands.size(), 1);
    QCOMPARE(operands.at(0).toObject().value(u"box"_s).toString(), u"98"_s);
    // The operand's amount is written with a decimal point, while the box's own value above keeps
    // the comma of the set file.
    QCOMPARE(operands.at(0).toObject().value(u"value"_s).toString(), u"48566.00"_s);
    // The constants are the threshold and the tax due up to it, in the order of the formula; the
    // 30 % rate is not listed.
    QCOMPARE(json.value(u"constants"_s).toArray(), QJsonArray({u"37024.00"_s, u"6504.48"_s}));
}

void TestExplain::recordingOffLeavesAmountsBare()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"1.qz5"_s);
    QVERIFY(writeFile(path, setText(u"PIT37"_s, {u"PIT37a.P33=50000,00"_s})));
    SetContext ctx;
    opened(ctx, path);
    // CzytajKwote gets only a key here, so the current section has to be set first.
    ctx.SetBiezacaSekcja(u"PIT37a"_s);
    const Amount read = CzytajKwote(ctx, u"p33"_s);
    QVERIFY(!read.derivation());
    // Sums and scaled amounts stay without a derivation too, so arithmetic does not start one when
    // nothing is recorded.
    QVERIFY(!(read + read).scaled(19, 100).derivation());
    DerivationRecorder recorder;
    // From here on, the same read of the same box gives an amount that carries its derivation.
    ctx.setDerivationRecorder(&recorder);
    const Amount recorded = CzytajKwote(ctx, u"p33"_s);
    QVERIFY(recorded.derivation());
    // Equality looks at the amount alone: one side has a derivation and the other has none.
    QCOMPARE(recorded, read);
    // Both sides come to 19 % of 100 000,00, which is 19 000,00, so recording must not alter the
    // arithmetic.
    QCOMPARE((recorded + recorded).scaled(19, 100), (read + read).scaled(19, 100));
    QVERIFY((recorded + recorded).scaled(19, 100).derivation());
}

void TestExplain::commandLine()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"SAVE"_s));
    const QString path = dir.filePath(u"SAVE/1.qz5"_s);
    // The bytes are kept so that the file can be compared with them after all the commands have
    // run.
    const QByteArray set = setText(u"PIT37"_s,
                                   {u"PIT37a.P6a=[X]"_s, u"PIT37a.P33=50000,00"_s,
                                    u"PIT37a.P34=1433,94"_s, u"PIT37a.P91=1060,00"_s});
    QVERIFY(writeFile(path, set));
    const QProcessEnvironment environment = environmentWithoutProgramDir();
    // --dir points the program at the temporary folder, where set number 1 is SAVE/1.qz5.
    const auto cli = [&](const QStringList &arguments) {
        return runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, dir.path()} + arguments,
                          60000, environment);
    };

    // The form is given by its title and the box by its bare number; further down, the section
    // PIT37a and the key p99 serve as well.
    const ProcessRun one = cli({u"explain"_s, u"1"_s, u"PIT-37"_s, u"97"_s});
    QCOMPARE(one.status, 0);
    QCOMPARE(one.out,
             u"poz. 97 = poz. 89 + poz. 90 − (poz. 91 + poz. 92 + poz. 93 + poz. 95) = "
             "48 566,06 + 0,00 − (1 060,00 + 0,00 + 0,00 + 0,00) = 47 506,06\n"_s);

    // Without a box, the command explains the whole form.
    const ProcessRun all = cli({u"explain"_s, u"1"_s, u"PIT37a"_s});
    QCOMPARE(all.status, 0);
    QVERIFY(all.out.contains(u"\npoz. 98 = zaokrąglenie do pełnych złotych (poz. 97)"_s));
    // The boxes in the order of their numbers, a line each.
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    // 97 has to come before 115; sorted as text, 115 would come first.
    QVERIFY(lines.indexOf(QRegularExpression(u"^poz. 97 = .*"_s)) <
            lines.indexOf(QRegularExpression(u"^poz. 115 = .*"_s)));

    const ProcessRun json = cli({u"explain"_s, u"1"_s, u"PIT37a"_s, u"p99"_s, u"--json"_s});
    QCOMPARE(json.status, 0);
    // The JSON is parsed from the raw bytes of the output, not from the decoded text.
    const QJsonObject object = QJsonDocument::fromJson(json.outBytes).object();
    QCOMPARE(object.value(u"box"_s).toString(), u"99"_s);
    QCOMPARE(object.value(u"operands"_s).toArray().size(), 1);

    // A box the recalculation does not write, and a form the set does not have, are bad input.
    QCOMPARE(cli({u"explain"_s, u"1"_s, u"PIT37a"_s, u"33"_s}).status, 2);
    // The set has only a PIT37a section, so PIT/O is refused with the same status 2 as the box
    // above.
    QCOMPARE(cli({u"explain"_s, u"1"_s, u"PIT/O"_s}).status, 2);
    // Explaining leaves the set as it was.
    QCOMPARE(fileBytes(path), set);
}

int main(int argc, char **argv)
{
    // --per-kind N is this test's own; the rest goes to Qt Test.
    std::vector<char *> arguments;
    // Copies the arguments without the option and its number, since Qt Test does not know it. When
    // the option is last and has no number, it is passed on.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--per-kind") == 0 && i + 1 < argc) {
            // Text that is not a number reads as 0 and is raised to 1, so the corpus is never
            // empty.
            setsPerKind = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        arguments.push_back(argv[i]);
    }
    // The application keeps a reference to this count and a pointer to the arguments, so both must
    // outlive it and the list must not grow from here on.
    int count = int(arguments.size());
    QCoreApplication app(count, arguments.data());
    TestExplain test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "tst_explain.moc"
