#pragma once

// How the elements draw: fonts at a resolution, text with the label flags, rotated text, shapes.

#include "engine/pages/elements.h"

#include "engine/forms/valuefit.h"

#include <QFont>
#include <QSize>
#include <QStringList>

class QPainter;

// The families the definitions name, mapped onto the installed metric-compatible ones.
QString MapFontFamily(const QString &family);
// The font at the screen's 96 pixels per inch, the resolution the layouts are designed in.
QFont ScreenFont(const TFont &font);
// The font keeping its point size at another resolution (the print canvas).
QFont DeviceFont(const TFont &font, int dotsPerInch);

// Size of a text drawn with the label flags (tabs expanded, ampersand plain); with word wrap the
// lines are broken to wrapWidth. An empty text measures as one line.
QSize MeasureText(const QFont &font, const QString &text, bool wordWrap, int wrapWidth);

// The text of a label or field into rect. On the screen the rotated placement table applies and
// the layout is always top; on the print canvas the vertical layout applies and a rotated text
// starts at the left edge, at the top plus the rectangle's width.
void DrawLabelText(QPainter &painter, const TKLVLabel &label, const QRect &rect,
                   const QString &text, const QFont &font, bool printCanvas);

// A field's value fitted into its box (engine/forms/valuefit.h: the one measure the page and the
// form checks decide with): the font it is drawn in, and with wrap the lines.
struct FittedValue
{
    QFont font;
    bool wrap = false;
    QStringList lines;
    bool overflows = false;
};
// Fits text into a box of size box (device pixels); scale is device pixels per design pixel.
// numeric: an amount or a whole number, which never wraps.
FittedValue FitValue(const QFont &font, const QString &text, const QSize &box, bool wrapAllowed,
                     bool numeric, double scale);
// Whether a field's value fits its box on the screen without being marked (the form checks say
// so for every box that does not).
bool FieldValueFits(const TKLVField &field, const QString &text);

void DrawShape(QPainter &painter, TKLVShapeType shape, const QRect &rect, const TPen &pen,
               const TBrush &brush);
