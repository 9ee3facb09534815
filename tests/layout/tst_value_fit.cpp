// The one measure that decides whether a field's value fits its box: the value fonts' tables
// equal the painter's font metrics for every character they hold and at every size a page is
// drawn in, the field boxes the checks know are the definitions' own, and for every fitted field
// of the thirty pages the longest value that fits is shown unmarked on the screen and on paper
// and draws no message, while one character more is marked and named by the form check.

#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/forms/valuefit.h"
#include "engine/messages/messagelist.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"
#include "engine/rules/fieldboxes.h"
#include "engine/rules/overflowcheck.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QList<ValueFace> allFaces()
{
    QList<ValueFace> faces;
    for (bool narrow : {false, true})
        for (bool bold : {false, true})
            for (bool italic : {false, true})
                faces.append({narrow, bold, italic});
    return faces;
}

QFont qtFont(const ValueFace &face, int pixels)
{
    // As the painter sets a value's font up (engine/pages/painting.cpp).
    QFont f(ValueFaceFamily(face));
    f.setBold(face.bold);
    f.setItalic(face.italic);
    f.setKerning(false);
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(pixels);
    return f;
}

QString faceName(const ValueFace &face)
{
    return ValueFaceFamily(face) + (face.bold ? u" bold"_s : QString()) +
        (face.italic ? u" italic"_s : QString());
}

bool isFitted(const TKLVEditField &field)
{
    return !field.autoSize() && field.escapement() == 0;
}

// Where a field's drawing put its overflow mark.
bool paintedMarked(TKLVEditField &field, const QString &text, int dpi)
{
    const int scale = dpi ? dpi : 96;
    const auto px = [scale](int v) {
        return int(qint64(v) * scale / 96);
    };
    // Room beside the box for a value drawn across its edge, and above and below it.
    const int room = px(field.Width);
    const int roomY = px(field.Height);
    const QRect box(room, roomY, px(field.Left + field.Width) - px(field.Left),
                    px(field.Top + field.Height) - px(field.Top));
    QImage image(box.width() + 2 * room, box.height() + 2 * roomY, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (dpi) {
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    {
        QPainter painter(&image);
        if (dpi) {
            field.ClearValues();
            field.addValue(text);
            field.Print(painter, box);
        } else {
            field.setCaption(text);
            painter.translate(room - field.Left, roomY - field.Top);
            field.paint(painter);
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80)
                return true;
        }
    }
    return false;
}

// Values of a field's kind, one character longer each: digits with the two decimals of an
// amount, digits of a whole number, a long name with its blanks and Polish capitals.
QString valueOfLength(int tag, int length)
{
    static const QString digits = u"1234567890"_s;
    static const QString name = u"GĄSIOROWSKA-ŁĘCKA PRZYBYSZEWSKA ŻÓŁKIEWSKA WĘGRZYN-JAŚKIEWICZ "
                                "MAŁGORZATA ŚWIĘTOCHOWSKA UL. ŹRÓDLANA 12/34 "_s;
    QString text;
    if (tag == 1) {
        for (int i = 0; i < length; ++i)
            text += digits[i % digits.size()];
        return text + u",45"_s;
    }
    if (tag == 3) {
        for (int i = 0; i < length; ++i)
            text += digits[i % digits.size()];
        return text;
    }
    while (text.size() < length)
        text += name;
    return text.left(length);
}

struct Limit
{
    QString fits; // the longest value that fits
    QString over; // the next one, one character longer
};

// A stored text loses its outer blanks: lengths that end in a blank are passed over.
Limit limitOf(TKLVEditField &field)
{
    QString last;
    for (int n = 1; n < 400; ++n) {
        const QString value = valueOfLength(field.Tag, n);
        if (value.endsWith(u' '))
            continue;
        if (!FieldValueFits(field, value))
            return {last, value};
        last = value;
    }
    return {last, {}};
}

} // namespace

class TestValueFit : public QObject
{
    Q_OBJECT

private slots:
    void fontTablesAreThePaintersMetrics_data();
    void fontTablesAreThePaintersMetrics();
    void linesMeasureAsThePainterMeasures();
    void fieldBoxesAreTheDefinitions();
    void limitFitsOneMoreIsMarkedAndReported_data();
    void limitFitsOneMoreIsMarkedAndReported();
    void overflowAnswerIsTheFitsAnswer_data();
    void overflowAnswerIsTheFitsAnswer();
};

void TestValueFit::fontTablesAreThePaintersMetrics_data()
{
    QTest::addColumn<int>("face");
    const QList<ValueFace> faces = allFaces();
    for (int i = 0; i < faces.size(); ++i)
        QTest::addRow("%s", qPrintable(faceName(faces[i]))) << i;
}

