/*
 * Exercises the page definition reader and writer, the painting and printing of page elements, and
 * the render-page tool, using Qt Test. Most tests either read a small definition text wrapped in a
 * page and inspect the objects that result, or build one element directly, paint it on a white
 * image and measure the pixels it marked. Text and object tests also write objects back out and
 * compare names, values or bytes. The slots share only constants and the helper functions, so each
 * can run alone. Several depend on the exact content of the stored PIT37c text, and the last one
 * runs a separately built program.
 */
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"
#include "engine/storage/textcodec.h"
#include "tests/support/processrun.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The macro has to expand to a string literal, because it is joined to the path at compile time.
// The tests therefore read from the source tree, wherever they are started from.
const QString dataDir = QStringLiteral(FISKALO_SOURCE_DIR "/tests/forms_model/data");

// A file that cannot be opened gives the same empty array as an empty file. Some callers check for
// that; the others leave it to the reader, which rejects empty text. The file is opened without
// text mode, so CR LF pairs survive, and roundTrip needs them for its byte comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A page around the given band content, with the handlers of PIT37c.
QByteArray pageText(const QString &bandContent, const QString &bandClass = u"TKLVBand"_s)
{
    QString text = u"object PIT37c: TPIT37c\r\n  Caption = 'x'\r\n  object KLVBand1: "_s +
        bandClass +
        u"\r\n    Left = 0\r\n    Top = 0\r\n    Width = 793\r\n    Height = 1121\r\n"_s +
        bandContent + u"  end\r\nend\r\n"_s;
    return TextCodec::toWindows1250(text);
}

// Gives null when the text is refused. The handler names are those of PIT37c, so an event that
// names a handler outside that set is an error, as the "unknown handler" row of malformed expects.
// Pass an error object when the reason matters, since otherwise it is lost with the local one.
std::unique_ptr<TPageForm> readPage(const QByteArray &bytes, DefinitionError *error = nullptr)
{
    DefinitionError own;
    return ReadPageDefinitionText(bytes, PageHandlerNames(u"PIT37c"_s), error ? error : &own);
}

QImage blankImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill inkBox would count leftover memory
    // as ink.
    image.fill(Qt::white);
    return image;
}

// Bounding box of the pixels that are not white.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle, and uniting a null rectangle with another gives the other. A
    // blank image thus returns an empty box, which tests use to tell whether anything was drawn.
    // Ink at (5, 5) and (104, 64) gives 100 by 60 at (5, 5). Faint antialiased pixels count as ink
    // too.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the suffix then runs once for each row. A new test has to
// be declared here to be run at all.
class TestFormsModel : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void malformed_data();
    void malformed();
    void stringsAndValues();
    void charactersOutsideWindows1250AreCodes();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void writerOmitsDefaults();
    void writerAlwaysWrites_data();
    void writerAlwaysWrites();
    void readerKeepsObjectsAndEditor();
    void escapement_data();
    void escapement();
    void nextRecordAndPrintText();
    void trailingUnderscoreField();
    void systemFieldPlaceholder();
    void reportMargins();
    void shapeGeometry_data();
    void shapeGeometry();
    void roundedAndElliptic();
    void rotatedPlacement_data();
    void rotatedPlacement();
    void rotatedAutoSize();
    void rotatedAlignment_data();
    void rotatedAlignment();
    void rotatedTextOnPrintCanvas();
    void transparentAndOpaqueLabel();
    void wordWrapAndClipping();
    void ampersandIsOrdinary();
    void printAutoSizeMeasuresBlank();
    void printFontKeepsPointSize();
    void imageFrameAndPicture();
    void storedPictureDrawsOnlyWhenBitmap_data();
    void storedPictureDrawsOnlyWhenBitmap();
    void pageTextReadsBackAsReport();
    void damagedTextNeverCrashes();
    void printCanvasLayout_data();
    void printCanvasLayout();
    void renderToolFillsFromSetFile();
};

