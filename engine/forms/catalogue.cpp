/*
 * Holds the fixed catalogue of form pages and form kinds and answers lookups on it. An instance
 * name, optionally with an underscore suffix, leads to a row of the kinds table; a page name leads
 * through its form code to the sibling pages, and a box number to the page whose list contains it.
 * The position of a row in the kinds table is shared by the main names, the lookups and the form
 * masks, so reordering rows changes all of them together. The kinds table is checked at compile
 * time, and the ordering functions index by its ranks without further tests. Returned pointers and
 * spans refer to these constant tables, so callers have nothing to free.
 */
#include "catalogue.h"

using namespace Qt::StringLiterals;

namespace {

// A page name is a form code plus one page letter, and the first page of a form has to end in "a",
// because MainPageOf builds that name. The last column lists the boxes of the page as single
// numbers and inclusive ranges separated by commas; an empty list means that no box leads to the
// page. Pages of one form are returned in the order they have here.
constexpr PageInfo pageTable[] = {
    {u"PIT28a", u"TPIT28a", u"Formularz (1/4): PIT-28", u"PIT_28_1/4", 59, 36, u"1-61"},
    {u"PIT28b", u"TPIT28b", u"Formularz (2/4): PIT-28", u"PIT_28_2/4", 25, 5, u"62-86"},
    {u"PIT28c", u"TPIT28c", u"Formularz (3/4): PIT-28", u"PIT_28_3/4", 26, 12, u"87-110"},
    {u"PIT28d", u"TPIT28d", u"Formularz (4/4): PIT-28", u"PIT_28_4/4", 27, 26, u"111-134"},
    {u"PIT36a", u"TPIT36a", u"Formularz (1/4): PIT-36", u"PIT_36_1/4", 43, 43, u"1-38"},
    {u"PIT36b", u"TPIT36b", u"Formularz (2/4): PIT-36", u"PIT_36_2/4", 90, 51, u"39-128"},
    {u"PIT36c", u"TPIT36c", u"Formularz (3/4): PIT-36", u"PIT_36_3/4", 42, 34, u"129-169, 1311"},
    {u"PIT36d", u"TPIT36d", u"Formularz (4/4): PIT-36", u"PIT_36_4/4", 36, 26, u"170-202"},
    {u"PIT36La", u"TPIT36La", u"Formularz (1/4): PIT-36L", u"PIT_36L_1/4", 28, 23, u"1-29"},
    {u"PIT36Lb", u"TPIT36Lb", u"Formularz (2/4): PIT-36L", u"PIT_36L_2/4", 21, 10, u"30-50"},
    {u"PIT36Lc", u"TPIT36Lc", u"Formularz (3/4): PIT-36L", u"PIT_36L_3/4", 28, 22, u"51-78"},
    {u"PIT36Ld", u"TPIT36Ld", u"Formularz (4/4): PIT-36L", u"PIT_36L_4/4", 26, 14, u"79-104"},
    {u"PIT37a", u"TPIT37a", u"Formularz (1/3): PIT-37", u"pit37a", 33, 33, u"1-32"},
    {u"PIT37b", u"TPIT37b", u"Formularz (2/3): PIT-37", u"pit37b", 69, 35, u"33-101"},
    {u"PIT37c", u"TPIT37c", u"Formularz (3/3): PIT-37", u"pit37c", 25, 17, u"102-123"},
    {u"PITBa", u"TPITBa", u"Formularz (1/2): PIT/B", u"PIT_B_1_2", 23, 21, u"1-23"},
    {u"PITBb", u"TPITBb", u"Formularz (2/2): PIT/B", u"PIT_B_2_2", 32, 16, u"24-55"},
    {u"PITDa", u"TPITDa", u"Formularz (1/4): PIT/D", u"PIT_D_1/4", 33, 32, u"1-33"},
    {u"PITDb", u"TPITDb", u"Formularz (2/4): PIT/D", u"PIT_D_2/4", 20, 14, u"34-53"},
    {u"PITDc", u"TPITDc", u"Formularz (3/4): PIT/D", u"PIT_D_3/4", 22, 9, u"55-74, 541, 542"},
    {u"PITDd", u"TPITDd", u"Formularz (4/4): PIT/D", u"PIT_D_4/4", 19, 13, u"75-93"},
    {u"PITMa", u"TPITMa", u"Formularz (1/1): PIT/M", u"PIT_M", 31, 18, u"1-30"},
    {u"PITOa", u"TPITOa", u"Formularz (1/1): PIT/0 ", u"PIT_O_1/1", 22, 18, u"1-23"},
    {u"PITZa", u"TPITZa", u"Formularz (1/2): PIT/Z", u"PIT_Z_1_2", 22, 11, u"1-22"},
    {u"PITZb", u"TPITZb", u"Formularz (2/2): PIT/Z", u"PIT_Z_2_2", 13, 4, u"23-35"},
    {u"PIT2Ka", u"TPIT2Ka", u"Formularz (1/2): PIT/2K", u"PIT_2K_1", 37, 37, u"1-34"},
    {u"PIT2Kb", u"TPIT2Kb", u"Formularz (2/2): PIT/2K", u"PIT_2K_2", 0, 0, u""},
    {u"PIT28Aa", u"TPIT28Aa", u"Formularz (1/1): PIT-28A", u"PIT_28A_1/1", 22, 22, u"1-22"},
    {u"PIT28Ba", u"TPIT28Ba", u"Formularz (1/2): PIT-28B", u"PIT_28B_1/2", 48, 34, u"1-48"},
    {u"PIT28Bb", u"TPIT28Bb", u"Formularz (2/2): PIT-28B", u"PIT_28B_2/2", 54, 28, u"49-102"},
};

using namespace Admits;

// The form kinds in NazwyGlowne order: the first four are the returns, a set holds exactly one.
// The spouse's copy comes last, as the set files and the identification tables have it.
constexpr FormKind formKinds[FormKindCount] = {
    {
        .mainName = u"PIT28a",
        .pagesOf = u"PIT28a",
        .title = u"PIT-28",
        .admittedBy = PIT28,
        .checkRank = 0,
        .printRank = 0,
        .printBox = u"cbPIT28",
        .printCaption = u"PIT-28",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {6, 13}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT28",
        .actionCaption = u"PIT-28",
        .actionHint = u"Formularz PIT-28",
        .buttonRank = 0,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT36a",
        .pagesOf = u"PIT36a",
        .title = u"PIT-36",
        .admittedBy = PIT36,
        .checkRank = 3,
        .printRank = 1,
        .printBox = u"cbPIT36",
        .printCaption = u"PIT-36",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {9, 12}, {2, 1}, {21, 12}}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT36",
        .actionCaption = u"PIT-36",
        .actionHint = u"Formularz PIT-36",
        .buttonRank = 1,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT36La",
        .pagesOf = u"PIT36La",
        .title = u"PIT-36L",
        .admittedBy = PIT36L,
        .checkRank = 4,
        .printRank = 2,
        .printBox = u"cbPIT36L",
        .printCaption = u"PIT-36L",
        .spreads = IdentificationSpread::EveryPage,
        .identification = {{{1, 1}, {7, 12}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT36L",
        .actionCaption = u"PIT-36L",
        .actionHint = u"Formularz PIT-36L",
        .buttonRank = 2,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT37a",
        .pagesOf = u"PIT37a",
        .title = u"PIT-37",
        .admittedBy = PIT37,
        .checkRank = 5,
        .printRank = 3,
        .printBox = u"cbPIT37",
        .printCaption = u"PIT-37",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {9, 12}, {2, 1}, {21, 12}}},
        .commitFirst = true,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT37",
        .actionCaption = u"PIT-37",
        .actionHint = u"Formularz PIT-37",
        .buttonRank = 3,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PITBa",
        .pagesOf = u"PITBa",
        .title = u"PIT/B",
        .admittedBy = PIT36 | PIT36L,
        .checkRank = 6,
        .printRank = 4,
        .printBox = u"cbPITB",
        .printCaption = u"PIT/B",
        .spreads = IdentificationSpread::None,
        .identification = {{NoIdentification, NoIdentification, NoIdentification,
                            NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = true,
        .actionName = u"ActionPITB",
        .actionCaption = u"PIT/B",
        .actionHint = u"Formularz PIT/B",
        .buttonRank = 4,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PITDa",
        .pagesOf = u"PITDa",
        .title = u"PIT/D",
        .admittedBy = PIT28 | PIT36 | PIT37,
        .checkRank = 7,
        .printRank = 5,
        .printBox = u"cbPITD",
        .printCaption = u"PIT/D",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 12}, {2, 1}, {15, 12}}},
        .commitFirst = false,
        .keepsEditor = true,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPITD",
        .actionCaption = u"PIT/D",
        .actionHint = u"Formularz PIT/D",
        .buttonRank = 5,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PITMa",
        .pagesOf = u"PITMa",
        .title = u"PIT/M",
        .admittedBy = PIT36,
        .checkRank = 8,
        .printRank = 6,
        .printBox = u"cbPITM",
        .printCaption = u"PIT/M podatnik",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 3}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPITM",
        .actionCaption = u"PIT/M",
        .actionHint = u"Formularz PIT/M",
        .buttonRank = 6,
        .ownEntryName = u"ActionPITM_P",
        .ownEntryCaption = u"PIT/M podatnik",
    },
    {
        .mainName = u"PITOa",
        .pagesOf = u"PITOa",
        .title = u"PIT/O",
        .admittedBy = PIT28 | PIT36 | PIT37,
        .checkRank = 10,
        .printRank = 8,
        .printBox = u"cbPITO",
        .printCaption = u"PIT/O",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {4, 3}, {2, 1}, {7, 3}}},
        .commitFirst = true,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPITO",
        .actionCaption = u"PIT/O",
        .actionHint = u"Formularz PIT/O",
        .buttonRank = 7,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PITZa",
        .pagesOf = u"PITZa",
        .title = u"PIT/Z",
        .admittedBy = PIT36 | PIT36L,
        .checkRank = 11,
        .printRank = 9,
        .printBox = u"cbPITZ",
        .printCaption = u"PIT/Z",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 3}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPITZ",
        .actionCaption = u"PIT/Z",
        .actionHint = u"Formularz PIT/Z",
        .buttonRank = 8,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT2Ka",
        .pagesOf = u"PIT2Ka",
        .title = u"PIT-2K",
        .admittedBy = PIT28 | PIT36 | PIT37,
        .checkRank = 12,
        .printRank = 10,
        .printBox = u"cbPIT2K",
        .printCaption = u"PIT-2K",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 12}, {2, 1}, {15, 12}}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT2K",
        .actionCaption = u"PIT-2K",
        .actionHint = u"Formularz PIT-2K",
        .buttonRank = 11,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT28Aa",
        .pagesOf = u"PIT28Aa",
        .title = u"PIT-28/A",
        .admittedBy = PIT28,
        .checkRank = 1,
        .printRank = 11,
        .printBox = u"cbPIT28A",
        .printCaption = u"PIT-28/A",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 3}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT28A",
        .actionCaption = u"PIT-28/A",
        .actionHint = u"Formularz PIT-28/A",
        .buttonRank = 9,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PIT28Ba",
        .pagesOf = u"PIT28Ba",
        .title = u"PIT-28/B",
        .admittedBy = PIT28,
        .checkRank = 2,
        .printRank = 12,
        .printBox = u"cbPIT28B",
        .printCaption = u"PIT-28/B",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{{1, 1}, {3, 3}, NoIdentification, NoIdentification}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = false,
        .severalCopies = false,
        .actionName = u"ActionPIT28B",
        .actionCaption = u"PIT-28/B",
        .actionHint = u"Formularz PIT-28/B",
        .buttonRank = 10,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
    {
        .mainName = u"PITMa_M",
        .pagesOf = u"PITMa",
        .title = u"PIT/M",
        .admittedBy = PIT36,
        .checkRank = 9,
        .printRank = 7,
        .printBox = u"cbPITM_M",
        .printCaption = u"PIT/M małżonek",
        .spreads = IdentificationSpread::FirstPage,
        .identification = {{NoIdentification, NoIdentification, {1, 1}, {3, 3}}},
        .commitFirst = false,
        .keepsEditor = false,
        .spouseCopy = true,
        .severalCopies = false,
        .actionName = u"ActionPITM_M",
        .actionCaption = u"PIT/M małżonek",
        .actionHint = nullptr,
        .buttonRank = -1,
        .ownEntryName = nullptr,
        .ownEntryCaption = nullptr,
    },
};

