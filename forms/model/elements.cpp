/*
 * Implements the elements a page is built from: their properties, the text they print, their sizes
 * and the tree that holds them. An element's setProperty handles the names of its own class and
 * passes the rest to its base, down to TComponent, which rejects an unknown one. writeProperties
 * calls the base first, so inherited properties lead. Labels can take their font from the band and
 * the band from the page, which works once they are attached to their parents. The page and the
 * editor instead keep their properties as a list and return them in its order.
 */
#include "forms/model/elements.h"

#include "forms/model/painting.h"

#include <QDateTime>
#include <QPainter>
#include <QtMath>

#include <array>

namespace {

bool sameName(const QString &a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Uses describe(), so the message shows the value in its written form, such as 'abc' or [fsBold].
QString badValue(const QString &name, const DefinitionValue &value)
{
    return QStringLiteral("Invalid property value %1 for %2").arg(value.describe(), name);
}

// Leaves the target unchanged when the value is not an integer or does not fit in an int, so a
// failed read keeps the old setting.
bool asInt(const QString &name, const DefinitionValue &value, int *out, QString *error)
{
    if (value.kind != DefinitionValue::Kind::Integer || value.integer < INT_MIN ||
        value.integer > INT_MAX) {
        *error = badValue(name, value);
        return false;
    }
    *out = int(value.integer);
    return true;
}

bool asBool(const QString &name, const DefinitionValue &value, bool *out, QString *error)
{
    if (value.kind == DefinitionValue::Kind::Identifier) {
        if (value.text.compare(u"True", Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (value.text.compare(u"False", Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
    }
    *error = badValue(name, value);
    return false;
}

bool asString(const QString &name, const DefinitionValue &value, QString *out, QString *error)
{
    if (value.kind != DefinitionValue::Kind::String) {
        *error = badValue(name, value);
        return false;
    }
    *out = value.text;
    return true;
}

// An identifier of a fixed list; its position is the enumeration value.
template<typename E, size_t N>
bool asEnum(const QString &name, const DefinitionValue &value,
            const std::array<const char *, N> &names, E *out, QString *error)
{
    if (value.kind == DefinitionValue::Kind::Identifier) {
        for (size_t i = 0; i < N; ++i) {
            if (value.text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
                *out = E(i);
                return true;
            }
        }
    }
    *error = badValue(name, value);
    return false;
}

// The inverse of asEnum. The value is used as an index without a range test, so it must be smaller
// than N.
template<typename E, size_t N>
DefinitionValue enumValue(const std::array<const char *, N> &names, E value)
{
    return DefinitionValue::fromIdentifier(QLatin1String(names[size_t(value)]));
}

bool asIdentifier(const QString &name, const DefinitionValue &value, QString *out, QString *error)
{
    if (value.kind != DefinitionValue::Kind::Identifier) {
        *error = badValue(name, value);
        return false;
    }
    *out = value.text;
    return true;
}

bool asColor(const QString &name, const DefinitionValue &value, TColor *out, QString *error)
{
    if (!Colors::fromValue(value, out)) {
        *error = badValue(name, value);
        return false;
    }
    return true;
}

void put(QList<DefinitionProperty> &out, const QString &name, const DefinitionValue &value)
{
    DefinitionProperty property;
    property.name = name;
    property.value = value;
    out.append(property);
}

void putInt(QList<DefinitionProperty> &out, const QString &name, int value)
{
    put(out, name, DefinitionValue::fromInteger(value));
}

void putBool(QList<DefinitionProperty> &out, const QString &name, bool value)
{
    put(out, name, DefinitionValue::fromBoolean(value));
}

void putString(QList<DefinitionProperty> &out, const QString &name, const QString &value)
{
    put(out, name, DefinitionValue::fromString(value));
}

// The position of a name is the number of its enumeration value in both directions, so these
// arrays must keep the order of the enumerations: tlBottom at position 2 is read and written as
// value 2.
constexpr std::array<const char *, 3> alignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::array<const char *, 3> layoutNames{"tlTop", "tlCenter", "tlBottom"};
constexpr std::array<const char *, 10> bandTypeNames{
    "klv_Title",      "klv_PageHeader",   "klv_DetailHeader", "klv_Detail",      "klv_DetailFooter",
    "klv_PageFooter", "klv_ReportFooter", "klv_NewPage",      "klv_GroupHeader", "klv_GroupFooter"};
constexpr std::array<const char *, 10> rulerNames{"klv_none", "klv_cmH",   "klv_cmHV", "klv_cmV",
                                                  "klv_5mmH", "klv_5mmHV", "klv_5mmV", "klv_mmHV",
                                                  "klv_mmV",  "klv_mmH"};
constexpr std::array<const char *, 8> shapeNames{"stRectangle",   "stSquare",  "stRoundRect",
                                                 "stRoundSquare", "stEllipse", "stCircle",
                                                 "stLineH",       "stLineW"};
constexpr std::array<const char *, 7> sysDataNames{"klv_Time",    "klv_Date",    "klv_DateTime",
                                                   "klv_PageNum", "klv_Counter", "klv_Count",
                                                   "klv_FormName"};
constexpr std::array<const char *, 3> clipNames{"cm_Clip", "cm_Expand", "cm_Overwrite"};
constexpr std::array<const char *, 4> paperNames{"klv_A4", "klv_A5", "klv_Legal", "klv_Letter"};
constexpr std::array<const char *, 2> orientationNames{"poPortrait", "poLandscape"};
constexpr std::array<const char *, 7> alignNames{"alNone",  "alTop",    "alBottom", "alLeft",
                                                 "alRight", "alClient", "alCustom"};

// One colour name with its value. Fixed colours hold blue, green and red from the high byte to the
// low one, so clMaroon, 0x000080, is a dark red.
struct NamedColor
{
    const char *name;
    TColor value;
};

// System colours carry the high byte 0xFF and the system colour index in the low byte.
constexpr TColor systemColor(int index)
{
    // The cast to 32 signed bits makes the number negative: index 5 gives 0xFF000005, which is
    // -16777211. Colors::toQColor tells system colours from fixed ones by that sign.
    return TColor(qint32(0xFF000000u | unsigned(index)));
}

// Searched from the top by name and by value. No value occurs twice, so a colour read by name is
// written back under the same name.
constexpr std::array<NamedColor, 41> colorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clScrollBar", systemColor(0)},
    {"clBackground", systemColor(1)},
    {"clActiveCaption", systemColor(2)},
    {"clInactiveCaption", systemColor(3)},
    {"clMenu", systemColor(4)},
    {"clWindow", systemColor(5)},
    {"clWindowFrame", systemColor(6)},
    {"clMenuText", systemColor(7)},
    {"clWindowText", systemColor(8)},
    {"clCaptionText", systemColor(9)},
    {"clActiveBorder", systemColor(10)},
    {"clInactiveBorder", systemColor(11)},
    {"clAppWorkSpace", systemColor(12)},
    {"clHighlight", systemColor(13)},
    {"clHighlightText", systemColor(14)},
    {"clBtnFace", systemColor(15)},
    {"clBtnShadow", systemColor(16)},
    {"clGrayText", systemColor(17)},
    {"clBtnText", systemColor(18)},
    {"clInactiveCaptionText", systemColor(19)},
    {"clBtnHighlight", systemColor(20)},
    {"cl3DDkShadow", systemColor(21)},
    {"cl3DLight", systemColor(22)},
    {"clInfoText", systemColor(23)},
    {"clInfoBk", systemColor(24)},
}};

// What the system colours look like here: the classic desktop scheme.
QColor systemColorValue(int index)
{
    // Indexes that are not listed, among them 15 for clBtnFace, take the grey of the default
    // branch.
    switch (index) {
    case 5:
    case 14:
    case 20:
        return QColor(255, 255, 255);
    case 7:
    case 8:
    case 9:
    case 18:
    case 23:
    case 6:
        return QColor(0, 0, 0);
    case 13:
        return QColor(10, 36, 106);
    case 16:
    case 17:
        return QColor(128, 128, 128);
    case 24:
        return QColor(255, 255, 225);
    case 1:
        return QColor(58, 110, 165);
    case 12:
        return QColor(128, 128, 128);
    default:
        return QColor(212, 208, 200);
    }
}

} // namespace

// ---- colours ----

bool Colors::fromValue(const DefinitionValue &value, TColor *color)
{
    // An integer is taken as it is, negative system colours included; a name must be in the table.
    // The target is written only on success, so a caller can preload it with a fallback.
    if (value.kind == DefinitionValue::Kind::Integer) {
        *color = value.integer;
        return true;
    }
    if (value.kind == DefinitionValue::Kind::Identifier) {
        for (const NamedColor &named : colorNames) {
            if (value.text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
                *color = named.value;
                return true;
            }
        }
    }
    return false;
}

// Prefers a name to a number, so 255 is written as clRed even if it was read as an integer; a
// colour outside the table, such as 14145495, stays a decimal number.
DefinitionValue Colors::toValue(TColor color)
{
    for (const NamedColor &named : colorNames) {
        if (named.value == color)
            return DefinitionValue::fromIdentifier(QLatin1String(named.name));
    }
    return DefinitionValue::fromInteger(color);
}

// A negative value is a system colour with its index in the low byte; otherwise the lowest byte is
// red. 0x800000 therefore gives red 0, green 0 and blue 128.
QColor Colors::toQColor(TColor color)
{
    if (color < 0)
        return systemColorValue(int(color & 0xFF));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---- font ----

bool TFont::setProperty(const QString &subName, const DefinitionValue &value, QString *error)
{
    // Callers pass the name without its prefix; it is put back here so that an error names the
    // full property.
    const QString full = QStringLiteral("Font.") + subName;
    // A character set may be a number or a name. Both are kept as text, and writeProperties turns
    // a text of digits back into an integer.
    if (sameName(subName, QLatin1String("Charset"))) {
        if (value.kind == DefinitionValue::Kind::Integer) {
            charset = QString::number(value.integer);
            return true;
        }
        return asIdentifier(full, value, &charset, error);
    }
    if (sameName(subName, QLatin1String("Color")))
        return asColor(full, value, &color, error);
    if (sameName(subName, QLatin1String("Height")))
        return asInt(full, value, &height, error);
    if (sameName(subName, QLatin1String("Name")))
        return asString(full, value, &name, error);
    if (sameName(subName, QLatin1String("Style"))) {
        if (value.kind != DefinitionValue::Kind::Set) {
            *error = badValue(full, value);
            return false;
        }
        // The flags are gathered first and stored after the last item, so an unknown style leaves
        // the font as it was. A style absent from the set is switched off; [] clears all four.
        bool b = false, i = false, u = false, s = false;
        for (const QString &item : value.items) {
            if (sameName(item, QLatin1String("fsBold")))
                b = true;
            else if (sameName(item, QLatin1String("fsItalic")))
                i = true;
            else if (sameName(item, QLatin1String("fsUnderline")))
                u = true;
            else if (sameName(item, QLatin1String("fsStrikeOut")))
                s = true;
            else {
                *error = badValue(full, value);
                return false;
            }
        }
        bold = b;
        italic = i;
        underline = u;
        strikeOut = s;
        return true;
    }
    *error = QStringLiteral("Property %1 does not exist").arg(full);
    return false;
}

// Writes all five properties without comparing them to defaults; the owner decides whether the
// font is written at all.
void TFont::writeProperties(QList<DefinitionProperty> &out) const
{
    bool numeric = false;
    const qint64 code = charset.toLongLong(&numeric);
    put(out, QStringLiteral("Font.Charset"),
        numeric ? DefinitionValue::fromInteger(code) : DefinitionValue::fromIdentifier(charset));
    put(out, QStringLiteral("Font.Color"), Colors::toValue(color));
    putInt(out, QStringLiteral("Font.Height"), height);
    putString(out, QStringLiteral("Font.Name"), name);
    QStringList style;
    if (bold)
        style << QStringLiteral("fsBold");
    if (italic)
        style << QStringLiteral("fsItalic");
    if (underline)
        style << QStringLiteral("fsUnderline");
    if (strikeOut)
        style << QStringLiteral("fsStrikeOut");
    put(out, QStringLiteral("Font.Style"), DefinitionValue::fromSet(style));
}

// ---- component ----

TComponent::~TComponent() = default;

// Takes over the child, which must not be null, and sets its parent so that page and font lookups
// work from then on. The returned pointer stays owned by this component.
TComponent *TComponent::addChild(std::unique_ptr<TComponent> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Climbs to the root and gives it if it is a page. A component not yet attached to one gets null,
// so callers have to test the result.
const TPageForm *TComponent::page() const
{
    const TComponent *at = this;
    while (at->m_parent)
        at = at->m_parent;
    return dynamic_cast<const TPageForm *>(at);
}

TPageForm *TComponent::page()
{
    TComponent *at = this;
    while (at->m_parent)
        at = at->m_parent;
    return dynamic_cast<TPageForm *>(at);
}

bool TComponent::acceptsParent(const TComponent *, QString *) const
{
    return true;
}

bool TComponent::unknownProperty(const QString &name, QString *error) const
{
    *error = QStringLiteral("Property %1 does not exist").arg(name);
    return false;
}

// The end of the chain of setProperty calls: what no derived class has recognised is either Tag or
// an error.
bool TComponent::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Tag")))
        return asInt(name, value, &Tag, error);
    return unknownProperty(name, error);
}

void TComponent::writeProperties(QList<DefinitionProperty> &out) const
{
    if (Tag != 0)
        putInt(out, QStringLiteral("Tag"), Tag);
}

// ---- control base ----

bool TControlBase::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Left")))
        return asInt(name, value, &Left, error);
    if (sameName(name, QLatin1String("Top")))
        return asInt(name, value, &Top, error);
    if (sameName(name, QLatin1String("Width")))
        return asInt(name, value, &Width, error);
    if (sameName(name, QLatin1String("Height")))
        return asInt(name, value, &Height, error);
    // Stored as text whether it comes as a number or a name, in the same way as the character set
    // of a font.
    if (sameName(name, QLatin1String("Cursor"))) {
        if (value.kind == DefinitionValue::Kind::Integer) {
            Cursor = QString::number(value.integer);
            return true;
        }
        return asIdentifier(name, value, &Cursor, error);
    }
    if (sameName(name, QLatin1String("Hint")))
        return asString(name, value, &Hint, error);
    if (sameName(name, QLatin1String("HelpType")))
        return asIdentifier(name, value, &HelpType, error);
    if (sameName(name, QLatin1String("HelpKeyword")))
        return asString(name, value, &HelpKeyword, error);
    if (sameName(name, QLatin1String("HelpContext")))
        return asInt(name, value, &HelpContext, error);
    return TComponent::setProperty(name, value, error);
}

// Left and Top are written even when they are 0. Width and Height are left out when they equal the
// class default, so that default must be the size a new element starts with, or reading the text
// back would change the element.
void TControlBase::writeProperties(QList<DefinitionProperty> &out) const
{
    TComponent::writeProperties(out);
    putInt(out, QStringLiteral("Left"), Left);
    putInt(out, QStringLiteral("Top"), Top);
    if (Width != defaultWidth())
        putInt(out, QStringLiteral("Width"), Width);
    if (Height != defaultHeight())
        putInt(out, QStringLiteral("Height"), Height);
    if (Cursor != QLatin1String("crDefault")) {
        bool numeric = false;
        const qint64 code = Cursor.toLongLong(&numeric);
        put(out, QStringLiteral("Cursor"),
            numeric ? DefinitionValue::fromInteger(code) : DefinitionValue::fromIdentifier(Cursor));
    }
    if (!Hint.isEmpty())
        putString(out, QStringLiteral("Hint"), Hint);
    if (HelpType != QLatin1String("htContext"))
        put(out, QStringLiteral("HelpType"), DefinitionValue::fromIdentifier(HelpType));
    if (!HelpKeyword.isEmpty())
        putString(out, QStringLiteral("HelpKeyword"), HelpKeyword);
    if (HelpContext != 0)
        putInt(out, QStringLiteral("HelpContext"), HelpContext);
}

// ---- TKLVControl ----

bool TKLVControl::acceptsParent(const TComponent *parent, QString *error) const
{
    // The cast also fails for a null parent, so an element without one is refused with the same
    // message.
    if (!dynamic_cast<const TKLVBand *>(parent)) {
        *error = QStringLiteral("This component must be placed on a TKLVBand.");
        return false;
    }
    return true;
}

bool TKLVControl::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("visible")))
        return asBool(name, value, &visible, error);
    if (sameName(name, QLatin1String("Layout")))
        return asEnum(name, value, layoutNames, &Layout, error);
    return TControlBase::setProperty(name, value, error);
}