void TestValueFit::fontTablesAreThePaintersMetrics()
{
    QFETCH(int, face);
    const ValueFace valueFace = allFaces()[face];
    // Every character of the table, and characters outside it (Cyrillic, Greek, CJK, symbols),
    // which must never measure narrower than they are drawn.
    QList<char16_t> codes;
    for (char16_t code = 0x20; code < 0x2100; ++code) {
        if (ValueFaceCovers(valueFace, code) || code % 7 == 0)
            codes.append(code);
    }
    for (const char16_t code : {u'\x4E00', u'\x263A', u'\x2603', u'\x0301', u'\xFFFD'})
        codes.append(code);
    QStringList faults;
    // Every size a value is drawn in: the screen's and the fitting's smaller ones, and the print
    // canvas's up to 600 dots per inch (a -19 font is 117 pixels there).
    for (int pixels = 1; pixels <= 160; ++pixels) {
        const QFont font = qtFont(valueFace, pixels);
        QVERIFY2(QFontInfo(font).family() == ValueFaceFamily(valueFace),
                 qPrintable(QFontInfo(font).family()));
        const QFontMetricsF metrics(font);
        const QFontMetrics whole(font);
        if (ValueAscent(valueFace, pixels) != whole.ascent() ||
            ValueDescent(valueFace, pixels) != whole.descent() ||
            ValueLineHeight(valueFace, pixels) != whole.height())
            faults << u"%1 px: line %2+%3, the painter %4+%5"_s.arg(pixels)
                          .arg(ValueAscent(valueFace, pixels))
                          .arg(ValueDescent(valueFace, pixels))
                          .arg(whole.ascent())
                          .arg(whole.descent());
        for (const char16_t code : codes) {
            const qint64 painter = qRound64(metrics.horizontalAdvance(QChar(code)) * 64);
            const qint64 table = ValueCharAdvance64(valueFace, pixels, code);
            if (ValueFaceCovers(valueFace, code) ? table != painter : table < painter)
                faults << u"%1 px U+%2: %3/64, the painter %4/64"_s.arg(pixels)
                              .arg(int(code), 4, 16, QChar(u'0'))
                              .arg(table)
                              .arg(painter);
            if (faults.size() > 20)
                break;
        }
        if (faults.size() > 20)
            break;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestValueFit::linesMeasureAsThePainterMeasures()
{
    const QStringList texts{u"1234567890123,45"_s,        u"0,00"_s,
                            u"-9999999999,99"_s,          u"GĄSIOROWSKA-ŁĘCKA PRZYBYSZEWSKA"_s,
                            u"ul. Źródlana 12/34 m. 5"_s, u"„Żółć” – 100 €…"_s};
    for (const ValueFace &face : allFaces()) {
        for (int pixels : {9, 11, 13, 15, 16, 19, 28, 50, 100, 117}) {
            for (const QString &text : texts) {
                // The painter places a value by its advances (a last glyph's ink may lean out).
                const int painter = int(
                    std::ceil(QFontMetricsF(qtFont(face, pixels)).horizontalAdvance(text) - 1e-9));
                QVERIFY2(ValueLineWidth(face, pixels, text) == painter,
                         qPrintable(u"%1 %2 px \"%3\": %4, the painter %5"_s.arg(faceName(face))
                                        .arg(pixels)
                                        .arg(text)
                                        .arg(ValueLineWidth(face, pixels, text))
                                        .arg(painter)));
            }
        }
    }
}

void TestValueFit::fieldBoxesAreTheDefinitions()
{
    QStringList fromDefinitions;
    for (const PageInfo &info : Pages()) {
        DefinitionError error;
        std::unique_ptr<TPageForm> page = LoadPage(info.nameText(), &error);
        QVERIFY2(page, qPrintable(error.message));
        for (const auto &child : page->band()->children()) {
            auto *field = dynamic_cast<TKLVEditField *>(child.get());
            if (!field || !isFitted(*field))
                continue;
            const TFont font = field->effectiveFont();
            const ValueFace face = ValueFaceOf(MapFontFamily(font.name), font.bold, font.italic);
            fromDefinitions << u"%1 %2 %3 %4x%5 %6 %7"_s.arg(info.nameText(), field->Name.toUpper())
                                   .arg(field->Tag == 1 || field->Tag == 3)
                                   .arg(field->Width)
                                   .arg(field->Height)
                                   .arg(faceName(face))
                                   .arg(std::abs(font.height));
        }
    }
    QStringList known;
    for (const FieldBox &box : FittedFieldBoxes()) {
        known << u"%1 %2 %3 %4x%5 %6 %7"_s
                     .arg(QString::fromUtf16(box.page), QString::fromUtf16(box.key))
                     .arg(box.numeric)
                     .arg(box.width)
                     .arg(box.height)
                     .arg(faceName({box.narrow, box.bold, box.italic}))
                     .arg(box.pixels);
    }
    fromDefinitions.sort();
    known.sort();
    QCOMPARE(known.size(), 927);
    QCOMPARE(known, fromDefinitions);
}

void TestValueFit::limitFitsOneMoreIsMarkedAndReported_data()
{
    QTest::addColumn<QString>("page");
    for (const PageInfo &info : Pages()) {
        if (info.fieldCount > 0)
            QTest::addRow("%s", qPrintable(info.nameText())) << info.nameText();
    }
}

void TestValueFit::limitFitsOneMoreIsMarkedAndReported()
{
    QFETCH(QString, page);
    DefinitionError error;
    std::unique_ptr<TPageForm> form = LoadPage(page, &error);
    QVERIFY2(form, qPrintable(error.message));
    QString mainName;
    for (const FormKind &kind : FormKinds()) {
        const QString name = QString::fromUtf16(kind.mainName);
        for (const PageInfo *p : PagesOfForm(name)) {
            if (p->nameText() == page && mainName.isEmpty() && !kind.spouseCopy)
                mainName = name;
        }
    }
    QVERIFY(!mainName.isEmpty());

    struct Probe
    {
        QString key;
        Limit limit;
    };
    QList<Probe> probes;
    QStringList faults;
    for (const auto &child : form->band()->children()) {
        auto *field = dynamic_cast<TKLVEditField *>(child.get());
        if (!field || !isFitted(*field) || field->Tag == 2)
            continue;
        const Limit limit = limitOf(*field);
        QVERIFY2(!limit.over.isEmpty(), qPrintable(field->Name));
        probes.append({field->Name.toUpper(), limit});
        for (int dpi : {0, 300, 600}) {
            if (paintedMarked(*field, limit.fits, dpi))
                faults << u"%1 marks \"%2\" at %3 dpi"_s.arg(field->Name, limit.fits).arg(dpi);
        }
        // Paper has more pixels to round: one character more is marked on the screen, where the
        // check reads it; on paper it is never cut, marked or drawn whole (the report engine's
        // own test holds that).
        if (!paintedMarked(*field, limit.over, 0))
            faults << u"%1 does not mark \"%2\""_s.arg(field->Name, limit.over);
    }
    QVERIFY(!probes.isEmpty());

    // The form check on a set that holds the values, without any page built.
    QTemporaryDir dir;
    SetContext ctx;
    ctx.setSetFilePath(dir.filePath(u"1.qz5"_s));
    const auto checkWith = [&](bool over) {
        withSetFileBatch(ctx.file(), [&] {
            for (const Probe &probe : probes)
                ctx.file().writeKey(mainName, probe.key,
                                    over ? probe.limit.over : probe.limit.fits);
        });
        ctx.MessageList().reset();
        AddOverflowMessages(ctx, mainName);
        QStringList named;
        for (const Message &message : ctx.MessageList().messages()) {
            for (const MessageLink &link : message.links)
                named << link.parameter();
        }
        return named;
    };
    const QStringList atLimit = checkWith(false);
    if (!atLimit.isEmpty())
        faults << u"the check names boxes that fit: %1"_s.arg(atLimit.join(u", "_s));
    const QStringList overLimit = checkWith(true);
    for (const Probe &probe : probes) {
        if (!overLimit.contains(page + u'#' + probe.key))
            faults << u"the check does not name %1 with \"%2\""_s.arg(probe.key, probe.limit.over);
    }
    QCOMPARE(overLimit.size(), probes.size());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestValueFit::overflowAnswerIsTheFitsAnswer_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("screen") << 1.0;
    QTest::newRow("paper") << 300.0 / 96.0;
}

// The check's quick answer to whether a value overflows is the full fit's, for every face and
// size, at every width around the one where a value stops fitting and every kind of box.
void TestValueFit::overflowAnswerIsTheFitsAnswer()
{
    QFETCH(double, scale);
    const QStringList texts{u"1 234 567 890,12"_s, u"Zażółć gęślą jaźń W"_s, u"WWWWW"_s, u"a\tb"_s,
                            u"x"_s};
    int overflowing = 0;
    int fitting = 0;
    QStringList faults;
    for (const ValueFace &face : allFaces()) {
        for (int pixels : {0, 8, 9, 12, 20}) {
            const int px = int(std::lround((pixels > 0 ? pixels : 12) * scale));
            for (const QString &text : texts) {
                const int widest = ValueLineWidth(face, px, text) + 2;
                for (int width = 1; width <= widest; ++width) {
                    for (int height : {3, 12, 40, 200}) {
                        for (const auto &[wrap, numeric] :
                             {std::pair{false, true}, {true, false}, {false, false}}) {
                            const QSize box(width, height);
                            const bool full = FitValueText(face, int(std::lround(pixels * scale)),
                                                           text, box, wrap, numeric, scale)
                                                  .overflows;
                            const bool quick =
                                ValueTextOverflows(face, int(std::lround(pixels * scale)), text,
                                                   box, wrap, numeric, scale);
                            (full ? overflowing : fitting) += 1;
                            if (full != quick && faults.size() < 10)
                                faults << u"\"%1\" %2 px in %3x%4"_s.arg(text)
                                              .arg(pixels)
                                              .arg(width)
                                              .arg(height);
                        }
                    }
                }
            }
        }
    }
    QVERIFY(overflowing > 0);
    QVERIFY(fitting > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_MAIN(TestValueFit)
#include "tst_value_fit.moc"
