/*
 * Checks the converter from message markup to HTML: exact output for known input, and well-formed
 * output for broken input. The rendering rows compare whole strings, while the alwaysWellFormed
 * rows only ask that the result parses as XML, so they do not fix the exact HTML for damaged
 * markup. The last test puts a realistic panel through the same parser and then counts its links
 * and breaks.
 */
#include "engine/messages/messagemarkup.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {
// The rich text as XML inside one root: well-formed exactly when every tag is closed in order.
bool wellFormed(const QString &html, QString *error)
{
    // XML allows a single top element, while the HTML here is a row of spans, links and breaks,
    // hence the added root.
    QXmlStreamReader reader(u"<root>"_s + html + u"</root>"_s);
    // A parse error also makes atEnd true, so the loop stops on broken input as well.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        *error = reader.errorString();
    return !reader.hasError();
}
} // namespace

class MarkupTest : public QObject
{
    Q_OBJECT

private slots:
    void rendering_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain text is black")
            << u"Brak"_s << u"<span style=\"color:#000000;\">Brak</span>"_s;
        QTest::newRow("colour and bold")
            << u"<color=clRed><b>PIT-37</b> x"_s
            << u"<span style=\"color:#ff0000;font-weight:bold;\">PIT-37</span>"
               "<span style=\"color:#ff0000;\"> x</span>"_s;
        // The link is blue whatever colour surrounds it, and navy comes back after it. The three
        // angle brackets after POKAŻ belong to no tag, so they are escaped as text.
        QTest::newRow("navy link in blue")
            << u"<color=clNavy>(<link=PIT37a#P6>POKAŻ >>></link>)<br><br>"_s
            << u"<span style=\"color:#000080;\">(</span><a href=\"PIT37a#P6\" "
               "style=\"color:#0000ff\"><span>POKAŻ &gt;&gt;&gt;</span></a>"
               "<span style=\"color:#000080;\">)</span><br/><br/>"_s;
        QTest::newRow("correction link keeps its parameter")
            << u"<link=popraw#12,50#PIT37b#P87>POPRAW</link>"_s
            << u"<a href=\"popraw#12,50#PIT37b#P87\" style=\"color:#0000ff\"><span>POPRAW</span></a>"_s;
        QTest::newRow("unknown tag shown as typed")
            << u"a <i> & b"_s << u"<span style=\"color:#000000;\">a &lt;i&gt; &amp; b</span>"_s;
        QTest::newRow("unknown colour is black")
            << u"<color=clFancy>x"_s << u"<span style=\"color:#000000;\">x</span>"_s;
        // The quote in the parameter must become an entity, or it would end the href attribute
        // early.
        QTest::newRow("link left open is closed")
            << u"<link=a\">b"_s
            << u"<a href=\"a&quot;\" style=\"color:#0000ff\"><span>b</span></a>"_s;
        // The pair \r\n gives one break, not two; the span is closed before it and opened again
        // after it.
        QTest::newRow("line feed is a break") << u"a\r\nb"_s
                                              << u"<span style=\"color:#000000;\">a</span><br/>"
                                                 "<span style=\"color:#000000;\">b</span>"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void rendering()
    {
        QFETCH(QString, markup);
        QFETCH(QString, html);
        QCOMPARE(MessageMarkupToHtml(markup), html);
    }

    void alwaysWellFormed_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("nested links") << u"<link=a>x<link=b>y</link></link>"_s;
        QTest::newRow("closing without opening") << u"</b></link>text</b>"_s;
        QTest::newRow("tag cut off") << u"<color=clRed"_s;
        QTest::newRow("link cut off") << u"<link="_s;
        QTest::newRow("quotes and angles in parameter") << u"<link=\"><script>>x</link>"_s;
        QTest::newRow("lone angle brackets") << u"<<>><b><<b>>"_s;
        QTest::newRow("colour inside link") << u"<link=p><color=clRed>r</link>"_s;
    }
    void alwaysWellFormed()
    {
        QFETCH(QString, markup);
        QString error;
        const QString html = MessageMarkupToHtml(markup);
        QVERIFY2(wellFormed(html, &error), qPrintable(html + u" : "_s + error));
        // The script tag stands inside a link's parameter, so finding it unescaped would mean that
        // the parameter had broken out of its attribute.
        QVERIFY(!html.contains(u"<script"_s));
    }

    void everyMessageOfAReturnIsWellFormed()
    {
        // A whole panel as the checks write it.
        const QString panel =
            u"<color=clNavy><b>Liczba komunikatów: 2</b><br>"
            "<color=clRed><b>PIT-37, Poz.87. Składki</b><br><color=clNavy>Odliczenie nie może "
            "przekroczyć kwoty z poz.58. (<link=popraw#100,00#PIT37b#P87>POPRAW</link>, "
            "<link=PIT37b#P87>POKAŻ >>></link>)<br><br>"_s;
        QString error;
        const QString html = MessageMarkupToHtml(panel);
        QVERIFY2(wellFormed(html, &error), qPrintable(error));
        QCOMPARE(html.count(u"<a href="_s), 2);
        // One break after each of the two headings and two at the end of the panel.
        QCOMPARE(html.count(u"<br/>"_s), 4);
    }
};

QTEST_GUILESS_MAIN(MarkupTest)
#include "tst_markup.moc"
