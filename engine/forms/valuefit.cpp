#include "engine/forms/valuefit.h"

#include "engine/forms/valuefonts.h"

#include <QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const ValueFonts::Face &tableOf(const ValueFace &face)
{
    for (const ValueFonts::Face &f : ValueFonts::faces) {
        if (f.narrow == face.narrow && f.bold == face.bold && f.italic == face.italic)
            return f;
    }
    return ValueFonts::faces[0];
}

int searchedUnits(const ValueFonts::Face &face, char16_t code)
{
    const ValueFonts::Advance *end = face.advances + face.count;
    const ValueFonts::Advance *at =
        std::lower_bound(face.advances, end, code,
                         [](const ValueFonts::Advance &a, char16_t c) { return a.code < c; });
    return at != end && at->code == code ? at->units : -1;
}

// The Latin-1 characters, nearly every character of a value, looked up directly: the checks
// measure every box of every form.
constexpr char16_t DirectCodes = 256;

struct DirectUnits
{
    int units[ValueFonts::FaceCount][DirectCodes];
};

const DirectUnits &directUnits()
{
    static const DirectUnits table = [] {
        DirectUnits t{};
        for (int f = 0; f < ValueFonts::FaceCount; ++f) {
            for (char16_t code = 0; code < DirectCodes; ++code)
                t.units[f][code] = searchedUnits(ValueFonts::faces[f], code);
        }
        return t;
    }();
    return table;
}

int unitsOf(const ValueFonts::Face &face, char16_t code)
{
    if (code < DirectCodes)
        return directUnits().units[&face - ValueFonts::faces][code];
    return searchedUnits(face, code);
}

// The design width scaled and cut to 1/64 pixel, as the font engine gives a glyph's advance.
qint64 advance64(const ValueFonts::Face &face, int pixels, char16_t code)
{
    int units = unitsOf(face, code);
    if (units < 0) {
        // A tab stands for the blanks it may expand to; anything else unknown for the widest
        // glyph, so that a value never measures narrower than it is drawn.
        units = code == u'\t' ? 8 * face.widest : face.widest;
    }
    return qint64(units) * pixels * 64 / face.unitsPerEm;
}

qint64 lineAdvance64(const ValueFonts::Face &face, int pixels, QStringView text)
{
    qint64 sum = 0;
    for (const QChar c : text)
        sum += advance64(face, pixels, c.unicode());
    return sum;
}

int roundedMetric(int units, int pixels, int unitsPerEm)
{
    // Scaled to 1/64 pixel with rounding, then rounded to whole pixels.
    const qint64 fixed = (qint64(units) * pixels * 64 * 2 + unitsPerEm) / (2 * qint64(unitsPerEm));
    return int((fixed + 32) / 64);
}

struct Candidate
{
    ValueFace face;
    int pixels;
};

// The sizes tried, largest first: the own face down to 85 % of its size, then the narrow face
// from the full size down to the floor.
int fullPixels(int pixels)
{
    return pixels > 0 ? pixels : 12;
}

int floorPixels(int pixels, double scale)
{
    return std::min(fullPixels(pixels), std::max(1, int(std::lround(ValueFloorPixels * scale))));
}

QList<Candidate> candidates(const ValueFace &face, int pixels, double scale)
{
    const int full = fullPixels(pixels);
    const int floor = floorPixels(pixels, scale);
    const int step = std::max(1, int(std::lround(scale * 0.5)));
    QList<Candidate> list;
    const int ownLeast = std::max(floor, int(std::ceil(full * 0.85)));
    for (int px = full; px >= ownLeast; px -= step)
        list.append({face, px});
    if (!face.narrow) {
        ValueFace narrow = face;
        narrow.narrow = true;
        for (int px = full; px > floor; px -= step)
            list.append({narrow, px});
        list.append({narrow, floor});
    } else if (list.isEmpty() || list.last().pixels != floor) {
        for (int px = ownLeast - step; px > floor; px -= step)
            list.append({face, px});
        list.append({face, floor});
    }
    return list;
}

// Lines broken at blanks to width, each as wide as it can be; empty when a word alone is wider.
QStringList wrapped(const ValueFace &face, int pixels, QStringView text, int width)
{
    QStringList lines;
    QString line;
    for (QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString tried = line.isEmpty() ? word.toString() : line + u' ' + word.toString();
        if (ValueLineWidth(face, pixels, tried) <= width) {
            line = tried;
            continue;
        }
        if (ValueLineWidth(face, pixels, word) > width)
            return {};
        if (!line.isEmpty())
            lines.append(line);
        line = word.toString();
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

QString ValueFaceFamily(const ValueFace &face)
{
    return face.narrow ? u"Liberation Sans Narrow"_s : u"Liberation Sans"_s;
}

ValueFace ValueFaceOf(const QString &family, bool bold, bool italic)
{
    return {family.compare(u"Liberation Sans Narrow"_s, Qt::CaseInsensitive) == 0, bold, italic};
}

bool ValueFaceCovers(const ValueFace &face, char16_t code)
{
    return unitsOf(tableOf(face), code) >= 0;
}

qint64 ValueCharAdvance64(const ValueFace &face, int pixels, char16_t code)
{
    return advance64(tableOf(face), pixels, code);
}

int ValueLineWidth(const ValueFace &face, int pixels, QStringView text)
{
    return int((lineAdvance64(tableOf(face), pixels, text) + 63) / 64);
}

int ValueAscent(const ValueFace &face, int pixels)
{
    const ValueFonts::Face &f = tableOf(face);
    return roundedMetric(f.ascent, pixels, f.unitsPerEm);
}

int ValueDescent(const ValueFace &face, int pixels)
{
    const ValueFonts::Face &f = tableOf(face);
    return roundedMetric(f.descent, pixels, f.unitsPerEm);
}

int ValueLineHeight(const ValueFace &face, int pixels)
{
    return ValueAscent(face, pixels) + ValueDescent(face, pixels);
}

ValueFit FitValueText(const ValueFace &face, int pixels, QStringView text, const QSize &box,
                      bool wrapAllowed, bool numeric, double scale)
{
    const QList<Candidate> list = candidates(face, pixels, scale);
    // One line: the value's width within the box, the line's height within the box's height
    // (the floor is taken whatever its height).
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Candidate &c = list[i];
        if (ValueLineHeight(c.face, c.pixels) > box.height() && i + 1 < list.size())
            continue;
        if (ValueLineWidth(c.face, c.pixels, text) <= box.width())
            return {c.face, c.pixels, false, {}, false};
    }
    if (!numeric && wrapAllowed) {
        for (const Candidate &c : list) {
            const QStringList lines = wrapped(c.face, c.pixels, text, box.width());
            if (!lines.isEmpty() &&
                lines.size() * qint64(ValueLineHeight(c.face, c.pixels)) <= box.height())
                return {c.face, c.pixels, true, lines, false};
        }
    }
    return {list.last().face, list.last().pixels, false, {}, true};
}

bool ValueTextOverflows(const ValueFace &face, int pixels, QStringView text, const QSize &box,
                        bool wrapAllowed, bool numeric, double scale)
{
    // The narrow face at the floor is the last size the fit tries, and it is tried whatever its
    // height: a text whose one line fits there never overflows, and nearly every value does.
    ValueFace least = face;
    least.narrow = true;
    if (ValueLineWidth(least, floorPixels(pixels, scale), text) <= box.width())
        return false;
    return FitValueText(face, pixels, text, box, wrapAllowed, numeric, scale).overflows;
}
