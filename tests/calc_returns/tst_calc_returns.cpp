/*
 * Runs the PIT-36 and PIT-37 recalculations on real set files in a temporary directory and
 * compares the stored boxes and the message list with tables of expected results. A table row
 * passes its kind, method and inputs to makeSet(), which creates the set and makes it the open
 * one; run() then recalculates it, and the helpers read the boxes back from the file and the
 * messages from the context. The path, the section and the context are shared by the tests, so
 * makeSet() has to come before run(), and run() before a comparison. The message templates at the
 * top are keyed by check, with "%s" marking where a value belongs.
 */
#include "engine/calc/helpers.h"
#include "engine/calc/unitPrzelicz_PIT36.h"
#include "engine/calc/unitPrzelicz_PIT37.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The return's messages exactly as the form instructions word them.
const QHash<QString, QString> MessagesPIT37 =
    {
        {u"C1"_s,
         u"<color=clRed><b>PIT-37, Poz.6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat)</b> <color=clNavy>(<link=PIT37a#P6>POKAŻ >>></link>)<br><br>"_s},
        {u"C2"_s,
         u"<color=clRed><b>PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> <color=clNavy>(<link=PIT37a#P8>POKAŻ >>></link>)<br><br>"_s},
        {u"C3"_s,
         u"<color=clRed><b>PIT-37, Poz.87. Składki na ubezpieczenia społeczne</b><br><color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.58. (<link=popraw#%s#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)<br><br>"_s},
        {u"C4"_s,
         u"<color=clRed><b>PIT-37, Poz.88. Składki na ubezpieczenia społeczne</b><br><color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.85. (<link=popraw#%s#PIT37b#P88>POPRAW</link>, <link=PIT37b#P88>POKAŻ >>></link>)<br><br>"_s},
        {u"C5"_s,
         u"<color=clRed><b>PIT-37, Poz.91. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br><color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.89. (<link=popraw#%s#PIT37b#P91>POPRAW</link>, <link=PIT37b#P91>POKAŻ >>></link>)<br><br>"_s},
        {u"C6"_s,
         u"<color=clRed><b>PIT-37, Poz.92. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br><color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.90. (<link=popraw#%s#PIT37b#P92>POPRAW</link>, <link=PIT37b#P92>POKAŻ >>></link>)<br><br>"_s},
        {u"C7"_s,
         u"<color=clRed><b>PIT-37, Poz.93. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.93 nie może przekroczyć sumy kwot z poz.89 i 90, pomniejszonej o kwoty z poz.91 i 92. (<link=popraw#%s#PIT37b#P93>POPRAW</link>, <link=PIT37b#P93>POKAŻ >>></link>)<br><br>"_s},
        {u"C8"_s,
         u"<color=clRed><b>PIT-37, Poz.102 i 103. Składka na ubezpieczenie zdrowotne</b><br><color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. (<link=PIT37c#P102>POKAŻ >>></link>)<br><br>"_s},
        {u"C9"_s,
         u"<color=clRed><b>PIT-37, Poz.102. Składka na ubezpieczenie zdrowotne</b><br><color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. (<link=popraw#%s#PIT37c#P102>POPRAW</link>, <link=PIT37c#P102>POKAŻ >>></link>)<br><br>"_s},
        {u"C10"_s, u"<color=clRed><b>PIT-37, Poz.104 i 105. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 pomniejszonego o sumę kwot z poz.102 i 103. (<link=PIT37c#P104>POKAŻ >>></link>)<br><br>"_s},
        {u"C11"_s,
         u"<color=clRed><b>PIT-37, Poz.104. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 pomniejszonego o sumę kwot z poz.102 i 103. (<link=popraw#%s#PIT37c#P104>POPRAW</link>, <link=PIT37c#P104>POKAŻ >>></link>)<br><br>"_s},
        {u"C12"_s,
         u"<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może przekroczyć kwoty z poz.110 (<link=popraw#%s#PIT37c#P111>POPRAW</link>, <link=PIT37c#P111>POKAŻ >>></link>)<br><br>"_s},
        {u"C13"_s,
         u"<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może przekroczyć 1 procent kwoty z poz.110 (<link=popraw#%s#PIT37c#P111>POPRAW</link>, <link=PIT37c#P111>POKAŻ >>></link>)<br><br>"_s},
};