void TKLVControl::writeProperties(QList<DefinitionProperty> &out) const
{
    TControlBase::writeProperties(out);
    if (!visible)
        putBool(out, QStringLiteral("visible"), false);
    if (Layout != TTextLayout::tlTop)
        put(out, QStringLiteral("Layout"), enumValue(layoutNames, Layout));
}

// A hidden control draws nothing. The text is fetched at this moment, so a field gives its current
// record and a system field its current page number.
void TKLVControl::Print(QPainter &painter, const QRect &rect)
{
    if (visible)
        PrintTo(painter, rect, GetPrintText());
}

void TKLVControl::PrintTo(QPainter &, const QRect &, const QString &) { }

// False means that there is no further value to print; a plain control has just its caption.
bool TKLVControl::NextRecord()
{
    return false;
}

QString TKLVControl::GetPrintText() const
{
    return m_caption;
}

QRect TKLVControl::adjustPrintRect(QPaintDevice *, const QRect &rect) const
{
    return rect;
}

void TKLVControl::paint(QPainter &) const { }

// ---- TKLVLabel ----

TKLVLabel::TKLVLabel() = default;

// While the element is being loaded the size is not recomputed, so the bounds stored in the
// definition survive whatever order the properties come in. The early return keeps an unchanged
// caption from resizing the label.
void TKLVLabel::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    if (m_autoSize && !isLoading())
        adjustBounds();
}