void TestFormsModel::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("test page PIT37c") << dataDir + u"/PIT37c.txt"_s;
    const QDir definitions(QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions"));
    // Each definition found becomes a row of its own, in name order, so a new file is covered
    // without a change here. Its base name must equal the name of the page inside it, because
    // roundTrip derives the expected name from the path.
    for (const QString &name : definitions.entryList({u"*.txt"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << definitions.filePath(name);
}

void TestFormsModel::roundTrip()
{
    QFETCH(QString, path);
    const QByteArray original = readFile(path);
    QVERIFY(!original.isEmpty());
    // Only the last suffix is dropped, so PIT37c.txt gives PIT37c. The same name selects the
    // handlers and is then compared with the name read from the text.
    const QString pageName = QFileInfo(path).completeBaseName();
    DefinitionError error;
    std::unique_ptr<TPageForm> page =
        ReadPageDefinitionText(original, PageHandlerNames(pageName), &error);
    QVERIFY2(page, qPrintable(error.toString()));
    QCOMPARE(page->Name, pageName);
    const QByteArray written = PageDefinitionBytes(*page);
    // Entering this branch means the test fails: two different byte arrays differ either in a
    // common line or in the number of lines. The loop reports the first kind and the size
    // comparison after it catches the second, for instance a lost last line.
    if (written != original) {
        // Point at the first line that differs, which is what a reader of the failure needs.
        const QList<QByteArray> a = original.split('\n'), b = written.split('\n');
        // The texts are trimmed for the message only. When two lines differ just in indentation or
        // in the carriage return, the message shows the same text twice and the line number is
        // what locates the difference.
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            QVERIFY2(a.at(i) == b.at(i),
                     qPrintable(u"line %1: read '%2', written '%3'"_s.arg(i + 1).arg(
                         TextCodec::fromWindows1250(a.at(i)).trimmed(),
                         TextCodec::fromWindows1250(b.at(i)).trimmed())));
        QCOMPARE(b.size(), a.size());
    }
    // The written text is read again to the same text.
    std::unique_ptr<TPageForm> again =
        ReadPageDefinitionText(written, PageHandlerNames(pageName), &error);
    QVERIFY(again);
    QCOMPARE(PageDefinitionBytes(*again), written);
}

void TestFormsModel::malformed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // Wraps the faulty fragment in a valid page and band, so that the error comes from the
    // fragment. Rows about the page itself spell out the whole text instead.
    const auto page = [](const char *band) {
        return pageText(QString::fromLatin1(band));
    };
    // The rows from here to "huge number" break the notation itself. From "wrong page class" on,
    // most rows are well formed but name a class, property, value, handler or parent that does not
    // fit.
    QTest::newRow("empty") << QByteArray() << u"the definition is empty"_s;
    QTest::newRow("no end") << QByteArray("object PIT37c: TPIT37c\r\n  Caption = 'x'\r\n")
                            << u"'end' of object PIT37c missing"_s;
    QTest::newRow("open string") << QByteArray(
                                        "object PIT37c: TPIT37c\r\n  Caption = 'x\r\nend\r\n")
                                 << u"string not closed"_s;
    QTest::newRow("no value") << QByteArray("object PIT37c: TPIT37c\r\n  Caption = ,\r\nend\r\n")
                              << u"value expected"_s;
    QTest::newRow("open set")
        << QByteArray("object PIT37c: TPIT37c\r\n  BorderIcons = [biMinimize\r\nend\r\n")
        << u"',' expected"_s;
    QTest::newRow("trailing text") << QByteArray("object PIT37c: TPIT37c\r\nend\r\nend\r\n")
                                   << u"text after the end of the definition"_s;
    QTest::newRow("bad number") << QByteArray("object PIT37c: TPIT37c\r\n  Left = 12-3\r\nend\r\n")
                                << u"bad number 12-3"_s;
    // Twenty digits exceed the range of a 64-bit integer. The value has to be refused with the
    // same message as a misspelt number, not wrapped or cut to the limit.
    QTest::newRow("huge number")
        << QByteArray("object PIT37c: TPIT37c\r\n  Left = 99999999999999999999\r\nend\r\n")
        << u"bad number 99999999999999999999"_s;
    // The class in the text must belong to the page being read: the handlers are for PIT37c, so
    // TPIT37b is unknown even though the object name is right.
    QTest::newRow("wrong page class")
        << QByteArray("object PIT37c: TPIT37b\r\nend\r\n") << u"Class TPIT37b not found"_s;
    QTest::newRow("unknown class")
        << page("    object L1: TKLVGadget\r\n    end\r\n") << u"Class TKLVGadget not found"_s;
    QTest::newRow("unknown property")
        << page("    object L1: TKLVLabel\r\n      Colour = clRed\r\n    end\r\n")
        << u"Error reading L1.Colour: Property Colour does not exist"_s;
    QTest::newRow("bad enum")
        << page("    object L1: TKLVLabel\r\n      Alignment = taMiddle\r\n    end\r\n")
        << u"Error reading L1.Alignment: Invalid property value taMiddle for Alignment"_s;
    QTest::newRow("string for integer")
        << page("    object L1: TKLVLabel\r\n      Left = '5'\r\n    end\r\n")
        << u"Error reading L1.Left: Invalid property value '5' for Left"_s;
    QTest::newRow("unknown handler")
        << page("    object p1: TKLVEditField\r\n      OnClick = p7Click\r\n    end\r\n")
        << u"Error reading p1.OnClick: Method p7Click not found"_s;
    // Placement is checked in both directions: this row puts a label directly on the page, and the
    // next one puts a band inside another band. Bands belong on the page and labels on a band.
    QTest::newRow("label on the page")
        << QByteArray("object PIT37c: TPIT37c\r\n  object L1: TKLVLabel\r\n  end\r\nend\r\n")
        << u"This component must be placed on a TKLVBand."_s;
    QTest::newRow("band in a band") << page("    object B2: TKLVBand\r\n    end\r\n")
                                    << u"This component must be placed on a TForm."_s;
    // Properties of an object must come before its first child. Left appears here after L1 has
    // been closed, so it is an error even though the band does have such a property.
    QTest::newRow("property after child")
        << page("    object L1: TKLVLabel\r\n    end\r\n    Left = 3\r\n")
        << u"property Left after the child objects of KLVBand1"_s;
    // Two hexadecimal digits make a byte. The three digits 0A1 leave half a byte over, which is
    // refused and not padded.
    QTest::newRow("bad binary")
        << page("    object I1: TKLVImage\r\n      Picture.Data = {0A1}\r\n    end\r\n")
        << u"odd number of digits in a binary value"_s;
}

void TestFormsModel::malformed()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    DefinitionError error;
    std::unique_ptr<TPageForm> page = readPage(text, &error);
    // A refused text must give no page at all, not a partly built one. The message is compared
    // word for word, so rewording an error in the reader means changing the row as well. Lines
    // count from 1, and only the empty text has no line to point at.
    QVERIFY(!page);
    QCOMPARE(error.message, message);
    QVERIFY(error.line >= 1 || text.isEmpty());
}

void TestFormsModel::stringsAndValues()
{
    DefinitionObject object;
    object.name = u"PIT37c"_s;
    object.className = u"TPIT37c"_s;
    // Holds what the notation cannot carry plainly inside quotes: apostrophes, a line break and a
    // tab. An apostrophe is doubled and a control character leaves the quotes as a decimal code,
    // so the last letters before the break become 'gęślą''' followed by #13#10. The ampersand
    // needs no special form.
    const QString awkward = u"Zażółć 'gęślą'\r\njaźń\t&"_s;
    // Makes 71 characters, written as a piece of 64 and a piece of 7. The apostrophe falls in the
    // second piece, so the test also covers doubling next to the closing quote, which is why that
    // piece ends in three quotes.
    const QString longText = QString(70, u'ą') + u'\'';
    object.properties.append({u"Caption"_s, DefinitionValue::fromString(awkward), 0});
    object.properties.append({u"Hint"_s, DefinitionValue::fromString(longText), 0});
    object.properties.append(
        {u"BorderIcons"_s, DefinitionValue::fromSet({u"biSystemMenu"_s, u"biMinimize"_s}), 0});
    object.properties.append({u"Left"_s, DefinitionValue::fromInteger(-12), 0});
    const QString text = WriteDefinitionString(object);
    QVERIFY(text.contains(u"  Caption = 'Zażółć ''gęślą'''#13#10'jaźń'#9'&'\r\n"_s));
    // Long strings go to their own lines in pieces of 64 characters.
    QVERIFY(text.contains(u"  Hint = \r\n    '"_s + QString(64, u'ą') + u"' +\r\n    '"_s +
                          QString(6, u'ą') + u"'''\r\n"_s));
    QVERIFY(text.contains(u"  BorderIcons = [biSystemMenu, biMinimize]\r\n"_s));
    const QByteArray bytes = WriteDefinitionText(object);
    QVERIFY(bytes.contains("\xBF\xF3\xB3\xE6")); // "żółć" in windows-1250

    DefinitionError error;
    // Reading the bytes back proves more than the text checks above: both the escapes and the
    // Windows-1250 conversion have to reverse exactly, and the properties must keep the order in
    // which they were added.
    const std::optional<DefinitionObject> back = ParseDefinitionText(bytes, &error);
    QVERIFY2(back, qPrintable(error.toString()));
    QCOMPARE(back->properties.size(), 4);
    QCOMPARE(back->properties.at(0).value.text, awkward);
    QCOMPARE(back->properties.at(1).value.text, longText);
    QCOMPARE(back->properties.at(2).value.items, QStringList({u"biSystemMenu"_s, u"biMinimize"_s}));
    QCOMPARE(back->properties.at(3).value.integer, qint64(-12));

    // Indentation is ignored and LF-only lines are read as well.
    const std::optional<DefinitionObject> loose = ParseDefinitionString(
        u"object A: TA\nCaption = 'a' +\n'b'#65\n   object B: TB\nend\nend"_s, &error);
    QVERIFY(loose);
    // The plus sign joins literals across a line break and a code may follow a quote directly: 'a'
    // + 'b'#65 gives abA, since 65 is the code of A.
    QCOMPARE(loose->properties.at(0).value.text, u"abA"_s);
    QCOMPARE(loose->children.size(), 1);
}

void TestFormsModel::charactersOutsideWindows1250AreCodes()
{
    DefinitionObject object;
    object.name = u"PIT37c"_s;
    object.className = u"TPIT37c"_s;
    // A Cyrillic letter, the rouble sign, a Greek letter and a character beyond the first plane.
    const QString foreign = u"Kwota ж ₽ π 😀 zł"_s;
    object.properties.append({u"Caption"_s, DefinitionValue::fromString(foreign), 0});
    const QByteArray bytes = WriteDefinitionText(object);
    // A question mark is the usual replacement for a character that a code page lacks. The caption
    // has none of its own, so one in the output would mean lost text.
    QVERIFY2(!bytes.contains('?'), bytes.constData());
    // Characters that Windows-1250 lacks are written as decimal UTF-16 units: ж is U+0436, or
    // 1078. The emoji U+1F600 lies beyond 16 bits, so it becomes the two surrogates 55357 and
    // 56832, which the reader has to join again. The final ł does exist in the code page and stays
    // the single byte B3.
    QVERIFY(bytes.contains("'Kwota '#1078' '#8381' '#960' '#55357#56832' z\xB3'"));
    DefinitionError error;
    const std::optional<DefinitionObject> back = ParseDefinitionText(bytes, &error);
    QVERIFY2(back, qPrintable(error.toString()));
    QCOMPARE(back->properties.at(0).value.text, foreign);
}

void TestFormsModel::deepNestingIsRefused_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("accepted");
    // The first two rows stand on either side of the limit. The third is deep enough to show that
    // a text is given up at the limit, however many levels follow.
    QTest::newRow("64 levels") << 64 << true;
    QTest::newRow("65 levels") << 65 << false;
    QTest::newRow("30000 levels") << 30000 << false;
}