// The return's messages exactly as the form instructions word them.
const QHash<QString, QString> MessagesPIT36 = {
    {u"C1"_s,
     u"<color=clRed><b>PIT-36, Poz.6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat)</b> <color=clNavy>(<link=PIT36a#P6>POKAŻ >>></link>)<br><br>"_s},
    {u"C2"_s,
     u"<color=clRed><b>PIT-36, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> <color=clNavy>(<link=PIT36a#P8>POKAŻ >>></link>)<br><br>"_s},
    {u"C3"_s,
     u"<color=clRed><b>PIT-36, Poz.133. Składki na ubezpieczenia społeczne</b><br><color=clNavy>Odliczenie podatnika nie może przekroczyć sumy kwot z poz.80 i 125 pomniejszonej o kwoty z poz.129 i 131. (<link=popraw#%s#PIT36c#P133>POPRAW</link>, <link=PIT36c#P133>POKAŻ >>></link>)<br><br>"_s},
    {u"C4"_s,
     u"<color=clRed><b>PIT-36, Poz.134. Składki na ubezpieczenia społeczne</b><br><color=clNavy>Odliczenie małżonka nie może przekroczyć sumy kwot z poz.123 i 126 pomniejszonej o kwoty z poz.130 i 132. (<link=popraw#%s#PIT36c#P134>POPRAW</link>, <link=PIT36c#P134>POKAŻ >>></link>)<br><br>"_s},
    {u"C5"_s,
     u"<color=clRed><b>PIT-36, Poz.135. Dochód po odliczeniu dochodu zwolnionego, strat i składek na ubezpieczenia społeczne </b><br><color=clNavy>Suma odliczeń podatnika nie może przekroczyć dochodu z poz.80 i 125, suma odliczeń małżonka nie może przekroczyć dochodu z poz.123 i 126. (<link=popraw#%s#PIT36c#P133>POPRAW</link>, <link=PIT36c#P133>POKAŻ >>></link>)<br><br>"_s},
    {u"C6"_s,
     u"<color=clRed><b>PIT-36, Poz.136. Dochód po odliczeniu dochodu zwolnionego, strat i składek na ubezpieczenia społeczne </b><br><color=clNavy>Suma odliczeń podatnika nie może przekroczyć dochodu z poz.80 i 125, suma odliczeń małżonka nie może przekroczyć dochodu z poz.123 i 126. (<link=popraw#%s#PIT36c#P134>POPRAW</link>, <link=PIT36c#P134>POKAŻ >>></link>)<br><br>"_s},
    {u"C7"_s,
     u"<color=clRed><b>PIT-36, Poz.137. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br><color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.135. (<link=popraw#%s#PIT36c#P137>POPRAW</link>, <link=PIT36c#P137>POKAŻ >>></link>)<br><br>"_s},
    {u"C8"_s,
     u"<color=clRed><b>PIT-36, Poz.138. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br><color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.136. (<link=popraw#%s#PIT36c#P138>POPRAW</link>, <link=PIT36c#P138>POKAŻ >>></link>)<br><br>"_s},
    {u"C9"_s,
     u"<color=clRed><b>PIT-36, Poz.139. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.139 nie może przekroczyć kwoty z poz.135 pomniejszonej o kwotę z poz.137.(<link=popraw#%s#PIT36c#P139>POPRAW</link>, <link=PIT36c#P139>POKAŻ >>></link>)<br><br>"_s},
    {u"C10"_s,
     u"<color=clRed><b>PIT-36, Poz.139. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.139 nie może przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137 i 138.(<link=popraw#%s#PIT36c#P139>POPRAW</link>, <link=PIT36c#P139>POKAŻ >>></link>)<br><br>"_s},
    {u"C11"_s,
     u"<color=clRed><b>PIT-36, Poz.140. Dodatkowa obniżka - na podstawie rozporządzenia Rady Ministrów z dnia 24 stycznia 1995 r. (Dz.U. Nr 14, poz.63, z późn. zm.) - zgodnie z art.5 ust.2 ustawy z dnia 21 listopada 1996 r.</b><br><color=clNavy>Kwota z poz.140 nie może przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137 i 139(<link=popraw#%s#PIT36c#P140>POPRAW</link>, <link=PIT36c#P140>POKAŻ >>></link>)<br><br>"_s},
    {u"C12"_s,
     u"<color=clRed><b>PIT-36, Poz.141. Dodatkowa obniżka - na podstawie rozporządzenia Rady Ministrów z dnia 24 stycznia 1995 r. (Dz.U. Nr 14, poz.63, z późn. zm.) - zgodnie z art.5 ust.2 ustawy z dnia 21 listopada 1996 r.</b><br><color=clNavy>Kwota z poz.141 nie może przekroczyć kwoty z poz.136 pomniejszonej o kwoty z poz.138 i 139(<link=popraw#%s#PIT36c#P141>POPRAW</link>, <link=PIT36c#P141>POKAŻ >>></link>)<br><br>"_s},
    {u"C13"_s,
     u"<color=clRed><b>PIT-36, Poz.145. Premia inwestycyjna na podstawie art.26a ustawy w brzmieniu obowiązującym przed dniem 1 stycznia 2001 r.</b><br><color=clNavy>Kwota z poz.145 nie może przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137, 139 i 143(<link=popraw#%s#PIT36c#P145>POPRAW</link>, <link=PIT36c#P145>POKAŻ >>></link>)<br><br>"_s},
    {u"C14"_s,
     u"<color=clRed><b>PIT-36, Poz.146. Premia inwestycyjna na podstawie art.26a ustawy w brzmieniu obowiązującym przed dniem 1 stycznia 2001 r.</b><br><color=clNavy>Kwota z poz.146 nie może przekroczyć kwoty z poz.136 pomniejszonej o kwoty z poz.138, 139 i 143(<link=popraw#%s#PIT36c#P146>POPRAW</link>, <link=PIT36c#P146>POKAŻ >>></link>)<br><br>"_s},
    {u"C15"_s,
     u"<color=clRed><b>PIT-36, Poz.147. Dochód zwolniony od podatku - na podstawie przepisów wykonawczych do ustawy z dnia 20 października 1994 r. o specjalnych strefach ekonomicznych</b><br><color=clNavy>Kwota z poz.147 nie może przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137, 139 i 143(<link=popraw#%s#PIT36c#P147>POPRAW</link>, <link=PIT36c#P147>POKAŻ >>></link>)<br><br>"_s},
    {u"C16"_s,
     u"<color=clRed><b>PIT-36, Poz.148. Dochód zwolniony od podatku - na podstawie przepisów wykonawczych do ustawy z dnia 20 października 1994 r. o specjalnych strefach ekonomicznych</b><br><color=clNavy>Kwota z poz.148 nie może przekroczyć kwoty z poz.136 pomniejszonej o kwoty z poz.138, 139 i 143(<link=popraw#%s#PIT36c#P148>POPRAW</link>, <link=PIT36c#P148>POKAŻ >>></link>)<br><br>"_s},
    {u"C17"_s,
     u"<color=clRed><b>PIT-36, F. ODLICZENIA OD DOCHODU / ZWOLNIENIE</b><br><color=clNavy>Suma odliczeń podatnika nie może przekroczyć kwoty dochodu z poz.135. (<link=PIT36c#P137>POKAŻ >>></link>)<br><br>"_s},
    {u"C18"_s,
     u"<color=clRed><b>PIT-36, F. ODLICZENIA OD DOCHODU / ZWOLNIENIE</b><br><color=clNavy>Suma odliczeń małżonka nie może przekroczyć kwoty dochodu z poz.136. (<link=PIT36c#P138>POKAŻ >>></link>)<br><br>"_s},
    {u"C19"_s,
     u"<color=clRed><b>PIT-36, Poz.170. Składka na ubezpieczenie zdrowotne</b><br><color=clNavy>Suma kwot z poz.170 i 171 nie może przekroczyć kwoty z poz.169. (<link=popraw#%s#PIT36d#P170>POPRAW</link>, <link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s},
    {u"C20"_s,
     u"<color=clRed><b>PIT-36, Poz.170 i 171. Składka na ubezpieczenie zdrowotne</b><br><color=clNavy>Suma kwot z poz.170 i 171 nie może przekroczyć kwoty z poz.169. (<link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s},
    {u"C21"_s,
     u"<color=clRed><b>PIT-36, Poz.172. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.169 pomniejszonego o kwoty z poz.170 i 171. (<link=popraw#%s#PIT36d#P172>POPRAW</link>, <link=PIT36d#P172>POKAŻ >>></link>)<br><br>"_s},
    {u"C22"_s,
     u"<color=clRed><b>PIT-36, Poz.172 i 173. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.169 pomniejszonego o kwoty z poz.170 i 171. (<link=popraw#%s#PIT36d#P172>POPRAW</link>)<br><br>"_s},
    {u"C23"_s,
     u"<color=clRed><b>PIT-36, I. ODLICZENIA OD PODATKU</b><br><color=clNavy>Suma odliczeń nie może przekroczyć kwoty podatku wykazanej w poz.169. (<link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s},
    {u"C24"_s,
     u"<color=clRed><b>PIT-36, Poz.181. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.181 nie może przekroczyć kwoty z poz.180 (<link=popraw#%s#PIT36d#P181>POPRAW</link>, <link=PIT36d#P181>POKAŻ >>></link>)<br><br>"_s},
    {u"C25"_s,
     u"<color=clRed><b>PIT-36, Poz.181. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.181 nie może przekroczyć 1 procent kwoty z poz.180 (<link=popraw#%s#PIT36d#P181>POPRAW</link>, <link=PIT36d#P181>POKAŻ >>></link>)<br><br>"_s},
};

// Gives the raw bytes, so two runs can be compared down to key order and number format, which
// reading single keys would not show. A file that can't be opened gives an empty array, the same
// result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "p2 p21-p32 p33a" -> the field names, ranges expanded.
QStringList fieldList(const QString &text)
{
    // The result keeps the order of the text and does not remove duplicates, so a box named twice
    // counts twice. turningIndividualClearsSpouse() relies on this when it checks the list against
    // a fixed count.
    QStringList fields;
    for (const QString &item : text.split(u' ', Qt::SkipEmptyParts)) {
        // An item without a dash is taken as it stands, which is how names with a letter suffix
        // such as p33a get through. A range can't carry such a suffix, because both of its ends
        // are read as plain numbers.
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            fields.append(item);
            continue;
        }
        // For "p21-p32" the dash is at 3, so mid(1, 2) gives "21", and mid(5) steps over "-p" to
        // give "32". The loop then appends p21 up to and including p32, twelve names. A range
        // whose first number is the larger one would append nothing.
        const int first = item.mid(1, dash - 1).toInt();
        const int last = item.mid(dash + 2).toInt();
        for (int n = first; n <= last; ++n)
            fields.append(u"p"_s + QString::number(n));
    }
    return fields;
}

} // namespace

// One object serves the whole run, so the context and the set path carry over from one row to the
// next. A test starts clean because makeSet() points them at a newly created set, not because
// anything is reset in between.
class CalcReturnsTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Both the input to a recalculation and its outcome: it holds the open set file that the
    // entries read and write, and the message list they leave behind for the tests to inspect.
    SetContext ctx;

private:
    // Holds the sets of all rows until the test object is destroyed, when QTemporaryDir removes
    // the directory together with its files.
    QTemporaryDir m_dir;
    // Full path of the set that makeSet() created last. stored() and fileBytes() read through this
    // path and not through the context, so they check what has reached the disk.
    QString m_path;
    // Section with the boxes of the open return, "PIT37a" or "PIT36a". It also tells run() which
    // entry to call.
    QString m_section;

    // A new set of the kind as the set dialog makes it, with the inputs "KEY=VALUE;..." stored in
    // the return's section; it becomes the open set.
    void makeSet(const QString &kind, int method, const QString &inputs)
    {
        // The tables give the method by the number of its box, 1 for p6a.
        m_path = m_dir.path() + u'/' +
            CreateNewSet(m_dir.path(), SetKindFromName(kind), TaxationMethod(method));
        // The boxes of a return are kept in this one section, even those that the message links
        // place on a later page: p87 is read from PIT37a although its link names PIT37b.
        m_section = kind + u'a';
        // The program state has to learn the new path first, because the next line takes the
        // context's path from it. In the reverse order the context would still be given the path
        // of the preceding row's set.
        program.SetCurrentSetPath(m_path);
        ctx.setSetFilePath(program.SetFilePath());
        ctx.ApplySetKind();
        // By now the context points at the new set, so the inputs land there. They are written
        // after the set has been created with its method, and a row can therefore add to or
        // replace what the new set already holds.
        withSetFileBatch(ctx.file(), [&] {
            for (const auto &[key, value] : keyValueItems(inputs))
                ctx.file().writeKey(m_section, key, value);
        });
    }

    // The default "<missing>" separates a key that is absent from one stored with an empty value.
    // Expectations such as "p22=<missing>" and "p25=" depend on that difference.
    QString stored(const QString &key) const
    {
        return ReadSetKey(m_section, key, u"<missing>"_s, m_path);
    }

    // Reads each expected box from the file and compares it as text, so "1500" and "1500,00" are
    // different results. A failed QVERIFY2 returns from this helper alone: the remaining boxes of
    // the list are not compared, while the calling test goes on and is reported as failed.
    void compareStored(const QString &expected)
    {
        for (const auto &[key, value] : keyValueItems(expected)) {
            QVERIFY2(stored(key) == value,
                     qPrintable(key + u": got \""_s + stored(key) + u"\", expected \""_s + value +
                                u'"'));
        }
    }

    // One batch, as every caller of an entry runs it: the file is parsed and written once.
    void run()
    {
        // The section set by makeSet() picks the entry: "PIT37a" goes to PIT-37 and anything else
        // to PIT-36. A third kind of return would need its own branch here.
        withSetFileBatch(ctx.file(), [&] {
            if (m_section == u"PIT37a"_s)
                Przelicz_PIT37(ctx, m_section);
            else
                Przelicz_PIT36(ctx, m_section);
        });
    }

    // The message of a check with its value filled in, as the entry must add it.
    static QString expectedMessage(const QHash<QString, QString> &messages, const QString &check,
                                   const QString &value)
    {
        // value() returns a copy, so the replacement leaves the shared template as it was. A
        // template without "%s" comes back unchanged whatever the value is, and an empty value
        // simply removes the "%s".
        QString text = messages.value(check);
        return text.replace(u"%s"_s, value);
    }

    // Declares the columns of the value tables. The order must match the order in which a row
    // streams its data: kindRow() supplies the kind, then the row adds the method, the inputs and
    // the expected boxes.
    void addValueColumns()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("expected");
    }

    // As with the value columns, the order here is the streaming order of the rows. The value is
    // used when the message is expected; a row that expects no message leaves it empty.
    void addMessageColumns()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("raised");
    }

    // Whether line is the message of the template with some value in place of "%s".
    static bool isMessageOf(const QString &line, const QString &templateText)
    {
        // No template holds more than one "%s", so splitting at the first one is enough. The fixed
        // text before it also has to tell related checks apart: C12 and C13 of PIT-37 end alike
        // and differ in the words "1 procent" ahead of the "%s".
        const qsizetype at = templateText.indexOf(u"%s"_s);
        if (at < 0)
            return line == templateText;
        const QString head = templateText.left(at);
        const QString tail = templateText.mid(at + 2);
        // The length test keeps the head and the tail from sharing characters. With the template
        // "ab%sba", the line "aba" starts with "ab" and ends with "ba", but its 3 characters are
        // fewer than the 4 fixed ones, so it is rejected.
        return line.size() >= head.size() + tail.size() && line.startsWith(head) &&
            line.endsWith(tail);
    }

    // Judges a single check and ignores other messages, since one set of inputs may well raise
    // several. It fetches its columns from the current row, so it works only in a test whose data
    // function called addMessageColumns().
    void checkMessage(const QHash<QString, QString> &messages)
    {
        QFETCH(QString, check);
        QFETCH(QString, value);
        QFETCH(bool, raised);
        // Without this, a mistyped check would give an empty template, and a row that expects no
        // message would then pass without testing anything.
        QVERIFY(messages.contains(check));
        const QStringList lines = ctx.MessageList().lines();
        QVERIFY(!lines.isEmpty());
        // The first line is a heading, either the count of messages or the note that there are
        // none, so the messages themselves start at index 1. With no messages this list is empty.
        const QStringList added = lines.mid(1);
        // The two directions differ in strictness. An expected message must match with its exact
        // value, while an unwanted one counts as present with any value, so a check that fires
        // with a wrong limit can't slip through a row that expects silence.
        if (raised) {
            QVERIFY2(added.contains(expectedMessage(messages, check, value)),
                     qPrintable(lines.join(u'\n')));
        } else {
            for (const QString &line : added)
                QVERIFY2(!isMessageOf(line, messages.value(check)), qPrintable(line));
        }
    }

    // A row of one return's table: the name says which return, the first column is its kind.
    static QTestData &kindRow(const QString &kind, const char *name)
    {
        // The prefix keeps the row names apart, since both returns have rows such as "C1 no
        // method" in the same data table. newRow() takes the name literally, which matters for
        // names with a percent sign such as "C13 over 1 %"; addRow() would read them as a format.
        // The returned reference lets the caller stream the remaining columns.
        return QTest::newRow(qPrintable(kind + u": "_s + QString::fromUtf8(name))) << kind;
    }
    void addPit37ValueRows();
    void addPit36ValueRows();
    void addPit37MessageRows();
    void addPit36MessageRows();

