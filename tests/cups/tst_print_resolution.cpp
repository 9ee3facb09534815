// A preview picture played on a printer of another resolution than the screen it was recorded
// at: "Drukuj ..." in the pictures mode paints the recorded pages onto the printer, which for a
// real printer (and Qt's high-resolution printer object) has 1200 dots per inch, not 96.
#include "engine/print/klvprinter.h"
#include "tests/support/processrun.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class PrintResolutionTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureKeepsItsPlaceOnTheSheet_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << 96;
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
    }
    void pictureKeepsItsPlaceOnTheSheet()
    {
        QFETCH(int, dpi);
        // An A4 page at the screen's 96 per inch, with a word an inch from the left and two from
        // the top, and a frame around the middle of the page.
        const QSize a4At96(794, 1123);
        TDrawMetaFile page(a4At96.width(), a4At96.height());
        QVERIFY(page.canvas());
        QFont font(u"Liberation Sans"_s);
        font.setPixelSize(16);
        page.canvas()->setFont(font);
        page.canvas()->drawText(QPointF(96, 192), u"Zeznanie"_s);
        page.canvas()->drawRect(QRect(96, 500, 602, 100));
        page.finish();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"page.pdf"_s);
        {
            QPdfWriter writer(file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins({0, 0, 0, 0});
            writer.setResolution(dpi);
            QPainter painter(&writer);
            // As the pictures mode plays a page: stretched over the sheet in the device's pixels.
            page.play(painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        const ProcessRun words = runProcess(u"pdftotext"_s, {u"-bbox"_s, file, u"-"_s}, 30000);
        QCOMPARE(words.status, 0);
        static const QRegularExpression word(
            u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">Zeznanie</word>"_s);
        const QRegularExpressionMatch m = word.match(words.out);
        QVERIFY2(m.hasMatch(), qPrintable(words.out));
        // An inch is 72 points on the sheet, whatever the printer's resolution; the word is
        // about 70 points long (16 pixels at 96 per inch is 12 points).
        QVERIFY2(qAbs(m.captured(1).toDouble() - 72) < 3, qPrintable(m.captured(0)));
        QVERIFY2(qAbs(m.captured(4).toDouble() - 144) < 4, qPrintable(m.captured(0)));
        const double width = m.captured(3).toDouble() - m.captured(1).toDouble();
        QVERIFY2(width > 40 && width < 90, qPrintable(m.captured(0)));
    }
};

QTEST_MAIN(PrintResolutionTest)
#include "tst_print_resolution.moc"