void TKLVLabel::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    if (on && !isLoading())
        adjustBounds();
}

// Brings the angle into the range 0 to 360: -450 becomes -90 and then 270, and 450 becomes 90. A
// full 360 is kept as it is, and RotatedTextPlacement has a branch that takes it.
void TKLVLabel::setEscapement(int degrees)
{
    if (degrees == m_escapement)
        return;
    if (degrees < 0) {
        while (degrees < -360)
            degrees += 360;
        while (degrees < 0)
            degrees += 360;
    } else {
        while (degrees > 360)
            degrees -= 360;
    }
    m_escapement = degrees;
    if (m_autoSize && !isLoading())
        adjustBounds();
}

// Giving a label its own font cuts it off from the band's; otherwise effectiveFont would go on
// returning the inherited one.
void TKLVLabel::setFont(const TFont &font)
{
    m_font = font;
    m_parentFont = false;
    if (m_autoSize && !isLoading())
        adjustBounds();
}

// The flag is set before the lookup, so effectiveFont reads the band's font. It is copied into the
// label, so switching the flag off later goes on with the font copied here.
void TKLVLabel::setParentFont(bool on)
{
    m_parentFont = on;
    if (on)
        m_font = effectiveFont();
    if (m_autoSize && !isLoading())
        adjustBounds();
}

// Follows the chain label, band, page and stops at the first that has a font of its own. A label
// that is not on a band falls back to its stored font.
TFont TKLVLabel::effectiveFont() const
{
    if (!m_parentFont)
        return m_font;
    if (const auto *band = dynamic_cast<const TKLVBand *>(parent()))
        return band->effectiveFont();
    return m_font;
}