private slots:
    void initTestCase()
    {
        // The sets are created in this directory, so there is no point in going on without it; a
        // failure in initTestCase() keeps the other tests from running.
        QVERIFY(m_dir.isValid());
        // A QHash keeps one entry per key, so a check entered twice in a template table would
        // silently hide the other. The fixed sizes, 13 and 25, bring that to light, as they do for
        // a check that got lost.
        QCOMPARE(MessagesPIT37.size(), 13);
        QCOMPARE(MessagesPIT36.size(), 25);
        QCOMPARE(PolaMalzonka_PIT36().size(), 63);
    }

    void values_data();
    void values();
    void messages_data();
    void messages();
    void pit37HeaderCountsMessages();
    void pit37EmptyReturnWritesZeros();
    void jointFillsSpouseIdentification_data();
    void jointFillsSpouseIdentification();
    void pit36InvestmentBonusLimitUsesPreviousP143();
    void turningIndividualClearsSpouse_data();
    void turningIndividualClearsSpouse();
    void recalculatingTwiceChangesNothing_data();
    void recalculatingTwiceChangesNothing();
};

void CalcReturnsTest::addPit37ValueRows()
{
    // Fixes the kind for this table, so a row starts with its name and goes on with the method.
    // The explicit return type is needed: by default the lambda would return a copy, and the
    // columns streamed by the caller would not belong to the registered row.
    const auto row = [](const char *name) -> QTestData & {
        return kindRow(u"PIT37"_s, name);
    };
    // One return followed from top to bottom: 30000 - 1227 = 28773 income, less 4113 of
    // contributions gives 24660. The tax of 4155,32 is rounded to 4155,30, and the advance of 2500
    // leaves 1655,30 to pay in p114 and nothing overpaid in p115.
    row("employment, individual")
        << 1 << u"P8a=[X];P33=30000,00;P34=1227,00;P87=4113,00;P37=2500,00"_s
        << u"p35=28773,00;p36=0,00;p58=28773,00;p89=24660,00;p97=24660,00;p98=24660;p99=4155,32;"
           "p101=4155,32;p110=4155,30;p113=2500,00;p114=1655,30;p115=0,00"_s;
    // Half of 60001 is 30000,50, which becomes 30001 in p98. The tax in p99 is for both halves
    // together: 10340,22 is twice 5170,11.
    row("joint base rounds half up")
        << 2 << u"P8a=[X];P33=60001,00"_s << u"p97=60001,00;p98=30001;p99=10340,22"_s;
    // Halves the base just as a joint return does, but takes nothing from the spouse. P64=10,00 is
    // emptied before the advances are added up, which is why p113 is 0,00.
    row("single parent halves and clears spouse")
        << 3 << u"P8a=[X];P33=60001,00;P60=1000,00;P64=10,00;P2=123"_s
        << u"p98=30001;p99=10340,22;p60=;p62=;p64=;p85=;p86=;p2=;p113=0,00"_s;
    // Income and loss are worked out source by source, and a loss does not reduce the other
    // income: p85 is 1500 + 100 = 1600, not 2400 - 900 = 1500. The 100 lost on P68 and P69 shows
    // up in p71 alone. The advances 50 + 10 give p86=60, which also reaches the common total p113.
    row("joint spouse table")
        << 2 << u"P8a=[X];P60=2000;P61=500;P65=100;P68=300;P69=400;P64=50;P67=10"_s
        << u"p62=1500,00;p63=0,00;p66=100,00;p70=0,00;p71=100,00;p83=2400,00;p84=900,00;"
           "p85=1600,00;p86=60,00;p90=1600,00;p97=1600,00;p98=800;p113=60,00"_s;
    // The income total holds at the largest amount instead of wrapping round to a loss.
    row("largest amounts saturate")
        << 1 << u"P8a=[X];P33=922337203685477;P38=922337203685477"_s
        << u"p35=922337203685477,00;p39=922337203685477,00;p56=922337203685477,00;"
           "p58=922337203685477,00"_s;
    row("pension income is its revenue")
        << 1 << u"P8a=[X];P38=1234,5"_s << u"p39=1234,50;p56=1234,50;p58=1234,50"_s;
    // Costs above revenue give zero income and a loss in the neighbouring box: 150 - 100 = 50 goes
    // to p44, and costs of 50 without revenue go to p49. The costs still add up in full to 200 in
    // p57.
    row("losses") << 1 << u"P8a=[X];P41=100;P42=150;P47=50"_s
                  << u"p43=0,00;p44=50,00;p48=0,00;p49=50,00;p57=200,00;p58=0,00"_s;
    // Of the 1500 spent, the income of 1000 can absorb 1000, so p95=1000 is used this year and
    // p96=500 is carried on.
    row("housing capped at available income") << 1 << u"P8a=[X];P33=1000,00;P94=1500,00"_s
                                              << u"p89=1000,00;p95=1000,00;p96=500,00;p97=0,00"_s;
    row("housing with negative available income")
        << 1 << u"P8a=[X];P33=1000,00;P87=2000,00;P94=300,00"_s
        << u"p89=-1000,00;p95=-1000,00;p96=1300,00;p97=0,00"_s;
    // On a joint return the deductions of both columns come off the common income first: 1000 +
    // 500 - 100 - 100 - 200 = 1100. That is the limit for p95, and 5000 - 1100 = 3900 is left over
    // in p96.
    row("joint housing from both columns")
        << 2 << u"P8a=[X];P33=1000;P60=500;P91=100;P92=100;P93=200;P94=5000"_s
        << u"p89=1000,00;p90=500,00;p95=1100,00;p96=3900,00;p97=0,00"_s;
    // The same split into a used and a remaining part, now against the tax: 500 of the 800 is used
    // in p108 and 300 goes to p109, so the tax in p110 stops at zero.
    row("housing relief above the tax")
        << 1 << u"P8a=[X];P100=500;P107=800"_s
        << u"p101=500,00;p106=500,00;p108=500,00;p109=300,00;p110=0,00"_s;
    // p106 keeps the exact grosze and rounding comes in at p110: 123,45 lies halfway between
    // 123,40 and 123,50 and goes up. The next row, with 123,44, goes down.
    row("tens of grosze round up")
        << 1 << u"P8a=[X];P100=123,45"_s << u"p106=123,45;p110=123,50;p112=123,50"_s;
    row("tens of grosze round down") << 1 << u"P8a=[X];P100=123,44"_s << u"p110=123,40"_s;
    // Advances of 500 against a tax of 100 put the difference of 400 in p115. The amount to pay in
    // p114 is 0,00 and not a negative number.
    row("overpayment") << 1 << u"P8a=[X];P37=500,00;P100=100,00"_s
                       << u"p112=100,00;p113=500,00;p114=0,00;p115=400,00"_s;
    // A dot as thousands separator makes the amount unreadable, so "1.000,00" counts as 0 rather
    // than as 1 or 1000, just like the letters in P38.
    row("unreadable amount counts as zero")
        << 1 << u"P8a=[X];P33=1.000,00;P38=abc"_s << u"p35=0,00;p39=0,00;p56=0,00"_s;
}