void TestFormsModel::deepNestingIsRefused()
{
    QFETCH(int, depth);
    QFETCH(bool, accepted);
    QString text;
    for (int level = 0; level < depth; ++level)
        text += u"object O%1: TKLVBand\n"_s.arg(level);
    for (int level = 0; level < depth; ++level)
        text += u"end\n"_s;
    DefinitionError error;
    const std::optional<DefinitionObject> object = ParseDefinitionString(text, &error);
    QCOMPARE(bool(object), accepted);
    if (!accepted) {
        QCOMPARE(error.message, u"objects nested deeper than 64 levels"_s);
        QCOMPARE(error.line, 65);
    }
}

void TestFormsModel::writerOmitsDefaults()
{
    // The text states several default values explicitly, such as Alignment = taLeftJustify and
    // AutoSize = True. The writer must decide by the value an element holds, not by whether the
    // property stood in the text that was read.
    std::unique_ptr<TPageForm> page = readPage(pageText(
        u"    object L1: TKLVLabel\r\n      Left = 1\r\n      Top = 2\r\n      Width = 30\r\n      "
        "Height = 13\r\n"
        "      Caption = 'a'\r\n      Alignment = taLeftJustify\r\n      AutoSize = True\r\n      "
        "Escapement = 0\r\n    end\r\n"
        "    object S1: TKLVShape\r\n      Left = 1\r\n      Top = 2\r\n      Shape = "
        "stRectangle\r\n    end\r\n"
        "    object p1: TKLVEditField\r\n      Left = 1\r\n      Top = 2\r\n      Width = 3\r\n    "
        "  Height = 4\r\n      Escapement = 0\r\n"
        "      TagPop = 0\r\n      TagIndex = 0\r\n      ShowHint = False\r\n    end\r\n"_s));
    QVERIFY(page);
    QList<DefinitionProperty> label, shape, field;
    page->findComponent(u"L1"_s)->writeProperties(label);
    page->findComponent(u"S1"_s)->writeProperties(shape);
    page->findComponent(u"p1"_s)->writeProperties(field);
    const auto names = [](const QList<DefinitionProperty> &list) {
        QStringList out;
        for (const DefinitionProperty &p : list)
            out << p.name;
        return out;
    };
    // Values equal to the class defaults are left out; Escapement, Shape, TagPop and TagIndex stay.
    QCOMPARE(
        names(label),
        QStringList({u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s, u"Caption"_s, u"Escapement"_s}));
    // The text gives the shape no Width or Height, and none are written, although the element does
    // have a size. A size equal to the construction size is left out in the same way as other
    // defaults.
    QCOMPARE(names(shape), QStringList({u"Left"_s, u"Top"_s, u"Shape"_s}));
    // An explicit ShowHint = False is kept, as the definitions carry it.
    QCOMPARE(names(field),
             QStringList({u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s, u"Escapement"_s,
                          u"TagPop"_s, u"TagIndex"_s, u"ShowHint"_s}));
    // A shape read without a size has the construction size 65 by 65.
    auto *s1 = dynamic_cast<TKLVShape *>(page->findComponent(u"S1"_s));
    QCOMPARE(s1->boundsRect().size(), QSize(65, 65));
}

void TestFormsModel::writerAlwaysWrites_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("always");
    // Lists, for each class, the properties that must appear in the output even when they are at
    // their construction value. Leaving one out would change the stored text of an otherwise
    // untouched element.
    QTest::newRow("band") << u"TKLVBand"_s << QStringList{u"BandType"_s, u"Ruler"_s};
    QTest::newRow("label") << u"TKLVLabel"_s << QStringList{u"Escapement"_s};
    QTest::newRow("edit field") << u"TKLVEditField"_s
                                << QStringList{u"Escapement"_s, u"TagPop"_s, u"TagIndex"_s};
    QTest::newRow("system field") << u"TKLVSysField"_s
                                  << QStringList{u"Escapement"_s, u"DataType"_s};
    QTest::newRow("shape") << u"TKLVShape"_s << QStringList{u"Shape"_s};
}

void TestFormsModel::writerAlwaysWrites()
{
    // A freshly created element, every property at its construction value, still writes these.
    QFETCH(QString, className);
    QFETCH(QStringList, always);
    const std::unique_ptr<TComponent> element = CreateComponent(className);
    QVERIFY(element);
    QList<DefinitionProperty> out;
    element->writeProperties(out);
    QStringList written;
    for (const DefinitionProperty &p : out)
        written << p.name;
    // Checks presence only. A class may write further properties, and in any order, without
    // failing here; writerOmitsDefaults is the test that fixes complete lists and their order.
    for (const QString &name : always)
        QVERIFY2(written.contains(name),
                 qPrintable(name + u" missing from "_s + written.join(u' ')));
}

void TestFormsModel::readerKeepsObjectsAndEditor()
{
    DefinitionError error;
    std::unique_ptr<TPageForm> page = readPage(readFile(dataDir + u"/PIT37c.txt"_s), &error);
    QVERIFY2(page, qPrintable(error.toString()));
    // The expected values from here on are those of the stored PIT37c text, so a change to that
    // file has to be matched here.
    QCOMPARE(page->caption(), u"Formularz (3/3): PIT-37"_s);
    QCOMPARE(page->integerProperty(u"Width"_s, 0), 817);
    TKLVBand *band = page->band();
    QVERIFY(band);
    QCOMPARE(band->BandType, TKLVBandType::klv_Detail);
    QCOMPARE(band->effectiveFont().name, u"Arial"_s);
    // Children are attached in text order, which is the drawing and storing order.
    QStringList order;
    for (const auto &child : band->children())
        order << child->Name;
    QCOMPARE(order,
             QStringList({u"KLVShape1"_s, u"KLVLabel1"_s, u"KLVLabel2"_s, u"p112"_s, u"p113"_s,
                          u"p120a"_s, u"p113_"_s, u"pnr"_s, u"Ed1"_s}));
    QCOMPARE(page->editFields().size(), 4);
    // The text names this field p112, so finding it as P112 shows that component lookup ignores
    // case.
    auto *p112 = dynamic_cast<TKLVEditField *>(page->findComponent(u"P112"_s));
    QVERIFY(p112);
    QCOMPARE(p112->Tag, 1);
    QVERIFY(p112->showHint());
    QCOMPARE(p112->OnClick, u"p112Click"_s);
    QCOMPARE(p112->effectiveFont().height, -16);
    QVERIFY(p112->effectiveFont().bold);
    // A label without a font of its own uses the band's.
    auto *label2 = dynamic_cast<TKLVLabel *>(page->findComponent(u"KLVLabel2"_s));
    QVERIFY(label2->parentFont());
    QCOMPARE(label2->effectiveFont().height, -11);
    QVERIFY(label2->caption().endsWith(u"na kawałki"_s));
    TKLVEditDefinition *editor = page->editor();
    QVERIFY(editor);
    QCOMPARE(editor->boundsRect(), QRect(432, 8, 177, 18));
    QCOMPARE(editor->textProperty(u"EditType"_s), u"klvString"_s);
    QCOMPARE(editor->textProperty(u"KeyByTab"_s), u"\t"_s);
    QCOMPARE(editor->textProperty(u"OnExit"_s), u"Ed1Exit"_s);
    // The second argument is true, so a false result can only come from the property as it was
    // read, not from that argument.
    QVERIFY(!editor->booleanProperty(u"Visible"_s, true));
    QVERIFY(page->report());
    QCOMPARE(page->report()->ReportTitle, u"pit37c"_s);
}

