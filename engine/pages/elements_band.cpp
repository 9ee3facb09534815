/*
 * Reads, writes and paints the sheet of a page, and keeps the paper format with its margins. Both
 * setProperty methods try their own names first and hand an unmatched one to the base class, whose
 * answer is then final. Both writeProperties methods go the other way, base first, and leave out
 * many values that equal a fixed default. Two results depend on the order of calls: a Font line
 * builds on the font in force at that moment, and a margin is checked against the paper size set
 * so far.
 */
#include "engine/pages/elementproperties.h"
#include "engine/pages/painting.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using namespace ElementProperties;

// ---- TKLVBand ----

TKLVBand::TKLVBand() = default;

// With ParentFont the page's font is fetched anew on each call, so a later change to the page
// shows through here. A band that has no page above it falls back to its own font.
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
    // The cast also yields null for a null parent, so a band at the top of a definition is refused
    // with the same message.
    if (!dynamic_cast<const TPageForm *>(parent)) {
        *error = u"This component must be placed on a TForm."_s;
        return false;
    }
    return true;
}

bool TKLVBand::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Align"_s))
        return asEnum(name, value, alignNames, &Align, error);
    if (sameName(name, u"Color"_s))
        return asColor(name, value, &Color, error);
    if (sameName(name, u"Enabled"_s))
        return asBool(name, value, &Enabled, error);
    if (sameName(name, u"BandType"_s))
        return asEnum(name, value, bandTypeNames, &BandType, error);
    if (sameName(name, u"AltColor"_s))
        return asBool(name, value, &AltColor, error);
    if (sameName(name, u"Ruler"_s))
        return asEnum(name, value, rulerNames, &Ruler, error);
    if (sameName(name, u"ClipMode"_s))
        return asEnum(name, value, clipNames, &ClipMode, error);
    if (sameName(name, u"SecondBandResize"_s)) {
        int resize = 0;
        if (!asInt(name, value, &resize, error))
            return false;
        // The value is kept in 16 bits: 70000 passes asInt and is stored as 4464.
        SecondBandResize = qint16(resize);
        return true;
    }
    if (sameName(name, u"ParentFont"_s)) {
        bool on = true;
        if (!asBool(name, value, &on, error))
            return false;
        if (on)
            m_font = effectiveFont();
        m_parentFont = on;
        return true;
    }
    if (name.startsWith(u"Font."_s, Qt::CaseInsensitive)) {
        // Starts from the font in use, so the parts not named in the definition are inherited.
        // With a page font of height -13, a first Font.Color line gives the band its own font that
        // still has height -13.
        TFont font = effectiveFont();
        // mid(5) drops "Font.", so "Font.Height" is passed on as "Height". The change is made on a
        // copy, so a bad value leaves both m_font and m_parentFont untouched.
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
        put(out, u"Align"_s, enumValue(alignNames, Align));
    if (Color != Colors::clBtnFace)
        put(out, u"Color"_s, Colors::toValue(Color));
    // An inherited font is not written, since storing it would cut the band off from later changes
    // to the page's font. When read back, a Font line already turns ParentFont off and the False
    // after it agrees.
    if (!m_parentFont) {
        m_font.writeProperties(out);
        putBool(out, u"ParentFont"_s, false);
    }
    if (!Enabled)
        putBool(out, u"Enabled"_s, false);
    put(out, u"BandType"_s, enumValue(bandTypeNames, BandType));
    if (AltColor)
        putBool(out, u"AltColor"_s, true);
    put(out, u"Ruler"_s, enumValue(rulerNames, Ruler));
    if (ClipMode != TClipMode::cm_Clip)
        put(out, u"ClipMode"_s, enumValue(clipNames, ClipMode));
    if (SecondBandResize != 0)
        putInt(out, u"SecondBandResize"_s, SecondBandResize);
}

void TKLVBand::paint(QPainter &painter) const
{
    // The rectangle starts at 0, 0 rather than Left, Top because the painter's origin is the
    // band's. The fill must come first, or it would cover the elements.
    painter.fillRect(QRect(0, 0, Width, Height), Colors::toQColor(Color));
    // Children are drawn in the order they were added, so a later element covers an earlier one
    // where they overlap. A child that is not a TKLVControl is passed over.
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
    // Reached only by a value outside the enumeration, which is treated as A4.
    return QSize(210, 297);
}

// The limit is the portrait width of the current paper, whatever the Orientation. Papersize must
// therefore be set before the margins: 150 is accepted on A4 (210 wide) but ignored on A5 (148
// wide).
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

void TKLVReport::setTopMarginMM(int mm)
{
    // The top margin is measured against the paper's height, so A4 takes 0 to 296.
    if (mm >= 0 && mm < paperSizeMM(Papersize).height())
        m_topMargin = mm;
}

bool TKLVReport::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Left"_s))
        return asInt(name, value, &Left, error);
    if (sameName(name, u"Top"_s))
        return asInt(name, value, &Top, error);
    if (sameName(name, u"Orientation"_s))
        return asEnum(name, value, orientationNames, &Orientation, error);
    if (sameName(name, u"Papersize"_s))
        return asEnum(name, value, paperNames, &Papersize, error);
    if (sameName(name, u"ReportTitle"_s))
        return asString(name, value, &ReportTitle, error);
    int mm = 0;
    if (sameName(name, u"LeftMarginMM"_s)) {
        if (!asInt(name, value, &mm, error))
            return false;
        // A number outside the paper still counts as read: the setter drops it and the line
        // returns true. Only a value that is no int makes loading report an error here.
        setLeftMarginMM(mm);
        return true;
    }
    if (sameName(name, u"RightMarginMM"_s)) {
        if (!asInt(name, value, &mm, error))
            return false;
        setRightMarginMM(mm);
        return true;
    }
    if (sameName(name, u"TopMarginMM"_s)) {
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
        putInt(out, u"Left"_s, Left);
    if (Top != 0)
        putInt(out, u"Top"_s, Top);
    if (Orientation != TPrinterOrientation::poPortrait)
        put(out, u"Orientation"_s, enumValue(orientationNames, Orientation));
    // Papersize goes out ahead of the margins, so that on reading back they are checked against
    // the right paper.
    if (Papersize != TPapersize::klv_A4)
        put(out, u"Papersize"_s, enumValue(paperNames, Papersize));
    if (m_leftMargin != 0)
        putInt(out, u"LeftMarginMM"_s, m_leftMargin);
    if (m_rightMargin != 0)
        putInt(out, u"RightMarginMM"_s, m_rightMargin);
    if (m_topMargin != 0)
        putInt(out, u"TopMarginMM"_s, m_topMargin);
    if (!ReportTitle.isEmpty())
        putString(out, u"ReportTitle"_s, ReportTitle);
}
