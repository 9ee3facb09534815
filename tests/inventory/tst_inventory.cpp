// Every page definition holds exactly the edit fields of the inventory in fields.txt, with their
// kinds, defaults, entry rights and word wrap. The inventory is kept apart from the definitions on
// purpose: it is what the calculations, rules and storage rely on, and the layout generator
// takes the fields of every page from the same file.

#include "engine/forms/catalogue.h"
#include "engine/pages/pagedefinition.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The numbers matter: pageFields() compares them with the Tag of each edit field, so renumbering a
// kind breaks that check.
enum class Kind { Text = 0, Amount = 1, CheckBox = 2, WholeNumber = 3 };

// One field as the inventory describes it. The user can edit a field unless computed is set, and
// defaultText is what both the caption and ClearValue must hold.
struct ExpectedField
{
    QString name;
    Kind kind = Kind::Text;
    bool computed = false;
    QString defaultText;
    bool wrapped = false;
};

// Stands in when an inventory entry quotes no default of its own. Text fields start empty, and the
// check box has two spaces between its brackets, which count in the comparison.
QString usualDefault(Kind kind)
{
    switch (kind) {
    case Kind::Amount:
        return QStringLiteral("0,00");
    case Kind::CheckBox:
        return QStringLiteral("[  ]");
    case Kind::WholeNumber:
        return QStringLiteral("0");
    case Kind::Text:
        break;
    }
    return {};
}

// "p5–p18" -> p5 ... p18; "p107a" -> p107a.
QStringList expandNames(const QString &names)
{
    QStringList out;
    // Parts may mix ranges and single names: "p9–p11, p12a" gives p9, p10, p11 and p12a. The range
    // sign is the en dash; a part with a plain hyphen would be kept whole as one name.
    for (QString part : names.split(u',')) {
        part = part.trimmed();
        const qsizetype dash = part.indexOf(u'–');
        if (dash < 0) {
            out << part;
            continue;
        }
        // mid(1) drops the leading p. Both ends must be plain numbers, since toInt() gives 0 for
        // something like "5a", and a range whose end is below its start yields no names.
        const int first = part.left(dash).mid(1).toInt();
        const int last = part.mid(dash + 1).mid(1).toInt();
        for (int n = first; n <= last; ++n)
            out << u'p' + QString::number(n);
    }
    return out;
}

// Page name -> its fields, read from fields.txt.
QMap<QString, QList<ExpectedField>> readInventory(QString *error)
{
    // Each line reads as a page name, a colon and a space, then entries separated by a semicolon
    // and a space. On failure *error is filled and the map comes back empty; on success *error is
    // left alone, which is how initTestCase() tells the two apart.
    QMap<QString, QList<ExpectedField>> pages;
    QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/tests/inventory/fields.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return {};
    }
    // The names are matched lazily so that an optional "computed " lands in its own group instead
    // of being swallowed by them. For example, p7 computed amount "1,00" wrapped splits into the
    // name p7, computed, amount, the default 1,00 and wrapped. A quoted default cannot contain a
    // double quote, nor the separator "; ", because the line is split before matching.
    static const QRegularExpression entryPattern(QStringLiteral(
        "^(.+?) (computed )?(text|amount|check boxes|check box|whole number)(?: \"([^\"]*)\")?"
        "( wrapped)?$"));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString page = line.left(colon);
        // Looking the page up here creates its list even when the line says "no fields", so such a
        // page still counts towards the total and differs from one the inventory leaves out.
        QList<ExpectedField> &fields = pages[page];
        const QString rest = line.mid(colon + 2).trimmed();
        if (rest == QLatin1String("no fields"))
            continue;
        for (const QString &entry : rest.split(QStringLiteral("; "))) {
            const QRegularExpressionMatch m = entryPattern.match(entry.trimmed());
            if (!m.hasMatch()) {
                *error = QStringLiteral("%1: cannot read '%2'").arg(page, entry);
                return {};
            }
            const QString kindWord = m.captured(3);
            const Kind kind = kindWord == QLatin1String("text") ? Kind::Text
                : kindWord == QLatin1String("amount")           ? Kind::Amount
                : kindWord == QLatin1String("whole number")     ? Kind::WholeNumber
                                                                : Kind::CheckBox;
            // One entry may describe many fields; each name gets its own record with the same
            // kind, default and flags.
            for (const QString &name : expandNames(m.captured(1))) {
                ExpectedField field;
                field.name = name;
                field.kind = kind;
                field.computed = !m.captured(2).isEmpty();
                // hasCaptured() tells an empty quoted default from none at all: an amount entry
                // ending in "" expects an empty caption, while one without quotes expects 0,00.
                field.defaultText = m.hasCaptured(4) ? m.captured(4) : usualDefault(kind);
                field.wrapped = m.hasCaptured(5);
                fields.append(field);
            }
        }
    }
    return pages;
}

