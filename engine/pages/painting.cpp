/*
 * Draws labels, shapes and pictures on screen and on paper. Each element's paint() uses its own
 * bounds and screen-sized fonts, while PrintTo() takes a target rectangle and scales fonts and
 * pens to the device; labels and shapes then meet in DrawLabelText and DrawShape. Values of
 * fixed-size, unrotated fields take a separate path that may change the face, shrink or wrap the
 * text, and marks what still does not fit. FieldValueFits asks the same fitting code without
 * drawing, so its answer goes with what the screen shows.
 */
#include "engine/pages/painting.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

// The comparison ignores case, and an empty family counts as Arial. A family not listed is passed
// on unchanged, so Qt picks the substitute if it is not installed.
QString MapFontFamily(const QString &family)
{
    if (family.compare(u"Arial Narrow", Qt::CaseInsensitive) == 0)
        return u"Liberation Sans Narrow"_s;
    if (family.compare(u"Arial", Qt::CaseInsensitive) == 0 ||
        family.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        family.compare(u"Tahoma", Qt::CaseInsensitive) == 0 || family.isEmpty())
        return u"Liberation Sans"_s;
    return family;
}

namespace {

QFont baseFont(const TFont &font)
{
    QFont f(MapFontFamily(font.name));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // The layouts were measured glyph by glyph, as the desktop draws: no kerning.
    f.setKerning(false);
    // Keeps Qt from taking missing glyphs out of other fonts, which would bring in other widths.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

int horizontalFlag(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taCenter:
        return Qt::AlignHCenter;
    case TAlignment::taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

int verticalFlag(TTextLayout layout)
{
    switch (layout) {
    case TTextLayout::tlCenter:
        return Qt::AlignVCenter;
    case TTextLayout::tlBottom:
        return Qt::AlignBottom;
    case TTextLayout::tlTop:
        break;
    }
    return Qt::AlignTop;
}

// An unknown style name falls through to a solid line, so a misspelt style still draws.
QPen toQPen(const TPen &pen)
{
    QPen qpen(Colors::toQColor(pen.color));
    qpen.setWidth(pen.width);
    const QString &s = pen.style;
    if (s == u"psClear"_s)
        qpen.setStyle(Qt::NoPen);
    else if (s == u"psDash"_s)
        qpen.setStyle(Qt::DashLine);
    else if (s == u"psDot"_s)
        qpen.setStyle(Qt::DotLine);
    else if (s == u"psDashDot"_s)
        qpen.setStyle(Qt::DashDotLine);
    else if (s == u"psDashDotDot"_s)
        qpen.setStyle(Qt::DashDotDotLine);
    else
        qpen.setStyle(Qt::SolidLine);
    return qpen;
}

// As with pens, an unknown style becomes solid. bsClear gives no brush at all, so what lies
// beneath stays visible.
QBrush toQBrush(const TBrush &brush)
{
    const QColor color = Colors::toQColor(brush.color);
    const QString &s = brush.style;
    if (s == u"bsClear"_s)
        return Qt::NoBrush;
    if (s == u"bsHorizontal"_s)
        return QBrush(color, Qt::HorPattern);
    if (s == u"bsVertical"_s)
        return QBrush(color, Qt::VerPattern);
    if (s == u"bsFDiagonal"_s)
        return QBrush(color, Qt::FDiagPattern);
    if (s == u"bsBDiagonal"_s)
        return QBrush(color, Qt::BDiagPattern);
    if (s == u"bsCross"_s)
        return QBrush(color, Qt::CrossPattern);
    if (s == u"bsDiagCross"_s)
        return QBrush(color, Qt::DiagCrossPattern);
    return QBrush(color);
}

} // namespace

QFont ScreenFont(const TFont &font)
{
    QFont f = baseFont(font);
    // The height may have either sign and its size is taken as pixels. The lower bound of 1 is
    // there because Qt does not accept a pixel size of zero.
    f.setPixelSize(std::max(1, std::abs(font.height)));
    return f;
}

QFont DeviceFont(const TFont &font, int dotsPerInch)
{
    QFont f = baseFont(font);
    // The height is first rounded to whole points at 96 dots per inch and only then scaled to the
    // device. A height of -13 is 9.75, so 10 points, which at 600 dots per inch gives 83 pixels;
    // scaling directly would give 81. Printed widths depend on this rounding.
    const int points = qRound(std::abs(font.height) * 72.0 / 96.0);
    f.setPixelSize(std::max(1, qRound(points * dotsPerInch / 72.0)));
    return f;
}

// Returns the size of the text as laid out, in pixels of the given font. wrapWidth counts only
// when wordWrap is set.
QSize MeasureText(const QFont &font, const QString &text, bool wordWrap, int wrapWidth)
{
    const QFontMetrics metrics(font);
    // An empty text is measured as one space, so it still has the height of a line.
    const QString measured = text.isEmpty() ? u" "_s : text;
    int flags = Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;
    // The area is far larger than any label, so unwrapped text is not limited by it; wrapping
    // replaces only the width.
    QRect area(0, 0, 1 << 20, 1 << 20);
    if (wordWrap) {
        flags |= Qt::TextWordWrap;
        area.setWidth(std::max(1, wrapWidth));
    }
    return metrics.boundingRect(area, flags, measured).size();
}

FittedValue FitValue(const QFont &font, const QString &text, const QSize &box, bool wrapAllowed,
                     bool numeric, double scale)
{
    // pixelSize() is -1 for a font set in points, hence the fallback of 12.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : 12;
    const ValueFit fit = FitValueText(ValueFaceOf(font.family(), font.bold(), font.italic()),
                                      pixels, text, box, wrapAllowed, numeric, scale);
    // Starts from a copy so that underline, strike-out and the kerning setting survive; only the
    // family and size come from the fit.
    QFont drawn(font);
    drawn.setFamily(ValueFaceFamily(fit.face));
    drawn.setPixelSize(fit.pixels);
    return {drawn, fit.wrap, fit.lines, fit.overflows};
}

namespace {

// A small red corner: the value shown is not all of it (a text) or runs past its box (an amount).
void drawOverflowMark(QPainter &painter, const QRect &rect, double scale)
{
    // Six pixels at screen scale and at least three. At 600 dots per inch the scale is 6.25, so
    // 37.5 is rounded to 38.
    const int side = std::max(3, int(std::lround(6 * scale)));
    // QRect::right() is left + width - 1, so the added 1 reaches the real edge of the box.
    const QPoint corner(rect.right() + 1, rect.top());
    const QPolygon triangle({corner, corner + QPoint(-side, 0), corner + QPoint(0, side)});
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 0, 0));
    painter.drawPolygon(triangle);
    painter.restore();
}

// Auto-sized labels grow with their text and rotated ones have their own placement, so neither is
// fitted to a box. FieldValueFits uses the same test, which keeps check and drawing in step.
bool fitsField(const TKLVLabel &label)
{
    return dynamic_cast<const TKLVField *>(&label) && !label.autoSize() && label.escapement() == 0;
}

// Decides how a value may be shown: a numeric one is neither wrapped nor shortened with an
// ellipsis.
bool isNumeric(const TKLVLabel &label)
{
    return label.Tag == 1 || label.Tag == 3;
}

// Fits the value first and then draws it in one of four ways: wrapped lines, a single line that
// fits, a number running past the box, or a shortened text. The font passed in is the wished one;
// the fit may replace its face and size.
void drawFieldValue(QPainter &painter, const TKLVLabel &label, const QRect &rect,
                    const QString &text, const QFont &font, bool printCanvas)
{
    // The scale is relative to the screen's 96 dots per inch, so a 600 dpi printer gives 6.25. It
    // goes into both the fitting and the size of the overflow mark.
    const double scale =
        printCanvas && painter.device() ? painter.device()->logicalDpiY() / 96.0 : 1.0;
    const bool numeric = isNumeric(label);
    const FittedValue fit =
        FitValue(font, text, rect.size(), /*wrapAllowed=*/!numeric, numeric, scale);
    painter.save();
    painter.setFont(fit.font);
    painter.setPen(Colors::toQColor(label.effectiveFont().color));
    int flags = horizontalFlag(label.Alignment) | Qt::TextExpandTabs;
    const bool shrunk =
        fit.font.pixelSize() != font.pixelSize() || fit.font.family() != font.family();
    // A smaller line sits in the middle of the box's line, where the full size would stand.
    if (shrunk && !fit.wrap)
        flags |= Qt::AlignVCenter;
    else
        flags |= printCanvas ? verticalFlag(label.Layout) : int(Qt::AlignTop);
    if (fit.wrap) {
        // The lines as the fitting broke them, so that what the page shows is what was measured.
        const ValueFace face = ValueFaceOf(fit.font.family(), fit.font.bold(), fit.font.italic());
        // The line height comes from the same face metrics as the fitting, not from QFontMetrics,
        // so that the block is placed with the fitter's own measure.
        const int line = ValueLineHeight(face, fit.font.pixelSize());
        const int block = int(fit.lines.size()) * line;
        int top = rect.top();
        // Only the start of the block moves: three lines of 12 pixels in a box 40 high begin 2
        // pixels down. On screen the flags hold top alignment for wrapped text, so there the block
        // starts at the top edge.
        if (flags & Qt::AlignVCenter)
            top += (rect.height() - block) / 2;
        else if (flags & Qt::AlignBottom)
            top += rect.height() - block;
        painter.setClipRect(rect, Qt::IntersectClip);
        for (const QString &shown : fit.lines) {
            painter.drawText(QRect(rect.left(), top, rect.width(), line),
                             horizontalFlag(label.Alignment) | Qt::AlignTop | Qt::TextDontClip,
                             shown);
            top += line;
        }
    } else if (!fit.overflows) {
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, flags, text);
    } else if (numeric) {
        // Whole across the box's edge: a digit cut off would make another number.
        const int need = MeasureText(fit.font, text, false, 0).width();
        QRect wide = rect;
        // The box grows away from the aligned side. With left 10, width 50 and a need of 70, right
        // alignment sets left to 59 + 1 - 70 = -10 and the right edge stays put. Centred values
        // grow on both sides, with a spare pixel each for the lost half.
        if (label.Alignment == TAlignment::taRightJustify)
            wide.setLeft(rect.right() + 1 - need);
        else if (label.Alignment == TAlignment::taCenter)
            wide.adjust(-(need - rect.width()) / 2 - 1, 0, (need - rect.width()) / 2 + 1, 0);
        else
            wide.setWidth(need);
        // No clip is set in this branch, unlike the others, because the number is meant to run
        // over the edge.
        painter.drawText(wide, (flags & ~Qt::TextWordWrap) | Qt::TextDontClip, text);
    } else {
        painter.setClipRect(rect, Qt::IntersectClip);
        // The ellipsis shows that text is missing, and the shortened string is measured in the
        // fitted font, not the wished one.
        const QString shown = QFontMetrics(fit.font).elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, flags & ~Qt::TextWordWrap, shown);
    }
    painter.restore();
    // Drawn after the restore, so the field's clip and font no longer apply. Wrapped text that
    // overflows gets the mark too.
    if (fit.overflows)
        drawOverflowMark(painter, rect, scale);
}

} // namespace

