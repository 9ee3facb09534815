#include "engine/forms/catalogue.h"
#include "engine/storage/setkind.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The bash completion (data/completion/zeznik-cli) is a shell script and cannot read the form
// kinds' table; its lists of names are written out in it, and this test holds them to the table,
// so that a form kind or a page added there without its completion fails here.
class CompletionTest : public QObject
{
    Q_OBJECT

    // The words of the script's `local NAME="..."` line, sorted, since the script sorts what it
    // offers; a missing or doubled line fails.
    QStringList listOf(const QString &name)
    {
        const QRegularExpression line(u"^\\s*local %1=\"([^\"]*)\"$"_s.arg(name),
                                      QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator matches = line.globalMatch(m_script);
        if (!matches.hasNext())
            return {u"<no list %1>"_s.arg(name)};
        QStringList words = matches.next().captured(1).split(u' ', Qt::SkipEmptyParts);
        if (matches.hasNext())
            return {u"<two lists %1>"_s.arg(name)};
        words.sort();
        return words;
    }

    QString m_script;

private slots:
    void initTestCase()
    {
        QFile file(u"" FISKALO_SOURCE_DIR "/data/completion/zeznik-cli"_s);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        m_script = QString::fromUtf8(file.readAll());
    }

    // The form instances `show`, `get`, `set`, `check` and `explain` take: every main page name,
    // the spouse's copy among them.
    void formsAreTheMainPages()
    {
        QStringList expected;
        for (const FormKind &kind : FormKinds())
            expected.append(QString::fromUtf16(kind.mainName));
        expected.sort();
        QCOMPARE(listOf(u"forms"_s), expected);
    }

    // The pages `transfers` and `transfer` take: every page of the page table.
    void pagesAreThePageTable()
    {
        QStringList expected;
        for (const PageInfo &page : Pages())
            expected.append(page.nameText());
        expected.sort();
        QCOMPARE(listOf(u"pages"_s), expected);
    }

    // The names `pdf --forms` takes: each kind's print box without its "cb".
    void printFormsAreThePrintBoxes()
    {
        QStringList expected;
        for (const FormKind *kind : PrintOrderOfKinds()) {
            const QString box = QString::fromUtf16(kind->printBox);
            QVERIFY2(box.startsWith(u"cb"_s), qPrintable(box));
            expected.append(box.mid(2));
        }
        expected.sort();
        QCOMPARE(listOf(u"printforms"_s), expected);
    }

    // The set kinds `new` takes.
    void kindsAreTheSetKinds()
    {
        QStringList expected;
        for (SetKind kind : {SetKind::PIT28, SetKind::PIT36, SetKind::PIT36L, SetKind::PIT37})
            expected.append(SetKindName(kind));
        expected.sort();
        QCOMPARE(listOf(u"kinds"_s), expected);
    }
};

QTEST_GUILESS_MAIN(CompletionTest)

#include "tst_completion.moc"