void CalcReturnsTest::values_data()
{
    // The columns must exist before the first row is added, so this call comes ahead of the two
    // tables.
    addValueColumns();
    addPit37ValueRows();
    addPit36ValueRows();
}

void CalcReturnsTest::values()
{
    QFETCH(QString, kind);
    QFETCH(int, method);
    QFETCH(QString, inputs);
    QFETCH(QString, expected);
    // The common course of a value row: a fresh set, one recalculation, then a comparison with the
    // file. Boxes that the row doesn't list are not looked at.
    makeSet(kind, method, inputs);
    run();
    compareStored(expected);
}

void CalcReturnsTest::addPit37MessageRows()
{
    const auto row = [](const char *name) -> QTestData & {
        return kindRow(u"PIT37"_s, name);
    };
    // Marks the purpose of the form, without which C2 would be raised. It ends in a semicolon so
    // that further inputs can be appended directly.
    const QString p8 = u"P8a=[X];"_s;
    row("C1 no method") << 0 << p8 << u"C1"_s << QString() << true;
    row("C1 method marked") << 1 << p8 << u"C1"_s << QString() << false;
    row("C2 no purpose") << 1 << QString() << u"C2"_s << QString() << true;
    row("C2 correction marked") << 1 << u"P8b=[X]"_s << u"C2"_s << QString() << false;
    // Rows come in pairs around a limit: one grosz above it raises the message, and the limit
    // itself does not. The value is the limit written without trailing zeros, so 1000,00 appears
    // as "1000" and 123,50 as "123,5".
    row("C3 over") << 1 << p8 + u"P33=1000,00;P87=1000,01"_s << u"C3"_s << u"1000"_s << true;
    row("C3 at limit") << 1 << p8 + u"P33=1000,00;P87=1000,00"_s << u"C3"_s << QString() << false;
    row("C4 over") << 2 << p8 + u"P60=1000,00;P88=1000,01"_s << u"C4"_s << u"1000"_s << true;
    row("C4 at limit") << 2 << p8 + u"P60=1000,00;P88=1000,00"_s << u"C4"_s << QString() << false;
    // The same amounts as in "C4 over", but on an individual return, where the spouse's boxes are
    // emptied and there is nothing left to complain about.
    row("C4 not joint") << 1 << p8 + u"P60=1000,00;P88=1000,01"_s << u"C4"_s << QString() << false;
    row("C5 over") << 1 << p8 + u"P33=1000;P91=1000,01"_s << u"C5"_s << u"1000"_s << true;
    // Contributions of 1500 against an income of 1000 bring the limit to -500. P91 isn't filled in
    // and counts as 0, which is still above -500, so the message appears for a box the user never
    // touched.
    row("C5 negative limit") << 1 << p8 + u"P33=1000;P87=1500"_s << u"C5"_s << u"-500"_s << true;
    row("C5 at limit") << 1 << p8 + u"P33=1000;P91=1000"_s << u"C5"_s << QString() << false;
    row("C6 over") << 2 << p8 + u"P60=1000;P92=1000,01"_s << u"C6"_s << u"1000"_s << true;
    row("C6 at limit") << 2 << p8 + u"P60=1000;P92=1000"_s << u"C6"_s << QString() << false;
    row("C7 over") << 1 << p8 + u"P33=1000;P91=200;P93=800,01"_s << u"C7"_s << u"800"_s << true;
    row("C7 at limit") << 1 << p8 + u"P33=1000;P91=200;P93=800"_s << u"C7"_s << QString() << false;
    // The joint limit takes in both columns: 1000 + 500 - 200 - 100 = 1200. The individual rows
    // above stop at 1000 - 200 = 800.
    row("C7 joint over") << 2 << p8 + u"P33=1000;P60=500;P91=200;P92=100;P93=1200,01"_s << u"C7"_s
                         << u"1200"_s << true;
    row("C7 joint at limit") << 2 << p8 + u"P33=1000;P60=500;P91=200;P92=100;P93=1200"_s << u"C7"_s
                             << QString() << false;
    // C8 and C9 guard the same limit, C8 on joint returns and C9 on individual ones. Here 300 +
    // 200,01 passes the tax of 500. As two boxes share the blame, C8 has no link for correcting
    // one of them and so no value.
    row("C8 over") << 2 << p8 + u"P100=500;P102=300;P103=200,01"_s << u"C8"_s << QString() << true;
    row("C8 at limit") << 2 << p8 + u"P100=500;P102=300;P103=200"_s << u"C8"_s << QString()
                       << false;
    row("C8 not on an individual return")
        << 1 << p8 + u"P100=500;P102=500,01"_s << u"C8"_s << QString() << false;
    row("C9 not on a joint return")
        << 2 << p8 + u"P100=500;P102=300;P103=200,01"_s << u"C9"_s << QString() << false;
    row("C9 over") << 1 << p8 + u"P100=500;P102=500,01"_s << u"C9"_s << u"500"_s << true;
    row("C9 at limit") << 1 << p8 + u"P100=500;P102=500"_s << u"C9"_s << QString() << false;
    // The limit is what the health contribution leaves of the tax: 500 - 100 = 400, against 200 +
    // 200,01. C10 and C11 divide joint and individual returns between them in the same way as C8
    // and C9.
    row("C10 over") << 2 << p8 + u"P100=500;P102=100;P104=200;P105=200,01"_s << u"C10"_s
                    << QString() << true;
    row("C10 at limit") << 2 << p8 + u"P100=500;P102=100;P104=200;P105=200"_s << u"C10"_s
                        << QString() << false;
    row("C10 not on an individual return")
        << 1 << p8 + u"P100=500;P102=100;P104=400,01"_s << u"C10"_s << QString() << false;
    row("C11 not on a joint return")
        << 2 << p8 + u"P100=500;P102=100;P104=200;P105=200,01"_s << u"C11"_s << QString() << false;
    row("C11 over") << 1 << p8 + u"P100=500;P102=100;P104=400,01"_s << u"C11"_s << u"400"_s << true;
    row("C11 at limit") << 1 << p8 + u"P100=500;P102=100;P104=400"_s << u"C11"_s << QString()
                        << false;
    // The limit is the rounded p110, not the tax entered: 123,45 becomes 123,50, so 123,50 is
    // still accepted and 123,51 is not.
    row("C12 over") << 1 << p8 + u"P100=123,45;P111=123,51"_s << u"C12"_s << u"123,5"_s << true;
    row("C12 at limit") << 1 << p8 + u"P100=123,45;P111=123,50"_s << u"C12"_s << QString() << false;
    // The form's own words: "nie więcej niż 1 %" of box 110, in whole grosze.
    row("C13 over 1 %") << 1 << p8 + u"P100=6299;P111=500"_s << u"C13"_s << u"62,99"_s << true;
    // One percent of 6299,50 is 62,995. It is cut to 62,99 and not rounded to 63,00, so an entry
    // of 63,00 is already too much. With rounding, this row would raise no message.
    row("C13 a grosz over") << 1 << p8 + u"P100=6299,50;P111=63,00"_s << u"C13"_s << u"62,99"_s
                            << true;
    row("C13 at 1 %") << 1 << p8 + u"P100=6299,50;P111=62,99"_s << u"C13"_s << QString() << false;
    // 123,51 passes the whole of p110 and therefore also one percent of it, yet C12 alone is
    // reported: the two checks on p111 exclude each other.
    row("C13 not beside C12") << 1 << p8 + u"P100=123,45;P111=123,51"_s << u"C13"_s << QString()
                              << false;
}