void TestFormsModel::escapement_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("read");
    // Angles end up between 0 and 360, with both ends possible. The rows fit adding 360 until the
    // angle is no longer negative and subtracting 360 while it is above 360: -361 becomes -1 and
    // then 359, -720 ends at 0, but 720 stops at 360. A plain remainder would turn 360 into 0 and
    // fail two rows.
    QTest::newRow("-10") << -10 << 350;
    QTest::newRow("-361") << -361 << 359;
    QTest::newRow("-720") << -720 << 0;
    QTest::newRow("720") << 720 << 360;
    QTest::newRow("361") << 361 << 1;
    QTest::newRow("360") << 360 << 360;
    QTest::newRow("90") << 90 << 90;
}

void TestFormsModel::escapement()
{
    QFETCH(int, written);
    QFETCH(int, read);
    std::unique_ptr<TPageForm> page =
        readPage(pageText(u"    object L1: TKLVLabel\r\n      AutoSize = False\r\n   "
                          "   Escapement = %1\r\n    end\r\n"_s.arg(written)));
    QVERIFY(page);
    auto *label = dynamic_cast<TKLVLabel *>(page->findComponent(u"L1"_s));
    QCOMPARE(label->escapement(), read);
    QList<DefinitionProperty> out;
    label->writeProperties(out);
    // Relies on Escapement being the last property this label writes. The normalised angle is
    // stored, not the one that was read, so -10 comes back out as 350.
    QCOMPARE(out.last().value.integer, qint64(read));
}

void TestFormsModel::nextRecordAndPrintText()
{
    TKLVField field;
    field.NoValue = u"brak"_s;
    QCOMPARE(field.GetPrintText(), u"brak"_s);
    QVERIFY(!field.NextRecord());

    field.addValue(u"one"_s);
    QVERIFY(!field.NextRecord()); // a single value never asks for more
    QCOMPARE(field.GetPrintText(), u"one"_s);

    field.addValue(u"two"_s);
    QCOMPARE(field.GetPrintText(), u"one"_s);
    // The result tells whether another value is waiting to be printed. With two values the cursor
    // goes from 0 to 1 and the answer is true; the next call moves it to 2, past the end, and the
    // answer is false. Further calls leave it at 2, where the text for a missing value is printed.
    QVERIFY(field.NextRecord());
    QCOMPARE(field.valueCursor(), 1);
    QCOMPARE(field.GetPrintText(), u"two"_s);
    QVERIFY(!field.NextRecord());
    QCOMPARE(field.valueCursor(), 2);
    QCOMPARE(field.GetPrintText(), u"brak"_s);
    QVERIFY(!field.NextRecord());
    QCOMPARE(field.valueCursor(), 2);

    // Only the cursor goes back to the start. The values stay, so the same list can be printed
    // again.
    field.ResetRecords();
    QCOMPARE(field.GetPrintText(), u"one"_s);

    field.setAutoSize(false);
    field.ClearValue = u"0,00"_s;
    field.setCaption(u"12,00"_s);
    // Drops the values and puts ClearValue into the caption. The printed text does not follow the
    // caption: with no values left it is NoValue again.
    field.ClearValues();
    QCOMPARE(field.caption(), u"0,00"_s);
    QVERIFY(field.values().isEmpty());
    QCOMPARE(field.GetPrintText(), u"brak"_s);

    // Past the end of a longer list a field without NoValue prints nothing; with one value the
    // cursor does not matter.
    TKLVField pair;
    pair.addValue(u"only"_s);
    pair.addValue(u"x"_s);
    QVERIFY(pair.NextRecord());
    QVERIFY(!pair.NextRecord());
    QCOMPARE(pair.GetPrintText(), QString());
    TKLVField lone;
    lone.addValue(u"only"_s);
    lone.NextRecord();
    QCOMPARE(lone.GetPrintText(), u"only"_s);
}

void TestFormsModel::trailingUnderscoreField()
{
    // A field whose name ends in underscores and that has no values prints what the field without
    // them would print. Two names refer to p7, with one and with two underscores, and one of them
    // stands after the other in the text. No p9 exists, so p9_ is left to itself.
    std::unique_ptr<TPageForm> page = readPage(pageText(
        u"    object p7: TKLVEditField\r\n      AutoSize = False\r\n      Escapement = 0\r\n      "
        "NoValue = 'n7'\r\n      TagPop = 0\r\n      TagIndex = 0\r\n    end\r\n"
        "    object p7__: TKLVField\r\n      AutoSize = False\r\n      Escapement = 0\r\n      "
        "NoValue = 'own'\r\n    end\r\n"
        "    object p9_: TKLVField\r\n      AutoSize = False\r\n      Escapement = 0\r\n      "
        "NoValue = 'nine'\r\n    end\r\n"
        "    object p7_: TKLVField\r\n      AutoSize = False\r\n      Escapement = 0\r\n      "
        "NoValue = 'single'\r\n    end\r\n"_s));
    QVERIFY(page);
    auto *p7 = dynamic_cast<TKLVField *>(page->findComponent(u"p7"_s));
    auto *copy = dynamic_cast<TKLVField *>(page->findComponent(u"p7__"_s));
    auto *orphan = dynamic_cast<TKLVField *>(page->findComponent(u"p9_"_s));
    auto *single = dynamic_cast<TKLVField *>(page->findComponent(u"p7_"_s));
    // Even the NoValue text is taken from p7: n7 is printed, not the copy's own text.
    QCOMPARE(copy->GetPrintText(), u"n7"_s);
    QCOMPARE(single->GetPrintText(), u"n7"_s);
    // The value is added after the page was read, and both copies show it at once. The other field
    // is therefore consulted when the text is asked for, not copied while reading.
    p7->addValue(u"123,00"_s);
    QCOMPARE(copy->GetPrintText(), u"123,00"_s);
    QCOMPARE(single->GetPrintText(), u"123,00"_s);
    // Values of its own win over the other field's.
    copy->addValue(u"mine"_s);
    QCOMPARE(copy->GetPrintText(), u"mine"_s);
    QCOMPARE(orphan->GetPrintText(), u"nine"_s);
}

void TestFormsModel::systemFieldPlaceholder()
{
    std::unique_ptr<TPageForm> page =
        readPage(pageText(u"    object S1: TKLVSysField\r\n      AutoSize = False\r\n      "
                          "Escapement = 0\r\n      DataType = klv_FormName\r\n    end\r\n"
                          "    object S2: TKLVSysField\r\n      AutoSize = False\r\n      "
                          "Escapement = 0\r\n      DataType = klv_Counter\r\n    end\r\n"_s));
    QVERIFY(page);
    auto *name = dynamic_cast<TKLVSysField *>(page->findComponent(u"S1"_s));
    auto *counter = dynamic_cast<TKLVSysField *>(page->findComponent(u"S2"_s));
    // The caption is a placeholder between number signs, meant for the screen, while the printed
    // text is the real value. Both have to be checked, since they come from different calls.
    QCOMPARE(name->caption(), u"#PIT37c#"_s);
    QCOMPARE(name->GetPrintText(), u"PIT37c"_s);
    QCOMPARE(counter->caption(), u"#Counter#"_s);
    QCOMPARE(counter->GetPrintText(), u"1"_s);
    // The counter reports no further record, as it has no list of values, but the call still
    // advances it. Printing code thus has to call NextRecord even where it expects false, or the
    // number would stay at 1.
    QVERIFY(!counter->NextRecord());
    QCOMPARE(counter->GetPrintText(), u"2"_s);
    TKLVSysField fresh;
    // A system field has a data type from construction and shows its placeholder straight away.
    // Changing the type through the setter replaces the caption too.
    QCOMPARE(fresh.caption(), u"#hh:mm:ss#"_s);
    fresh.setDataType(TKLVSysDataType::klv_Date);
    QCOMPARE(fresh.caption(), u"#tt.mm.jjjj#"_s);
}