// The field-click handler of each page.
QString clickHandlerOf(const QString &page)
{
    // One handler serves all the editable fields of a page, and its name need not start at p1. A
    // page absent from the table, such as PIT2Kb, gets an empty string.
    static const QMap<QString, QString> handlers{
        {u"PIT28a"_qs, u"p1Click"_qs},    {u"PIT28b"_qs, u"p51Click"_qs},
        {u"PIT28c"_qs, u"p136Click"_qs},  {u"PIT28d"_qs, u"p179Click"_qs},
        {u"PIT28Aa"_qs, u"p1Click"_qs},   {u"PIT28Ba"_qs, u"p1Click"_qs},
        {u"PIT28Bb"_qs, u"p1Click"_qs},   {u"PIT36a"_qs, u"p1Click"_qs},
        {u"PIT36b"_qs, u"p51Click"_qs},   {u"PIT36c"_qs, u"p136Click"_qs},
        {u"PIT36d"_qs, u"p179Click"_qs},  {u"PIT36La"_qs, u"p1Click"_qs},
        {u"PIT36Lb"_qs, u"p51Click"_qs},  {u"PIT36Lc"_qs, u"p136Click"_qs},
        {u"PIT36Ld"_qs, u"p179Click"_qs}, {u"PIT37a"_qs, u"p1Click"_qs},
        {u"PIT37b"_qs, u"p33Click"_qs},   {u"PIT37c"_qs, u"p112Click"_qs},
        {u"PITBa"_qs, u"p1Click"_qs},     {u"PITBb"_qs, u"p1Click"_qs},
        {u"PITDa"_qs, u"p1Click"_qs},     {u"PITDb"_qs, u"p40Click"_qs},
        {u"PITDc"_qs, u"p55Click"_qs},    {u"PITDd"_qs, u"p75Click"_qs},
        {u"PITMa"_qs, u"p1Click"_qs},     {u"PITOa"_qs, u"p1Click"_qs},
        {u"PITZa"_qs, u"p1Click"_qs},     {u"PITZb"_qs, u"p1Click"_qs},
        {u"PIT2Ka"_qs, u"p1Click"_qs},
    };
    return handlers.value(page);
}

bool isFirstPage(const QString &page)
{
    return IndeksNazwyGlownej(page) >= 0;
}

QString definitionsDir()
{
    return QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions");
}

bool definitionExists(const QString &page)
{
    return QFile::exists(definitionsDir() + u'/' + page + QStringLiteral(".txt"));
}

// The folder variable is set before LoadPage() so that the definitions come from the source tree.
// The caller owns the returned form; on failure the result is null and *error holds the loader's
// message.
std::unique_ptr<TPageForm> loadExisting(const QString &page, QString *error)
{
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    DefinitionError failure;
    std::unique_ptr<TPageForm> form = LoadPage(page, &failure);
    if (!form)
        *error = failure.message;
    return form;
}

} // namespace

class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inventoryAgreesWithCatalogue();
    void everyPageDefined();
    void pageFields_data();
    void pageFields();
    void pageOptions_data();
    void pageOptions();
    void bandsAcrossPages();
    void plainFields_data();
    void plainFields();
    void fewFieldsLackNoValue();

private:
    // Kept out of the slots so that Qt Test does not run it as a test. The _data functions call it
    // to get one row per catalogue page, named after the page.
    void pageRows();
    // Filled once by initTestCase() and only read afterwards. If that step fails, Qt Test skips
    // the remaining tests, so they need not check for an empty map.
    QMap<QString, QList<ExpectedField>> m_inventory;
};