// Fits the box to the text in the effective font. A rotated label is measured without wrapping and
// gets the box that encloses the turned text; an upright one passes WordWrap and its current width
// to the measurement.
void TKLVLabel::adjustBounds()
{
    const QFont font = ScreenFont(effectiveFont());
    if (m_escapement != 0) {
        const QSize text = MeasureText(font, m_caption, false, 0);
        const RotatedTextGeometry g =
            RotatedTextPlacement(text.width(), text.height(), m_escapement);
        Width = g.width;
        Height = g.height;
        return;
    }
    const QSize size = MeasureText(font, m_caption, WordWrap, Width);
    // Keeps the right edge in place and has to run before Width is overwritten: with Left 100,
    // Width 50 and a new width of 30, Left moves to 120 and the edge stays at 150.
    if (Alignment == TAlignment::taRightJustify)
        Left += Width - size.width();
    Width = size.width();
    Height = size.height();
}

bool TKLVLabel::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    // The text is converted into a local first, so a value of the wrong kind leaves the caption
    // alone, and a good one passes through setCaption and its resizing.
    if (sameName(name, QLatin1String("Caption"))) {
        QString text;
        if (!asString(name, value, &text, error))
            return false;
        setCaption(text);
        return true;
    }
    if (sameName(name, QLatin1String("Alignment")))
        return asEnum(name, value, alignmentNames, &Alignment, error);
    if (sameName(name, QLatin1String("AutoSize"))) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setAutoSize(on);
        return true;
    }
    if (sameName(name, QLatin1String("Transparent")))
        return asBool(name, value, &Transparent, error);
    if (sameName(name, QLatin1String("WordWrap")))
        return asBool(name, value, &WordWrap, error);
    if (sameName(name, QLatin1String("Color")))
        return asColor(name, value, &Color, error);
    if (sameName(name, QLatin1String("Enabled")))
        return asBool(name, value, &Enabled, error);
    if (sameName(name, QLatin1String("ParentFont"))) {
        bool on = true;
        if (!asBool(name, value, &on, error))
            return false;
        setParentFont(on);
        return true;
    }
    // Starts from the font in effect, so a single Font.Height keeps the inherited name, colour and
    // style. setFont then makes the label independent of its band. The cut removes the five
    // characters of the prefix.
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) {
        TFont font = effectiveFont();
        if (!font.setProperty(name.mid(5), value, error))
            return false;
        setFont(font);
        return true;
    }
    if (sameName(name, QLatin1String("Escapement"))) {
        int degrees = 0;
        if (!asInt(name, value, &degrees, error))
            return false;
        setEscapement(degrees);
        return true;
    }
    return TKLVControl::setProperty(name, value, error);
}

void TKLVLabel::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVControl::writeProperties(out);
    if (!m_caption.isEmpty())
        putString(out, QStringLiteral("Caption"), m_caption);
    if (Alignment != TAlignment::taLeftJustify)
        put(out, QStringLiteral("Alignment"), enumValue(alignmentNames, Alignment));
    if (!m_autoSize)
        putBool(out, QStringLiteral("AutoSize"), false);
    if (!Transparent)
        putBool(out, QStringLiteral("Transparent"), false);
    if (WordWrap)
        putBool(out, QStringLiteral("WordWrap"), true);
    if (Color != Colors::clWindow)
        put(out, QStringLiteral("Color"), Colors::toValue(Color));
    // Font lines appear only for a label with its own font. ParentFont follows them and confirms
    // what reading a Font line has already set.
    if (!m_parentFont) {
        m_font.writeProperties(out);
        putBool(out, QStringLiteral("ParentFont"), false);
    }
    if (!Enabled)
        putBool(out, QStringLiteral("Enabled"), false);
    putInt(out, QStringLiteral("Escapement"), m_escapement);
}

// ---- TKLVField ----

bool TKLVField::NextRecord()
{
    // With fewer than two values the cursor does not move, so a single value is printed again on
    // later records. With three, the calls give true, true and false, and the cursor then rests
    // behind the last value.
    if (m_values.size() < 2)
        return false;
    if (m_cursor < m_values.size())
        ++m_cursor;
    return m_cursor < m_values.size();
}

// Prints from the value list, not from the caption. Behind the end of a list with several values
// it gives NoValue; a list of one gives its value again.
QString TKLVField::GetPrintText() const
{
    if (!m_values.isEmpty()) {
        if (m_cursor < m_values.size())
            return m_values.at(m_cursor);
        return m_values.size() == 1 ? m_values.first() : NoValue;
    }
    // A field without values whose name ends in underscores prints what the field without them
    // prints: P87__ looks up P87. All trailing underscores are removed, so the field found does
    // not look further in turn.
    if (Name.endsWith(u'_')) {
        QString base = Name;
        while (base.endsWith(u'_'))
            base.chop(1);
        if (const TPageForm *form = page()) {
            if (const auto *other = dynamic_cast<const TKLVField *>(form->findComponent(base)))
                return other->GetPrintText();
        }
    }
    return NoValue;
}

// Shows ClearValue in the caption and puts the cursor back to 0; otherwise the next list would be
// read from the old position.
void TKLVField::ClearValues()
{
    setCaption(ClearValue);
    m_values.clear();
    m_cursor = 0;
}

bool TKLVField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("NoValue")))
        return asString(name, value, &NoValue, error);
    if (sameName(name, QLatin1String("ClearValue")))
        return asString(name, value, &ClearValue, error);
    return TKLVLabel::setProperty(name, value, error);
}

void TKLVField::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVLabel::writeProperties(out);
    if (!NoValue.isEmpty())
        putString(out, QStringLiteral("NoValue"), NoValue);
    if (!ClearValue.isEmpty())
        putString(out, QStringLiteral("ClearValue"), ClearValue);
}

// ---- TKLVEditField ----

bool TKLVEditField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("EditMask")))
        return asString(name, value, &EditMask, error);
    if (sameName(name, QLatin1String("TagPop")))
        return asInt(name, value, &TagPop, error);
    if (sameName(name, QLatin1String("TagIndex")))
        return asInt(name, value, &TagIndex, error);
    if (sameName(name, QLatin1String("ShowHint"))) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setShowHint(on);
        return true;
    }
    if (sameName(name, QLatin1String("OnClick")))
        return asIdentifier(name, value, &OnClick, error);
    return TKLVField::setProperty(name, value, error);
}

