/*
 * Converts colours and fonts between the values of a definition and the typed fields used for
 * drawing. A colour travels as a number or as a name, and one table serves both directions, so a
 * named colour comes back as the same number. System colours are resolved through a fixed scheme,
 * not through the settings of the user's desktop. Font properties arrive one at a time without
 * their prefix and are written as a complete block.
 */
#include "engine/pages/elementproperties.h"

using namespace Qt::StringLiterals;
using namespace ElementProperties;

namespace {

struct NamedColor
{
    const char *name;
    TColor value;
};

// System colours carry the high byte 0xFF and the system colour index in the low byte.
constexpr TColor systemColor(int index)
{
    // The high byte makes the 32-bit number negative, which is how toQColor() recognises a system
    // colour. Index 5 gives 0xFF000005, or -16777211.
    return TColor(qint32(0xFF000000u | unsigned(index)));
}

// Plain colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. When adding
// an entry, raise the array size too: too small a size does not compile, and too large a one
// leaves entries with a null name.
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
    // The indexes are those passed to systemColor() in the table: 5, 14 and 20 are clWindow,
    // clHighlightText and clBtnHighlight. An index without a case, such as 15 for clBtnFace, gets
    // the light grey of the default.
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
    // Numbers are taken over without a lookup, so 255 and clRed give the same colour. When the
    // function fails, *color is left untouched.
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

// Prefers the name: 255 is written as clRed even if it was read as a number. A colour that is not
// in the table, such as 0x123456, is written as an integer.
DefinitionValue Colors::toValue(TColor color)
{
    for (const NamedColor &named : colorNames) {
        if (named.value == color)
            return DefinitionValue::fromIdentifier(QLatin1String(named.name));
    }
    return DefinitionValue::fromInteger(color);
}

QColor Colors::toQColor(TColor color)
{
    // Only the low byte counts for a system colour: -16777211 gives index 5, which is white.
    if (color < 0)
        return systemColorValue(int(color & 0xFF));
    // The bytes are read from low to high as red, green and blue, so 0x800000 becomes 0, 0, 128, a
    // dark blue.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---- font ----

bool TFont::setProperty(const QString &subName, const DefinitionValue &value, QString *error)
{
    // The full name is used only for error messages, so that they show the property as the
    // definition spells it.
    const QString full = u"Font."_s + subName;
    if (sameName(subName, u"Charset"_s)) {
        // Number and name share one text field: 238 is kept as "238", and writeProperties() turns
        // it back into an integer.
        if (value.kind == DefinitionValue::Kind::Integer) {
            charset = QString::number(value.integer);
            return true;
        }
        return asIdentifier(full, value, &charset, error);
    }
    if (sameName(subName, u"Color"_s))
        return asColor(full, value, &color, error);
    if (sameName(subName, u"Height"_s))
        return asInt(full, value, &height, error);
    if (sameName(subName, u"Name"_s))
        return asString(full, value, &name, error);
    if (sameName(subName, u"Style"_s)) {
        if (value.kind != DefinitionValue::Kind::Set) {
            *error = badValue(full, value);
            return false;
        }
        // The flags are gathered in locals first, so an unknown item leaves the old style intact.
        // An empty set is valid and clears all four flags.
        bool b = false, i = false, u = false, s = false;
        for (const QString &item : value.items) {
            if (sameName(item, u"fsBold"_s))
                b = true;
            else if (sameName(item, u"fsItalic"_s))
                i = true;
            else if (sameName(item, u"fsUnderline"_s))
                u = true;
            else if (sameName(item, u"fsStrikeOut"_s))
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
    *error = u"Property %1 does not exist"_s.arg(full);
    return false;
}

// The entries are written whether or not they equal a default, so reading them back restores the
// font regardless of what it held before.
void TFont::writeProperties(QList<DefinitionProperty> &out) const
{
    bool numeric = false;
    const qint64 code = charset.toLongLong(&numeric);
    put(out, u"Font.Charset"_s,
        numeric ? DefinitionValue::fromInteger(code) : DefinitionValue::fromIdentifier(charset));
    put(out, u"Font.Color"_s, Colors::toValue(color));
    putInt(out, u"Font.Height"_s, height);
    putString(out, u"Font.Name"_s, name);
    QStringList style;
    if (bold)
        style << u"fsBold"_s;
    if (italic)
        style << u"fsItalic"_s;
    if (underline)
        style << u"fsUnderline"_s;
    if (strikeOut)
        style << u"fsStrikeOut"_s;
    // An empty set is written too, because on reading it is what switches the styles off.
    put(out, u"Font.Style"_s, DefinitionValue::fromSet(style));
}