void TestInventory::initTestCase()
{
    QString error;
    m_inventory = readInventory(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A page line lost from the inventory shows up here rather than as a puzzling failure later.
    QCOMPARE(m_inventory.size(), 30);
}

void TestInventory::inventoryAgreesWithCatalogue()
{
    // The transcription counts as the catalogue does, and no number repeats within a form.
    QMap<QString, QSet<QString>> namesOfForm;
    for (const PageInfo &info : Pages()) {
        const QString page = info.nameText();
        QVERIFY2(m_inventory.contains(page), qPrintable(page));
        const QList<ExpectedField> &fields = m_inventory.value(page);
        int editable = 0;
        for (const ExpectedField &field : fields) {
            editable += field.computed ? 0 : 1;
            // Names are gathered under the form's main page, so a number repeated on another page
            // of the same form is caught as well. Upper case makes p107a and p107A count as the
            // same name.
            QSet<QString> &names = namesOfForm[MainPageOf(page)];
            QVERIFY2(!names.contains(field.name.toUpper()), qPrintable(page + u' ' + field.name));
            names.insert(field.name.toUpper());
        }
        QVERIFY2(fields.size() == info.fieldCount,
                 qPrintable(QStringLiteral("%1: %2 fields").arg(page).arg(fields.size())));
        QVERIFY2(editable == info.editableCount,
                 qPrintable(QStringLiteral("%1: %2 editable").arg(page).arg(editable)));
    }
}

void TestInventory::everyPageDefined()
{
    // Absent definitions are collected first, so one run names them all.
    QStringList missing;
    for (const PageInfo &info : Pages())
        if (!definitionExists(info.nameText()))
            missing << info.nameText();
    QVERIFY2(
        missing.isEmpty(),
        qPrintable(
            u"%1 pages without a definition: %2"_s.arg(missing.size()).arg(missing.join(u' '))));
}

void TestInventory::pageRows()
{
    QTest::addColumn<QString>("page");
    for (const PageInfo &info : Pages())
        QTest::newRow(qPrintable(info.nameText())) << info.nameText();
}

void TestInventory::pageFields_data()
{
    pageRows();
}

// Works in two steps: the sets of names must agree in both directions, and only then are the
// properties of each field compared. The second step relies on the first.
void TestInventory::pageFields()
{
    QFETCH(QString, page);
    QVERIFY2(definitionExists(page), qPrintable(page + QStringLiteral(": no definition")));
    QString error;
    std::unique_ptr<TPageForm> form = loadExisting(page, &error);
    QVERIFY2(form, qPrintable(error));

    QMap<QString, TKLVEditField *> present;
    for (TKLVEditField *field : form->editFields()) {
        // Checked before inserting, because QMap would silently replace the first field of that
        // name.
        QVERIFY2(!present.contains(field->Name),
                 qPrintable(QStringLiteral("%1 twice").arg(field->Name)));
        present.insert(field->Name, field);
    }
    QStringList missing, extra;
    QSet<QString> expectedNames;
    for (const ExpectedField &expected : m_inventory.value(page)) {
        expectedNames.insert(expected.name);
        if (!present.contains(expected.name))
            missing << expected.name;
    }
    for (const QString &name : present.keys())
        if (!expectedNames.contains(name))
            extra << name;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(u' ')));
    QVERIFY2(extra.isEmpty(),
             qPrintable(QStringLiteral("not in the inventory: ") + extra.join(u' ')));

    const QString handler = clickHandlerOf(page);
    for (const ExpectedField &expected : m_inventory.value(page)) {
        // Never null here: the check for missing names above has already ended the test if a field
        // was absent.
        const TKLVEditField *field = present.value(expected.name);
        const QByteArray where = (page + u' ' + expected.name).toUtf8();
        QVERIFY2(field->Tag == int(expected.kind), where.constData());
        QVERIFY2(field->WordWrap == expected.wrapped, where.constData());
        QVERIFY2(field->caption() == expected.defaultText, where.constData());
        QVERIFY2(field->ClearValue == expected.defaultText, where.constData());
        // An empty NoValue is let through for single fields; fewFieldsLackNoValue() limits how
        // many there may be over all pages.
        QVERIFY2(field->NoValue == expected.defaultText || field->NoValue.isEmpty(),
                 where.constData());
        // A computed field must not invite a click, so it shows no hint. An editable one needs the
        // hint, the hand cursor and the page's handler together.
        if (expected.computed) {
            QVERIFY2(!field->showHint(), where.constData());
        } else {
            QVERIFY2(field->showHint(), where.constData());
            QVERIFY2(field->Hint == QLatin1String("Kliknij"), where.constData());
            QVERIFY2(field->Cursor == QLatin1String("crHandPoint"), where.constData());
            QVERIFY2(field->OnClick == handler, where.constData());
        }
    }
}