// Every row names everything, and the check and print places are each a permutation of the
// positions: a row added without them does not compile. The buttons' places are a permutation of
// the kinds that have a button, which come first (the main window finds a kind's action at its
// position), and a form has its own pop-up entry exactly when a spouse's copy shows its pages.
// Each identification block is either none or a first box and a count.
constexpr bool named(const char16_t *text)
{
    // The pointer is tested before the first character is read, since a row may leave a text null.
    // Null and empty count alike as not named.
    return text && text[0] != u'\0';
}

constexpr bool samePagesOf(const char16_t *a, const char16_t *b)
{
    // Compares the characters, not the pointers, since equal literals need not share an address.
    // The loop stops at the first difference or at the end of a, so the final test holds only when
    // both texts end together: "PITMa" against "PITMa_M" stops at the underscore and is false.
    for (; *a && *a == *b; ++a, ++b) { }
    return *a == *b;
}

constexpr bool rowsComplete()
{
    // One mark for each place already taken. Each of the FormKindCount rows must claim a check and
    // a print place that is in range and still free, so passing all rows means that no place is
    // left empty.
    bool checkPlace[FormKindCount] = {};
    bool printPlace[FormKindCount] = {};
    bool buttonPlace[FormKindCount] = {};
    int buttons = 0;
    for (const FormKind &kind : formKinds) {
        // The action hint and the own pop-up entry are not tested here: the spouse's copy has no
        // hint, and the entry is tied to the existence of a copy further down. A row that no
        // return admits is refused, as it could never appear in a mask.
        if (!named(kind.mainName) || !named(kind.pagesOf) || !named(kind.title) ||
            !named(kind.printBox) || !named(kind.printCaption) || kind.admittedBy == 0 ||
            !named(kind.actionName) || !named(kind.actionCaption))
            return false;
        // The range tests come before the array reads in each half of the condition; in a constant
        // expression an index out of range would not evaluate at all.
        if (kind.checkRank < 0 || kind.checkRank >= FormKindCount || checkPlace[kind.checkRank] ||
            kind.printRank < 0 || kind.printRank >= FormKindCount || printPlace[kind.printRank])
            return false;
        checkPlace[kind.checkRank] = printPlace[kind.printRank] = true;
        for (const IdentificationBlock &block : kind.identification) {
            // A block counts as absent by its count alone. Any other block needs a first box and a
            // count of at least 1, as in {9, 12}.
            if (block.count != NoIdentification.count && (block.first < 1 || block.count < 1))
                return false;
        }
        // A negative button rank marks a kind without a button, and exactly the spouse's copies
        // must have one.
        if (kind.spouseCopy != (kind.buttonRank < 0))
            return false;
        if (kind.buttonRank >= 0) {
            // The number of buttons seen so far must equal the position of the row, so rows with
            // buttons stand at the front without a gap. If row 5 had no button, row 6 would arrive
            // with a count of 5 and fail.
            if (buttons != int(&kind - formKinds) || kind.buttonRank >= FormKindCount ||
                buttonPlace[kind.buttonRank])
                return false;
            buttonPlace[kind.buttonRank] = true;
            ++buttons;
        }
        bool copied = false;
        // Looks through the whole table because the copy may stand anywhere in it. For "PITMa" the
        // row "PITMa_M" matches, so both own entry texts are required; for the other rows nothing
        // matches and both must be absent.
        for (const FormKind &copy : formKinds)
            copied = copied || (copy.spouseCopy && samePagesOf(copy.pagesOf, kind.mainName));
        if (copied != named(kind.ownEntryName) || copied != named(kind.ownEntryCaption))
            return false;
    }
    // The test inside the loop bounds a button rank only by FormKindCount, which is more than the
    // number of buttons. With twelve buttons a rank of 12 would get that far, but it would leave
    // one of the places 0 to 11 unmarked and fail here.
    for (int rank = 0; rank < buttons; ++rank) {
        if (!buttonPlace[rank])
            return false;
    }
    return true;
}
// CheckOrder and PrintOrderOfKinds rely on this: they use the ranks as indexes without a test and
// expect every slot to be filled.
static_assert(rowsComplete(), "every form kind's row is complete, with places of its own");