void TestFormsModel::reportMargins()
{
    TKLVReport report;
    // A margin as large as an A4 sheet, 297 mm high and 210 mm wide, is not accepted, and neither
    // is a negative one. Such a value reads back as 0 and is not reduced to the nearest permitted
    // one, so 297 gives 0 while 296 is kept.
    report.setTopMarginMM(297);
    QCOMPARE(report.topMarginMM(), 0);
    report.setTopMarginMM(296);
    QCOMPARE(report.topMarginMM(), 296);
    report.setLeftMarginMM(210);
    QCOMPARE(report.leftMarginMM(), 0);
    report.setRightMarginMM(-1);
    QCOMPARE(report.rightMarginMM(), 0);
}

void TestFormsModel::shapeGeometry_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("ink");
    // Must equal the Left and Top that shapeGeometry sets. The expected boxes include the outline:
    // 100 by 60 at (5, 5) ends at pixel (104, 64), so the pen may not run over the element's edge.
    const QPoint at(5, 5);
    QTest::newRow("thin rectangle is a horizontal line")
        << int(TKLVShapeType::stRectangle) << QSize(741, 1) << QRect(at, QSize(741, 1));
    QTest::newRow("narrow rectangle is a vertical line")
        << int(TKLVShapeType::stRectangle) << QSize(1, 60) << QRect(at, QSize(1, 60));
    QTest::newRow("rectangle") << int(TKLVShapeType::stRectangle) << QSize(100, 60)
                               << QRect(at, QSize(100, 60));
    // Round and square figures use the shorter side and are centred along the longer one: 100 by
    // 60 gives a side of 60 and an offset of (100 - 60) / 2 = 20 to the right. The next row has
    // the same offset downwards.
    QTest::newRow("circle centred") << int(TKLVShapeType::stCircle) << QSize(100, 60)
                                    << QRect(at + QPoint(20, 0), QSize(60, 60));
    QTest::newRow("square centred") << int(TKLVShapeType::stSquare) << QSize(60, 100)
                                    << QRect(at + QPoint(0, 20), QSize(60, 60));
    QTest::newRow("line along the top")
        << int(TKLVShapeType::stLineH) << QSize(100, 60) << QRect(at, QSize(100, 1));
    QTest::newRow("line along the left")
        << int(TKLVShapeType::stLineW) << QSize(100, 60) << QRect(at, QSize(1, 60));
}

void TestFormsModel::shapeGeometry()
{
    QFETCH(int, shape);
    QFETCH(QSize, size);
    QFETCH(QRect, ink);
    TKLVShape element;
    element.Left = 5;
    element.Top = 5;
    element.Width = size.width();
    element.Height = size.height();
    element.Shape = TKLVShapeType(shape);
    // A white fill leaves no ink on the white image, so the measured box comes from the outline
    // alone.
    element.Brush.color = Colors::clWhite;
    QImage image = blankImage(800, 120);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the pixels are read. The other painting tests do the same or call end().
        QPainter painter(&image);
        element.paint(painter);
    }
    QCOMPARE(inkBox(image), ink);
    // The print canvas draws the same figure into the rectangle it is given.
    QImage printed = blankImage(800, 120);
    {
        QPainter painter(&printed);
        element.PrintTo(painter, element.boundsRect(), QString());
    }
    QCOMPARE(inkBox(printed), ink);
}

void TestFormsModel::roundedAndElliptic()
{
    // 100 by 60: the rounded corner is a 15 by 15 ellipse (a quarter of the shorter side), so the
    // top edge is inked from about 8 pixels in; an ellipse touches its box only at the middles.
    const auto draw = [](TKLVShapeType type) {
        TKLVShape shape;
        shape.Width = 100;
        shape.Height = 60;
        shape.Shape = type;
        shape.Brush.color = Colors::clWhite;
        QImage image = blankImage(120, 80);
        QPainter painter(&image);
        shape.paint(painter);
        // The painter is still alive when the image is returned, so painting has to be ended by
        // hand before that.
        painter.end();
        return image;
    };
    const QImage rounded = draw(TKLVShapeType::stRoundRect);
    QCOMPARE(inkBox(rounded), QRect(0, 0, 100, 60));
    QCOMPARE(rounded.pixel(0, 0), qRgb(255, 255, 255));
    QVERIFY(rounded.pixel(12, 0) != qRgb(255, 255, 255));
    QVERIFY(rounded.pixel(0, 12) != qRgb(255, 255, 255));
    const QImage ellipse = draw(TKLVShapeType::stEllipse);
    QCOMPARE(inkBox(ellipse), QRect(0, 0, 100, 60));
    // At x = 12 the ellipse is 38 pixels from its centre line, so its edge lies at about 30 - 30 *
    // 0.65, some 10 pixels down, and the top row is blank. The rounded rectangle has its straight
    // edge there, so this one pixel tells the two figures apart.
    QCOMPARE(ellipse.pixel(12, 0), qRgb(255, 255, 255));
    QVERIFY(ellipse.pixel(50, 0) != qRgb(255, 255, 255));
    // A round square is centred like the square.
    const QImage roundSquare = draw(TKLVShapeType::stRoundSquare);
    QCOMPARE(inkBox(roundSquare), QRect(20, 0, 60, 60));
}

void TestFormsModel::rotatedPlacement_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("down");
    QTest::addColumn<QSize>("extent");
    // For a text 80 wide and 12 high, each row gives where the text starts inside the box that
    // encloses it once turned, and the size of that box. At 90 degrees the text runs upwards, so
    // it starts at the left edge, 80 down; at 180 it starts in the opposite corner, 80 to the
    // right and 12 down.
    QTest::newRow("90") << 90 << 0 << 80 << QSize(12, 80);
    QTest::newRow("180") << 180 << 80 << 12 << QSize(80, 12);
    QTest::newRow("270") << 270 << 12 << 0 << QSize(12, 80);
    // The box is the sum of both projections: 80 * 0.707 = 56.6 and 12 * 0.707 = 8.5 are cut to 56
    // and 8 before they are added. Adding first would give 65 and not 64.
    QTest::newRow("45") << 45 << 0 << 56 << QSize(56 + 8, 56 + 8);
    QTest::newRow("360") << 360 << 0 << 0 << QSize(80, 12);
    // Each product is truncated on its own: sin 30° · 80 lies just below 40.
    QTest::newRow("30") << 30 << 0 << 39 << QSize(69 + 5, 39 + 10);
    QTest::newRow("135") << 135 << 56 << 56 + 8 << QSize(56 + 8, 56 + 8);
    QTest::newRow("225") << 225 << 56 + 8 << 8 << QSize(56 + 8, 56 + 8);
    // Here the products with the cosine, 40 and 6, do not fall below the whole number and keep
    // their value after truncation, unlike the sine products at 30 degrees. These rows therefore
    // depend on the order of the floating-point steps.
    QTest::newRow("300") << 300 << 10 << 0 << QSize(40 + 10, 69 + 6);
}

void TestFormsModel::rotatedPlacement()
{
    QFETCH(int, angle);
    QFETCH(int, right);
    QFETCH(int, down);
    QFETCH(QSize, extent);
    const RotatedTextGeometry g = RotatedTextPlacement(80, 12, angle);
    QCOMPARE(g.moveRight, right);
    QCOMPARE(g.moveDown, down);
    QCOMPARE(QSize(g.width, g.height), extent);
}

