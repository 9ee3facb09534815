/*
 * Implements the text elements: labels that can fit their size to the caption, fields that print
 * one value per record, and system fields that print the time, the page number or a counter.
 * Changes of caption, font or rotation go through setters, which call adjustBounds() if automatic
 * sizing is on and the element is not loading. Fields and system fields do not print their
 * caption: GetPrintText() chooses the text, and NextRecord() advances the state it depends on.
 */
#include "engine/pages/elementproperties.h"
#include "engine/pages/painting.h"

#include <QDateTime>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace ElementProperties;

// ---- TKLVLabel ----

TKLVLabel::TKLVLabel() = default;

// While loading only the text changes, since a measured size would overwrite the Width and Height
// read from the definition. The other setters hold back for the same reason.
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

// Brings the angle into the range 0 to 360, both ends included: -90 becomes 270, 450 becomes 90,
// -360 becomes 0, and 360 stays as it is. RotatedTextPlacement() has branches only for this range.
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

// A font of its own ends the inheritance from the band, so setting a single font property also
// turns ParentFont off.
void TKLVLabel::setFont(const TFont &font)
{
    m_font = font;
    m_parentFont = false;
    if (m_autoSize && !isLoading())
        adjustBounds();
}

void TKLVLabel::setParentFont(bool on)
{
    // The flag must be set before the copy below, because effectiveFont() reads it to decide
    // whether the band's font applies. Switching off leaves m_font as it is.
    m_parentFont = on;
    if (on)
        m_font = effectiveFont();
    if (m_autoSize && !isLoading())
        adjustBounds();
}

// Only a band that is the direct parent passes its font on. Under another parent, or none, the
// label uses m_font even with ParentFont on.
TFont TKLVLabel::effectiveFont() const
{
    if (!m_parentFont)
        return m_font;
    if (const auto *band = dynamic_cast<const TKLVBand *>(parent()))
        return band->effectiveFont();
    return m_font;
}

void TKLVLabel::adjustBounds()
{
    const QFont font = ScreenFont(effectiveFont());
    // Rotated text is measured without wrapping, whatever WordWrap says. A caption of 100 by 20 at
    // 90 degrees makes the label 20 by 100, and Left stays put even if the text is
    // right-justified.
    if (m_escapement != 0) {
        const QSize text = MeasureText(font, m_caption, false, 0);
        const RotatedTextGeometry g =
            RotatedTextPlacement(text.width(), text.height(), m_escapement);
        Width = g.width;
        Height = g.height;
        return;
    }
    const QSize size = MeasureText(font, m_caption, WordWrap, Width);
    // Keeps the right edge in place and must run before Width is replaced. With Left 50, Width 100
    // and a text 60 wide, Left becomes 90 and the edge stays at 150.
    if (Alignment == TAlignment::taRightJustify)
        Left += Width - size.width();
    Width = size.width();
    Height = size.height();
}

bool TKLVLabel::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    // Properties with a setter are read into a local first, so that a refused value never reaches
    // the setter and its resizing.
    if (sameName(name, u"Caption"_s)) {
        QString text;
        if (!asString(name, value, &text, error))
            return false;
        setCaption(text);
        return true;
    }
    if (sameName(name, u"Alignment"_s))
        return asEnum(name, value, alignmentNames, &Alignment, error);
    if (sameName(name, u"AutoSize"_s)) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setAutoSize(on);
        return true;
    }
    if (sameName(name, u"Transparent"_s))
        return asBool(name, value, &Transparent, error);
    if (sameName(name, u"WordWrap"_s))
        return asBool(name, value, &WordWrap, error);
    if (sameName(name, u"Color"_s))
        return asColor(name, value, &Color, error);
    if (sameName(name, u"Enabled"_s))
        return asBool(name, value, &Enabled, error);
    if (sameName(name, u"ParentFont"_s)) {
        bool on = true;
        if (!asBool(name, value, &on, error))
            return false;
        setParentFont(on);
        return true;
    }
    if (name.startsWith(u"Font."_s, Qt::CaseInsensitive)) {
        // Starts from the font in effect, so the other attributes survive: setting only
        // Font.Height on a label that inherits its font keeps the band's font name and colour.
        TFont font = effectiveFont();
        if (!font.setProperty(name.mid(5), value, error))
            return false;
        setFont(font);
        return true;
    }
    if (sameName(name, u"Escapement"_s)) {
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
        putString(out, u"Caption"_s, m_caption);
    if (Alignment != TAlignment::taLeftJustify)
        put(out, u"Alignment"_s, enumValue(alignmentNames, Alignment));
    if (!m_autoSize)
        putBool(out, u"AutoSize"_s, false);
    if (!Transparent)
        putBool(out, u"Transparent"_s, false);
    if (WordWrap)
        putBool(out, u"WordWrap"_s, true);
    if (Color != Colors::clWindow)
        put(out, u"Color"_s, Colors::toValue(Color));
    // An inherited font is not written, so the label follows its band again after reading. For an
    // own font, reading the closing ParentFont entry leaves the font just read untouched.
    if (!m_parentFont) {
        m_font.writeProperties(out);
        putBool(out, u"ParentFont"_s, false);
    }
    if (!Enabled)
        putBool(out, u"Enabled"_s, false);
    putInt(out, u"Escapement"_s, m_escapement);
}

// ---- TKLVField ----

bool TKLVField::NextRecord()
{
    // With one value or none there is nothing to step through, so the cursor stays and the same
    // text is printed for each record.
    if (m_values.size() < 2)
        return false;
    // The cursor stops one past the last value. With three values the calls return true, true and
    // false, and then false again.
    if (m_cursor < m_values.size())
        ++m_cursor;
    return m_cursor < m_values.size();
}