unsigned admitsBit(SetKind kind)
{
    switch (kind) {
    case SetKind::PIT28:
        return Admits::PIT28;
    case SetKind::PIT36:
        return Admits::PIT36;
    case SetKind::PIT36L:
        return Admits::PIT36L;
    case SetKind::PIT37:
        return Admits::PIT37;
    // No set kind has no bit; the resulting 0 matches no row, so the mask built from it is empty.
    case SetKind::None:
        break;
    }
    return 0;
}

// The form code of a page name: the page name without its final page letter.
QStringView formCode(QStringView pageName)
{
    // Needs a name of at least one character, as chopped may not remove more than there is.
    // PagesOfForm tests for an empty name first, and MainPageOf gets here only with a name found
    // in the page table.
    return pageName.chopped(1);
}

} // namespace

std::span<const FormKind> FormKinds()
{
    // A view of the table itself, so the address of an element can be passed on to PositionOf.
    return formKinds;
}

const std::array<QString, FormKindCount> &NazwyGlowne()
{
    // Built once on the first call, with the language guarding the initialization against
    // concurrent callers. The names keep the order of the table, so an index found in this list is
    // valid in formKinds too.
    static const std::array<QString, FormKindCount> names = [] {
        std::array<QString, FormKindCount> list;
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = QString::fromUtf16(formKinds[i].mainName);
        return list;
    }();
    return names;
}

