#pragma once

#include "engine/storage/setkind.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

// The fixed list of what the system fills in: thirteen form kinds, the thirty pages that make
// them up, and the form kinds each set kind admits.

constexpr int FormKindCount = 13;

// The main page names, in the order that indices, masks and identification tables use.
const std::array<QString, FormKindCount> &NazwyGlowne();

// Positions of the four main returns in NazwyGlowne, and so in a set's form mask.
namespace MainReturn {
constexpr int None = -1;
constexpr int PIT28 = 0;
constexpr int PIT36 = 1;
constexpr int PIT36L = 2;
constexpr int PIT37 = 3;
} // namespace MainReturn

// Index of name in NazwyGlowne, exact and case-sensitive, searched from the last entry so that
// "PITMa_M" gives 12; -1 when none matches.
int IndeksNazwyGlownej(QStringView name);

// Cuts name at the first separator: mode '1' gives the part before it, '2' the part after it;
// without the separator, or with any other mode, the whole name.
QString PodzielNazwe(const QString &name, QChar separator, QChar mode);

struct PageInfo
{
    const char16_t *name; // "PIT37c"
    const char16_t *pageClass; // "TPIT37c"
    const char16_t *caption; // window caption
    const char16_t *reportTitle; // title under which the page is printed
    int fieldCount; // fillable and computed fields
    int editableCount;
    const char16_t *fieldNumbers;

    QString nameText() const { return QString::fromUtf16(name); }
};

std::span<const PageInfo> Pages();
const PageInfo *FindPage(QStringView pageName);
// Main page name of the form a page belongs to ("PIT37c" -> "PIT37a"), empty when unknown.
QString MainPageOf(QStringView pageName);
// Pages of the form kind with the given main page name, in order a, b, c, d.
QList<const PageInfo *> PagesOfForm(QStringView mainPageName);

using FormMask = std::array<int, FormKindCount>;

// Flags for a set kind or its name ("PIT28" ...); all zero for None or any other name.
FormMask FormMaskForKind(SetKind kind);
FormMask FormMaskForKind(QStringView kindName);
