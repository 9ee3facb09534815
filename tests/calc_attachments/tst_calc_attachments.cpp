/*
 * Runs the recalculation entries of the tax attachments, PIT/B, PIT/D, PIT/M, PIT/O, PIT/Z and
 * PIT-2K, over small set files and compares the stored texts and the messages with tables written
 * out by hand. A data function gives the inputs and expected results, makeSet writes the inputs
 * into a fresh set and points the shared context at it, and runEntryCase runs one entry and checks
 * the outcome. Because program and ctx live through the whole test object, makeSet has to come
 * before a recalculation in a row. Further tests cover a run over many PIT/B copies, the command
 * line program and the emptying of the spouse's boxes.
 */
#include "engine/calc/recalculation.h"
#include "engine/calc/unitPrzelicz_PIT2K.h"
#include "engine/calc/unitPrzelicz_PITB.h"
#include "engine/calc/unitPrzelicz_PITD.h"
#include "engine/calc/unitPrzelicz_PITM.h"
#include "engine/calc/unitPrzelicz_PITO.h"
#include "engine/calc/unitPrzelicz_PITZ.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The checks' texts as the forms' instructions word them, with "%s" where the value goes.
const QHash<QString, QString> &messageTexts()
{
    // The table is built on the first call and shared afterwards. Whole lines are compared with
    // the program's list, so a changed tag, blank or line break inside a text fails the rows that
    // expect it. Texts with a "%s" carry the value inside a correction link; the others have no
    // such link.
    static const QHash<QString, QString> texts =
        {
            {u"C1"_s,
             u"<color=clRed><b>PIT/D, Poz.28. Kwota wydatków przypadająca do odliczenia od przychodu opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.28 nie może przekroczyć kwoty z poz.27 (<link=popraw#%s#PITDa#P28>POPRAW</link>, <link=PITDa#P28>POKAŻ >>></link>)<br><br>"_s},
            {u"C2"_s,
             u"<color=clRed><b>PIT/D, Poz.30 i 31. Kwota wydatków mieszkaniowych - do odliczenia od przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.30 i 31 nie może przekroczyć kwoty z poz.28 <color=clNavy>(<link=PITDa#P30>POKAŻ >>></link>)<br><br>"_s},
            {u"C3"_s,
             u"<color=clRed><b>PIT/D, Poz.32 i 33. Kwota wydatków mieszkaniowych - do odliczenia od dochodu w PIT-36 lub w PIT-37 </b><br><color=clNavy>Suma kwot z poz.32 i 33 nie może przekroczyć kwoty z poz.29 <color=clNavy>(<link=PITDa#P32>POKAŻ >>></link>)<br><br>"_s},
            {u"C4"_s,
             u"<color=clRed><b>PIT/D, Poz.34. Wydatki poniesione w latach 1992-2003 na cele, o których mowa w art.27a ust.1 pkt 1 lit.b-f oraz pkt 2 ustawy, w brzmieniu obowiązującym przed 1 stycznia 2002 r. </b><br><color=clNavy>Kwota z poz.34 nie może przekroczyć limitu obowiązującego w 2003 r. (189000 zł)(<link=popraw#%s#PITDb#P34>POPRAW</link>, <link=PITDb#P34>POKAŻ >>></link>)<br><br>"_s},
            {u"C5"_s,
             u"<color=clRed><b>PIT/D, Poz.35. Kwota wydatków przypadająca do odliczenia od przychodu opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.35 nie może przekroczyć kwoty z poz.34 (<link=popraw#%s#PITDb#P35>POPRAW</link>, <link=PITDb#P35>POKAŻ >>></link>)<br><br>"_s},
            {u"C6"_s,
             u"<color=clRed><b>PIT/D, Poz.48. Kwota wydatków mieszkaniowych przypadająca do odliczenia od przychodu opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.48 nie może przekroczyć kwoty z poz.47 (<link=popraw#%s#PITDb#P48>POPRAW</link>, <link=PITDb#P48>POKAŻ >>></link>)<br><br>"_s},
            {u"C7"_s,
             u"<color=clRed><b>PIT/D, Poz.50 i 51. Kwota wydatków mieszkaniowych - do odliczenia od przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.50 i 51 nie może przekroczyć kwoty z poz.48 <color=clNavy>(<link=PITDb#P50>POKAŻ >>></link>)<br><br>"_s},
            {u"C8"_s,
             u"<color=clRed><b>PIT/D, Poz.52 i 53. Kwota wydatków mieszkaniowych - do odliczenia od dochodu w PIT-36 lub PIT-37 </b><br><color=clNavy>Suma kwot z poz.52 i 53 nie może przekroczyć kwoty z poz.49 <color=clNavy>(<link=PITDb#P52>POKAŻ >>></link>)<br><br>"_s},
            {u"C9"_s,
             u"<color=clRed><b>PIT/D, Poz.84. Kwota wydatków poniesionych w 2004 r.</b><br><color=clNavy>Nie przekroczyłeś limitu 567 zł. Wydatki mogą być odliczone, jeżeli ich suma w 2004 r. wyniosła co najmniej 567 zł (<link=popraw#%s#PITDd#P84>POPRAW</link>, <link=PITDd#P84>POKAŻ >>></link>)<br><br>"_s},
            {u"C10"_s,
             u"<color=clRed><b>PIT/D, Poz.88. Kwota wydatków przypadająca do odliczenia od przychodu opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.88 nie może przekroczyć kwoty z poz.87 (<link=popraw#%s#PITDd#P88>POPRAW</link>, <link=PITDd#P88>POKAŻ >>></link>)<br><br>"_s},
            {u"C11"_s,
             u"<color=clRed><b>PIT/D, Poz.90 i 91. Kwota wydatków mieszkaniowych - do odliczenia od przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.90 i 91 nie może przekroczyć kwoty z poz.88 <color=clNavy>(<link=PITDd#P90>POKAŻ >>></link>)<br><br>"_s},
            {u"C12"_s,
             u"<color=clRed><b>PIT/D, Poz.92 i 93. Kwota wydatków mieszkaniowych - do odliczenia od dochodu w PIT-36 lub w PIT-37 </b><br><color=clNavy>Suma kwot z poz.92 i 93 nie może przekroczyć kwoty z poz.89 <color=clNavy>(<link=PITDd#P92>POKAŻ >>></link>)<br><br>"_s},
            {u"O1"_s,
             u"<color=clRed><b>PIT/O, Poz.10. Darowizny</b><br><color=clNavy>Kwota z poz.10 nie może przekroczyć limitu 350 zł (<link=popraw#%s#PITOa#P10>POPRAW</link>, <link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s},
            {u"O2"_s,
             u"<color=clRed><b>PIT/O, Poz.11. Darowizny</b><br><color=clNavy>Kwota z poz.11 nie może przekroczyć limitu 350 zł (<link=popraw#%s#PITOa#P11>POPRAW</link>, <link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s},
            {u"O3"_s,
             u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br><color=clNavy>Odliczenie z poz.16 nie może przekroczyć sumy kwot z poz.42 i 49 pomniejszonej o sumę kwot z poz.62 i 63 zeznania PIT-28 (<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s},
            {u"O4"_s,
             u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br><color=clNavy>Odliczenie z poz.16 nie może przekroczyć kwoty z poz.135 zeznania PIT-36 (<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s},
            {u"O5"_s,
             u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br><color=clNavy>Odliczenie z poz.16 nie może przekroczyć kwoty z poz.89 zeznania PIT-37 (<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s},
            {u"O6"_s,
             u"<color=clRed><b>PIT/O, Poz.17. Razem odliczenia od dochodu (przychodu)</b><br><color=clNavy>Odliczenie z poz.17 nie może przekroczyć kwoty z poz.136 zeznania PIT-36 (<link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s},
            {u"O7"_s,
             u"<color=clRed><b>PIT/O, Poz.17. Razem odliczenia od dochodu (przychodu)</b><br><color=clNavy>Odliczenie z poz.17 nie może przekroczyć kwoty z poz.90 zeznania PIT-37 (<link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s},
            {u"O8"_s,
             u"<color=clRed><b>PIT/O, Poz.22. Razem odliczenia od podatku</b><br><color=clNavy>Podatników rozliczających się indywidualnie, odliczenie z poz.22 nie może przekroczyć kwoty z poz. 169 pomniejszonej o kwotę z poz.170 zeznania PIT-36 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s},
            {u"O9"_s,
             u"<color=clRed><b>PIT/O, Poz.22. Razem odliczenia od podatku</b><br><color=clNavy>Podatników rozliczających się indywidualnie, odliczenie z poz.22 nie może przekroczyć kwoty z poz.101 pomniejszonej o kwotę z poz.102 zeznania PIT-37 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s},
            {u"O10"_s,
             u"<color=clRed><b>PIT/O, Poz.22 i 23. Razem odliczenia od podatku</b><br><color=clNavy>Małżonków wnoszących o łączne opodatkowanie dochodów, suma kwot z poz.22 i 23 nie może przekroczyć kwoty z poz.169 pomniejszonej o kwotyz poz.170 i 171 zeznania PIT-36 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s},
            {u"O11"_s,
             u"<color=clRed><b>PIT/O, Poz.22 i 23. Razem odliczenia od podatku</b><br><color=clNavy>Małżonków wnoszących o łączne opodatkowanie dochodów, suma kwot z poz.22 i 23 nie może przekroczyć kwoty z poz.101 pomniejszonej o kwotyz poz.102 i 103 zeznania PIT-37 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s},
            {u"B1"_s,
             u"<color=clRed><b>PIT/B, Poz.20. Udział podatnika w przychodach spółki </b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s},
            {u"B2"_s,
             u"<color=clRed><b>PIT/B, Poz.31. Udział podatnika w przychodach spółki </b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s},
            {u"B3"_s,
             u"<color=clRed><b>PIT/B, Poz.42. Udział podatnika w przychodach spółki </b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent <br>"_s},
            {u"B4"_s, u"<color=clRed><b>PIT/B, Poz.1. Nie podano numeru NIP</b><br><br>"_s},
            {u"B5"_s,
             u"<color=clRed><b>PIT/B, Poz.1. Podany NIP nie jest zgodny z numerem określonym na deklaracji głównej </b><br><br>"_s},
            {u"M1a"_s,
             u"<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje (zaznaczyć właściwy kwadrat)</b> (<link=PITMa#P28>POKAŻ >>></link>)<br><br>"_s},
            {u"M1b"_s,
             u"<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje (zaznaczyć właściwy kwadrat)</b> <br>"_s},
            {u"K1"_s,
             u"<color=clRed><b>PIT-2K, Poz.33.</b><br><color=clNavy>Kwota z poz.33 nie może przekroczyć kwoty z poz.32 (<link=popraw#%s#PIT2Ka#P33>POPRAW</link>, <link=PIT2Ka#P33>POKAŻ >>></link>)<br><br>"_s},
        };
    return texts;
}

// The count becomes part of the first line of the list, so a missing or an extra message already
// shows there: two messages give "... %1<br>" with 2 in place of %1.
QString expectedHeader(int count)
{
    return u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów (błędów):</b> %1<br>"_s
        .arg(count);
}

// "C1=1000,00" is message C1 with its "%s" filled with 1000,00; "C2" is C2 as it stands.
QStringList expectedMessageList(const QStringList &messages)
{
    // A form without messages does not give an empty list: it gives this single line, with no
    // counting header before it.
    if (messages.isEmpty())
        return {u"<color=clNavy><b>Brak komunikatów</b>"_s};
    QStringList lines{expectedHeader(int(messages.size()))};
    for (const QString &message : messages) {
        const auto [id, value] = splitKeyValue(message);
        // An id that is not in the table stops the whole run, since an expectation with a misspelt
        // id could not be compared with anything sensible.
        if (!messageTexts().contains(id))
            qFatal("unknown message %s", qPrintable(id));
        QString text = messageTexts().value(id);
        // The first "%s" is replaced by the part after the equals sign: C6=500 turns
        // "popraw#%s#PITDb#P48" into "popraw#500#PITDb#P48". The 2 is the length of "%s". For a
        // text without the hole the value is not used.
        const qsizetype hole = text.indexOf(u"%s"_s);
        if (hole >= 0)
            text.replace(hole, 2, value);
        lines.append(text);
    }
    return lines;
}

// One cell of a set file: the section is the form instance, such as PITBa_1, the key is the box,
// such as p52, and the value is the text exactly as stored, so 12,5 and 12,50 are different
// values.
struct FieldValue
{
    QString section;
    QString key;
    QString value;
};

// "p10=5,00; PIT37a.p89=800,00": fields of the default section unless a section is named.
QList<FieldValue> parseFields(const QString &text, const QString &defaultSection)
{
    QList<FieldValue> fields;
    // Semicolons separate the fields and therefore cannot occur in a value. Blank pieces are
    // dropped, so lists may end in "; " and be joined by plain concatenation, as many rows below
    // do.
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        // The equals sign is required even for an empty box: "p17=" means that p17 is present with
        // an empty text, while a bare "p17" is taken as a mistake in the table and ends the run.
        if (!item.contains(u'='))
            qFatal("bad field %s", qPrintable(item));
        const KeyValue pair = splitKeyValue(item);
        // A dot in the key names the section, so "PIT37a.p89" goes to PIT37a while "p10" goes to
        // the default section. Callers that pass an empty default have to qualify their keys.
        const QualifiedKey field = splitQualifiedKey(pair.key, u'.', defaultSection);
        fields.append({field.section, field.key, pair.value});
    }
    return fields;
}

QByteArray fileBytes(const QString &path)
{
    // Reads the raw bytes, so that comparisons also see the order of sections and keys and the
    // line ends. A file that cannot be opened gives an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for a key that is not in the file. It keeps an absent box apart from one stored empty:
// an expectation such as "p17=" passes for an empty p17 and fails when the key is not there.
const QString missing = u"<missing>"_s;

// The whole-return summary leaves out every bracketed link group "(<link ... </link>)".
QString withoutLinkGroups(QString text)
{
    // The position is not moved on after a removal, because the text behind the removed group
    // slides to the same place. A group with two links is taken out whole: its first "</link>" is
    // followed by a comma, so the search for "</link>)" runs on to the last one.
    qsizetype at = 0;
    while ((at = text.indexOf(u"(<link"_s, at)) >= 0) {
        const qsizetype end = text.indexOf(u"</link>)"_s, at);
        if (end < 0)
            break;
        // The 8 is the length of "</link>)", so the closing bracket goes as well. A group without
        // that ending leaves the loop above and the remaining text stays as it is.
        text.remove(at, end + 8 - at);
    }
    return text;
}

ProcessRun runCli(const QString &programDir, const QStringList &arguments)
{
    // The program directory goes in front of the command and its arguments, so the child process
    // works in the test's temporary directory.
    return runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, programDir} + arguments, 60000,
                      QProcessEnvironment::systemEnvironment(), ErrorOutput::Forwarded);
}

} // namespace

// The rows of a test share one ProgramState and one SetContext. What keeps the rows apart is
// makeSet, which removes the earlier files and gives the context the new path and form mask.
class CalcAttachmentsTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // The context keeps its message list from one row to the next. runEntryCase makes use of this
    // by planting a foreign message before the entry runs.
    SetContext ctx;

private:
    // Holds the program directory of the tests. Qt removes it with its contents when the test
    // object goes, so the sets made here do not outlive the run.
    QTemporaryDir m_dir;

    // A fresh set 1.qz5 of the kind, made as the set dialog makes it, with the inputs written
    // in the order given (which is the order of the sections in the file); it is the open set.
    QString makeSet(const QString &kind, int method, const QString &inputs,
                    const QString &defaultSection)
    {
        // The files of the row before have to go first; with them in place the directory would not
        // be empty when the new set is created and gets its name.
        QDir save(program.SaveDir());
        for (const QString &name : save.entryList(QDir::Files))
            save.remove(name);
        // The tables give the method by the number of its box, 1 for p6a.
        const QString fileName =
            CreateNewSet(program.SaveDir(), SetKindFromName(kind), TaxationMethod(method));
        const QString path = program.SaveDir() + fileName;
        SetFile file(path);
        // The fields are written in a single batch and in the order of the text. When a box is
        // named twice the later value is the one that counts, which the PIT/O rows rely on: they
        // put high amounts first and then lower the one box under test.
        withSetFileBatch(file, [&] {
            for (const FieldValue &field : parseFields(inputs, defaultSection))
                file.writeKey(field.section, field.key, field.value);
        });
        // The order matters: the context takes its path from program.SetFilePath(), so the current
        // set has to be chosen before that is read. The form mask follows the kind, since the same
        // attachment is calculated differently under different main returns.
        program.SetCurrentSetPath(path);
        ctx.setSetFilePath(program.SetFilePath());
        ctx.SetFormMask() = FormMaskForKind(QStringView(kind));
        return path;
    }

    void addEntryColumns()
    {
        // Rows add their values with << in just this order, while runEntryCase fetches them by
        // name. A new column therefore has to be added to the row helpers and to the rows written
        // without one.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
    }

    // Runs the instance's entry through the recalculation table in one batch, as a form check
    // does, and compares the stored texts and the whole message list; a second run must leave
    // the file byte for byte as it was.
    void runEntryCase()
    {
        QFETCH(QString, kind);
        QFETCH(int, method);
        QFETCH(QString, instance);
        QFETCH(QString, inputs);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);

        const QString path = makeSet(kind, method, inputs, instance);
        // The entry is looked up by the name that PodzielNazwe makes of the instance, but it is
        // called with the full instance name, so that a copy such as PITBa_1 reads and writes its
        // own section.
        const RecalculationEntry entry = RecalculationEntryFor(PodzielNazwe(instance, u'_', u'1'));
        QVERIFY(entry != nullptr);

        ctx.MessageList().reset();
        // This line is in none of the expected lists, so an entry that appended to the list
        // instead of starting it afresh would fail the comparison below.
        ctx.MessageList().add(u"left over from the form checked before"_s);
        withSetFileBatch(ctx.file(), [&] { entry(ctx, instance); });

        for (const FieldValue &field : parseFields(expected, instance)) {
            // The value is read back from the file through its path and not through the context,
            // so the check also shows that the results were written out when the batch ended.
            const QString stored = ReadSetKey(field.section, field.key, missing, path);
            // QCOMPARE shows the two texts but not which box they belong to, so the section and
            // the key are printed before it fails.
            if (stored != field.value)
                qWarning("%s.%s", qPrintable(field.section), qPrintable(field.key));
            QCOMPARE(stored, field.value);
        }
        QCOMPARE(ctx.MessageList().lines(), expectedMessageList(messages));
        // An entry may read other sections on its way, as PIT/B does when it gathers its copies.
        // At its end the current section has to be the instance it was called for.
        QCOMPARE(ctx.BiezacaSekcja(), instance);

        // Again with every field access on its own: the same texts, byte for byte.
        const QByteArray afterFirstRun = fileBytes(path);
        // The entry now reads its own results as inputs. Equal bytes show that no result feeds
        // back into a calculation, for example that a total is not added to itself, and that
        // nothing depends on the batch.
        entry(ctx, instance);
        QCOMPARE(fileBytes(path), afterFirstRun);
        QCOMPARE(ctx.MessageList().lines(), expectedMessageList(messages));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program state is rebuilt on the temporary directory here, since the directory is
        // known to be valid only after the check above. The save directory has to exist before the
        // first makeSet.
        program = ProgramState(m_dir.path());
        QVERIFY(QDir().mkpath(program.SaveDir()));
        // The tables write amounts with a comma, so the context has to read and print them the
        // same way.
        ctx.setDecimalSeparator(u',');
    }

    // The names here and the entries in the test function are two lists matched by position: a
    // form added to one has to be added at the same place in the other, and the loop bound 7
    // raised.
    void entriesAreInTheTable_data()
    {
        QTest::addColumn<QString>("firstPage");
        QTest::addColumn<int>("index");
        const char *const names[] = {"PITBa", "PITDa", "PITMa", "PITMa_M",
                                     "PITOa", "PITZa", "PIT2Ka"};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
    }

    void entriesAreInTheTable()
    {
        QFETCH(QString, firstPage);
        QFETCH(int, index);
        // Przelicz_PITM stands twice because the taxpayer's page PITMa and the spouse's page
        // PITMa_M share one entry, which tells them apart by the instance name it is given.
        const RecalculationEntry entries[] = {Przelicz_PITB, Przelicz_PITD, Przelicz_PITM,
                                              Przelicz_PITM, Przelicz_PITO, Przelicz_PITZ,
                                              Przelicz_PIT2K};
        QVERIFY(RecalculationEntryFor(firstPage) == entries[index]);
    }

    void pitd_data()
    {
        addEntryColumns();
        // These rows are a joint PIT-37, method 2, so the spouse's boxes keep their values and
        // take part in the checks. The row for an individual return is written out in full at the
        // end.
        auto row = [](const char *name, const QString &inputs, const QString &expected,
                      const QStringList &messages = {}) {
            QTest::newRow(name) << u"PIT37"_s << 2 << u"PITDa"_s << inputs << expected << messages;
        };
        const QString boxes100 = u"p78=[X]; p79=[  ]; p80=[  ]; "_s;

        // The land limit p542 is p541 × 350 × 19 %, here 100,00 × 350 × 0,19 = 6650,00. The
        // expenses would give 40000,00 × 19 % = 7600,00, so p58 is cut to the limit, while the
        // expense totals p69 and p72 keep the full 40000,00.
        row("land row capped at 350 m2", u"p541=100,00; p57=40000,00"_s,
            u"p542=6650,00; p56=6650,00; p58=6650,00; p69=40000,00; p72=40000,00; p70=6650,00; "
            "p77=6650,00; p87=6650,00; p89=6650,00"_s);
        // What is left of the land limit is 6650,00 - 650,00 = 6000,00, above 19 % of 10000,00.
        // p68 adds the 35910,00 left for building, which is 19 % of 189000,00, to this 6000,00 and
        // gives 41910,00.
        row("land row takes 19 % of expenses below the limit",
            u"p541=100,00; p55=650,00; p57=10000,00"_s,
            u"p542=6650,00; p56=6000,00; p58=1900,00; p67=650,00; p68=41910,00"_s);
        // The limit is 665,00 and 1000,00 of it was used before. The remainder stops at 0,00 and
        // does not become -335,00.
        row("land limit used up", u"p541=10,00; p55=1000,00; p57=10000,00"_s,
            u"p542=665,00; p56=0,00; p58=0,00"_s);
        // The chain runs p38 = 50000 + 10000, p39 = 100000 + 60000, p44 = 160000 - 10000 + 3000 =
        // 153000 and p47 = 153000 - 150000 + 1000 = 4000. The building limit loses p38 before the
        // 19 % is taken: (189000 - 60000) × 19 % = 24510.
        row("B.2 to B.6 chain",
            u"p34=100000,00; p36=50000,00; p37=10000,00; p40=10000,00; "
            "p41=1000,00; p42=2000,00; p45=150000,00; p46=1000,00"_s,
            u"p38=60000,00; p39=160000,00; p43=3000,00; p44=153000,00; p47=4000,00; "
            "p49=4000,00; p59=24510,00; p61=24510,00; p68=24510,00"_s);
        // Without the floor p44 would be 1000 - 5000 = -4000 and p47 would be 0 - 500 + 100 =
        // -400. p44 is cut to zero before p47 uses it.
        row("p44 and p47 never negative", u"p34=1000,00; p40=5000,00; p45=500,00; p46=100,00"_s,
            u"p38=0,00; p39=1000,00; p44=0,00; p47=0,00; p49=0,00"_s);
        row("p38 = 0 leaves the whole building limit", u"p62=100000,00"_s,
            u"p59=35910,00; p61=35910,00; p63=19000,00; p66=0,00; p70=19000,00"_s);
        // The saving row gives 30 % of the amount, so 40000,00 would be 12000,00 and the ceiling
        // 11340,00 applies.
        row("saving row capped at 11 340", u"p65=40000,00"_s,
            u"p63=0,00; p66=11340,00; p70=11340,00"_s);
        // The shared limit is 35910 - 25910 = 10000, but the rows ask for 9000 and 3000. Half the
        // limit would be 5000; the saving row needs no more than its 3000, so the other rows get
        // the remaining 7000.
        row("shared limit short: half to the saving row at most",
            u"p60=25910,00; p62=47368,4211; p65=10000,00"_s,
            u"p61=10000,00; p63=7000,00; p66=3000,00; p70=10000,00"_s);
        // Here rows 2-3 ask for 3800, less than half of the 10000, and the saving row asks for
        // 11340. The half is no hard ceiling for the saving row: it takes the 6200 that the other
        // rows cannot use.
        row("shared limit short: rows 2-3 never above their own amount",
            u"p60=25910,00; p62=20000,00; p65=40000,00"_s,
            u"p61=10000,00; p63=3800,00; p66=6200,00; p70=10000,00"_s);
        // Both sides ask for more than half of 10000,01. The saving row gets 5000,00 and the odd
        // grosz goes to rows 2-3, so the parts add up to the limit exactly.
        row("shared limit with an odd grosz", u"p60=25909,99; p62=100000,00; p65=40000,00"_s,
            u"p61=10000,01; p63=5000,01; p66=5000,00"_s);
        // S = 370,365 is written 370,37; rows 2-3 get the limit less the written saving share,
        // so the two never add up to more than the limit.
        row("shared limit short: rows 2-3 get the limit less p66 as written",
            u"p60=34910,00; p62=10000,00; p65=1234,55"_s,
            u"p61=1000,00; p63=629,63; p66=370,37; p70=1000,00"_s);
        // H = 190,095 is written 190,10; the saving row gets the limit less that.
        row("shared limit short: rows 2-3 capped, saving row gets the rest as written",
            u"p60=34910,00; p62=1000,50; p65=40000,00"_s,
            u"p61=1000,00; p63=190,10; p66=809,90; p70=1000,00"_s);
        // p70 is 190 + 5700 + 300 = 6190, where 5700 is 19 % of 10000 + 20000. p69 counts the
        // saving amount and gives 32000,00; p72 leaves it out and gives 31000,00.
        row("D.1 column totals count every row",
            u"p541=10,00; p55=100,00; p57=1000,00; p60=5000,00; p62=10000,00; p64=20000,00; "
            "p65=1000,00"_s,
            u"p542=665,00; p56=565,00; p58=190,00; p61=30910,00; p63=5700,00; p66=300,00; "
            "p67=5100,00; p68=31475,00; p69=32000,00; p70=6190,00; p72=31000,00; p77=6190,00"_s);
        row("p61 never negative", u"p60=40000,00; p62=100,00"_s,
            u"p59=35910,00; p61=0,00; p63=0,00; p66=0,00; p67=40000,00; p68=0,00"_s);
        // p74 is 10 % of p73 and p76 is 20 % of p75, so p77 = 1900 - 500 - 400 = 1000. In the next
        // row there is no p541, hence no land limit and nothing to reduce, and p77 stops at zero.
        row("D.2 and D.3 reductions", u"p541=100,00; p57=10000,00; p73=5000,00; p75=2000,00"_s,
            u"p58=1900,00; p70=1900,00; p72=10000,00; p74=500,00; p76=400,00; p77=1000,00"_s);
        row("p77 never negative", u"p57=10000,00; p73=5000,00; p75=20000,00"_s,
            u"p70=0,00; p74=500,00; p76=4000,00; p77=0,00"_s);

        // Box 1 gives 4725,00 and box 2 gives 5670,00; with both marked the higher one holds. Box
        // 3 adds 945,00 to either of them, as in 4725 + 945 = 5670 and 5670 + 945 = 6615, and
        // gives nothing on its own.
        row("renovation box 1", u"p78=[X]; p79=[  ]; p80=[  ]"_s, u"p81=4725,00"_s);
        row("renovation box 2", u"p78=[  ]; p79=[X]; p80=[  ]"_s, u"p81=5670,00"_s);
        row("renovation boxes 1 2", u"p78=[X]; p79=[X]; p80=[  ]"_s, u"p81=5670,00"_s);
        row("renovation boxes 1 3", u"p78=[X]; p79=[  ]; p80=[X]"_s, u"p81=5670,00"_s);
        row("renovation boxes 2 3", u"p78=[  ]; p79=[X]; p80=[X]"_s, u"p81=6615,00"_s);
        row("renovation boxes 1 2 3", u"p78=[X]; p79=[X]; p80=[X]"_s, u"p81=6615,00"_s);
        row("renovation box 3 alone", u"p78=[  ]; p79=[  ]; p80=[X]"_s, u"p81=0,00"_s);
        row("renovation no box", u"p78=[  ]; p79=[  ]; p80=[  ]"_s, u"p81=0,00"_s);
        // The lower-case mark is not read as an empty box, which would leave the 4725,00 of box 1.
        // A text that is neither of the two exact forms brings the limit to 0,00.
        row("renovation box with another text", u"p78=[X]; p79=[x]; p80=[  ]"_s, u"p81=0,00"_s);
        // Below the threshold the deduction is zero and C9 is raised. The message needs a positive
        // amount: the row after this one has a negative p84 and expects silence.
        row("renovation below 567 zł", boxes100 + u"p84=566,99"_s,
            u"p81=4725,00; p85=0,00; p87=0,00"_s, {u"C9=567"_s});
        row("renovation with negative expenses: no message", boxes100 + u"p84=-100,00"_s,
            u"p81=4725,00; p85=0,00; p87=0,00"_s);
        // The threshold itself counts as reached: 567,00 × 19 % = 107,73.
        row("renovation at 567 zł", boxes100 + u"p84=567,00"_s, u"p85=107,73; p87=107,73"_s);
        // 19 % of 40000,00 is 7600,00, but of the 4725,00 limit 1000,00 is already used, which
        // leaves 3725,00.
        row("renovation within what is left of the limit",
            boxes100 + u"p83=1000,00; p84=40000,00"_s, u"p85=3725,00; p87=3725,00; p89=3725,00"_s);
        row("renovation limit used up", boxes100 + u"p83=5000,00; p84=40000,00"_s, u"p85=0,00"_s);
        row("D.7 total", u"p541=100,00; p57=10000,00; p86=250,00; p88=1000,00"_s,
            u"p77=1900,00; p87=2150,00; p89=1150,00"_s);

        // One grosz too much in p28 makes p29 = -0,01. The difference is stored as it is, not cut
        // to zero, so C3 follows as well: the empty p32 and p33 add up to 0, which is more than
        // -0,01.
        row("C1 raised", u"p27=1000,50; p28=1000,51"_s, u"p29=-0,01"_s, {u"C1=1000,50"_s, u"C3"_s});
        row("C1 at the limit", u"p27=1000,50; p28=1000,50"_s, u"p29=0,00"_s);
        row("C2 raised", u"p27=1000,00; p28=100,00; p30=60,00; p31=40,01"_s, u"p29=900,00"_s,
            {u"C2"_s});
        row("C2 at the limit", u"p27=1000,00; p28=100,00; p30=60,00; p31=40,00"_s, u"p29=900,00"_s);
        row("C3 raised", u"p27=100,00; p32=60,00; p33=40,01"_s, u"p29=100,00"_s, {u"C3"_s});
        row("C3 at the limit", u"p27=100,00; p32=60,00; p33=40,00"_s, u"p29=100,00"_s);
        // p38 is what fits under the limit and goes below zero with it, so p39 = 189000,01 - 0,01
        // stays at 189000,00. The building limit is still 35910,00 after rounding.
        row("C4 raised", u"p34=189000,01"_s, u"p38=-0,01; p39=189000,00; p59=35910,00"_s,
            {u"C4=189000"_s});
        row("C4 at the limit", u"p34=189000,00; p36=100,00"_s, u"p38=0,00; p39=189000,00"_s);
        // The value in the link is a plain number here, 1234,5 without a trailing zero, as with C4
        // and C6. C1 and C10 expect two decimals, so the two ways of writing must not be unified.
        row("C5 raised", u"p34=1234,50; p35=1234,51"_s, u"p39=1234,50"_s, {u"C5=1234,5"_s});
        row("C5 at the limit", u"p34=1234,50; p35=1234,50"_s, u"p39=1234,50"_s);
        // As with C1, p49 becomes -0,01 and the empty boxes p52 and p53 then exceed it, which
        // brings C8 in addition.
        row("C6 raised", u"p46=500,00; p48=500,01"_s, u"p47=500,00; p49=-0,01"_s,
            {u"C6=500"_s, u"C8"_s});
        row("C6 at the limit", u"p46=500,00; p48=500,00"_s, u"p49=0,00"_s);
        row("C7 raised", u"p46=500,00; p48=100,00; p50=60,00; p51=40,01"_s, u"p49=400,00"_s,
            {u"C7"_s});
        row("C7 at the limit", u"p46=500,00; p48=100,00; p50=60,00; p51=40,00"_s, u"p49=400,00"_s);
        row("C8 raised", u"p46=500,00; p52=300,00; p53=200,01"_s, u"p49=500,00"_s, {u"C8"_s});
        row("C8 at the limit", u"p46=500,00; p52=300,00; p53=200,00"_s, u"p49=500,00"_s);
        row("C10 raised", u"p86=300,00; p88=300,01"_s, u"p87=300,00; p89=-0,01"_s,
            {u"C10=300,00"_s, u"C12"_s});
        row("C10 at the limit", u"p86=300,00; p88=300,00"_s, u"p89=0,00"_s);
        row("C11 raised", u"p86=300,00; p88=100,00; p90=60,00; p91=40,01"_s, u"p89=200,00"_s,
            {u"C11"_s});
        row("C11 at the limit", u"p86=300,00; p88=100,00; p90=60,00; p91=40,00"_s, u"p89=200,00"_s);
        row("C12 raised", u"p86=300,00; p92=200,00; p93=100,01"_s, u"p89=300,00"_s, {u"C12"_s});
        row("C12 at the limit", u"p86=300,00; p92=200,00; p93=100,00"_s, u"p89=300,00"_s);
        row("the spouse's amounts count only in a joint return",
            u"p27=1000,00; p28=100,00; p30=60,00; p31=40,01"_s, u"p31=40,01"_s, {u"C2"_s});
        // The same inputs as the row above, but with method 1. The spouse's p31 has to be emptied
        // before the sum is checked: 60,00 alone fits into p28 = 100,00, whereas 60,00 + 40,01
        // would raise C2.
        QTest::newRow("individual return: spouse column cleared before the checks")
            << u"PIT37"_s << 1 << u"PITDa"_s << u"p27=1000,00; p28=100,00; p30=60,00; p31=40,01"_s
            << u"p30=60,00; p31="_s << QStringList();
    }

    void pitd() { runEntryCase(); }

    void pito_data()
    {
        addEntryColumns();
        auto row = [](const char *name, const QString &kind, int method, const QString &inputs,
                      const QString &expected, const QStringList &messages = {}) {
            QTest::newRow(name) << kind << method << u"PITOa"_s << inputs << expected << messages;
        };
        // Main-return boxes high enough that only the check under test can fire.
        const QString pit37 =
            u"PIT37a.p89=100000,00; PIT37a.p90=100000,00; PIT37a.p101=100000,00; "_s;

        row("O1 at the limit", u"PIT37"_s, 1, pit37 + u"p10=350,00"_s, u"p16=350,00; p17=; p23="_s);
        row("O1 raised", u"PIT37"_s, 1, pit37 + u"p10=350,01"_s, u"p16=350,01"_s, {u"O1=350"_s});
        row("O2 at the limit", u"PIT37"_s, 2, pit37 + u"p11=350,00"_s, u"p17=350,00"_s);
        row("O2 raised", u"PIT37"_s, 2, pit37 + u"p11=350,01"_s, u"p17=350,01"_s, {u"O2=350"_s});
        // The taxpayer's boxes and the spouse's are summed apart: p16 = 100 + 20 + 3, p17 = 1 + 2
        // + 4, p22 = 5 + 7 and p23 = 6 + 8.
        row("totals", u"PIT37"_s, 2,
            pit37 +
                u"p10=100,00; p11=1,00; p12=20,00; p13=2,00; p14=3,00; "
                "p15=4,00; p18=5,00; p19=6,00; p20=7,00; p21=8,00"_s,
            u"p16=123,00; p17=7,00; p22=12,00; p23=14,00"_s);
        // The checks against the main return are the same for PIT-37 and PIT-36, each with its
        // own boxes and messages.
        struct MainReturn
        {
            // The boxes of one main return and the messages that belong to them. The initialisers
            // below are positional, so the order of the members is part of the table.
            QString kind;
            QString section;
            QString income, spouseIncome, tax, health, spouseHealth;
            QString incomeCheck, spouseIncomeCheck, taxCheck, jointTaxCheck;
        };
        const MainReturn mainReturns[] = {
            {u"PIT37"_s, u"PIT37a"_s, u"p89"_s, u"p90"_s, u"p101"_s, u"p102"_s, u"p103"_s, u"O5"_s,
             u"O7"_s, u"O9"_s, u"O11"_s},
            {u"PIT36"_s, u"PIT36a"_s, u"p135"_s, u"p136"_s, u"p169"_s, u"p170"_s, u"p171"_s,
             u"O4"_s, u"O6"_s, u"O8"_s, u"O10"_s},
        };
        for (const MainReturn &main : mainReturns) {
            auto box = [&](const QString &field, const QString &value) {
                return u"%1.%2=%3; "_s.arg(main.section, field, value);
            };
            // Main-return boxes high enough that only the check under test can fire.
            const QString high = box(main.income, u"100000,00"_s) +
                box(main.spouseIncome, u"100000,00"_s) + box(main.tax, u"100000,00"_s);
            // The high amounts come first in the text, so a box set again in the inputs replaces
            // its high value and the other checks stay quiet. The check's id is both part of the
            // row name and the expected message.
            auto checkRow = [&](const QString &check, const QString &what, int method,
                                const QString &inputs, const QString &expected, bool raised) {
                QTest::newRow(qPrintable(u"%1 %2 %3"_s.arg(main.kind, check, what)))
                    << main.kind << method << u"PITOa"_s << high + inputs << expected
                    << (raised ? QStringList{check} : QStringList());
            };

            const QString income = u"p10=300,00; p12=700,00; "_s;
            // The deductions are 300,00 + 700,00 = 1000,00: more than 999,99 raises the message,
            // equal to 1000,00 in the next row does not.
            checkRow(main.incomeCheck, u"raised"_s, 1, income + box(main.income, u"999,99"_s),
                     u"p16=1000,00"_s, true);
            checkRow(main.incomeCheck, u"at the limit"_s, 1,
                     income + box(main.income, u"1000,00"_s), u"p16=1000,00"_s, false);
            // The income box is left out altogether and counts as zero, so a deduction of 0,01 is
            // already too much. The tax box is filled to keep the tax check from raising a message
            // of its own.
            QTest::newRow(
                qPrintable(main.kind + u" "_s + main.incomeCheck + u" against a missing box"_s))
                << main.kind << 1 << u"PITOa"_s << u"p14=0,01; "_s + box(main.tax, u"100000,00"_s)
                << u"p16=0,01"_s << QStringList{main.incomeCheck};

            const QString spouseIncome =
                u"p11=100,00; p13=200,00; "_s + box(main.spouseIncome, u"600,00"_s);
            checkRow(main.spouseIncomeCheck, u"raised"_s, 2, spouseIncome + u"p15=300,01"_s,
                     u"p17=600,01"_s, true);
            checkRow(main.spouseIncomeCheck, u"at the limit"_s, 2, spouseIncome + u"p15=300,00"_s,
                     u"p17=600,00"_s, false);

            // The tax left is 1000,00 - 500,01 = 499,99, one grosz less than the deduction 200,00
            // + 300,00. With 500,00 in the health box both sides are equal and nothing is raised.
            const QString tax = u"p18=200,00; p20=300,00; "_s + box(main.tax, u"1000,00"_s);
            checkRow(main.taxCheck, u"raised"_s, 1, tax + box(main.health, u"500,01"_s),
                     u"p22=500,00"_s, true);
            checkRow(main.taxCheck, u"at the limit"_s, 1, tax + box(main.health, u"500,00"_s),
                     u"p22=500,00"_s, false);

            // In a joint return one check covers both persons: 1000,00 - 300,00 - 200,00 leaves
            // 500,00 for p22 + p23, and 200,00 + 300,01 goes over it by a grosz.
            const QString jointTax = u"p18=100,00; p19=200,00; p20=100,00; "_s +
                box(main.tax, u"1000,00"_s) + box(main.health, u"300,00"_s) +
                box(main.spouseHealth, u"200,00"_s);
            checkRow(main.jointTaxCheck, u"raised"_s, 2, jointTax + u"p21=100,01"_s,
                     u"p22=200,00; p23=300,01"_s, true);
            checkRow(main.jointTaxCheck, u"at the limit"_s, 2, jointTax + u"p21=100,00"_s,
                     u"p23=300,00"_s, false);

            // Method 3 is handled as a return of one person: the spouse's p11 is emptied, p17 with
            // it, and the check for a single person is raised by 600,00 against 1000,00 - 500,00.
            QTest::newRow(qPrintable(main.kind + u" single parent is not joint"_s))
                << main.kind << 3 << u"PITOa"_s
                << high + u"p11=500,00; p18=600,00; "_s + box(main.tax, u"1000,00"_s) +
                    box(main.health, u"500,00"_s)
                << u"p11=; p17=; p22=600,00"_s << QStringList{main.taxCheck};
        }

        row("PIT-36L: no check against the main return", u"PIT36L"_s, 0,
            u"p10=100,00; p11=5,00; p18=500,00"_s, u"p11=; p16=100,00; p17=; p22=500,00"_s);

        // The room for the deduction is (1000,00 + 500,00) - (700,00 + 700,01) = 99,99, less than
        // the 100,00 claimed.
        row("O3 raised", u"PIT28"_s, 0,
            u"p10=100,00; PIT28a.p42=1000,00; PIT28a.p49=500,00; "
            "PIT28a.p62=700,00; PIT28a.p63=700,01"_s,
            u"p16=100,00"_s, {u"O3"_s});
        // The spouse's p11 is kept although the method is 0, and a deduction from tax of 99999,00
        // passes without a message.
        row("O3 at the limit; PIT-28 reads as joint and has no tax check", u"PIT28"_s, 0,
            u"p10=100,00; p11=5,00; p18=99999,00; PIT28a.p42=1000,00; PIT28a.p49=500,00; "
            "PIT28a.p62=700,00; PIT28a.p63=700,00"_s,
            u"p16=100,00; p11=5,00; p17=5,00; p22=99999,00; p23=0,00"_s);
    }

    void pito() { runEntryCase(); }

    void pitb_data()
    {
        addEntryColumns();
        // PIT-36 of a joint return: the taxpayer's number 111, the spouse's 222.
        const QString pit36 = u"PIT36a.p1=111; PIT36a.p2=222; "_s;
        // Each row starts with the two numbers of the main return, since a PIT/B copy is assigned
        // to a person by comparing its p1 with them. A row may give the main return's box again to
        // replace the number.
        auto row = [&](const char *name, const QString &instance, const QString &inputs,
                       const QString &expected, const QStringList &messages = {}) {
            QTest::newRow(name) << u"PIT36"_s << 2 << instance << pit36 + inputs << expected
                                << messages;
        };

        // Losses remain negative in p12 but the totals split them: revenue 1200,00 less costs
        // 1550,00 gives income p54 = 0,00 and loss p55 = 350,00.
        row("own businesses", u"PITBa"_s,
            u"p1=111; p10=1000,00; p11=1500,00; p16=200,00; p17=50,00"_s,
            u"p12=-500,00; p18=150,00; p52=1200,00; p53=1550,00; p54=0,00; p55=350,00"_s);
        row("partnership at 50 % with a loss", u"PITBa"_s,
            u"p1=111; p20=50; p24=10000,00; p26=12000,00"_s,
            u"p25=5000,00; p27=6000,00; p28=-2000,00; p29=-1000,00; "
            "p52=5000,00; p53=6000,00; p54=0,00; p55=1000,00"_s);
        // The share is rounded before it is applied: 33,333 % becomes 0,3333, so 1000,00 gives
        // 333,30 and not 333,33.
        row("share rounded to four decimals", u"PITBa"_s,
            u"p1=111; p31=33,333; p35=1000,00; p37=100,00"_s,
            u"p36=333,30; p38=33,33; p39=900,00; p40=299,97; p52=333,30; p53=33,33; "
            "p54=299,97; p55=0,00"_s);
        row("third partnership", u"PITBa"_s, u"p1=111; p42=100; p46=10,00; p48=4,00"_s,
            u"p47=10,00; p49=4,00; p50=6,00; p51=6,00; p52=10,00; p53=4,00; p54=6,00; p55=0,00"_s);
        row("equal revenue and costs", u"PITBa"_s, u"p1=111; p10=100,00; p11=100,00"_s,
            u"p12=0,00; p52=100,00; p53=100,00; p54=0,00; p55=0,00"_s);
        row("B1 raised", u"PITBa"_s, u"p1=111; p20=100,01"_s, {}, {u"B1"_s});
        row("B1 at the limit", u"PITBa"_s, u"p1=111; p20=100"_s, {});
        row("B2 raised", u"PITBa"_s, u"p1=111; p31=100,01"_s, {}, {u"B2"_s});
        row("B2 at the limit", u"PITBa"_s, u"p1=111; p31=100,00"_s, {});
        row("B3 raised", u"PITBa"_s, u"p1=111; p42=100,01"_s, {}, {u"B3"_s});
        row("B3 at the limit", u"PITBa"_s, u"p1=111; p42=100"_s, {});
        // Without a number the copy belongs to nobody, so part D is left empty in place of holding
        // zeros or the copy's own amounts.
        row("B4: no number", u"PITBa"_s, u"p1=; p10=100,00"_s, u"p52=; p53=; p54=; p55="_s,
            {u"B4"_s});
        // The copy's own rows are still calculated, as p12 shows; it is only part D that stays
        // empty when the number matches neither spouse.
        row("B5: neither spouse's number", u"PITBa"_s, u"p1=999; p10=100,00"_s,
            u"p12=100,00; p52=; p53=; p54=; p55="_s, {u"B5"_s});

        // Two copies belong to 111, one to 222 and one to nobody. The old amounts in PITBa.p52 and
        // PITBa_3.p54 are there to show that part D is emptied where no totals belong.
        const QString copies = u"PITBa.p1=111; PITBa.p10=10000,00; PITBa.p52=9,99; "
                               "PITBa_1.p1=111; PITBa_1.p10=5000,00; "
                               "PITBa_2.p1=222; PITBa_2.p16=3000,00; PITBa_2.p17=4000,00; "
                               "PITBa_3.p1=999; PITBa_3.p10=777,00; PITBa_3.p54=1,00"_s;
        const QString totals = u"PITBa.p52=; PITBa.p53=; PITBa.p54=; PITBa.p55=; "
                               "PITBa_1.p52=15000,00; PITBa_1.p53=0,00; PITBa_1.p54=15000,00; "
                               "PITBa_1.p55=0,00; "
                               "PITBa_2.p52=3000,00; PITBa_2.p53=4000,00; PITBa_2.p54=0,00; "
                               "PITBa_2.p55=1000,00; "
                               "PITBa_3.p52=; PITBa_3.p53=; PITBa_3.p54=; PITBa_3.p55="_s;
        // The totals of 111, 10000,00 + 5000,00, go to PITBa_1, the last of that person's copies,
        // and not to the copy being recalculated. The next row starts from another copy and has to
        // store the same.
        row("totals in the last copy of each person", u"PITBa"_s, copies, totals);
        row("the same totals from another copy", u"PITBa_1"_s, copies, totals);
        row("a copy of neither spouse is left out", u"PITBa_3"_s, copies,
            totals + u"; PITBa_3.p12=777,00"_s, {u"B5"_s});
        row("copies are found whatever the case of their name", u"PITBa"_s,
            u"PITBa.p1=111; PITBa.p10=10,00; pitba_7.p1=111; pitba_7.p10=1,00"_s,
            u"PITBa.p52=; pitba_7.p52=11,00; pitba_7.p54=11,00"_s);
        // Both numbers of the main return are now 111. The two copies are gathered once, 10,00 +
        // 1,00 = 11,00 in the last one, and not a second time for the spouse.
        row("the spouse's number equal to the taxpayer's names no spouse", u"PITBa"_s,
            u"PIT36a.p2=111; PITBa.p1=111; PITBa.p10=10,00; PITBa_1.p1=111; PITBa_1.p10=1,00"_s,
            u"PITBa.p52=; PITBa_1.p52=11,00"_s);

        QTest::newRow("PIT-36L: part D emptied in every copy")
            << u"PIT36L"_s << 0 << u"PITBa_1"_s
            << u"PITBa.p1=111; PITBa.p10=100,00; PITBa.p52=1,00; PITBa.p53=2,00; PITBa.p54=3,00; "
               "PITBa.p55=4,00; PITBa_1.p1=111; PITBa_1.p10=50,00; PITBa_1.p52=5,00"_s
            << u"PITBa.p52=; PITBa.p53=; PITBa.p54=; PITBa.p55=; PITBa_1.p12=50,00; "
               "PITBa_1.p52=; PITBa_1.p53=; PITBa_1.p54=; PITBa_1.p55="_s
            << QStringList();
    }

    void pitb() { runEntryCase(); }

    // A whole-set recalculation runs over every PIT/B copy and gathers part D once: the stored
    // file is byte for byte what recalculating the copies one by one gives, every copy keeps its
    // own messages, and part D holds the totals of all of a person's copies in the last of them.
    void pitbRunOverManyCopies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("taxpayer"); // whose copies are gathered; empty for nobody
        QTest::addColumn<QString>("spouse");
        QTest::newRow("PIT-36, both spouses") << u"PIT36"_s << 300 << u"111"_s << u"222"_s;
        // PIT-37 gets no numbers for its main return here, so the taxpayer is the owner of the
        // copy recalculated last. Copy 298 is the last of 299, and 298 % 4 = 2 gives 999; another
        // number of copies would need another taxpayer.
        QTest::newRow("PIT-37, the last copy recalculated names the taxpayer")
            << u"PIT37"_s << 299 << u"999"_s << QString();
        QTest::newRow("PIT-36L, part D emptied everywhere")
            << u"PIT36L"_s << 300 << QString() << QString();
        // The spouse is left empty because no copy carries 222 here; the check on the last copy
        // below would fail for a person without copies.
        QTest::newRow("a single copy") << u"PIT36"_s << 1 << u"111"_s << QString();
        QTest::newRow("two copies") << u"PIT36"_s << 2 << u"111"_s << u"222"_s;
    }

    void pitbRunOverManyCopies()
    {
        QFETCH(QString, kind);
        QFETCH(int, copies);
        QFETCH(QString, taxpayer);
        QFETCH(QString, spouse);

        // Copy i belongs to 111, 222 (written with blanks around it), 999 or nobody by i % 4;
        // its revenue is 2 (i + 1) zł and its costs 0,50 zł + 0,50 (i + 1) zł, half of each from
        // a partnership at 50 %. The file holds the even copies first, then the odd ones.
        const QString owners[] = {u"111"_s, u" 222 "_s, u"999"_s, QString()};
        auto section = [](int i) {
            return i == 0 ? u"PITBa"_s : u"PITBa_%1"_s.arg(i);
        };
        QString inputs = kind == u"PIT36"_s ? u"PIT36a.p1=111; PIT36a.p2=222; "_s : QString();
        QStringList instances;
        // The file order differs from the order of recalculation below. A person's copies share
        // one parity, as i % 4 is fixed for each owner, so the last copy by number is also that
        // person's last in the file.
        for (int parity : {0, 1}) {
            for (int i = parity; i < copies; i += 2) {
                // The two-argument arg fills %1 and %2 together, and the calls after it fill the
                // lowest place left, first %3 and then %4. For i = 0 this gives p10 = 1,00, p24 =
                // 2,00 and p26 = 1,00.
                inputs += u"%1.p1=%2; %1.p10=%3,00; %1.p11=0,50; %1.p20=50; %1.p24=%4,00; "
                          "%1.p26=%3,00; "_s.arg(section(i), owners[i % 4])
                              .arg(i + 1)
                              .arg(2 * (i + 1));
            }
        }
        for (int i = 0; i < copies; ++i)
            instances.append(section(i));

        const QString path = makeSet(kind, 2, inputs, {});
        const QString reference = m_dir.filePath(u"reference.qz5"_s);
        // QFile::copy does not overwrite, and the reference of an earlier row would still be there
        // because m_dir lasts for the whole test.
        QFile::remove(reference);
        QVERIFY(QFile::copy(path, reference));

        // The reference needs a context of its own with the same form mask and separator; with
        // another mask the copies would be calculated for a different kind of return.
        SetContext one(reference);
        one.SetFormMask() = ctx.SetFormMask();
        one.setDecimalSeparator(u',');
        QList<QStringList> oneByOne;
        // The messages are taken after each call, because the next call starts the list anew.
        withSetFileBatch(one.file(), [&] {
            for (const QString &instance : instances) {
                Przelicz_PITB(one, instance);
                oneByOne.append(one.MessageList().lines());
            }
        });

        QList<QStringList> inOneRun;
        QStringList reported;
        // The callback runs while the messages of the copy just finished are still in the list, so
        // they are collected there. It also records the order in which the copies are reported.
        withSetFileBatch(ctx.file(), [&] {
            RecalculateInstances(ctx, instances, [&](const QString &instance) {
                reported.append(instance);
                inOneRun.append(ctx.MessageList().lines());
            });
        });

        QCOMPARE(reported, instances);
        QCOMPARE(fileBytes(path), fileBytes(reference));
        QCOMPARE(inOneRun, oneByOne);
        for (int i = 0; i < copies; ++i) {
            QStringList messages;
            // A copy without a number gets B4 under every kind. B5 needs numbers in the main
            // return to compare with, so 999 raises it under PIT-36 and not in the other rows.
            if (owners[i % 4].isEmpty())
                messages.append(u"B4"_s);
            else if (kind == u"PIT36"_s && i % 4 == 2)
                messages.append(u"B5"_s);
            QCOMPARE(inOneRun.at(i), expectedMessageList(messages));
        }

        // Part D in grosze, from the inputs above.
        auto money = [](qint64 grosze) {
            // Amounts are counted in whole grosze to stay free of rounding, and the remainder is
            // padded to two digits: 105 gives "1,05". The amounts passed are not negative, since
            // revenue exceeds costs by 150 (i + 1) - 50 grosze in every copy.
            return u"%1,%2"_s.arg(grosze / 100).arg(grosze % 100, 2, 10, QChar(u'0'));
        };
        QHash<QString, QStringList> partD;
        for (const QString &person : {taxpayer, spouse}) {
            if (person.isEmpty())
                continue;
            qint64 revenue = 0;
            qint64 costs = 0;
            int last = -1;
            // The loop ends with the highest copy number of the person in last, the place where
            // the totals are expected. The owner is trimmed because 222 was written with blanks
            // around it.
            for (int i = 0; i < copies; ++i) {
                if (owners[i % 4].trimmed() != person)
                    continue;
                revenue += 200 * (i + 1);
                costs += 50 + 50 * (i + 1);
                last = i;
            }
            QVERIFY(last >= 0);
            partD.insert(section(last),
                         {money(revenue), money(costs), money(revenue - costs), u"0,00"_s});
        }
        for (int i = 0; i < copies; ++i) {
            // A copy without totals is expected to hold four empty texts. An absent key would read
            // as the missing mark and fail, so the emptied boxes have to be present in the file.
            const QStringList expected = partD.value(section(i), {{}, {}, {}, {}});
            const QStringList stored =
                ReadSetKeys(section(i), {u"p52"_s, u"p53"_s, u"p54"_s, u"p55"_s}, missing, path);
            if (stored != expected)
                qWarning("%s", qPrintable(section(i)));
            QCOMPARE(stored, expected);
        }
    }

    void pitm_data()
    {
        addEntryColumns();
        auto row = [](const char *name, const QString &instance, const QString &inputs,
                      const QString &expected, const QStringList &messages = {}) {
            QTest::newRow(name) << u"PIT36"_s << 2 << instance << inputs << expected << messages;
        };
        // One parent's box or both decides the halving: [X] in p28a alone halves, and a half grosz
        // goes up, 1000,01 / 2 = 500,005 to 500,01 and 200,01 / 2 to 100,01.
        row("halved for both parents", u"PITMa"_s, u"p9=1000,01; p13=200,01; p28a=[X]; p28b=[  ]"_s,
            u"p11=1000,01; p12=0,00; p24=1000,01; p26=1000,01; p27=200,01; p29=500,01; p30=100,01"_s);
        row("both boxes: not halved", u"PITMa"_s, u"p9=1000,01; p28a=[X]; p28b=[X]"_s,
            u"p29=1000,01; p30=0,00"_s);
        row("one parent", u"PITMa_M"_s, u"p19=400,00; p23=40,00; p28a=[  ]; p28b=[X]"_s,
            u"p21=400,00; p29=400,00; p30=40,00"_s);
        row("M1a for the taxpayer", u"PITMa"_s, u"p9=100,00; p28a=[  ]; p28b=[  ]"_s,
            u"p29=100,00"_s, {u"M1a"_s});
        row("M1b for the spouse", u"PITMa_M"_s, u"p9=100,00; p28a=[  ]; p28b=[  ]"_s,
            u"p29=100,00"_s, {u"M1b"_s});
        // The lower-case mark counts as no mark, so the message for a missing choice is raised
        // although the box holds a text.
        row("only the exact mark counts", u"PITMa"_s, u"p28a=[x]"_s, u"p29=0,00"_s, {u"M1a"_s});
        // p7 takes over the text of p6 unchanged, 12,5, while the boxes that are calculated are
        // written with two decimals, 12,50.
        row("pension copied as typed", u"PITMa"_s, u"p6=12,5; p8=3,00; p28b=[X]"_s,
            u"p7=12,5; p24=12,50; p26=12,50; p27=3,00; p29=12,50; p30=3,00"_s);
        row("every row counted in the totals", u"PITMa"_s,
            u"p6=10,00; p8=1,00; p9=200,00; p10=50,00; p13=2,00; p14=300,00; p15=100,00; "
            "p18=3,00; p19=400,00; p20=100,00; p23=4,00; p28a=[  ]; p28b=[X]"_s,
            u"p7=10,00; p11=150,00; p12=0,00; p16=200,00; p17=0,00; p21=300,00; p22=0,00; "
            "p24=910,00; p25=250,00; p26=660,00; p27=10,00; p29=660,00; p30=10,00"_s);
        // Income in p26 is the sum of the rows' incomes, 0,00 + 30,00. It is not the difference of
        // the totals, as 150,00 - 320,00 would be a loss.
        row("rows with losses", u"PITMa"_s,
            u"p14=100,00; p15=300,00; p19=50,00; p20=20,00; p28b=[X]"_s,
            u"p16=0,00; p17=200,00; p21=30,00; p22=0,00; p24=150,00; p25=320,00; p26=30,00"_s);
    }

    void pitm() { runEntryCase(); }

    void pitz_data()
    {
        addEntryColumns();
        auto row = [](const char *name, const QString &kind, const QString &inputs,
                      const QString &expected) {
            QTest::newRow(name) << kind << 0 << u"PITZa"_s << inputs << expected << QStringList();
        };
        // The loss of 1500,00 uses up the addition of 1000,00, so p29 is zero and the remaining
        // 500,00 goes through p30 into p31 and p34.
        row("loss larger than the addition", u"PIT36"_s, u"p24=1000,00; p28=1500,00"_s,
            u"p25=0,00; p26=1000,00; p29=0,00; p30=500,00; p31=500,00; p32=0,00; p33=1000,00; "
            "p34=500,00; p35=0,00"_s);
        row("loss equal to the addition", u"PIT36"_s, u"p24=1000,00; p28=1000,00"_s,
            u"p29=0,00; p30=0,00; p31=0,00; p35=0,00"_s);
        row("loss smaller than the addition", u"PIT36"_s, u"p24=1000,00; p28=400,00"_s,
            u"p29=600,00; p30=0,00; p31=0,00; p35=600,00"_s);
        // With income left after the addition, 5000,00 - 1000,00 = 4000,00, the whole p28 is added
        // to it: p31 = 4000,00 + 300,00.
        row("income with an addition", u"PIT36"_s, u"p23=5000,00; p24=1000,00; p28=300,00"_s,
            u"p25=4000,00; p26=0,00; p29=0,00; p30=300,00; p31=4300,00; p34=4300,00"_s);
        row("part B", u"PIT36"_s,
            u"p6=5000,00; p7=3000,00; p10=100,00; p11=400,00; "
            "p14=2000,00; p15=500,00"_s,
            u"p8=2000,00; p9=0,00; p12=0,00; p13=300,00; p16=1500,00; p17=0,00; p18=5000,00; "
            "p19=3000,00; p20=0,00; p21=300,00; p22=1500,00"_s);
        // The counterpart of the row before, where the loss came from B.2. A loss from either part
        // ends in p21, here the 300,00 of p17.
        row("part B with income in B.2 and a loss in B.3", u"PIT36"_s,
            u"p6=5000,00; p7=3000,00; p10=1000,00; p11=400,00; p14=500,00; p15=800,00"_s,
            u"p8=2000,00; p9=0,00; p12=600,00; p13=0,00; p16=0,00; p17=300,00; p18=5000,00; "
            "p19=3000,00; p20=600,00; p21=300,00; p22=0,00"_s);
        // Part B is emptied under PIT-36L, its inputs included, so the 5000,00 in p6 must not be
        // left or reach p18. Part C is still worked out from p23 and p24.
        row("PIT-36L: part B emptied, part C computed", u"PIT36L"_s,
            u"p6=5000,00; p7=1,00; p8=1,00; p10=1,00; p14=1,00; p15=1,00; p18=1,00; p22=1,00; "
            "p23=100,00; p24=50,00"_s,
            u"p6=; p7=; p8=; p10=; p14=; p15=; p18=; p22=; p25=50,00; p26=0,00; p31=50,00"_s);
    }

    void pitz() { runEntryCase(); }

    void pit2k_data()
    {
        addEntryColumns();
        auto row = [](const char *name, const QString &inputs, const QStringList &messages = {}) {
            // The expectation repeats the inputs: section(u"p33="_s, 1) is the text behind "p33=".
            // An amount that is too high is reported but not corrected in the file.
            QTest::newRow(name) << u"PIT37"_s << 2 << u"PIT2Ka"_s << inputs
                                << u"p32=1234,50; p33="_s + inputs.section(u"p33="_s, 1)
                                << messages;
        };
        row("K1 raised", u"p32=1234,50; p33=1234,51"_s, {u"K1=1234,5"_s});
        row("K1 at the limit", u"p32=1234,50; p33=1234,50"_s);
    }

    void pit2k() { runEntryCase(); }

    // The real command line program over whole sets: every form recalculated in one run, the
    // results stored, the whole-return summary built from the main forms' messages.
    void recalcCommand_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("expected");
        // Form instance, then its messages, in the order the program checks them.
        QTest::addColumn<QStringList>("forms");

        // The p52 and p53 of PITBa_1 join both copies, 10000,00 + 4000,00 and 4000,00 + 1000,00.
        // The p6 and p7 of PIT/Z hold the same two amounts. B3 comes from the share 100,01 and M1b
        // from the spouse's two unmarked boxes.
        QTest::newRow("PIT-36 with two PIT/B copies, both PIT/M and PIT/Z")
            << u"PIT36"_s << 2
            << u"PIT36a.p1=1234563218; PIT36a.p2=5260250995; PIT36a.p8a=[X]; "
               "PITBa.p1=1234563218; PITBa.p10=10000,00; PITBa.p11=4000,00; PITBa.p42=100,01; "
               "PITBa_1.p1=1234563218; PITBa_1.p20=50; PITBa_1.p24=8000,00; PITBa_1.p26=2000,00; "
               "PITMa.p9=1000,01; PITMa.p13=200,01; PITMa.p28a=[X]; PITMa.p28b=[  ]; "
               "PITMa_M.p19=300,00; PITMa_M.p28a=[  ]; PITMa_M.p28b=[  ]; "
               "PITZa.p6=14000,00; PITZa.p7=5000,00; PITZa.p24=1000,00; PITZa.p28=1500,00"_s
            << u"PITBa.p12=6000,00; PITBa.p52=; PITBa.p53=; PITBa.p54=; PITBa.p55=; "
               "PITBa_1.p25=4000,00; PITBa_1.p27=1000,00; PITBa_1.p28=6000,00; "
               "PITBa_1.p29=3000,00; PITBa_1.p52=14000,00; PITBa_1.p53=5000,00; "
               "PITBa_1.p54=9000,00; PITBa_1.p55=0,00; "
               "PITMa.p11=1000,01; PITMa.p26=1000,01; PITMa.p29=500,01; PITMa.p30=100,01; "
               "PITMa_M.p21=300,00; PITMa_M.p29=300,00; PITMa_M.p30=0,00; "
               "PITZa.p8=9000,00; PITZa.p9=0,00; PITZa.p18=14000,00; PITZa.p29=0,00; "
               "PITZa.p30=500,00; PITZa.p31=500,00; PITZa.p34=500,00"_s
            << QStringList{u"PIT36a"_s, u"PITBa"_s,   u"B3"_s,  u"PITBa_1"_s,
                           u"PITMa"_s,  u"PITMa_M"_s, u"M1b"_s, u"PITZa"_s};

        // Every attachment brings a message of its own here. O9 follows from p22 = 4000,00 +
        // 200,00, above the recalculated tax of 4155,32; in p31 and the two p2 boxes the spouse's
        // inputs are emptied because the method is 1.
        QTest::newRow("individual PIT-37 with PIT/O, PIT/D and PIT-2K")
            << u"PIT37"_s << 1
            << u"PIT37a.p8a=[X]; PIT37a.p33=30000,00; PIT37a.p34=1227,00; PIT37a.p87=4113,00; "
               "PIT37a.p37=2500,00; "
               "PITOa.p2=123; PITOa.p10=400,00; PITOa.p18=4000,00; PITOa.p20=200,00; "
               "PITDa.p31=10,00; PITDa.p541=100,00; PITDa.p57=40000,00; PITDa.p78=[X]; "
               "PITDa.p79=[  ]; PITDa.p80=[  ]; PITDa.p84=500,00; "
               "PIT2Ka.p2=9; PIT2Ka.p32=1000,00; PIT2Ka.p33=1200,00"_s
            << u"PIT37a.p89=24660,00; PIT37a.p101=4155,32; "
               "PITDa.p31=; PITDa.p542=6650,00; PITDa.p58=6650,00; PITDa.p81=4725,00; "
               "PITDa.p85=0,00; PITDa.p87=6650,00; "
               "PITOa.p2=; PITOa.p16=400,00; PITOa.p17=; PITOa.p22=4200,00; PIT2Ka.p2="_s
            << QStringList{u"PIT37a"_s, u"PITDa"_s, u"C9=567"_s, u"PITOa"_s,
                           u"O1=350"_s, u"O9"_s,    u"PIT2Ka"_s, u"K1=1000"_s};
    }

    void recalcCommand()
    {
        QFETCH(QString, kind);
        QFETCH(int, method);
        QFETCH(QString, inputs);
        QFETCH(QString, expected);
        QFETCH(QStringList, forms);

        const QString path = makeSet(kind, method, inputs, {});
        const ProcessRun first = runCli(m_dir.path(), {u"recalc"_s, u"--json"_s, path});
        const QByteArray afterFirstRun = fileBytes(path);

        // Expected messages per form, and the summary of the main forms.
        QList<std::pair<QString, QStringList>> expectedForms;
        // An item beginning with PIT opens a form and the ids after it belong to that form, so the
        // list has to start with a form. mid(1) drops the counting header, as the report lists the
        // messages alone.
        for (const QString &item : forms) {
            if (item.startsWith(u"PIT"_s))
                expectedForms.append({item, {}});
            else
                expectedForms.last().second.append(expectedMessageList({item}).mid(1));
        }
        int total = 0;
        QString summaryBody;
        // Further copies such as PITBa_1 do not count towards the summary, while PITMa_M does
        // although its name has an underscore as well. The messages of a form are joined by line
        // breaks, and nothing is put between forms.
        for (const auto &[form, messages] : expectedForms) {
            if (form.contains(u'_') && form != u"PITMa_M"_s)
                continue;
            total += int(messages.size());
            summaryBody += withoutLinkGroups(messages.join(u'\n'));
        }
        const QString summary = total > 0
            ? u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów "
              "(błędów):</b> %1<br>"_s.arg(total) +
                summaryBody
            : u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i "
              "załącznikach) nie występują błędy"_s;

        // The exit status tells whether the summary counted messages: 1 with at least one, 0
        // without.
        QCOMPARE(first.status, total > 0 ? 1 : 0);
        const QJsonObject report = QJsonDocument::fromJson(first.outBytes).object();
        QCOMPARE(report.value(u"summaryMarkup"_s).toString(), summary);
        const QJsonArray reportedForms = report.value(u"forms"_s).toArray();
        // The sizes are compared first, so a form that is missing or too many is found before the
        // loop goes by position.
        QCOMPARE(reportedForms.size(), expectedForms.size());
        for (qsizetype i = 0; i < expectedForms.size(); ++i) {
            const QJsonObject form = reportedForms.at(i).toObject();
            QCOMPARE(form.value(u"form"_s).toString(), expectedForms.at(i).first);
            QStringList markups;
            for (const QJsonValue &message : form.value(u"messages"_s).toArray())
                markups.append(message.toObject().value(u"markup"_s).toString());
            QCOMPARE(markups, expectedForms.at(i).second);
        }

        for (const FieldValue &field : parseFields(expected, {}))
            QCOMPARE(ReadSetKey(field.section, field.key, missing, path), field.value);

        // The second run starts from the stored results and has to give the same status, the same
        // report and the same file, which shows that recalculating a finished set changes nothing.
        const ProcessRun second = runCli(m_dir.path(), {u"recalc"_s, u"--json"_s, path});
        QCOMPARE(second.status, first.status);
        QCOMPARE(second.outBytes, first.outBytes);
        QCOMPARE(fileBytes(path), afterFirstRun);
    }

    // Every box of the spouse's lists is emptied when the return is not joint (for PIT/Z: under
    // PIT-36L) and kept otherwise; the taxpayer's boxes are never touched.
    void spouseFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QStringList>("untouched");
        QTest::addColumn<bool>("clears");

        auto fields = [](std::initializer_list<int> numbers) {
            QStringList list;
            for (int n : numbers)
                list.append(u'p' + QString::number(n));
            return list;
        };
        // These are the boxes that are emptied for PIT/D, 19 of them. The sizes of the four lists,
        // 19, 11, 17 and 13, appear again as counts in spouseListsAreExact_data, so a box added
        // here changes a number there.
        const QStringList pitd =
            fields({2, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 31, 33, 51, 53, 91, 93});
        const QStringList pitdKept = fields({1, 3, 14, 27, 30, 32, 50, 52, 90, 92});
        const QStringList pito = fields({2, 7, 8, 9, 11, 13, 15, 19, 21, 17, 23});
        const QStringList pitoKept = fields({1, 4, 5, 6, 10, 12, 14, 18, 20});
        const QStringList pitz =
            fields({6, 7, 10, 11, 14, 15, 8, 9, 12, 13, 16, 17, 18, 19, 20, 21, 22});
        const QStringList pitzKept = fields({1, 2, 3, 4, 5, 23, 24, 27, 28});
        const QStringList pit2k = fields({2, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26});
        const QStringList pit2kKept = fields({1, 3, 14, 27, 28, 32, 33});

        QTest::newRow("PIT/D individual")
            << u"PIT37"_s << 1 << u"PITDa"_s << pitd << pitdKept << true;
        // Under PIT-36 a set without a method counts as not joint and is emptied. PIT-28 also has
        // method 0 but keeps the spouse's boxes, as its row below expects.
        QTest::newRow("PIT/D no method")
            << u"PIT36"_s << 0 << u"PITDa"_s << pitd << pitdKept << true;
        QTest::newRow("PIT/D joint") << u"PIT37"_s << 2 << u"PITDa"_s << pitd << pitdKept << false;
        QTest::newRow("PIT/D under PIT-28")
            << u"PIT28"_s << 0 << u"PITDa"_s << pitd << pitdKept << false;
        QTest::newRow("PIT/O individual")
            << u"PIT36"_s << 1 << u"PITOa"_s << pito << pitoKept << true;
        QTest::newRow("PIT/O joint") << u"PIT36"_s << 2 << u"PITOa"_s << pito << pitoKept << false;
        QTest::newRow("PIT-2K single parent")
            << u"PIT37"_s << 3 << u"PIT2Ka"_s << pit2k << pit2kKept << true;
        QTest::newRow("PIT-2K joint")
            << u"PIT37"_s << 2 << u"PIT2Ka"_s << pit2k << pit2kKept << false;
        QTest::newRow("PIT/Z under PIT-36L")
            << u"PIT36L"_s << 0 << u"PITZa"_s << pitz << pitzKept << true;
    }

    void spouseFields()
    {
        QFETCH(QString, kind);
        QFETCH(int, method);
        QFETCH(QString, instance);
        QFETCH(QStringList, cleared);
        QFETCH(QStringList, untouched);
        QFETCH(bool, clears);

        QString inputs;
        // Every box starts as 7,00, so a box that was emptied can be told from one that had no
        // value to begin with. The untouched boxes must still read 7,00 afterwards, which rules
        // out results being written into them.
        for (const QString &field : cleared + untouched)
            inputs += field + u"=7,00; "_s;
        const QString path = makeSet(kind, method, inputs, instance);
        withSetFileBatch(ctx.file(), [&] {
            RecalculationEntryFor(PodzielNazwe(instance, u'_', u'1'))(ctx, instance);
        });

        for (const QString &field : untouched)
            QCOMPARE(ReadSetKey(instance, field, missing, path), u"7,00"_s);
        // A cleared box has to be in the file with an empty text: a removed key would read as the
        // missing mark and not as an empty string.
        if (clears) {
            for (const QString &field : cleared)
                QCOMPARE(ReadSetKey(instance, field, missing, path), QString());
        } else {
            // Kept as typed, or recomputed from kept inputs: never emptied.
            for (const QString &field : cleared)
                QVERIFY2(!ReadSetKey(instance, field, missing, path).isEmpty(), qPrintable(field));
        }
    }

    // Nothing but the boxes of the lists is emptied: after a non-joint run every other key of
    // the section that held a value still holds one.
    void spouseListsAreExact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<int>("count");
        // The counts are the lengths of the lists in spouseFields_data. That test shows that the
        // listed boxes are emptied; an equal count here shows that no box beside them is.
        QTest::newRow("PIT/D") << u"PIT37"_s << u"PITDa"_s << 19;
        QTest::newRow("PIT/O") << u"PIT37"_s << u"PITOa"_s << 11;
        QTest::newRow("PIT-2K") << u"PIT37"_s << u"PIT2Ka"_s << 13;
        QTest::newRow("PIT/Z") << u"PIT36L"_s << u"PITZa"_s << 17;
    }

    void spouseListsAreExact()
    {
        QFETCH(QString, kind);
        QFETCH(QString, instance);
        QFETCH(int, count);

        QString inputs;
        // Filling p1 to p100 reaches beyond the boxes named in the lists, so an entry that empties
        // one too many is noticed. With 1,00 in each there is no empty value before the run.
        for (int n = 1; n <= 100; ++n)
            inputs += u'p' + QString::number(n) + u"=1,00; "_s;
        const QString path = makeSet(kind, 1, inputs, instance);
        withSetFileBatch(ctx.file(), [&] {
            RecalculationEntryFor(PodzielNazwe(instance, u'_', u'1'))(ctx, instance);
        });

        int emptied = 0;
        // All entries of the section are counted, also those the entry added itself, so a result
        // stored as an empty text outside the lists would raise the count too.
        for (const auto &[key, value] : SetFileEntries(instance, path)) {
            if (value.isEmpty())
                ++emptied;
        }
        QCOMPARE(emptied, count);
    }
};

// The tests need the event loop and process support of a core application but no windows, so they
// run without a display.
QTEST_GUILESS_MAIN(CalcAttachmentsTest)
#include "tst_calc_attachments.moc"
