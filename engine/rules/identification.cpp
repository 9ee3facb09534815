#include "engine/rules/identification.h"

#include "engine/calc/helpers.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"

namespace {

constexpr IdentificationBlock none{0, -1};

constexpr std::array<IdentificationLayout, FormKindCount> layouts{{
    {{{1, 1}, {6, 13}, none, none}}, // PIT28a
    {{{1, 1}, {9, 12}, {2, 1}, {21, 12}}}, // PIT36a
    {{{1, 1}, {7, 12}, none, none}}, // PIT36La
    {{{1, 1}, {9, 12}, {2, 1}, {21, 12}}}, // PIT37a
    {{none, none, none, none}}, // PITBa
    {{{1, 1}, {3, 12}, {2, 1}, {15, 12}}}, // PITDa
    {{{1, 1}, {3, 3}, none, none}}, // PITMa
    {{{1, 1}, {4, 3}, {2, 1}, {7, 3}}}, // PITOa
    {{{1, 1}, {3, 3}, none, none}}, // PITZa
    {{{1, 1}, {3, 12}, {2, 1}, {15, 12}}}, // PIT2Ka
    {{{1, 1}, {3, 3}, none, none}}, // PIT28Aa
    {{{1, 1}, {3, 3}, none, none}}, // PIT28Ba
    {{none, none, {1, 1}, {3, 3}}}, // PITMa_M
}};

bool validPosition(int position)
{
    return position >= 0 && position < FormKindCount;
}

} // namespace

const IdentificationLayout &IdentificationBlocks(int position)
{
    static constexpr IdentificationLayout empty{{none, none, none, none}};
    return validPosition(position) ? layouts[size_t(position)] : empty;
}

void CopyIdentification(SetContext &ctx, int source, int target, bool always)
{
    if (source == MainReturn::None)
        source = ZeznanieZbioru(ctx);
    if (target == MainReturn::None)
        target = ZeznanieZbioru(ctx);
    if (!validPosition(source) || !validPosition(target))
        return;
    const QString &sourceSection = NazwyGlowne()[size_t(source)];
    const QString &targetSection = NazwyGlowne()[size_t(target)];
    const IdentificationLayout &from = layouts[size_t(source)];
    const IdentificationLayout &to = layouts[size_t(target)];
    // KopiujPola skips PIT-28's extra box of the block and the never-stored target.
    for (size_t pair = 0; pair < from.size(); ++pair)
        KopiujPola(ctx, always, sourceSection, from[pair].first, from[pair].count, to[pair].first,
                   targetSection, to[pair].count);
}

void SpreadIdentificationInSet(SetContext &ctx, int source)
{
    const FormMask &mask = ctx.SetFormMask();
    for (int position = 0; position < FormKindCount; ++position) {
        if (position != source && MaskHolds(mask, position))
            CopyIdentification(ctx, source, position, false);
    }
}