void TestInventory::pageOptions_data()
{
    pageRows();
}

// What the page object, band, editor and report of each page carry besides its fields.
void TestInventory::pageOptions()
{
    QFETCH(QString, page);
    QVERIFY2(definitionExists(page), qPrintable(page + u": no definition"_s));
    QString error;
    std::unique_ptr<TPageForm> form = loadExisting(page, &error);
    QVERIFY2(form, qPrintable(error));
    const PageInfo *info = nullptr;
    // The address is kept beyond the loop, so Pages() must hand out entries that outlive it.
    for (const PageInfo &candidate : Pages())
        if (candidate.nameText() == page)
            info = &candidate;
    QVERIFY(info);
    QCOMPARE(form->caption(), QString::fromUtf16(info->caption));
    QVERIFY(form->report());
    QCOMPARE(form->report()->ReportTitle, QString::fromUtf16(info->reportTitle));
    // The report has to be the last child of the form, not merely present.
    QVERIFY(form->children().back().get() == form->report());

    static const QStringList whiteForms{u"PIT37"_s, u"PITD"_s, u"PITO"_s, u"PIT2K"_s};
    // Cutting off the page letter gives the form: PIT36La becomes PIT36L and PITDc becomes PITD.
    // The white forms have three, four, one and two pages, which makes the ten that
    // bandsAcrossPages() counts.
    const QString formCode = page.left(page.size() - 1);
    QCOMPARE(form->textProperty(u"Color"_s),
             whiteForms.contains(formCode) ? u"clWhite"_s : u"clBtnFace"_s);
    // All pages of PITD and the single page PIT2Kb must have no OnDeactivate; every other page
    // must have one. OnCreate belongs to PIT37c alone.
    const bool bindsDeactivate = formCode != u"PITD"_s && page != u"PIT2Kb"_s;
    QCOMPARE(form->property(u"OnDeactivate"_s) != nullptr, bindsDeactivate);
    QCOMPARE(form->property(u"OnCreate"_s) != nullptr, page == u"PIT37c"_s);

    const TKLVBand *band = form->band();
    QVERIFY(band);
    QVERIFY2(band->Name == u"QRBand1"_s || band->Name == u"KLVBand1"_s, qPrintable(band->Name));
    // One band name goes with one height and one font setting.
    const bool qr = band->Name == u"QRBand1"_s;
    // A QRBand1 is 1121 high and sets its own Arial font, while a KLVBand1 is 1164 high and takes
    // its parent's font. The two settings must not be mixed.
    QCOMPARE(band->Height, qr ? 1121 : 1164);
    QCOMPARE(band->parentFont(), !qr);
    if (qr) {
        QCOMPARE(band->ownFont().name, u"Arial"_s);
        QCOMPARE(band->ownFont().height, -11);
    }

    const TKLVEditDefinition *editor = form->editor();
    // PIT2Kb must have no editor and each other page must have one, so the block below is passed
    // over for that page only.
    QCOMPARE(editor != nullptr, page != u"PIT2Kb"_s);
    if (editor) {
        QCOMPARE(editor->Name, u"Ed1"_s);
        QVERIFY(editor->boundsRect().left() == 432 || editor->boundsRect().left() == 424);
        QCOMPARE(editor->boundsRect().top(), 8);
        QCOMPARE(editor->parent(), band);
    }
}