void TKLVEditField::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVField::writeProperties(out);
    if (!EditMask.isEmpty())
        putString(out, QStringLiteral("EditMask"), EditMask);
    putInt(out, QStringLiteral("TagPop"), TagPop);
    putInt(out, QStringLiteral("TagIndex"), TagIndex);
    // The test is on m_showHintStored and not on the setting itself, so a stored False is written
    // too.
    if (m_showHintStored)
        putBool(out, QStringLiteral("ShowHint"), m_showHint);
    if (!OnClick.isEmpty())
        put(out, QStringLiteral("OnClick"), DefinitionValue::fromIdentifier(OnClick));
}

// ---- TKLVSysField ----

namespace {
// Shared by all system fields, so it has to be set before the page that prints it; it starts at 0.
int currentPageNumber = 0;
}

// White differs from clWindow, the colour a label leaves out, so a system field writes its colour
// to the definition. The field has no parent yet, so a page name could not be found here; loaded()
// sets the caption again.
TKLVSysField::TKLVSysField()
{
    Color = Colors::clWhite;
    m_caption = placeholder();
}

void TKLVSysField::setCurrentPageNumber(int number)
{
    currentPageNumber = number;
}

// The caption follows the type because it holds just the placeholder; the printed text comes from
// GetPrintText.
void TKLVSysField::setDataType(TKLVSysDataType type)
{
    m_dataType = type;
    setCaption(placeholder());
}

// The text that stands in the caption in place of the real value. For the form name it is the
// page's name between # signs, or ## while the field is not on a page.
QString TKLVSysField::placeholder() const
{
    switch (m_dataType) {
    case TKLVSysDataType::klv_Time:
        return QStringLiteral("#hh:mm:ss#");
    case TKLVSysDataType::klv_Date:
        return QStringLiteral("#tt.mm.jjjj#");
    case TKLVSysDataType::klv_DateTime:
        return QStringLiteral("#tt.mm.jjjj hh:mm:ss#");
    case TKLVSysDataType::klv_PageNum:
        return QStringLiteral("#Page#");
    case TKLVSysDataType::klv_Counter:
        return QStringLiteral("#Counter#");
    case TKLVSysDataType::klv_Count:
        return QStringLiteral("#Count#");
    case TKLVSysDataType::klv_FormName:
        break;
    }
    const TPageForm *form = page();
    return u'#' + (form ? form->Name : QString()) + u'#';
}

// Counts the record for klv_Counter. The false says that this field has no further values of its
// own, as for a plain control.
bool TKLVSysField::NextRecord()
{
    ++m_records;
    return false;
}

// Worked out anew at each call, so the time is that of printing. The counter starts at 1: after
// two NextRecord calls it prints 3.
QString TKLVSysField::GetPrintText() const
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (m_dataType) {
    case TKLVSysDataType::klv_Time:
        return now.toString(QStringLiteral("hh:mm:ss"));
    case TKLVSysDataType::klv_Date:
        return now.toString(QStringLiteral("dd.MM.yyyy"));
    case TKLVSysDataType::klv_DateTime:
        return now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case TKLVSysDataType::klv_PageNum:
        return QString::number(currentPageNumber);
    case TKLVSysDataType::klv_Counter:
        return QString::number(m_records + 1);
    case TKLVSysDataType::klv_Count:
        return QStringLiteral("E");
    case TKLVSysDataType::klv_FormName:
        break;
    }
    const TPageForm *form = page();
    return form ? form->Name : QString();
}

bool TKLVSysField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("DataType"))) {
        TKLVSysDataType type = m_dataType;
        if (!asEnum(name, value, sysDataNames, &type, error))
            return false;
        setDataType(type);
        return true;
    }
    return TKLVLabel::setProperty(name, value, error);
}

void TKLVSysField::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVLabel::writeProperties(out);
    put(out, QStringLiteral("DataType"), enumValue(sysDataNames, m_dataType));
}

// Replaces any caption the definition held. It has to run with the field on its page, because the
// placeholder may contain the page's name.
void TKLVSysField::loaded()
{
    setCaption(placeholder());
}

// ---- TKLVShape ----

TKLVShape::TKLVShape()
{
    // A definition leaves out a size of 65, so a shape read without Width or Height must start
    // with it.
    Width = 65;
    Height = 65;
}

bool TKLVShape::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Brush.Color")))
        return asColor(name, value, &Brush.color, error);
    if (sameName(name, QLatin1String("Brush.Style")))
        return asIdentifier(name, value, &Brush.style, error);
    if (sameName(name, QLatin1String("Pen.Color")))
        return asColor(name, value, &Pen.color, error);
    if (sameName(name, QLatin1String("Pen.Style")))
        return asIdentifier(name, value, &Pen.style, error);
    if (sameName(name, QLatin1String("Pen.Width")))
        return asInt(name, value, &Pen.width, error);
    if (sameName(name, QLatin1String("Shape")))
        return asEnum(name, value, shapeNames, &Shape, error);
    return TKLVControl::setProperty(name, value, error);
}

void TKLVShape::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVControl::writeProperties(out);
    // Default objects serve for comparison, so the defaults are held in one place and a property
    // equal to them is left out.
    const TBrush brush;
    const TPen pen;
    if (Brush.color != brush.color)
        put(out, QStringLiteral("Brush.Color"), Colors::toValue(Brush.color));
    if (Brush.style != brush.style)
        put(out, QStringLiteral("Brush.Style"), DefinitionValue::fromIdentifier(Brush.style));
    if (Pen.color != pen.color)
        put(out, QStringLiteral("Pen.Color"), Colors::toValue(Pen.color));
    if (Pen.style != pen.style)
        put(out, QStringLiteral("Pen.Style"), DefinitionValue::fromIdentifier(Pen.style));
    if (Pen.width != pen.width)
        putInt(out, QStringLiteral("Pen.Width"), Pen.width);
    put(out, QStringLiteral("Shape"), enumValue(shapeNames, Shape));
}

// ---- TKLVImage ----

TKLVImage::TKLVImage()
{
    // The same rule as for shapes, with 100 as the size that is left out.
    Width = 100;
    Height = 100;
}

// Takes the picture's size; without a picture the present size stays, so an empty image does not
// shrink to nothing.
void TKLVImage::setAutosize(bool on)
{
    m_autosize = on;
    if (on && !m_picture.isNull()) {
        Width = m_picture.width();
        Height = m_picture.height();
    }
}

// The stored digits describe the previous picture, so they are dropped.
void TKLVImage::setPicture(const QImage &image)
{
    m_picture = image;
    m_pictureData.clear();
    if (m_autosize && !image.isNull()) {
        Width = image.width();
        Height = image.height();
    }
}