void TestFormsModel::rotatedAutoSize()
{
    TKLVLabel label;
    // The setter matters: with automatic sizing on, it also computes the label's size, which is
    // read on the next line. The later call to setEscapement computes it again.
    label.setCaption(u"Podpis"_s);
    const QSize flat(label.Width, label.Height);
    // The rest of the test needs a text wider than it is high, since otherwise the swapped size
    // and the upright ink would prove nothing.
    QVERIFY(flat.width() > flat.height());
    label.setEscapement(90);
    QCOMPARE(QSize(label.Width, label.Height), flat.transposed());
    // Painted at 90 degrees the text stands inside the label's own rectangle.
    label.Left = 10;
    label.Top = 10;
    QImage image = blankImage(200, 200);
    {
        QPainter painter(&image);
        label.paint(painter);
    }
    const QRect ink = inkBox(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY(label.boundsRect().contains(ink));
    QVERIFY(ink.height() > ink.width());
}

void TestFormsModel::rotatedAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(TAlignment::taLeftJustify);
    QTest::newRow("centre") << int(TAlignment::taCenter);
    QTest::newRow("right") << int(TAlignment::taRightJustify);
}

void TestFormsModel::rotatedAlignment()
{
    // A rotated label that keeps its size moves its text by its alignment: by half of the room
    // left beside the rotated text when centred, by all of it when right-aligned.
    QFETCH(int, alignment);
    TKLVLabel label;
    label.setCaption(u"Podpis"_s);
    label.setEscapement(90);
    // Has to be read while automatic sizing is still on and the angle is already set, because only
    // then is it the width of the turned text. After that sizing is switched off so that the
    // larger size stays.
    const int rotatedWidth = label.Width;
    label.setAutoSize(false);
    label.Width = 200;
    label.Height = 150;
    label.Alignment = TAlignment(alignment);
    QImage image = blankImage(220, 170);
    {
        QPainter painter(&image);
        label.paint(painter);
    }
    const QRect ink = inkBox(image);
    QVERIFY(!ink.isEmpty());
    const int room = label.Width - rotatedWidth;
    // With a turned text 16 wide in the 200 wide label, the room is 184: the text starts at 0, 92
    // or 184 for left, centre and right. The ink must then lie within the 16 columns from that
    // start.
    const int shift = alignment == int(TAlignment::taCenter) ? room / 2
        : alignment == int(TAlignment::taRightJustify)       ? room
                                                             : 0;
    QVERIFY2(ink.left() >= shift && ink.right() < shift + rotatedWidth,
             qPrintable(u"ink %1..%2, text expected in %3..%4"_s.arg(ink.left())
                            .arg(ink.right())
                            .arg(shift)
                            .arg(shift + rotatedWidth - 1)));
}

void TestFormsModel::rotatedTextOnPrintCanvas()
{
    // On the print canvas a rotated text starts at the left edge, the rectangle's width below its top.
    TKLVField field;
    field.setAutoSize(false);
    field.setEscapement(90);
    field.addValue(u"Podpis"_s);
    QImage canvas = blankImage(300, 300);
    // Width and height differ widely on purpose. The text has to start at 10 + 100 = 110 down and
    // run upwards from there; using the height instead would put it at 260.
    const QRect rect(20, 10, 100, 250);
    {
        QPainter painter(&canvas);
        field.Print(painter, rect);
    }
    const QRect ink = inkBox(canvas);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.left() >= rect.left() && ink.left() < rect.left() + 20);
    QVERIFY(ink.bottom() <= rect.top() + rect.width());
    QVERIFY(ink.bottom() > rect.top() + rect.width() - 10);
}

void TestFormsModel::transparentAndOpaqueLabel()
{
    TKLVLabel label;
    label.setAutoSize(false);
    label.Left = 10;
    label.Top = 10;
    label.Width = 100;
    label.Height = 20;
    // One narrow letter leaves most of the label bare, so pixel (100, 25) shows the background and
    // not the text.
    label.setCaption(u"i"_s);
    label.Color = Colors::clAqua;
    QImage image = blankImage(130, 40);
    {
        QPainter painter(&image);
        label.paint(painter);
    }
    // Transparent has not been set yet, so this shows its construction value: the colour is
    // assigned but not painted.
    QCOMPARE(image.pixel(100, 25), qRgb(255, 255, 255));
    label.Transparent = false;
    {
        QPainter painter(&image);
        label.paint(painter);
    }
    QCOMPARE(image.pixel(100, 25), qRgb(0, 255, 255));
    QCOMPARE(image.pixel(10, 10), qRgb(0, 255, 255));
    // The label covers x from 10 to 109 and y from 10 to 29. This pixel is the first one outside,
    // diagonally beyond the corner, so the fill must not reach it.
    QCOMPARE(image.pixel(110, 30), qRgb(255, 255, 255));
}

void TestFormsModel::wordWrapAndClipping()
{
    TKLVLabel label;
    label.setAutoSize(false);
    label.Width = 120;
    label.Height = 60;
    label.setCaption(u"słowo słowo słowo słowo słowo słowo"_s);
    // Captures the label by reference, so the second call sees the change to WordWrap. Each call
    // starts from a fresh image, which keeps the two boxes independent.
    const auto paint = [&label]() {
        QImage image = blankImage(400, 100);
        QPainter painter(&image);
        label.paint(painter);
        painter.end();
        return inkBox(image);
    };
    const QRect clipped = paint();
    QVERIFY(clipped.right() < 120);
    // Measured with the same screen font that the label uses. Without wrapping the ink has to stay
    // within one such height, and with wrapping it has to reach a second line.
    const int lineHeight = QFontMetrics(ScreenFont(label.effectiveFont())).height();
    QVERIFY(clipped.bottom() < lineHeight);
    label.WordWrap = true;
    const QRect wrapped = paint();
    QVERIFY(wrapped.right() < 120);
    QVERIFY(wrapped.bottom() > lineHeight);
}

void TestFormsModel::ampersandIsOrdinary()
{
    const QFont font = ScreenFont(TFont());
    QVERIFY(MeasureText(font, u"A&B"_s, false, 0).width() >
            MeasureText(font, u"AB"_s, false, 0).width());
    TKLVLabel label;
    // Two ampersands must measure wider than one. If a pair stood for a single character, as in
    // captions with shortcut marks, both labels would have the same width.
    label.setCaption(u"&&"_s);
    TKLVLabel single;
    single.setCaption(u"&"_s);
    QVERIFY(label.Width > single.Width);
}