void CalcReturnsTest::messages_data()
{
    addMessageColumns();
    addPit37MessageRows();
    addPit36MessageRows();
}

void CalcReturnsTest::messages()
{
    QFETCH(QString, kind);
    QFETCH(int, method);
    QFETCH(QString, inputs);
    makeSet(kind, method, inputs);
    run();
    // The kind also selects the template table. That is needed because both returns number their
    // checks from C1, with different texts behind the same key.
    checkMessage(kind == u"PIT37"_s ? MessagesPIT37 : MessagesPIT36);
}

void CalcReturnsTest::pit37HeaderCountsMessages()
{
    // Raises two messages on purpose: no purpose is marked, which gives C2, and p111 is one grosz
    // above the rounded tax, which gives C12.
    makeSet(u"PIT37"_s, 1, u"P100=123,45;P111=123,51"_s);
    run();
    const QStringList lines = ctx.MessageList().lines();
    // The list holds the heading plus one line for each message, while the number in the heading
    // counts the messages alone: 3 lines, "2" in the text. The order is fixed too, C2 before C12.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(
        lines[0],
        u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów (błędów):</b> 2<br>"_s);
    QCOMPARE(lines[1], expectedMessage(MessagesPIT37, u"C2"_s, {}));
    QCOMPARE(lines[2], expectedMessage(MessagesPIT37, u"C12"_s, u"123,5"_s));
}

void CalcReturnsTest::pit37EmptyReturnWritesZeros()
{
    makeSet(u"PIT37"_s, 1, u"P8a=[X]"_s);
    run();
    QCOMPARE(ctx.MessageList().lines(), QStringList{u"<color=clNavy><b>Brak komunikatów</b>"_s});
    // Boxes without any input must be written as "0,00", not left out or empty. A key that was
    // never written would come back as "<missing>" and fail here.
    for (const QString &field :
         fieldList(u"p35 p36 p39 p43 p44 p48 p49 p53 p54 p56-p59 p89 p95-p97 "
                   "p99 p101 p106 p108-p110 p112-p115"_s))
        QCOMPARE(stored(field), u"0,00"_s);
    // The tax base is held in whole zlotys, so its zero has no decimals and can't be part of the
    // list above.
    QCOMPARE(stored(u"p98"_s), u"0"_s);
}

// Both returns begin alike: a joint return takes the taxpayer's surname and address into the
// spouse's empty boxes, never the first name or the date of birth; any other leaves them empty.
void CalcReturnsTest::jointFillsSpouseIdentification_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("expected");
    // The spouse's boxes lie 12 after the taxpayer's: P9 goes to p21 and P20 to p32. P24 already
    // holds "inne" and is not overwritten by P12, while p25 stays empty because P13 has no value.
    // "<missing>" for p22 and p23 shows that those keys are not even written.
    const QString takenOver =
        u"p21=Kowalski;p22=<missing>;p23=<missing>;p24=inne;p25=;p32=Warszawa"_s;
    QTest::newRow("PIT-37 joint") << u"PIT37"_s << 2 << takenOver;
    QTest::newRow("PIT-36 joint") << u"PIT36"_s << 2 << takenOver;
    QTest::newRow("PIT-37 individual") << u"PIT37"_s << 1 << u"p21=;p24=;p25=;p32="_s;
    QTest::newRow("PIT-36 single parent") << u"PIT36"_s << 3 << u"p21=;p24=;p25=;p32="_s;
}

void CalcReturnsTest::jointFillsSpouseIdentification()
{
    QFETCH(QString, kind);
    QFETCH(int, method);
    QFETCH(QString, expected);
    makeSet(kind, method,
            u"P8a=[X];P9=Kowalski;P10=Jan;P11=01.01.1960;P12=mazowieckie;"
            "P20=Warszawa;P24=inne"_s);
    run();
    compareStored(expected);
    // Both marks are set and no amount passes a limit, so the list must be the single note that
    // there are no messages.
    QCOMPARE(ctx.MessageList().lines(), QStringList{u"<color=clNavy><b>Brak komunikatów</b>"_s});
}