void TestInventory::bandsAcrossPages()
{
    // Fourteen QRBand1 bands and sixteen KLVBand1 bands, ten white pages.
    int qr = 0, klv = 0, white = 0, read = 0;
    // Any band not called QRBand1 is counted as KLVBand1 here; pageOptions() is what checks that
    // no third name occurs. A page without a definition is skipped and then shows as a read count
    // below 30.
    for (const PageInfo &info : Pages()) {
        if (!definitionExists(info.nameText()))
            continue;
        QString error;
        std::unique_ptr<TPageForm> form = loadExisting(info.nameText(), &error);
        QVERIFY2(form, qPrintable(error));
        ++read;
        (form->band()->Name == u"QRBand1"_s ? qr : klv) += 1;
        white += form->textProperty(u"Color"_s) == u"clWhite"_s ? 1 : 0;
    }
    QCOMPARE(read, 30);
    QCOMPARE(qr, 14);
    QCOMPARE(klv, 16);
    QCOMPARE(white, 10);
}

void TestInventory::plainFields_data()
{
    pageRows();
}

void TestInventory::plainFields()
{
    QFETCH(QString, page);
    QVERIFY2(definitionExists(page), qPrintable(page + QStringLiteral(": no definition")));
    QString error;
    std::unique_ptr<TPageForm> form = loadExisting(page, &error);
    QVERIFY2(form, qPrintable(error));
    QMap<QString, const TKLVField *> plain;
    // The cast to TKLVField also accepts edit fields, so those are excluded by a second cast. What
    // remains are the fields the inventory does not list.
    for (TComponent *component : form->components()) {
        const auto *field = dynamic_cast<const TKLVField *>(component);
        if (field && !dynamic_cast<const TKLVEditField *>(component))
            plain.insert(field->Name, field);
    }
    QStringList expected;
    if (isFirstPage(page))
        expected << QStringLiteral("pnr");
    if (page == QLatin1String("PITOa"))
        expected << QStringLiteral("p3");
    // QMap returns its keys in ascending order, so the expected names must be sorted too; p3 then
    // comes before pnr.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(plain.keys(), expected);
    // The comparison of names has already proved whether the footer belongs here, so a null
    // pointer just means a page without one. The trailing spaces are part of both accepted texts.
    if (const TKLVField *footer = plain.value(QStringLiteral("pnr"))) {
        QVERIFY(footer->caption() == QLatin1String("Min.Fin. ") ||
                footer->caption() == QLatin1String("Min.Fin. 3408  "));
        QCOMPARE(footer->NoValue, footer->caption());
        QCOMPARE(footer->ClearValue, footer->caption());
    }
    if (const TKLVField *year = plain.value(QStringLiteral("p3"))) {
        QCOMPARE(year->caption(), QStringLiteral("2004"));
        QCOMPARE(year->NoValue, QStringLiteral("2004"));
        QCOMPARE(year->ClearValue, QStringLiteral("2004"));
    }
}

// Completes the per-page checks with totals that only show over all the pages, and so loads each
// definition again.
void TestInventory::fewFieldsLackNoValue()
{
    // Five fields of the thirty pages at most carry no NoValue, and one footer the longer text.
    int withoutNoValue = 0, longFooters = 0, pagesRead = 0;
    for (const PageInfo &info : Pages()) {
        const QString page = info.nameText();
        if (!definitionExists(page))
            continue;
        QString error;
        std::unique_ptr<TPageForm> form = loadExisting(page, &error);
        QVERIFY2(form, qPrintable(error));
        ++pagesRead;
        // Only fields with a ClearValue count. A field whose default is itself empty has an empty
        // NoValue quite normally and is left out.
        for (TKLVEditField *field : form->editFields())
            if (field->NoValue.isEmpty() && !field->ClearValue.isEmpty())
                ++withoutNoValue;
        if (const auto *footer =
                dynamic_cast<const TKLVField *>(form->findComponent(QStringLiteral("pnr"))))
            longFooters += footer->caption() == QLatin1String("Min.Fin. 3408  ") ? 1 : 0;
    }
    // The number of pages read comes first, because the other totals mean nothing if a page was
    // skipped. The NoValue count is an upper limit, the footer count an exact one.
    QCOMPARE(pagesRead, 30);
    QVERIFY(withoutNoValue <= 5);
    QCOMPARE(longFooters, 1);
}

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
