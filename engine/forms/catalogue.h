#pragma once

#include "engine/storage/setkind.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <array>
#include <span>

// The fixed list of what the system fills in: thirteen form kinds, the thirty pages that make
// them up, and the form kinds each set kind admits.

constexpr int FormKindCount = 13;

// The set kinds that admit a form kind, as bits.
namespace Admits {
constexpr unsigned PIT28 = 1, PIT36 = 2, PIT36L = 4, PIT37 = 8;
} // namespace Admits

// Which pages of a form spread its identification to the set's other forms when they are stored.
enum class IdentificationSpread {
    FirstPage,
    EveryPage,
    None,
};

// Where a form keeps one block of its identification boxes: the number of its first box and the
// count of boxes; a count of -1 means the form has no such block.
struct IdentificationBlock
{
    int first;
    int count;
};
constexpr IdentificationBlock NoIdentification{0, -1};
// A form's identification: the taxpayer's tax number, the taxpayer's block, the spouse's tax
// number and the spouse's block, in that order; the same block of two forms is copied one to the
// other.
using IdentificationLayout = std::array<IdentificationBlock, 4>;

// One form kind, the one place that describes it. Adding a form is one row here (in the place
// its index is to have) plus its pages below, its page rows in pagebehaviour.cpp and its own
// units (the recalculation entry, linked in by calc under the kind's main page name). The main
// page names, the set kinds' masks, the whole-return check order, the print order with its
// boxes, the form-wide page behaviour, the identification boxes, the spouse's copy, the main
// window's form actions and the corpus tool's tables (`zeznik-cli forms`) are all read from this
// table; the bash completion's lists are held to it by a test.
struct FormKind
{
    const char16_t *mainName; // its entry of NazwyGlowne ("PIT37a", "PITMa_M")
    // The main page whose pages it shows and whose recalculation it runs: itself, or for the
    // spouse's copy the taxpayer's form ("PITMa").
    const char16_t *pagesOf;
    const char16_t *title; // its name in messages ("PIT-37", "PIT/M")
    unsigned admittedBy; // Admits bits of the set kinds whose sets may hold it
    int checkRank; // its place in the whole-return check, 0 first
    int printRank; // its place in a print run and in the print dialog, 0 first
    // Its box in the print dialog; without the "cb" the name `pdf --forms` takes.
    const char16_t *printBox;
    const char16_t *printCaption; // the box's text ("PIT/M podatnik")
    IdentificationSpread spreads; // which of its pages spread the identification
    IdentificationLayout identification; // where it keeps the identification
    bool commitFirst; // on its pages Tab ends the edit before it looks for the next box
    // Its pages keep their editor and highlighting shown when another window becomes active.
    bool keepsEditor;
    bool spouseCopy; // the spouse's copy of another kind, with the spouse's data
    // A set may file several copies ("PITBa", "PITBa_1", ...): each is checked and printed.
    bool severalCopies;
    // Its action in the main window, which opens it: the name ("ActionPIT37"), the caption and
    // the hint (nullptr: none), and the place of its button in the Menu window's column, 0 first.
    // The spouse's copy has no button (-1): its action is an entry of the pop-up that its form's
    // button drops down.
    const char16_t *actionName;
    const char16_t *actionCaption;
    const char16_t *actionHint;
    int buttonRank;
    // For a form with a spouse's copy, whose button drops down that pop-up instead of opening the
    // form: the form's own entry there, above the copy's ("ActionPITM_P", "PIT/M podatnik");
    // nullptr for every other kind.
    const char16_t *ownEntryName;
    const char16_t *ownEntryCaption;
};

// The thirteen kinds in NazwyGlowne order.
std::span<const FormKind> FormKinds();
// The position of a row of FormKinds in NazwyGlowne.
int PositionOf(const FormKind &kind);
// The row of a main page name ("PITMa_M" its own), or of a form instance's name ("PITBa_2" gives
// PIT/B's row); nullptr when none.
const FormKind *FindFormKind(QStringView name);
// The kind a page belongs to ("PIT37c" gives PIT-37, "PITMa" the taxpayer's PIT/M, never the
// spouse's copy that shows it); nullptr for a name that is no page.
const FormKind *FormKindOfPage(QStringView pageName);
// The main page whose pages and recalculation an instance uses: "PITBa_2" and "PITMa_M" give
// "PITBa" and "PITMa"; empty for a name of no form kind.
QString PagesOfInstance(QStringView instanceName);
// Whether the instance is the spouse's copy of a form ("PITMa_M").
bool IsSpouseCopy(QStringView instanceName, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The main page names in the order of the whole-return check.
QStringList CheckOrder();
// The kinds in print order.
std::array<const FormKind *, FormKindCount> PrintOrderOfKinds();
// The name a form goes by in its messages, by its main page ("PIT36La" gives "PIT-36L"); the
// name itself for one of no form kind.
QString FormTitle(const QString &mainName);
// The name a form instance goes by in messages: its form's title, for the spouse's copy with
// " małżonka", for a further copy with its number counted from the first ("PITBa_1" gives
// "PIT/B (kopia 2)").
QString InstanceTitle(const QString &instanceName);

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
// Whether box number (33 for "P33") is on the page, by its list of field numbers ("24-55,60").
bool PageListsBox(const PageInfo &page, int number);
// The page of a form that holds a box: "PIT37a" (or any page of its form, or a copy's section
// "PITBa_1") and "P33" give "PIT37b"; nullptr when no page lists it.
const PageInfo *PageHoldingBox(QStringView section, QStringView key);
// The page a message's link names for a box: the page holding it ("PIT37b"), or for a further
// copy ("PITBa_1") and the spouse's PIT/M ("PITMa_M") their section itself, since a page name
// cannot tell copies apart; the page area then finds the box's page in that copy's window.
QString LinkPageOfBox(const QString &section, const QString &key);

// The form kinds a set holds: one flag per kind, the kind at position i of NazwyGlowne being
// FormFlagAt(i). A typed set, so that a mask is never mistaken for a count or an index.
enum class FormFlag : unsigned {};
Q_DECLARE_FLAGS(FormMask, FormFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(FormMask)
static_assert(FormKindCount <= 32, "one bit of FormFlag per form kind");

// The flag of the form kind at position of NazwyGlowne.
constexpr FormFlag FormFlagAt(int position)
{
    return FormFlag(1u << position);
}
// Whether the mask holds the form kind at position of NazwyGlowne; false for any position out of
// range (MainReturn::None among them).
constexpr bool MaskHolds(FormMask mask, int position)
{
    return position >= 0 && position < FormKindCount && mask.testFlag(FormFlagAt(position));
}

// Flags for a set kind or its name ("PIT28" ...); none for None or any other name.
FormMask FormMaskForKind(SetKind kind);
FormMask FormMaskForKind(QStringView kindName);