bool TKLVImage::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Picture.Data"))) {
        if (value.kind != DefinitionValue::Kind::Binary) {
            *error = badValue(name, value);
            return false;
        }
        // The stored picture starts with its class name (length byte, name); a bitmap then
        // carries its size and the bitmap file.
        const QByteArray data = QByteArray::fromHex(value.text.toLatin1());
        QImage image;
        if (!data.isEmpty()) {
            // Read as an unsigned byte, so a length above 127 does not turn negative. For a bitmap
            // the length is 7: the name fills bytes 1 to 7, the size takes the next four and the
            // bitmap file begins at byte 12.
            const int nameLength = quint8(data.at(0));
            const QByteArray kind = data.mid(1, nameLength);
            // Only a bitmap is drawn; any other graphic shows as the empty frame.
            if (kind == "TBitmap")
                image.loadFromData(data.mid(1 + nameLength + 4));
        }
        // setPicture clears the digits, so they are stored after it. They are kept even for a
        // picture that is not drawn, which lets writeProperties return it unchanged.
        setPicture(image);
        m_pictureData = value.text;
        return true;
    }
    if (sameName(name, QLatin1String("Stretch")))
        return asBool(name, value, &Stretch, error);
    if (sameName(name, QLatin1String("Center")))
        return asBool(name, value, &Center, error);
    if (sameName(name, QLatin1String("Autosize"))) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setAutosize(on);
        return true;
    }
    return TKLVControl::setProperty(name, value, error);
}

void TKLVImage::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVControl::writeProperties(out);
    if (!m_pictureData.isEmpty()) {
        DefinitionValue data;
        data.kind = DefinitionValue::Kind::Binary;
        data.text = m_pictureData;
        put(out, QStringLiteral("Picture.Data"), data);
    }
    if (!Stretch)
        putBool(out, QStringLiteral("Stretch"), false);
    if (!Center)
        putBool(out, QStringLiteral("Center"), false);
    if (m_autosize)
        putBool(out, QStringLiteral("Autosize"), true);
}

// ---- TKLVBand ----

TKLVBand::TKLVBand() = default;

// The middle of the font chain: the page's font is used while ParentFont is on and the band stands
// on a page.
TFont TKLVBand::effectiveFont() const
{
    if (!m_parentFont)
        return m_font;
    if (const TPageForm *form = dynamic_cast<const TPageForm *>(parent()))
        return form->font();
    return m_font;
}

bool TKLVBand::acceptsParent(const TComponent *parent, QString *error) const
{
    // Bands stand directly on the page; a band inside another band is refused.
    if (!dynamic_cast<const TPageForm *>(parent)) {
        *error = QStringLiteral("This component must be placed on a TForm.");
        return false;
    }
    return true;
}

bool TKLVBand::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Align")))
        return asEnum(name, value, alignNames, &Align, error);
    if (sameName(name, QLatin1String("Color")))
        return asColor(name, value, &Color, error);
    if (sameName(name, QLatin1String("Enabled")))
        return asBool(name, value, &Enabled, error);
    if (sameName(name, QLatin1String("BandType")))
        return asEnum(name, value, bandTypeNames, &BandType, error);
    if (sameName(name, QLatin1String("AltColor")))
        return asBool(name, value, &AltColor, error);
    if (sameName(name, QLatin1String("Ruler")))
        return asEnum(name, value, rulerNames, &Ruler, error);
    if (sameName(name, QLatin1String("ClipMode")))
        return asEnum(name, value, clipNames, &ClipMode, error);
    if (sameName(name, QLatin1String("SecondBandResize"))) {
        int resize = 0;
        if (!asInt(name, value, &resize, error))
            return false;
        SecondBandResize = qint16(resize);
        return true;
    }
    if (sameName(name, QLatin1String("ParentFont"))) {
        bool on = true;
        if (!asBool(name, value, &on, error))
            return false;
        if (on)
            m_font = effectiveFont();
        m_parentFont = on;
        return true;
    }
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) {
        // Changing one attribute keeps the others from the font in effect. The band then has a
        // font of its own, which labels with ParentFont on get through effectiveFont.
        TFont font = effectiveFont();
        if (!font.setProperty(name.mid(5), value, error))
            return false;
        m_font = font;
        m_parentFont = false;
        return true;
    }
    return TControlBase::setProperty(name, value, error);
}

void TKLVBand::writeProperties(QList<DefinitionProperty> &out) const
{
    TControlBase::writeProperties(out);
    if (Align != TAlign::alNone)
        put(out, QStringLiteral("Align"), enumValue(alignNames, Align));
    if (Color != Colors::clBtnFace)
        put(out, QStringLiteral("Color"), Colors::toValue(Color));
    if (!m_parentFont) {
        m_font.writeProperties(out);
        putBool(out, QStringLiteral("ParentFont"), false);
    }
    if (!Enabled)
        putBool(out, QStringLiteral("Enabled"), false);
    put(out, QStringLiteral("BandType"), enumValue(bandTypeNames, BandType));
    if (AltColor)
        putBool(out, QStringLiteral("AltColor"), true);
    put(out, QStringLiteral("Ruler"), enumValue(rulerNames, Ruler));
    if (ClipMode != TClipMode::cm_Clip)
        put(out, QStringLiteral("ClipMode"), enumValue(clipNames, ClipMode));
    if (SecondBandResize != 0)
        putInt(out, QStringLiteral("SecondBandResize"), SecondBandResize);
}

// Works in band coordinates, with 0,0 as the band's corner, so the painter must be moved there
// first. The background goes first because it would cover the children; these follow in list
// order, so a later one lies on top.
void TKLVBand::paint(QPainter &painter) const
{
    painter.fillRect(QRect(0, 0, Width, Height), Colors::toQColor(Color));
    for (const auto &child : children()) {
        if (const auto *element = dynamic_cast<const TKLVControl *>(child.get())) {
            if (element->visible)
                element->paint(painter);
        }
    }
}

// ---- TKLVReport ----

QSize TKLVReport::paperSizeMM(TPapersize size)
{
    // Upright sizes, whatever the orientation. The value behind the switch serves a number outside
    // the enumeration, which is treated as A4.
    switch (size) {
    case TPapersize::klv_A4:
        return QSize(210, 297);
    case TPapersize::klv_A5:
        return QSize(148, 210);
    case TPapersize::klv_Legal:
        return QSize(215, 355);
    case TPapersize::klv_Letter:
        return QSize(215, 279);
    }
    return QSize(210, 297);
}

// A margin that does not fit the paper is ignored and the old one stays: on A4, 210 is refused
// because it must be below the width of 210.
void TKLVReport::setLeftMarginMM(int mm)
{
    if (mm >= 0 && mm < paperSizeMM(Papersize).width())
        m_leftMargin = mm;
}

void TKLVReport::setRightMarginMM(int mm)
{
    if (mm >= 0 && mm < paperSizeMM(Papersize).width())
        m_rightMargin = mm;
}