const FormKind *FindFormKind(QStringView name)
{
    // The whole name first, so that "PITMa_M" is the spouse's copy and not a copy of PIT/M.
    int index = IndeksNazwyGlownej(name);
    if (index < 0) {
        // Only the part before the first underscore is tried, whatever follows it: "PITBa_2" gives
        // the row of "PITBa". A name that matches neither way gives null, which callers have to
        // test.
        const qsizetype cut = name.indexOf(u'_');
        if (cut >= 0)
            index = IndeksNazwyGlownej(name.left(cut));
    }
    return index < 0 ? nullptr : &formKinds[index];
}

QString PagesOfInstance(QStringView instanceName)
{
    const FormKind *kind = FindFormKind(instanceName);
    // The pages may belong to another kind's name: "PITMa_M" gives "PITMa", the same as "PITMa"
    // itself. An unknown instance gives an empty string.
    return kind ? QString::fromUtf16(kind->pagesOf) : QString();
}

bool IsSpouseCopy(QStringView instanceName, Qt::CaseSensitivity cs)
{
    for (const FormKind &kind : formKinds) {
        // Compares the whole name including its suffix, so a numbered copy such as "PITMa_1" is
        // not a spouse's copy. The caller chooses whether letter case matters; the other lookups
        // by name here are case-sensitive.
        if (kind.spouseCopy && instanceName.compare(QStringView(kind.mainName), cs) == 0)
            return true;
    }
    return false;
}