void TestFormsModel::printAutoSizeMeasuresBlank()
{
    TKLVField field;
    field.Alignment = TAlignment::taRightJustify;
    QImage device = blankImage(10, 10);
    // Qt keeps the resolution in dots per metre, and an inch is 0.0254 m: 300 dots per inch become
    // 11811. The device has to match the 300 passed to DeviceFont below, or the heights would
    // differ.
    device.setDotsPerMeterX(qRound(300 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    const QRect given(100, 50, 200, 40);
    // The field has neither values nor a NoValue text, yet the result must still be one line high
    // and wider than nothing. The given height of 40 is replaced by the height of the font.
    const QRect empty = field.adjustPrintRect(&device, given);
    const QFontMetrics metrics(DeviceFont(field.effectiveFont(), 300));
    QCOMPARE(empty.height(), metrics.height());
    QVERIFY(empty.width() > 0);
    QCOMPARE(empty.right(), given.right()); // right-aligned keeps its right edge
    field.addValue(u"1234,00"_s);
    const QRect filled = field.adjustPrintRect(&device, given);
    QVERIFY(filled.width() > empty.width());
    QCOMPARE(filled.right(), given.right());
    field.setEscapement(90);
    // A turned field is not fitted to its text: the rectangle comes back unchanged, although
    // automatic sizing is still on.
    QCOMPARE(field.adjustPrintRect(&device, given), given);
}

void TestFormsModel::printFontKeepsPointSize()
{
    TFont font;
    font.height = -16; // 12 points at 96 per inch
    QCOMPARE(ScreenFont(font).pixelSize(), 16);
    // The pixel size grows with the resolution so that the printed size stays the same: 16 * 600 /
    // 96 = 100.
    QCOMPARE(DeviceFont(font, 600).pixelSize(), 100);
    font.name = u"Arial Narrow"_s;
    QCOMPARE(ScreenFont(font).family(), u"Liberation Sans Narrow"_s);
    // The family of a QFont is only what was asked for, while QFontInfo tells what was found. This
    // check therefore fails on a machine where the substitute font is not available.
    QCOMPARE(QFontInfo(ScreenFont(font)).family(), u"Liberation Sans Narrow"_s);
}

void TestFormsModel::imageFrameAndPicture()
{
    TKLVImage image;
    QCOMPARE(image.boundsRect().size(), QSize(100, 100));
    image.Left = 10;
    image.Top = 10;
    QImage canvas = blankImage(150, 150);
    {
        QPainter painter(&canvas);
        image.paint(painter);
    }
    // Without a picture only the dash-dot frame is drawn.
    QCOMPARE(inkBox(canvas), QRect(10, 10, 100, 100));
    QCOMPARE(canvas.pixel(60, 60), qRgb(255, 255, 255));

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.Stretch = false;
    image.setPicture(picture);
    canvas = blankImage(150, 150);
    {
        QPainter painter(&canvas);
        image.paint(painter);
    }
    // With stretching off the picture keeps its 20 by 10 pixels and is centred: (100 - 20) / 2 =
    // 40 and (100 - 10) / 2 = 45. The box holds the picture alone, so the frame must be gone once
    // there is one.
    QCOMPARE(inkBox(canvas), QRect(10 + 40, 10 + 45, 20, 10));
    image.setAutosize(true);
    QCOMPARE(image.boundsRect().size(), QSize(20, 10));
}

void TestFormsModel::storedPictureDrawsOnlyWhenBitmap_data()
{
    QTest::addColumn<QByteArray>("graphicClass");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("bitmap") << QByteArray("TBitmap") << QByteArray("BMP") << true;
    QTest::newRow("jpeg") << QByteArray("TJPEGImage") << QByteArray("JPG") << false;
    QTest::newRow("png") << QByteArray("TPngImage") << QByteArray("PNG") << false;
}

void TestFormsModel::storedPictureDrawsOnlyWhenBitmap()
{
    QFETCH(QByteArray, graphicClass);
    QFETCH(QByteArray, format);
    QFETCH(bool, drawn);
    // As large as an image element is by default, so a picture that is drawn covers the element
    // completely.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QByteArray file;
    {
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, format.constData()));
    }
    // Class name with its length byte; a bitmap then carries its size before the file.
    QByteArray data = char(graphicClass.size()) + graphicClass;
    if (graphicClass == "TBitmap") {
        const quint32 size = quint32(file.size());
        data += QByteArray(reinterpret_cast<const char *>(&size), 4);
    }
    data += file;
    // The hexadecimal form has two digits for each byte, so the count is even, as the reader
    // demands. No size is given for the element, so it keeps the default of 100 by 100.
    std::unique_ptr<TPageForm> page =
        readPage(pageText(u"    object I1: TKLVImage\r\n      Left = 0\r\n      Top "
                          "= 0\r\n      Picture.Data = {%1}\r\n    end\r\n"_s.arg(
                              QString::fromLatin1(data.toHex()))));
    QVERIFY(page);
    auto *image = dynamic_cast<TKLVImage *>(page->findComponent(u"I1"_s));
    QImage canvas = blankImage(120, 120);
    {
        QPainter painter(&canvas);
        image->paint(painter);
    }
    // A bitmap covers the element; anything else shows the empty frame only.
    QCOMPARE(canvas.pixel(50, 50) == qRgb(0, 0, 0), drawn);
    // The box is the same for the frame and for the bitmap, so it shows only that something was
    // drawn over the full area. The centre pixel is what tells the two cases apart.
    QCOMPARE(inkBox(canvas), QRect(0, 0, 100, 100));
    QImage printed = blankImage(120, 120);
    {
        QPainter painter(&printed);
        image->PrintTo(painter, QRect(0, 0, 100, 100), QString());
    }
    QCOMPARE(printed.pixel(50, 50) == qRgb(0, 0, 0), drawn);
}

void TestFormsModel::pageTextReadsBackAsReport()
{
    // A live page written out, stripped of events, editor and edit-field class, and renamed,
    // reads back as a plain report form with the page's current texts.
    std::unique_ptr<TPageForm> page = readPage(readFile(dataDir + u"/PIT37c.txt"_s));
    QVERIFY(page);
    dynamic_cast<TKLVEditField *>(page->findComponent(u"p112"_s))->setCaption(u"99,00"_s);
    QString text = PageDefinitionString(*page);
    QStringList kept;
    // Lines are dropped when they begin with one of these. The event lines have to go because the
    // text is read below with no handler names, and an unknown handler is an error. Visible is
    // listed with its value, so that a line hiding an element stays.
    const QStringList cut{u"OnActivate"_s,
                          u"OnDeactivate"_s,
                          u"OnCreate"_s,
                          u"OnClose"_s,
                          u"OnClick"_s,
                          u"OnKeyDown"_s,
                          u"OnKeyPress"_s,
                          u"OnExit"_s,
                          u"ShowHint"_s,
                          u"Visible = True"_s,
                          u"FormStyle = fsMDIChild"_s,
                          u"TagPop = "_s,
                          u"TagIndex = "_s};
    bool inEditor = false;
    for (const QString &line : text.split(u"\r\n"_s)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"object Ed1: TKLVEdit"_s))
            inEditor = true;
        // Skips the editor from its object line to the first "end", which is enough as long as it
        // has no child objects. The flag is cleared on the "end" line, but that line is skipped as
        // well, so the nesting of the remaining text stays balanced.
        if (inEditor) {
            inEditor = trimmed != u"end"_s;
            continue;
        }
        if (std::any_of(cut.begin(), cut.end(),
                        [&](const QString &m) { return trimmed.startsWith(m); }))
            continue;
        kept << line;
    }
    text = kept.join(u"\r\n"_s);
    text.replace(u"TKLVEditField"_s, u"TKLVField"_s, Qt::CaseInsensitive);
    // Ignoring case matters: it changes the object name, the class TPIT37c and also the report
    // title, stored in lower case as pit37c. That is why the title is expected below as PIT37cbak.
    text.replace(u"PIT37c"_s, u"PIT37cbak"_s, Qt::CaseInsensitive);
    DefinitionError error;
    std::unique_ptr<TPageForm> report =
        ReadPageDefinitionText(TextCodec::toWindows1250(text), {}, &error);
    QVERIFY2(report, qPrintable(error.toString()));
    QCOMPARE(report->Name, u"PIT37cbak"_s);
    QVERIFY(report->editFields().isEmpty());
    QVERIFY(!report->editor());
    QCOMPARE(report->report()->Name, u"PIT37cbak"_s);
    QCOMPARE(report->report()->ReportTitle, u"PIT37cbak"_s);
    auto *field = dynamic_cast<TKLVField *>(report->findComponent(u"p112"_s));
    QVERIFY(field);
    QCOMPARE(field->caption(), u"99,00"_s);
    QCOMPARE(field->NoValue, u"0,00"_s);
    QCOMPARE(field->Tag, 1);
}