// Measured against the height, so 250 is accepted on A4 but not on A5.
void TKLVReport::setTopMarginMM(int mm)
{
    if (mm >= 0 && mm < paperSizeMM(Papersize).height())
        m_topMargin = mm;
}

bool TKLVReport::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, QLatin1String("Left")))
        return asInt(name, value, &Left, error);
    if (sameName(name, QLatin1String("Top")))
        return asInt(name, value, &Top, error);
    if (sameName(name, QLatin1String("Orientation")))
        return asEnum(name, value, orientationNames, &Orientation, error);
    if (sameName(name, QLatin1String("Papersize")))
        return asEnum(name, value, paperNames, &Papersize, error);
    if (sameName(name, QLatin1String("ReportTitle")))
        return asString(name, value, &ReportTitle, error);
    int mm = 0;
    // A margin the setter ignores still counts as success here; a value that is not an integer is
    // an error.
    if (sameName(name, QLatin1String("LeftMarginMM"))) {
        if (!asInt(name, value, &mm, error))
            return false;
        setLeftMarginMM(mm);
        return true;
    }
    if (sameName(name, QLatin1String("RightMarginMM"))) {
        if (!asInt(name, value, &mm, error))
            return false;
        setRightMarginMM(mm);
        return true;
    }
    if (sameName(name, QLatin1String("TopMarginMM"))) {
        if (!asInt(name, value, &mm, error))
            return false;
        setTopMarginMM(mm);
        return true;
    }
    return TComponent::setProperty(name, value, error);
}

void TKLVReport::writeProperties(QList<DefinitionProperty> &out) const
{
    TComponent::writeProperties(out);
    if (Left != 0)
        putInt(out, QStringLiteral("Left"), Left);
    if (Top != 0)
        putInt(out, QStringLiteral("Top"), Top);
    if (Orientation != TPrinterOrientation::poPortrait)
        put(out, QStringLiteral("Orientation"), enumValue(orientationNames, Orientation));
    // Papersize precedes the margins because they are checked against the paper while reading. A
    // left margin of 212 fits klv_Legal, 215 wide, but would be ignored if the report were still
    // at klv_A4.
    if (Papersize != TPapersize::klv_A4)
        put(out, QStringLiteral("Papersize"), enumValue(paperNames, Papersize));
    if (m_leftMargin != 0)
        putInt(out, QStringLiteral("LeftMarginMM"), m_leftMargin);
    if (m_rightMargin != 0)
        putInt(out, QStringLiteral("RightMarginMM"), m_rightMargin);
    if (m_topMargin != 0)
        putInt(out, QStringLiteral("TopMarginMM"), m_topMargin);
    if (!ReportTitle.isEmpty())
        putString(out, QStringLiteral("ReportTitle"), ReportTitle);
}

// ---- property bags ----

const DefinitionValue *TPropertyBag::property(const QString &name) const
{
    // Gives the first match, ignoring case. The pointer leads into the list, so it is valid until
    // the list is next changed.
    for (const DefinitionProperty &p : m_properties) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.value;
    }
    return nullptr;
}

int TPropertyBag::integerProperty(const QString &name, int fallback) const
{
    const DefinitionValue *v = property(name);
    // The fallback also serves a property of the wrong kind, so a caller cannot tell it from an
    // absent one.
    return v && v->kind == DefinitionValue::Kind::Integer ? int(v->integer) : fallback;
}

QString TPropertyBag::textProperty(const QString &name, const QString &fallback) const
{
    const DefinitionValue *v = property(name);
    return v &&
            (v->kind == DefinitionValue::Kind::String ||
             v->kind == DefinitionValue::Kind::Identifier)
        ? v->text
        : fallback;
}

bool TPropertyBag::booleanProperty(const QString &name, bool fallback) const
{
    const DefinitionValue *v = property(name);
    // An identifier other than True counts as False; the fallback is for an absent property or
    // another kind.
    if (!v || v->kind != DefinitionValue::Kind::Identifier)
        return fallback;
    return v->text.compare(u"True", Qt::CaseInsensitive) == 0;
}

TColor TPropertyBag::colorProperty(const QString &name, TColor fallback) const
{
    const DefinitionValue *v = property(name);
    TColor color = fallback;
    if (v && Colors::fromValue(*v, &color))
        return color;
    return fallback;
}

// Starts from a default font and lays the stored Font lines over it. Errors are dropped, because
// setProperty tries such a line before storing it.
TFont TPropertyBag::font() const
{
    TFont font;
    QString ignored;
    for (const DefinitionProperty &p : m_properties) {
        if (p.name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive))
            font.setProperty(p.name.mid(5), p.value, &ignored);
    }
    return font;
}

// Changes a property where it stands, keeping its spelling and line, and appends a new one at the
// end, so the order of the definition is preserved.
void TPropertyBag::replaceProperty(const QString &name, const DefinitionValue &value)
{
    for (DefinitionProperty &p : m_properties) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    DefinitionProperty property;
    property.name = name;
    property.value = value;
    m_properties.append(property);
}

// Checks before storing: the name must be known, Tag must be an integer and a Font line must be
// one that a font accepts. Other values are stored whatever their kind, which is why the typed
// getters have fallbacks.
bool TPropertyBag::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (!knowsProperty(name))
        return unknownProperty(name, error);
    // Tag is kept twice: in the member that all components have, and in the list for writing.
    if (sameName(name, QLatin1String("Tag")) && !asInt(name, value, &Tag, error))
        return false;
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) {
        TFont probe;
        if (!probe.setProperty(name.mid(5), value, error))
            return false;
    }
    replaceProperty(name, value);
    return true;
}

// Does not call the base, which could write Tag a second time, since it is in the list already.
void TPropertyBag::writeProperties(QList<DefinitionProperty> &out) const
{
    out += m_properties;
}