void CalcReturnsTest::addPit36ValueRows()
{
    const auto row = [](const char *name) -> QTestData & {
        return kindRow(u"PIT36"_s, name);
    };
    // Has no semicolon at the end, unlike the prefix in the message tables, so rows that extend it
    // begin with one.
    const QString business = u"P8a=[X];P47=100000,00;P48=60000,00"_s;
    row("business, individual")
        << 1 << business
        << u"p49=40000,00;p50=0,00;p80=40000,00;p135=40000,00;p161=40000,00;p164=40000;"
           "p165=7397,28;p169=7397,28;p177=7397,28;p180=7397,30;p182=7397,30;p184=7397,30;"
           "p185=0,00;p187=7397,30;p188=0,00"_s;
    // Foreign income raises the rate but is not taxed itself. The rate is found for 40000 + 10000
    // and applied to 40000 alone: 20,79 % gives 8316,00, against 7397,28 without the foreign part.
    row("foreign income sets the rate")
        << 1 << business + u";P162=10000,00"_s << u"p161=40000,00;p164=40000;p165=8316,00"_s;
    // Even 0,50 of foreign income switches to the rate calculation. The rate rounds to 18,49 %,
    // and 18,49 % of 40000 is 7396,00, slightly less than the 7397,28 that the same base gives
    // directly.
    row("progression base rounded to whole zloty")
        << 1 << u"P8a=[X];P47=40000,00;P162=0,50"_s << u"p164=40000;p165=7396,00"_s;
    // 34 988,50 rounds up to 34 989; 6 117,83 / 34 989 = 17,485 % rounds up to 17,49 %.
    row("progression base and rate rounded half up")
        << 1 << u"P8a=[X];P47=30000;P162=4988,50"_s << u"p164=30000;p165=5247,00"_s;
    // 42 110,88 / 135 296 is 0,31125 exactly: the quotient goes to the amount unit ties to even,
    // so the rate is 31,12 %, not 31,13 %.
    row("progression rate quotient ties to even")
        << 1 << u"P8a=[X];P47=100000;P162=35296"_s << u"p164=100000;p165=31120,00"_s;
    // No income: the contributions leave nothing to deduct the housing expenses from, and
    // nothing was spent, so nothing is used this year and nothing is carried to later years.
    row("housing relief never negative")
        << 1 << u"P8a=[X];P133=1820,00"_s << u"p135=-1820,00;p143=0,00;p144=0,00"_s;
    // What is left is 10000 - 1000 = 9000. That much of the 12000 is used in p143, and 3000
    // remains in p144.
    row("housing relief up to what is left")
        << 1 << u"P8a=[X];P47=10000;P133=1000;P142=12000"_s << u"p143=9000,00;p144=3000,00"_s;
    // The tax is worked out on half the income and doubled: 2 x 7397,28 = 14794,56. P82 belongs to
    // the spouse and is emptied.
    row("single parent halves and doubles")
        << 3 << u"P8a=[X];P47=80000;P82=100"_s << u"p161=80000,00;p164=40000;p165=14794,56;p82="_s;
    // Halving also applies to the base for the rate: (80000 + 20000) / 2 = 50000 leads to 20,79 %,
    // as in the row for one person. That gives 8316,00 on 40000, doubled to 16632,00.
    row("single parent with foreign income")
        << 3 << u"P8a=[X];P47=80000;P162=20000"_s << u"p164=40000;p165=16632,00"_s;
    row("joint, no foreign income")
        << 2 << u"P8a=[X];P47=80000,00"_s << u"p161=80000,00;p164=40000;p165=14794,56"_s;
    row("joint, spouse's foreign income")
        << 2 << u"P8a=[X];P47=80000,00;P163=20000,00"_s << u"p164=40000;p165=16632,00"_s;
    // The income of -1000 and the foreign 1000 cancel out, so the base for the rate is 0. The rate
    // is then taken as 0, since there is nothing to divide by.
    row("zero progression base gives zero rate")
        << 1 << u"P8a=[X];P145=1000,00;P162=1000,00"_s
        << u"p135=0,00;p143=0,00;p161=-1000,00;p164=-1000;p165=0,00"_s;
    row("tax clamped at zero") << 1 << u"P8a=[X];P166=100,00;P167=150,00"_s
                               << u"p165=0,00;p169=0,00;p177=0,00;p180=0,00"_s;
    // p45 takes over the text of P44 as entered, without decimals, while the totals built from it
    // are formatted as amounts. Passing the text through a number would turn "1500" into "1500,00"
    // and change the stored box.
    row("pension text copied unchanged")
        << 1 << u"P8a=[X];P44=1500"_s << u"p45=1500;p78=1500,00;p80=1500,00"_s;
    row("overpayment") << 1 << business + u";P186=8000,00"_s
                       << u"p182=7397,30;p187=0,00;p188=602,70"_s;
    // p183 gathers advances from two places, 1000 from the income table and 200 from P127. Against
    // a tax of 100 they leave 1100 overpaid.
    row("advances") << 1 << u"P8a=[X];P51=1000;P127=200;P166=100"_s
                    << u"p81=1000,00;p183=1200,00;p182=100,00;p184=0,00;p185=1100,00"_s;
    row("housing deduction capped")
        << 1 << u"P8a=[X];P47=1000;P142=1500"_s << u"p143=1000,00;p144=500,00;p161=0,00;p164=0"_s;
    row("housing relief capped") << 1 << u"P8a=[X];P166=500;P170=100;P174=600"_s
                                 << u"p169=500,00;p175=400,00;p176=200,00;p177=0,00"_s;
    row("amounts increasing the base")
        << 1 << u"P8a=[X];P47=1000;P151=100"_s << u"p161=1100,00;p164=1100"_s;
    // From 2000 of joint income come off 300 of deductions, 300 of interest and 100 of reductions,
    // so p143 can use 1300 of the 1500. P146 and P148 then take 30 more and P152 adds 5, which
    // gives -25. Half of that, -12,50, rounds away from zero to -13, and the tax stays at 0.
    row("joint deductions from income")
        << 2
        << u"P8a=[X];P47=1000;P90=1000;P137=100;P138=200;P139=300;P140=50;P141=50;P142=1500;"
           "P146=10;P148=20;P152=5"_s
        << u"p135=1000,00;p136=1000,00;p143=1300,00;p144=200,00;p161=-25,00;p164=-13;p165=0,00"_s;
    row("advances of the spouse and from PIT/M")
        << 2 << u"P8a=[X];P86=10;P127=1;P128=5"_s << u"p124=10,00;p183=16,00"_s;
    // p88 repeats the text "7,5" of p87, as p45 does with p44. The income in p123 is 400 + 7,50 +
    // 0 + 20 = 427,50: the loss of 500 in p93 doesn't lower it, and P95 enters here without being
    // part of the revenue in p121.
    row("joint spouse table")
        << 2 << u"P8a=[X];P82=500;P83=100;P87=7,5;P90=1000;P91=1500;P95=20;P86=30;P89=40"_s
        << u"p84=400,00;p85=0,00;p88=7,5;p92=0,00;p93=500,00;p121=1507,50;p122=1600,00;"
           "p123=427,50;p124=70,00;p136=427,50;p183=70,00"_s;
}