// Tells whether a text would be shown without the overflow mark on screen. Labels that are not
// fitted always count as fitting. Family mapping, pixel height and the numeric rule have to stay
// the same as in ScreenFont and drawFieldValue, or the answer would part from the drawing.
bool FieldValueFits(const TKLVField &field, const QString &text)
{
    if (!fitsField(field))
        return true;
    const bool numeric = isNumeric(field);
    const TFont font = field.effectiveFont();
    return !FitValueText(ValueFaceOf(MapFontFamily(font.name), font.bold, font.italic),
                         std::max(1, std::abs(font.height)), text, QSize(field.Width, field.Height),
                         !numeric, numeric, 1.0)
                .overflows;
}

// The shared end of screen and print drawing for labels. printCanvas decides whether the vertical
// layout is honoured and where rotated text starts.
void DrawLabelText(QPainter &painter, const TKLVLabel &label, const QRect &rect,
                   const QString &text, const QFont &font, bool printCanvas)
{
    if (fitsField(label)) {
        drawFieldValue(painter, label, rect, text, font, printCanvas);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(Colors::toQColor(label.effectiveFont().color));
    const int angle = label.escapement();
    if (angle == 0) {
        int flags = horizontalFlag(label.Alignment) | Qt::TextExpandTabs;
        if (label.WordWrap)
            flags |= Qt::TextWordWrap;
        // The vertical layout counts only in print; on screen the text starts at the top.
        flags |= printCanvas ? verticalFlag(label.Layout) : int(Qt::AlignTop);
        painter.drawText(rect, flags, text);
    } else {
        const QFontMetrics metrics(font);
        QPoint start;
        if (printCanvas) {
            start = QPoint(rect.left(), rect.top() + rect.width());
        } else {
            const QSize size = MeasureText(font, text, false, 0);
            // Turning text about its corner moves part of it left of or above that point. The
            // placement gives the shift that brings it back and the width of the turned text.
            const RotatedTextGeometry g = RotatedTextPlacement(size.width(), size.height(), angle);
            start = QPoint(rect.left() + g.moveRight, rect.top() + g.moveDown);
            if (!label.autoSize()) {
                // Alignment shares out the free width by the turned width, not by the length of
                // the text. An auto-sized label has no free width to share.
                if (label.Alignment == TAlignment::taCenter)
                    start.rx() += (rect.width() - g.width) / 2;
                else if (label.Alignment == TAlignment::taRightJustify)
                    start.rx() += rect.width() - g.width;
            }
        }
        // Translate has to come before rotate, so that the text turns about its start point and
        // not about the painter's origin.
        painter.translate(start);
        // QPainter turns clockwise for positive angles, so the minus sign makes a positive
        // escapement turn counter-clockwise.
        painter.rotate(-angle);
        // This drawText overload takes the baseline, so the ascent puts the top of the line at the
        // start point.
        painter.drawText(0, metrics.ascent(), text);
    }
    painter.restore();
}

// Draws a figure inside rect; the pen and brush come already scaled by the caller. Filling and
// outlining are separate steps for rectangles, while rounded and elliptical figures leave both to
// QPainter.
void DrawShape(QPainter &painter, TKLVShapeType shape, const QRect &rect, const TPen &pen,
               const TBrush &brush)
{
    int x0 = rect.left(), y0 = rect.top(), w = rect.width(), h = rect.height();
    const int m = std::min(w, h);
    // These kinds use the shorter side and are centred in the rectangle: in 100 by 40 the side is
    // 40 and x0 moves right by 30.
    if (shape == TKLVShapeType::stSquare || shape == TKLVShapeType::stRoundSquare ||
        shape == TKLVShapeType::stCircle) {
        x0 += (w - m) / 2;
        y0 += (h - m) / 2;
        w = h = m;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPen qpen = toQPen(pen);
    const QBrush qbrush = toQBrush(brush);
    painter.setPen(qpen);
    painter.setBrush(Qt::NoBrush);
    // The pixel grid of the desktop: a figure from (x0, y0) to (x0+w, y0+h) covers w by h pixels.
    const QRect outline(x0, y0, std::max(0, w - 1), std::max(0, h - 1));
    // A solid pen wider than a pixel (a rule scaled to a printer) lies inside the figure, as a
    // one-pixel pen does, instead of straddling its edges.
    const int pw = std::max(1, qpen.width());
    // Only solid pens can be replaced by filled bars; a dashed or dotted one still has to be
    // stroked by QPainter to keep its pattern.
    const bool solid = qpen.style() == Qt::SolidLine;
    const QColor penColor = qpen.color();
    switch (shape) {
    case TKLVShapeType::stRectangle:
    case TKLVShapeType::stSquare:
        // A rectangle one pixel wide or high has no inside, so the branches below draw it as a
        // plain line.
        if (w > 1 && h > 1) {
            // The fill covers the full w by h, and the border is painted over it afterwards; with
            // a clear pen the fill alone remains.
            painter.fillRect(QRect(x0, y0, w, h), qbrush);
            if (qpen.style() == Qt::NoPen)
                break;
            if (solid && pw > 1) {
                // The bar thickness is capped at the figure's size, so a very thick pen fills a
                // small rectangle instead of spilling out of it.
                const int tx = std::min(pw, w), ty = std::min(pw, h);
                painter.fillRect(QRect(x0, y0, w, ty), penColor);
                painter.fillRect(QRect(x0, y0 + h - ty, w, ty), penColor);
                painter.fillRect(QRect(x0, y0, tx, h), penColor);
                painter.fillRect(QRect(x0 + w - tx, y0, tx, h), penColor);
            } else {
                painter.drawRect(outline);
            }
        } else if (w <= 1) {
            if (solid && pw > 1)
                painter.fillRect(QRect(x0, y0, pw, h), penColor);
            else
                painter.drawLine(x0, y0, x0, y0 + h - 1);
        } else {
            if (solid && pw > 1)
                painter.fillRect(QRect(x0, y0, w, pw), penColor);
            else
                painter.drawLine(x0, y0, x0 + w - 1, y0);
        }
        break;
    case TKLVShapeType::stRoundRect:
    case TKLVShapeType::stRoundSquare:
        painter.setBrush(qbrush);
        // The integer division comes first: a shorter side of 40 gives 10 and a radius of 5, and
        // 43 gives the same.
        painter.drawRoundedRect(outline, (m / 4) / 2.0, (m / 4) / 2.0);
        break;
    case TKLVShapeType::stEllipse:
    case TKLVShapeType::stCircle:
        painter.setBrush(qbrush);
        painter.drawEllipse(outline);
        break;
    case TKLVShapeType::stLineH:
        // A thick rule grows downwards from the top edge, where a stroked line would spread to
        // both sides of it.
        if (solid && pw > 1)
            painter.fillRect(QRect(x0, y0, w, pw), penColor);
        else
            painter.drawLine(x0, y0, x0 + w - 1, y0);
        break;
    case TKLVShapeType::stLineW:
        // The upright rule grows to the right from the left edge in the same way.
        if (solid && pw > 1)
            painter.fillRect(QRect(x0, y0, pw, h), penColor);
        else
            painter.drawLine(x0, y0, x0, y0 + h - 1);
        break;
    }
    painter.restore();
}

// ---- the elements' own drawing ----

void TKLVLabel::paint(QPainter &painter) const
{
    const QRect rect = boundsRect();
    if (!Transparent)
        painter.fillRect(rect, Colors::toQColor(Color));
    DrawLabelText(painter, *this, rect, m_caption, ScreenFont(effectiveFont()), false);
}

// The text comes from the caller and need not be the caption. The background fills the rectangle
// as given, so a caller wanting it to hug an auto-sized text passes the result of adjustPrintRect.
void TKLVLabel::PrintTo(QPainter &painter, const QRect &rect, const QString &text)
{
    if (!Transparent)
        painter.fillRect(rect, Colors::toQColor(Color));
    DrawLabelText(painter, *this, rect, text,
                  DeviceFont(effectiveFont(), painter.device()->logicalDpiY()), true);
}

// Resizes the rectangle to the printed text, measured in the device font, for auto-sized unrotated
// labels; others get it back unchanged. Right-aligned text keeps its right edge, other alignments
// keep the left, and the top never moves.
QRect TKLVLabel::adjustPrintRect(QPaintDevice *device, const QRect &rect) const
{
    if (!autoSize() || escapement() != 0)
        return rect;
    const QFont font = DeviceFont(effectiveFont(), device->logicalDpiY());
    const QSize size = MeasureText(font, GetPrintText(), WordWrap, rect.width());
    if (Alignment == TAlignment::taRightJustify)
        return QRect(rect.right() + 1 - size.width(), rect.top(), size.width(), size.height());
    return QRect(rect.left(), rect.top(), size.width(), size.height());
}

void TKLVShape::paint(QPainter &painter) const
{
    DrawShape(painter, Shape, boundsRect(), Pen, Brush);
}

void TKLVShape::PrintTo(QPainter &painter, const QRect &rect, const QString &)
{
    // The pen keeps its width on paper: a one-pixel rule of the screen is not a hair-line at
    // 600 dots per inch.
    TPen pen = Pen;
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    // At 600 dots per inch a width of 1 becomes 600 / 96, cut to 6. The product is formed in 64
    // bits so that a large width cannot overflow it.
    pen.width = std::max(1, int(qint64(std::max(1, pen.width)) * dpi / 96));
    DrawShape(painter, Shape, rect, pen, Brush);
}

namespace {

void drawEmptyFrame(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its rectangle each way, so the rectangle is
    // shrunk to keep the frame inside the element.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace

void TKLVImage::paint(QPainter &painter) const
{
    const QRect rect = boundsRect();
    if (m_picture.isNull()) {
        drawEmptyFrame(painter, rect);
        return;
    }
    painter.save();
    // A picture that is not stretched may be larger than the element; the clip cuts it at the
    // bounds.
    painter.setClipRect(rect, Qt::IntersectClip);
    // Stretch wins over Center when both are set. A centred picture larger than the element gets a
    // negative offset and loses its edges on both sides.
    if (Stretch)
        painter.drawImage(rect, m_picture);
    else if (Center)
        painter.drawImage(rect.left() + (Width - m_picture.width()) / 2,
                          rect.top() + (Height - m_picture.height()) / 2, m_picture);
    else
        painter.drawImage(rect.topLeft(), m_picture);
    painter.restore();
}

void TKLVImage::PrintTo(QPainter &painter, const QRect &rect, const QString &)
{
    if (m_picture.isNull()) {
        drawEmptyFrame(painter, rect);
        return;
    }
    if (Stretch) {
        painter.drawImage(rect, m_picture);
        return;
    }
    // An unstretched picture is first laid out at the element's screen size and then scaled as a
    // whole, so position, cropping and proportions on paper match the screen. The lower bound of 1
    // avoids a null image, which could not be painted on.
    QImage own(std::max(1, Width), std::max(1, Height), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing it lets the paper show through around the
    // picture.
    own.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn below.
        QPainter p(&own);
        if (Center)
            p.drawImage((Width - m_picture.width()) / 2, (Height - m_picture.height()) / 2,
                        m_picture);
        else
            p.drawImage(0, 0, m_picture);
    }
    painter.drawImage(rect, own);
}