QString TKLVField::GetPrintText() const
{
    if (!m_values.isEmpty()) {
        if (m_cursor < m_values.size())
            return m_values.at(m_cursor);
        // Reached when the cursor is past the end: a sole value is still repeated, while a longer
        // list that has run out prints NoValue.
        return m_values.size() == 1 ? m_values.first() : NoValue;
    }
    // A field without values can borrow the text of another: both Total_ and Total__ print what
    // Total prints. The base name has no trailing underscore left, so the call below can't lead to
    // a further lookup.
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

// The cursor has to go back to 0 together with the values, or a new list would be read from the
// old position.
void TKLVField::ClearValues()
{
    setCaption(ClearValue);
    m_values.clear();
    m_cursor = 0;
}

bool TKLVField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"NoValue"_s))
        return asString(name, value, &NoValue, error);
    if (sameName(name, u"ClearValue"_s))
        return asString(name, value, &ClearValue, error);
    return TKLVLabel::setProperty(name, value, error);
}

void TKLVField::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVLabel::writeProperties(out);
    if (!NoValue.isEmpty())
        putString(out, u"NoValue"_s, NoValue);
    if (!ClearValue.isEmpty())
        putString(out, u"ClearValue"_s, ClearValue);
}

// ---- TKLVEditField ----

bool TKLVEditField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"EditMask"_s))
        return asString(name, value, &EditMask, error);
    if (sameName(name, u"TagPop"_s))
        return asInt(name, value, &TagPop, error);
    if (sameName(name, u"TagIndex"_s))
        return asInt(name, value, &TagIndex, error);
    if (sameName(name, u"ShowHint"_s)) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setShowHint(on);
        return true;
    }
    if (sameName(name, u"OnClick"_s))
        return asIdentifier(name, value, &OnClick, error);
    return TKLVField::setProperty(name, value, error);
}

void TKLVEditField::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVField::writeProperties(out);
    if (!EditMask.isEmpty())
        putString(out, u"EditMask"_s, EditMask);
    // TagPop and TagIndex are written even when they are 0.
    putInt(out, u"TagPop"_s, TagPop);
    putInt(out, u"TagIndex"_s, TagIndex);
    // Whether the property is written depends on the stored flag and not on its value, so an
    // explicit False can be kept as well.
    if (m_showHintStored)
        putBool(out, u"ShowHint"_s, m_showHint);
    if (!OnClick.isEmpty())
        put(out, u"OnClick"_s, DefinitionValue::fromIdentifier(OnClick));
}

// ---- TKLVSysField ----

TKLVSysField::TKLVSysField()
{
    // White is not the clWindow that the label leaves out on writing, so an unchanged system field
    // still writes its colour.
    Color = Colors::clWhite;
    // Assigned directly rather than through setCaption(), so nothing is measured during
    // construction.
    m_caption = placeholder();
}

// The caption follows the type and only shows what kind of data will appear; the printed text
// comes from GetPrintText().
void TKLVSysField::setDataType(TKLVSysDataType type)
{
    m_dataType = type;
    setCaption(placeholder());
}

QString TKLVSysField::placeholder() const
{
    switch (m_dataType) {
    case TKLVSysDataType::klv_Time:
        return u"#hh:mm:ss#"_s;
    case TKLVSysDataType::klv_Date:
        return u"#tt.mm.jjjj#"_s;
    case TKLVSysDataType::klv_DateTime:
        return u"#tt.mm.jjjj hh:mm:ss#"_s;
    case TKLVSysDataType::klv_PageNum:
        return u"#Page#"_s;
    case TKLVSysDataType::klv_Counter:
        return u"#Counter#"_s;
    case TKLVSysDataType::klv_Count:
        return u"#Count#"_s;
    case TKLVSysDataType::klv_FormName:
        break;
    }
    // Used for the form name. Without a page the name is empty and the caption becomes "##".
    const TPageForm *form = page();
    return u'#' + (form ? form->Name : QString()) + u'#';
}

// Counts the call for klv_Counter, but reports no further record, as a system field has no list of
// values to run through.
bool TKLVSysField::NextRecord()
{
    ++m_records;
    return false;
}

// The text is worked out at the moment of the call, so two fields of the same page may show
// different seconds.
QString TKLVSysField::GetPrintText() const
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (m_dataType) {
    case TKLVSysDataType::klv_Time:
        return now.toString(u"hh:mm:ss"_s);
    case TKLVSysDataType::klv_Date:
        return now.toString(u"dd.MM.yyyy"_s);
    case TKLVSysDataType::klv_DateTime:
        return now.toString(u"dd.MM.yyyy hh:mm:ss"_s);
    case TKLVSysDataType::klv_PageNum:
        // An element that is not on a page prints 0.
        return QString::number(page() ? page()->PrintPageNumber : 0);
    case TKLVSysDataType::klv_Counter:
        // m_records holds the number of NextRecord() calls. Starting from 0, the first record
        // prints 1, and after two calls the field prints 3.
        return QString::number(m_records + 1);
    case TKLVSysDataType::klv_Count:
        return u"E"_s;
    case TKLVSysDataType::klv_FormName:
        break;
    }
    const TPageForm *form = page();
    return form ? form->Name : QString();
}

bool TKLVSysField::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"DataType"_s)) {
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
    // DataType comes after the caption written by the label part, so on reading setDataType()
    // replaces that caption.
    put(out, u"DataType"_s, enumValue(sysDataNames, m_dataType));
}

// Builds the caption again, since the form name may not have been available when the type was set,
// and a Caption from the definition may have replaced the placeholder.
void TKLVSysField::loaded()
{
    setCaption(placeholder());
}