void CalcReturnsTest::addPit36MessageRows()
{
    const auto row = [](const char *name) -> QTestData & {
        return kindRow(u"PIT36"_s, name);
    };
    const QString p8 = u"P8a=[X];"_s;
    row("C1 no method") << 0 << p8 << u"C1"_s << QString() << true;
    row("C1 method marked") << 2 << p8 << u"C1"_s << QString() << false;
    row("C2 no purpose") << 1 << QString() << u"C2"_s << QString() << true;
    row("C2 correction marked") << 1 << u"P8b=[X]"_s << u"C2"_s << QString() << false;
    row("C3 over") << 1 << p8 + u"P47=1000;P133=1000,01"_s << u"C3"_s << u"1000"_s << true;
    // The limits in this table are set up as in PIT-37, so a row at the limit must stay silent and
    // one grosz more must raise the check.
    row("C3 at limit") << 1 << p8 + u"P47=1000;P133=1000"_s << u"C3"_s << QString() << false;
    // The full limit has four parts: 1000 + 500 from PIT/M, less the exempt 100 and the 200
    // already deducted, makes 1200.
    row("C3 with PIT/M income and exemptions")
        << 1 << p8 + u"P47=1000;P125=500;P129=100;P131=200;P133=1200,01"_s << u"C3"_s << u"1200"_s
        << true;
    row("C4 over") << 2 << p8 + u"P90=1000;P134=1000,01"_s << u"C4"_s << u"1000"_s << true;
    row("C4 at limit") << 2 << p8 + u"P90=1000;P134=1000"_s << u"C4"_s << QString() << false;
    row("C4 with PIT/M income and exemptions")
        << 2 << p8 + u"P90=1000;P126=500;P130=100;P132=200;P134=1200,01"_s << u"C4"_s << u"1200"_s
        << true;
    // The templates of C5 and C6 contain a "%s", but the rows give an empty value: the link is
    // expected with nothing between its two # signs. Here 600 + 400,01 passes the income of 1000.
    row("C5 over") << 1 << p8 + u"P47=1000;P129=600;P131=400,01"_s << u"C5"_s << QString() << true;
    row("C5 at limit") << 1 << p8 + u"P47=1000;P129=600;P131=400"_s << u"C5"_s << QString()
                       << false;
    row("C6 over") << 2 << p8 + u"P90=1000;P130=600;P132=400,01"_s << u"C6"_s << QString() << true;
    row("C6 at limit") << 2 << p8 + u"P90=1000;P130=600;P132=400"_s << u"C6"_s << QString()
                       << false;
    row("C7 over") << 1 << p8 + u"P47=1000;P137=1000,01"_s << u"C7"_s << u"1000"_s << true;
    row("C7 at limit") << 1 << p8 + u"P47=1000;P137=1000"_s << u"C7"_s << QString() << false;
    row("C8 over") << 2 << p8 + u"P90=1000;P138=1000,01"_s << u"C8"_s << u"1000"_s << true;
    row("C8 at limit") << 2 << p8 + u"P90=1000;P138=1000"_s << u"C8"_s << QString() << false;
    row("C9 over") << 1 << p8 + u"P47=1000;P137=300;P139=700,01"_s << u"C9"_s << u"700"_s << true;
    row("C9 at limit") << 1 << p8 + u"P47=1000;P137=300;P139=700"_s << u"C9"_s << QString()
                       << false;
    // The joint limit for the interest starts from p135 alone: 1000 - 300 - 200 = 500. The
    // spouse's income of 1000 in P90 does not raise it, unlike C7 of PIT-37, which adds up both
    // columns.
    row("C10 over") << 2 << p8 + u"P47=1000;P90=1000;P137=300;P138=200;P139=500,01"_s << u"C10"_s
                    << u"500"_s << true;
    row("C10 at limit") << 2 << p8 + u"P47=1000;P90=1000;P137=300;P138=200;P139=500"_s << u"C10"_s
                        << QString() << false;
    row("C9 not on a joint return")
        << 2 << p8 + u"P47=1000;P90=1000;P137=300;P138=200;P139=500,01"_s << u"C9"_s << QString()
        << false;
    row("C10 not on an individual return")
        << 1 << p8 + u"P47=1000;P137=300;P139=700,01"_s << u"C10"_s << QString() << false;
    // The interest in P139 comes off as well, so 1000 - 300 - 200 = 500 remains for P140. C12 does
    // the same sum for the spouse with P90 and P138.
    row("C11 over") << 1 << p8 + u"P47=1000;P137=300;P139=200;P140=500,01"_s << u"C11"_s << u"500"_s
                    << true;
    row("C11 at limit") << 1 << p8 + u"P47=1000;P137=300;P139=200;P140=500"_s << u"C11"_s
                        << QString() << false;
    row("C12 over") << 2 << p8 + u"P90=1000;P138=300;P139=200;P141=500,01"_s << u"C12"_s << u"500"_s
                    << true;
    row("C12 at limit") << 2 << p8 + u"P90=1000;P138=300;P139=200;P141=500"_s << u"C12"_s
                        << QString() << false;
    row("C13 over") << 1 << p8 + u"P47=1000;P137=100;P139=100;P145=800,01"_s << u"C13"_s << u"800"_s
                    << true;
    row("C13 at limit") << 1 << p8 + u"P47=1000;P137=100;P139=100;P145=800"_s << u"C13"_s
                        << QString() << false;
    // Without income the limit is -100, and a bonus of 0,00 is above it, yet no message is wanted:
    // an entry of zero deducts nothing.
    row("C13 zero over limit") << 1 << p8 + u"P137=100;P145=0,00"_s << u"C13"_s << QString()
                               << false;
    row("C13 one grosz over") << 1 << p8 + u"P47=1000;P137=100;P139=100;P145=800,01"_s << u"C13"_s
                              << u"800"_s << true;
    row("C14 over") << 2 << p8 + u"P90=1000;P138=100;P139=100;P146=800,01"_s << u"C14"_s << u"800"_s
                    << true;
    row("C14 at limit") << 2 << p8 + u"P90=1000;P138=100;P139=100;P146=800"_s << u"C14"_s
                        << QString() << false;
    row("C15 over") << 1 << p8 + u"P47=1000;P137=100;P139=100;P147=800,01"_s << u"C15"_s << u"800"_s
                    << true;
    row("C15 at limit") << 1 << p8 + u"P47=1000;P137=100;P139=100;P147=800"_s << u"C15"_s
                        << QString() << false;
    row("C16 over") << 2 << p8 + u"P90=1000;P138=100;P139=100;P148=800,01"_s << u"C16"_s << u"800"_s
                    << true;
    row("C16 at limit") << 2 << p8 + u"P90=1000;P138=100;P139=100;P148=800"_s << u"C16"_s
                        << QString() << false;
    // C17 looks at the sum of the taxpayer's deductions, 500 + 500,01 against 1000, where the
    // checks before it look at one box each. It has no single box to correct and so no value; C18
    // is its counterpart for the spouse.
    row("C17 over") << 1 << p8 + u"P47=1000;P137=500;P140=500,01"_s << u"C17"_s << QString()
                    << true;
    row("C17 at limit") << 1 << p8 + u"P47=1000;P137=500;P140=500"_s << u"C17"_s << QString()
                        << false;
    row("C18 over") << 2 << p8 + u"P90=1000;P138=500;P141=500,01"_s << u"C18"_s << QString()
                    << true;
    row("C18 at limit") << 2 << p8 + u"P90=1000;P138=500;P141=500"_s << u"C18"_s << QString()
                        << false;
    row("C19 over") << 1 << p8 + u"P166=500;P170=500,01"_s << u"C19"_s << u"500"_s << true;
    row("C19 at limit") << 1 << p8 + u"P166=500;P170=500"_s << u"C19"_s << QString() << false;
    row("C20 over") << 2 << p8 + u"P166=500;P170=300;P171=200,01"_s << u"C20"_s << QString()
                    << true;
    row("C20 at limit") << 2 << p8 + u"P166=500;P170=300;P171=200"_s << u"C20"_s << QString()
                        << false;
    row("C19 not on a joint return")
        << 2 << p8 + u"P166=500;P170=300;P171=200,01"_s << u"C19"_s << QString() << false;
    row("C20 not on an individual return")
        << 1 << p8 + u"P166=500;P170=500,01"_s << u"C20"_s << QString() << false;
    row("C21 over") << 1 << p8 + u"P166=500;P170=100;P172=400,01"_s << u"C21"_s << u"400"_s << true;
    row("C21 at limit") << 1 << p8 + u"P166=500;P170=100;P172=400"_s << u"C21"_s << QString()
                        << false;
    // C22 has a "%s" in its template but is expected with an empty value, like C5 and C6. The
    // limit is 500 - 100 - 100 = 300, against 200 + 100,01.
    row("C22 over") << 2 << p8 + u"P166=500;P170=100;P171=100;P172=200;P173=100,01"_s << u"C22"_s
                    << QString() << true;
    row("C22 at limit") << 2 << p8 + u"P166=500;P170=100;P171=100;P172=200;P173=100"_s << u"C22"_s
                        << QString() << false;
    row("C21 not on a joint return")
        << 2 << p8 + u"P166=500;P170=100;P171=100;P172=200;P173=100,01"_s << u"C21"_s << QString()
        << false;
    row("C22 not on an individual return")
        << 1 << p8 + u"P166=500;P170=100;P172=400,01"_s << u"C22"_s << QString() << false;
    // Uses the same inputs as "C21 over", so both checks are raised together there: C21 compares
    // 400,01 with the 400 that is left, and C23 compares the whole 500,01 with the tax of 500.
    row("C23 over") << 1 << p8 + u"P166=500;P170=100;P172=400,01"_s << u"C23"_s << QString()
                    << true;
    row("C23 at limit") << 1 << p8 + u"P166=500;P170=100;P172=400"_s << u"C23"_s << QString()
                        << false;
    // As with C12 of PIT-37, the limit is the rounded tax in p180, 123,50, and the value shows it
    // as "123,5".
    row("C24 over") << 1 << p8 + u"P166=123,45;P181=123,51"_s << u"C24"_s << u"123,5"_s << true;
    row("C24 at limit") << 1 << p8 + u"P166=123,45;P181=123,50"_s << u"C24"_s << QString() << false;
    row("C25 over 1 %") << 1 << p8 + u"P166=6299;P181=500"_s << u"C25"_s << u"62,99"_s << true;
    row("C25 at 1 %") << 1 << p8 + u"P166=6299;P181=62,99"_s << u"C25"_s << QString() << false;
}