int PositionOf(const FormKind &kind)
{
    // The reference must be to an element of the table, as FormKinds and FindFormKind hand out. A
    // copied FormKind has an address outside the array, and the subtraction would then be
    // undefined.
    return int(&kind - formKinds);
}

const FormKind *FormKindOfPage(QStringView pageName)
{
    // Any page of a form is reduced to its first page before the search: "PIT36c" becomes
    // "PIT36a". An unknown page gives an empty string, and so null here.
    const QString mainPage = MainPageOf(pageName);
    if (mainPage.isEmpty())
        return nullptr;
    for (const FormKind &kind : formKinds) {
        // Two rows have the pages of "PITMa"; skipping the spouse's copy gives the taxpayer's
        // kind, wherever the two stand in the table.
        if (!kind.spouseCopy && QStringView(kind.pagesOf) == mainPage)
            return &kind;
    }
    return nullptr;
}

QStringList CheckOrder()
{
    // Created at full size with empty strings, because the rows arrive in table order and are put
    // at their rank: "PIT28Aa" is the eleventh row but lands at index 1, right after "PIT28a".
    QStringList order(FormKindCount);
    for (const FormKind &kind : formKinds)
        order[kind.checkRank] = QString::fromUtf16(kind.mainName);
    return order;
}

std::array<const FormKind *, FormKindCount> PrintOrderOfKinds()
{
    // Starts with null pointers, and each is replaced because the print ranks are a permutation.
    // The entries point into the table and stay valid for the whole run.
    std::array<const FormKind *, FormKindCount> order{};
    for (const FormKind &kind : formKinds)
        order[size_t(kind.printRank)] = &kind;
    return order;
}