namespace {

bool inList(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isEventName(const QString &name)
{
    return name.size() > 2 && name.startsWith(QLatin1String("On")) && name.at(2).isUpper();
}

} // namespace

// 121 by 21 is used for a size the definition does not give.
QRect TKLVEditDefinition::boundsRect() const
{
    return QRect(integerProperty(QStringLiteral("Left"), 0),
                 integerProperty(QStringLiteral("Top"), 0),
                 integerProperty(QStringLiteral("Width"), 121),
                 integerProperty(QStringLiteral("Height"), 21));
}

// The gate for reading: a name that is refused here makes setProperty fail. Dotted groups pass by
// their prefix; the part after Font. is then tested by a font, while Constraints. takes any
// ending.
bool TKLVEditDefinition::knowsProperty(const QString &name) const
{
    if (isEventName(name) || name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("Constraints."), Qt::CaseInsensitive))
        return true;
    return inList(name,
                  {"Tag",
                   "Left",
                   "Top",
                   "Width",
                   "Height",
                   "Cursor",
                   "Hint",
                   "HelpType",
                   "HelpKeyword",
                   "HelpContext",
                   "Anchors",
                   "AutoSelect",
                   "AutoSize",
                   "BiDiMode",
                   "BorderStyle",
                   "CharCase",
                   "Color",
                   "Ctl3D",
                   "DragCursor",
                   "DragKind",
                   "DragMode",
                   "EditMask",
                   "Enabled",
                   "ImeMode",
                   "ImeName",
                   "MaxLength",
                   "ParentBiDiMode",
                   "ParentColor",
                   "ParentCtl3D",
                   "ParentFont",
                   "ParentShowHint",
                   "PasswordChar",
                   "PopupMenu",
                   "ReadOnly",
                   "ShowHint",
                   "TabOrder",
                   "TabStop",
                   "Text",
                   "Visible",
                   "EditType",
                   "EditPrecision",
                   "AdmitKey",
                   "KeyByTab",
                   "ColorOnFocus",
                   "ColorOnNotFocus",
                   "EnterAlign",
                   "ExitAlign",
                   "Alignment",
                   "FirstUpp",
                   "AutoSelectALL",
                   "ValueInteger",
                   "ValueFloat"});
}

// The page's list differs from the editor's: Text, for example, is known there and not here, and
// the scroll bar groups are known here and not there.
bool TPageForm::knowsProperty(const QString &name) const
{
    if (isEventName(name) || name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("Constraints."), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("HorzScrollBar."), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("VertScrollBar."), Qt::CaseInsensitive))
        return true;
    return inList(name,
                  {"Tag",         "Left",          "Top",        "Width",         "Height",
                   "ClientWidth", "ClientHeight",  "Cursor",     "Hint",          "HelpType",
                   "HelpKeyword", "HelpContext",   "HelpFile",   "ActiveControl", "Align",
                   "AutoScroll",  "AutoSize",      "BiDiMode",   "BorderIcons",   "BorderStyle",
                   "BorderWidth", "Caption",       "Color",      "Ctl3D",         "DefaultMonitor",
                   "Enabled",     "FormStyle",     "KeyPreview", "Menu",          "OldCreateOrder",
                   "ParentFont",  "PixelsPerInch", "Position",   "PrintScale",    "Scaled",
                   "ShowHint",    "TextHeight",    "Visible",    "WindowState",   "WindowMenu"});
}

// Looks at direct children alone, which suffices as bands accept no other parent, and gives the
// first one.
TKLVBand *TPageForm::band() const
{
    for (const auto &child : children()) {
        if (auto *b = dynamic_cast<TKLVBand *>(child.get()))
            return b;
    }
    return nullptr;
}

// Searches the whole tree and keeps the last match, unlike editor(), which stops at the first.
TKLVReport *TPageForm::report() const
{
    TKLVReport *found = nullptr;
    for (TComponent *c : components()) {
        if (auto *r = dynamic_cast<TKLVReport *>(c))
            found = r;
    }
    return found;
}

TKLVEditDefinition *TPageForm::editor() const
{
    for (TComponent *c : components()) {
        if (auto *e = dynamic_cast<TKLVEditDefinition *>(c))
            return e;
    }
    return nullptr;
}

namespace {
// Adds a component before its descendants and takes children in list order, so the result follows
// the tree from top to bottom.
void collect(const TComponent *at, QList<TComponent *> &out)
{
    for (const auto &child : at->children()) {
        out.append(child.get());
        collect(child.get(), out);
    }
}
} // namespace

// Builds a new list at each call, without the page itself. The pointers stay owned by the tree.
QList<TComponent *> TPageForm::components() const
{
    QList<TComponent *> out;
    collect(this, out);
    return out;
}

// Gives the first match in tree order, ignoring case, or null. Each call lists the whole tree
// again.
TComponent *TPageForm::findComponent(const QString &name) const
{
    for (TComponent *c : components()) {
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

QList<TKLVEditField *> TPageForm::editFields() const
{
    QList<TKLVEditField *> out;
    for (TComponent *c : components()) {
        if (auto *f = dynamic_cast<TKLVEditField *>(c))
            out.append(f);
    }
    return out;
}

// ---- rotated text ----

RotatedTextGeometry RotatedTextPlacement(int cx, int cy, int angle)
{
    // For a text cx wide and cy high, turned by angle degrees, this finds the box around it and
    // how far the starting point has to move so that the text lies inside. Angle 0 matches no
    // branch and needs no move. 100 by 20 at 45 degrees gives moveDown 70 and a box of 84 by 84,
    // from 70 + 14.
    const double r = angle * M_PI / 180.0;
    // Each product is cut before the sum, so 70.71 and 14.14 give 84 and not a rounded 85.
    const auto t = [](double v) {
        return int(v);
    }; // truncation toward zero
    const auto rad = [](int degrees) {
        return degrees * M_PI / 180.0;
    };
    RotatedTextGeometry g;
    // Up to 90 degrees the text rises from its start, so the start moves down by that height: at
    // 90 degrees a width of 100 gives moveDown 100.
    if (angle > 0 && angle <= 90) {
        g.moveDown = t(std::sin(r) * cx);
    } else if (angle > 90 && angle <= 180) {
        // Past 90 degrees the text runs to the left, so the start also moves right. At 180
        // degrees, 100 by 20 gives moveRight 100 and moveDown 20.
        g.moveRight = t(-std::cos(r) * cx);
        g.moveDown = t(std::sin(r) * cx) + t(std::cos(rad(180 - angle)) * cy);
    } else if (angle > 180 && angle <= 270) {
        // At 270 degrees the text runs straight down: 100 by 20 gives moveRight 20 and moveDown 0.
        g.moveRight = t(-std::cos(r) * cx) + t(std::sin(rad(angle - 180)) * cy);
        g.moveDown = t(std::sin(rad(270 - angle)) * cy);
    } else if (angle > 270 && angle <= 360) {
        // Here just the text height reaches left of the start; at 360 degrees the move is 0, the
        // same as for angle 0.
        g.moveRight = t(std::sin(rad(360 - angle)) * cy);
    }
    // Absolute values, because sine and cosine are negative in some quarters while a size cannot
    // be. At 90 degrees, 100 by 20 becomes 20 by 100.
    g.width = std::abs(t(std::cos(r) * cx)) + std::abs(t(std::sin(r) * cy));
    g.height = std::abs(t(std::sin(r) * cx)) + std::abs(t(std::cos(r) * cy));
    return g;
}