void CalcReturnsTest::pit36InvestmentBonusLimitUsesPreviousP143()
{
    // p143 still holds 50,00 from an earlier run: the limit is 1000 - 50 although p143 is then
    // recomputed to 0,00.
    makeSet(u"PIT36"_s, 1, u"P8a=[X];P47=1000;P143=50,00;P145=960"_s);
    // The bonus check reads p143 before this run stores the new one, so the limit is 950 and the
    // 960 in P145 is too much. Moving the check behind the housing calculation would change this
    // result.
    run();
    QVERIFY(ctx.MessageList().lines().contains(expectedMessage(MessagesPIT36, u"C13"_s, u"950"_s)));
    QCOMPARE(stored(u"p143"_s), u"0,00"_s);
    // The second run finds the 0,00 stored by the first. The limit is now the full 1000, so 960
    // fits and the message with 950 is gone.
    run();
    QVERIFY(
        !ctx.MessageList().lines().contains(expectedMessage(MessagesPIT36, u"C13"_s, u"950"_s)));
}

// Turning a joint return into an individual one empties every spouse box the return lists and
// unmarks the spouse's statements; the taxpayer's own boxes stay.
void CalcReturnsTest::turningIndividualClearsSpouse_data()
{
    // "cleared" lists the boxes that must end up empty and "count" their number, "markers" the
    // statements to be unmarked, and "kept" what has to hold after the second run.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("markers");
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("joint"); // as the joint run leaves them
    QTest::addColumn<QString>("kept");

    // Equal revenue and costs leave only the pension income in the spouse's total.
    QTest::newRow("PIT-37")
        << u"PIT37"_s
        << u"p2 p21-p32 p60 p61 p64 p65 p67 p68 p69 p72 p73 p74 p77 p78 p79 p82 p88 p92 p103 p105 "
           "p62 p63 p66 p70 p71 p75 p76 p80 p81 p83 p84 p85 p86 p90"_s
        << 45 << QString() << u"P8a=[X]"_s << u"p85=100,00"_s << u"p113=0,00"_s;
    // p88 is copied from p87, plus p95; the taxpayer's statements and pension income stay.
    QTest::newRow("PIT-36")
        << u"PIT36"_s
        << u"p2 p21-p32 p38 p82 p83 p86 p87 p89 p90 p91 p94 p95 p96 p97 p100 p101 p102 p105 p106 "
           "p107 p110 p111 p112 p115 p116 p117 p120 p126 p128 p130 p132 p134 p138 p141 p146 p148 "
           "p150 p152 p154 p156 p158 p160 p163 p168 p171 p173 p179 p190 p84 p85 p92 p93 p98 p99 "
           "p103 p104 p108 p109 p113 p114 p118 p119 p136 p121 p122 p123 p124"_s
        << 78 << u"p33a p34a p35a p36a"_s << u"P8a=[X];P33b=[X];P44=10"_s << u"p123=200,00"_s
        << u"p33b=[X];p45=10"_s;
}

void CalcReturnsTest::turningIndividualClearsSpouse()
{
    QFETCH(QString, kind);
    QFETCH(QString, cleared);
    QFETCH(int, count);
    QFETCH(QString, markers);
    QFETCH(QString, inputs);
    QFETCH(QString, joint);
    QFETCH(QString, kept);

    const QStringList clearedFields = fieldList(cleared);
    const QStringList markerFields = fieldList(markers);
    // Guards the expectation itself: a name dropped or doubled in the long strings would otherwise
    // just weaken the test.
    QCOMPARE(clearedFields.size(), count);
    // PIT-37 keeps the spouse's input and result boxes in two lists, PIT-36 has one list for
    // clearing. Only the size is compared here; whether the right boxes are cleared is settled by
    // the loop after the second run.
    const qsizetype listed = kind == u"PIT37"_s
        ? PolaMalzonka_PIT37().size() + PolaWynikoweMalzonka_PIT37().size()
        : PolaCzyszczoneMalzonka_PIT36().size();
    QCOMPARE(listed, qsizetype(count));
    // The boxes are filled first, result boxes included, so that an empty one at the end proves it
    // was cleared and not merely never set.
    for (const QString &field : clearedFields)
        inputs += u';' + field.toUpper() + u"=100,00"_s;
    for (const QString &field : markerFields)
        inputs += u';' + field.toUpper() + u"=[X]"_s;
    makeSet(kind, 2, inputs);
    run();
    // Shows that the spouse's amounts really took part in the joint calculation; without that,
    // finding them empty later would say little.
    compareStored(joint);
    // Changes the method in the existing set instead of making a new one, so the old spouse data
    // are still there. Both marks are needed: P6a on its own would leave the joint box marked too.
    ctx.file().writeKey(m_section, u"P6a"_s, u"[X]"_s);
    ctx.file().writeKey(m_section, u"P6b"_s, u"[  ]"_s);
    run();
    // Empty means a stored empty value. A deleted key would be read as "<missing>" and fail, so
    // the boxes have to be kept and blanked.
    for (const QString &field : clearedFields)
        QVERIFY2(stored(field).isEmpty(), qPrintable(field + u'=' + stored(field)));
    // Statements are check boxes, so clearing them writes the unmarked form with two blanks and
    // not an empty text. PIT-37 has none, and the loop does nothing there.
    for (const QString &field : markerFields)
        QCOMPARE(stored(field), u"[  ]"_s);
    compareStored(kept);
}

void CalcReturnsTest::recalculatingTwiceChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("inputs");
    // Fills many sections of the return at once, with housing costs, contributions and odd grosze,
    // so that a result fed back in as an input would show up in the second run.
    QTest::newRow("PIT-37 joint")
        << u"PIT37"_s << 2
        << u"P8a=[X];P9=Nowak;P33=52000;P34=1500;P37=6000;P60=31000,55;P61=1227;P64=2500;"
           "P87=5000;P88=3000;P91=400;P94=2000;P100=12;P102=1800;P103=1100;P107=300;P111=50"_s;
    QTest::newRow("PIT-36 individual")
        << u"PIT36"_s << 1
        << u"P8b=[X];P39=41000;P40=1227;P43=5200;P47=150000;P48=98000,37;P51=9000;P63=12000;"
           "P64=300;P133=7000;P137=800;P139=1200;P142=900;P145=10;P162=5000;P166=30;P170=2100;"
           "P174=200;P181=40;P186=12000"_s;
}

void CalcReturnsTest::recalculatingTwiceChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, method);
    QFETCH(QString, inputs);
    makeSet(kind, method, inputs);
    run();
    // Taken after the first run, because that run is meant to change the file: it adds the
    // results. From then on the file should be stable.
    const QByteArray first = fileBytes(m_path);
    const QStringList firstMessages = ctx.MessageList().lines();
    run();
    // Comparing whole files also covers boxes that no table lists. The messages are compared
    // separately, as they are held in the context.
    QCOMPARE(fileBytes(m_path), first);
    QCOMPARE(ctx.MessageList().lines(), firstMessages);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CalcReturnsTest)
#include "tst_calc_returns.moc"