QString FormTitle(const QString &mainName)
{
    const int index = IndeksNazwyGlownej(mainName);
    // An unknown name is returned as its own title, so the caller gets a text in any case. The
    // lookup takes the name whole; a suffix has to be removed before, as InstanceTitle does.
    return index < 0 ? mainName : QString::fromUtf16(formKinds[index].title);
}

QString InstanceTitle(const QString &instanceName)
{
    QString title = FormTitle(PodzielNazwe(instanceName, u'_', u'1'));
    // The first copy is the section without a number, "_1" the second one.
    if (IsSpouseCopy(instanceName, Qt::CaseInsensitive))
        title += u" małżonka"_s;
    else if (instanceName.contains(u'_'))
        title += u" (kopia %1)"_s.arg(PodzielNazwe(instanceName, u'_', u'2').toInt() + 1);
    return title;
}

int IndeksNazwyGlownej(QStringView name)
{
    const auto &names = NazwyGlowne();
    // Runs from the end, so a repeated name would give its last position; the names in the table
    // are all different, and the direction makes no difference to them. The match is exact, and -1
    // stands for no match.
    for (int i = FormKindCount - 1; i >= 0; --i) {
        if (names[i] == name)
            return i;
    }
    return -1;
}

QString PodzielNazwe(const QString &name, QChar separator, QChar mode)
{
    // Splits at the first separator only. Mode 1 gives what stands before it and mode 2 everything
    // after it, so "PITBa_2" gives "PITBa" or "2"; any other mode gives the whole name.
    const qsizetype at = name.indexOf(separator);
    // Without a separator the whole name comes back even in mode 2, so a caller that wants a
    // suffix must first check that there is one.
    if (at < 0)
        return name;
    if (mode == u'1')
        return name.left(at);
    if (mode == u'2')
        return name.mid(at + 1);
    return name;
}

std::span<const PageInfo> Pages()
{
    return pageTable;
}

const PageInfo *FindPage(QStringView pageName)
{
    // A linear search for the exact name, letter case included. The result points into the page
    // table, or is null for a name that is not there, such as an instance name with a suffix.
    for (const PageInfo &page : pageTable) {
        if (QStringView(page.name) == pageName)
            return &page;
    }
    return nullptr;
}

QString MainPageOf(QStringView pageName)
{
    // Keeps an unknown or empty name away from formCode, and from being turned into a first page
    // that does not exist. A known page such as "PIT36Lc" becomes "PIT36L" and then "PIT36La".
    if (!FindPage(pageName))
        return {};
    return formCode(pageName).toString() + u'a';
}