void TestFormsModel::damagedTextNeverCrashes()
{
    const QByteArray original = readFile(dataDir + u"/PIT37c.txt"_s);
    QVERIFY(!original.isEmpty());
    int failures = 0;
    // Every cut of the text either reads or reports an error with a message.
    for (qsizetype length = 0; length < original.size(); length += 37) {
        DefinitionError error;
        if (!readPage(original.left(length), &error)) {
            ++failures;
            QVERIFY(!error.message.isEmpty());
        }
    }
    // Guards the loop itself: if every cut text were accepted, no message would have been checked.
    QVERIFY(failures > 0);
    // Bytes overwritten here and there, from a fixed seed so that a failure repeats.
    quint32 seed = 20041;
    for (int round = 0; round < 200; ++round) {
        QByteArray damaged = original;
        for (int k = 0; k < 3; ++k) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on
            // every platform. It is advanced once for the position and once more for the byte.
            seed = seed * 1103515245u + 12345u;
            const qsizetype at = qsizetype(seed % quint32(damaged.size()));
            seed = seed * 1103515245u + 12345u;
            // The literal has 16 characters, and index 16 is its closing zero, so zero bytes are
            // put in as well. The others are mostly marks of the notation, which are likelier to
            // upset the reader than random bytes.
            damaged[at] = char("'#=[]{}+\r\n :0aZ-"[seed % 17]);
        }
        DefinitionError error;
        // A damaged text may still read well, for instance when only a letter in a caption
        // changed. The demand is just that a refusal comes with a message.
        if (!readPage(damaged, &error))
            QVERIFY(!error.message.isEmpty());
    }
}

void TestFormsModel::printCanvasLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("nearTop");
    QTest::addColumn<bool>("nearBottom");
    // The limits used below are 40 pixels from either end of a 200 pixel canvas. The centred row
    // is near neither, so it fails both if the text sticks to the top and if it sinks to the
    // bottom.
    QTest::newRow("top") << int(TTextLayout::tlTop) << true << false;
    QTest::newRow("center") << int(TTextLayout::tlCenter) << false << false;
    QTest::newRow("bottom") << int(TTextLayout::tlBottom) << false << true;
}

void TestFormsModel::printCanvasLayout()
{
    QFETCH(int, layout);
    QFETCH(bool, nearTop);
    QFETCH(bool, nearBottom);
    TKLVField field;
    field.setAutoSize(false);
    field.Layout = TTextLayout(layout);
    // Printing takes its text from the values, while painting on the screen takes the caption. The
    // same text is therefore given twice in this test, here and before the screen part.
    field.addValue(u"Xy"_s);
    QImage canvas = blankImage(200, 200);
    const QRect rect(0, 0, 200, 200);
    {
        QPainter painter(&canvas);
        field.Print(painter, rect);
    }
    const QRect ink = inkBox(canvas);
    QVERIFY(!ink.isEmpty());
    QCOMPARE(ink.top() < 40, nearTop);
    QCOMPARE(ink.bottom() > 160, nearBottom);
    // On the screen the layout does not apply: the caption stands at the top.
    field.setCaption(u"Xy"_s);
    field.Width = 200;
    field.Height = 200;
    QImage screen = blankImage(200, 200);
    {
        QPainter painter(&screen);
        field.paint(painter);
    }
    QVERIFY(inkBox(screen).top() < 40);
    // An invisible element does not print.
    field.visible = false;
    QImage hidden = blankImage(200, 200);
    {
        QPainter painter(&hidden);
        // The field still holds its value and gets the same rectangle as before, so a blank canvas
        // can only be due to the visible flag.
        field.Print(painter, rect);
    }
    QVERIFY(inkBox(hidden).isEmpty());
}

void TestFormsModel::renderToolFillsFromSetFile()
{
    const QString tool = QStringLiteral(FISKALO_BINARY_DIR "/bin/render-page");
    QVERIFY2(QFile::exists(tool), "render-page is built with the tests");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString setPath = dir.filePath(u"1.qz5"_s);
    {
        // The block closes the file before the tool starts, so that the text has left the buffer
        // and another process can read it.
        QFile set(setPath);
        QVERIFY(set.open(QIODevice::WriteOnly));
        // The section is named after PIT37a while the page is PIT37c, so the tool has to be told
        // which section to use. The keys are in capitals and still have to reach the fields p112
        // and p120a.
        set.write("[PIT37a]\r\nP112=4321,00\r\nP120A=[X]\r\n");
    }
    const QString definition = dataDir + u"/PIT37c.txt"_s;
    // Returns the exit status of the tool. The error output is handed over only when a caller asks
    // for it, as the two failing runs at the end do.
    const auto run = [&](const QStringList &arguments, QString *errorText = nullptr) {
        const ProcessRun run = runProcess(tool, arguments, 30000);
        if (errorText)
            *errorText = run.err;
        return run.status;
    };
    const QString empty = dir.filePath(u"empty.png"_s);
    const QString filled = dir.filePath(u"filled.png"_s);
    QCOMPARE(run({definition, empty}), 0);
    QCOMPARE(run({definition, filled, u"--set"_s, setPath, u"--section"_s, u"PIT37a"_s}), 0);
    const QImage a(empty), b(filled);
    QCOMPARE(a.size(), QSize(793, 1121));
    QCOMPARE(b.size(), a.size());
    // The amount box and the check box show the stored texts; the rest of the sheet is the same.
    const QRect amountBox(600, 100, 160, 19), checkBox(40, 160, 20, 19), label(32, 48, 300, 15);
    QVERIFY(a.copy(amountBox) != b.copy(amountBox));
    QVERIFY(a.copy(checkBox) != b.copy(checkBox));
    QCOMPARE(a.copy(label), b.copy(label));

    // The print canvas shows the stored texts as well.
    const QString printedEmpty = dir.filePath(u"printed-empty.png"_s);
    const QString printedFilled = dir.filePath(u"printed-filled.png"_s);
    QCOMPARE(run({definition, printedEmpty, u"--print"_s, u"96"_s}), 0);
    QCOMPARE(run({definition, printedFilled, u"--print"_s, u"96"_s, u"--set"_s, setPath,
                  u"--section"_s, u"PIT37a"_s}),
             0);
    const QImage c(printedEmpty), d(printedFilled);
    // Printing at 96 dots per inch gives a sheet of the same size as the screen image, which is
    // what lets the same three areas be compared again.
    QCOMPARE(c.size(), a.size());
    QVERIFY(c.copy(amountBox) != d.copy(amountBox));
    QVERIFY(c.copy(checkBox) != d.copy(checkBox));
    QCOMPARE(c.copy(label), d.copy(label));

    const QString zoomed = dir.filePath(u"zoomed.png"_s);
    QCOMPARE(run({definition, zoomed, u"--zoom"_s, u"2"_s}), 0);
    // Both sides double: 793 becomes 1586 and 1121 becomes 2242.
    QCOMPARE(QImage(zoomed).size(), QSize(1586, 2242));

    QString message;
    // A definition that cannot be read and a missing output path both end with status 2. Only the
    // message tells them apart: the first names the file, the second explains the usage.
    QCOMPARE(run({dir.filePath(u"none.txt"_s), empty}, &message), 2);
    QVERIFY(message.contains(u"none.txt"_s));
    QCOMPARE(run({definition}, &message), 2);
    QVERIFY(message.contains(u"usage"_s));
}

// Supplies main together with the application object that fonts and text drawing need. The test
// class is declared in a source file and not in a header, so its generated meta-object code has to
// be included at the end.
QTEST_MAIN(TestFormsModel)
#include "tst_forms_model.moc"
