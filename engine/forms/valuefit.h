#pragma once

// How a field's value fits its box, measured without a GUI: the form checks, which run in
// zeznik-cli and in tests without a QGuiApplication, and the page painter decide with this one
// measure, so a box the check reports as overflowing is the box the page marks, and no other.
//
// The widths come from the value fonts' own advance tables (valuefonts.h), summed as the
// painter's text engine sets a value; tests/forms_ui keeps them equal to the painter's font
// metrics for every character of the tables.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

// One of the faces a value is drawn in: Liberation Sans (the definitions' Arial) or its narrow
// face, plain, bold, italic.
struct ValueFace
{
    bool narrow = false;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const ValueFace &, const ValueFace &) = default;
};

// "Liberation Sans" or "Liberation Sans Narrow".
QString ValueFaceFamily(const ValueFace &face);
// The face of a family as the painter maps it; any family other than the narrow one measures as
// Liberation Sans.
ValueFace ValueFaceOf(const QString &family, bool bold, bool italic);

// Whether the face's table holds the character (others measure as the face's widest glyph).
bool ValueFaceCovers(const ValueFace &face, char16_t code);
// The advance of one character in 1/64 pixel at the given pixels per em.
qint64 ValueCharAdvance64(const ValueFace &face, int pixels, char16_t code);
// A line's width in whole pixels, rounded up: what the painter's bounding rectangle gives.
int ValueLineWidth(const ValueFace &face, int pixels, QStringView text);
// The rounded ascent and descent, and their sum, the height of one line.
int ValueAscent(const ValueFace &face, int pixels);
int ValueDescent(const ValueFace &face, int pixels);
int ValueLineHeight(const ValueFace &face, int pixels);

// The smallest value size in pixels at 96 per inch (about 7 points): still read without doubt.
inline constexpr int ValueFloorPixels = 9;

// A value fitted into its box. A value on a tax form must never read as another number, so a
// value wider than its box is drawn in a narrower face and then a smaller size down to a
// readable floor; a text may then wrap (at blanks, into lines); what still does not fit
// overflows: an amount is then drawn whole across the box's edge and a text cut with "…", both
// marked.
struct ValueFit
{
    ValueFace face;
    int pixels = 0;
    bool wrap = false;
    QStringList lines; // with wrap: the lines as they are drawn, top to bottom
    bool overflows = false;
};

// Fits text drawn in face at pixels into box (device pixels); scale is device pixels per design
// pixel (1 on the screen). numeric: an amount or a whole number, which never wraps.
ValueFit FitValueText(const ValueFace &face, int pixels, QStringView text, const QSize &box,
                      bool wrapAllowed, bool numeric, double scale);

// Whether FitValueText would find the text overflowing its box, found without building the fit
// when the text fits at the least size.
bool ValueTextOverflows(const ValueFace &face, int pixels, QStringView text, const QSize &box,
                        bool wrapAllowed, bool numeric, double scale);