QList<const PageInfo *> PagesOfForm(QStringView mainPageName)
{
    QList<const PageInfo *> pages;
    // MainPageOf answers an unknown page with an empty string, and that result can be passed
    // straight in here to give an empty list.
    if (mainPageName.isEmpty())
        return pages;
    const QStringView code = formCode(mainPageName);
    for (const PageInfo &page : pageTable) {
        const QStringView name(page.name);
        // The codes are compared whole, so "PIT28a" does not collect "PIT28Aa", whose code is
        // "PIT28A". The final letter of the argument plays no part, so any page of a form finds
        // all its pages.
        if (formCode(name) == code)
            pages.append(&page);
    }
    return pages;
}

bool PageListsBox(const PageInfo &page, int number)
{
    // A list may mix ranges and single numbers. For "55-74, 541, 542" the box 541 misses the range
    // and matches the second part; the blank after each comma is trimmed before the conversion.
    for (QStringView part : QStringView(page.fieldNumbers).split(u',')) {
        part = part.trimmed();
        const qsizetype dash = part.indexOf(u'-');
        bool ok = false;
        if (dash < 0) {
            // A failed conversion returns 0, so the flag is needed as well: without it the empty
            // list of "PIT2Kb" would claim to hold box 0.
            if (part.toInt(&ok) == number && ok)
                return true;
            continue;
        }
        bool okTo = false;
        const int from = part.left(dash).toInt(&ok);
        const int to = part.mid(dash + 1).toInt(&okTo);
        // Both ends belong to the range, so "39-128" holds 39 and 128 but not 129. A part with an
        // end that isn't a number is passed over.
        if (ok && okTo && number >= from && number <= to)
            return true;
    }
    return false;
}

const PageInfo *PageHoldingBox(QStringView section, QStringView key)
{
    bool ok = false;
    // The first character of the key is dropped unread and the rest must be a number. An empty
    // key, or one of a single character, does not convert and gives null.
    const int number = key.mid(1).toInt(&ok);
    if (!ok)
        return nullptr;
    // A numbered or spouse's instance has the same pages as its form, so the suffix is cut before
    // the page is looked up.
    const qsizetype cut = section.indexOf(u'_');
    const QString form = MainPageOf(cut < 0 ? section : section.left(cut));
    // The boxes of all pages of the form are searched, not just those of the section's own page:
    // box 541 asked for under "PITDa" gives "PITDc". An unknown section leaves the list empty, and
    // a number that no page lists, such as 54 in PIT/D, also ends in null.
    for (const PageInfo *page : PagesOfForm(form)) {
        if (PageListsBox(*page, number))
            return page;
    }
    return nullptr;
}

QString LinkPageOfBox(const QString &section, const QString &key)
{
    // A section with a suffix is returned as it is, because the page table has no names with a
    // suffix and a page name would lose which copy is meant.
    if (section.contains(u'_'))
        return section;
    const PageInfo *page = PageHoldingBox(section, key);
    // When no page lists the box, or the key holds no number, the section itself is the answer, so
    // the result is empty only if the section was.
    return page ? page->nameText() : section;
}

FormMask FormMaskForKind(SetKind kind)
{
    FormMask mask;
    const unsigned bit = admitsBit(kind);
    // The flag at position i stands for row i of the table, and a row is admitted when its set of
    // returns contains the bit. For PIT-36L this sets the rows "PIT36La", "PITBa" and "PITZa" and
    // clears the rest.
    for (int i = 0; i < FormKindCount; ++i)
        mask.setFlag(FormFlagAt(i), (formKinds[i].admittedBy & bit) != 0);
    return mask;
}

FormMask FormMaskForKind(QStringView kindName)
{
    // The name is converted first, so both overloads share one rule; if the conversion gives
    // SetKind::None, the mask is empty.
    return FormMaskForKind(SetKindFromName(kindName));
}
