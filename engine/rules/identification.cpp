/*
 * Copies identification boxes between the form sections of one set, block by block, as the form
 * kinds' table lays them out. SpreadIdentificationInSet walks the kinds that the set's mask holds
 * and hands each to CopyIdentification, which resolves both positions, takes their layouts and
 * leaves the copying of fields to KopiujPola.
 */
#include "engine/rules/identification.h"

#include "engine/calc/helpers.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"

namespace {

bool validPosition(int position)
{
    return position >= 0 && position < FormKindCount;
}

} // namespace

const IdentificationLayout &IdentificationBlocks(int position)
{
    // Static because a reference to it is returned; its four empty blocks let a caller loop over
    // the layout without a special case.
    static constexpr IdentificationLayout empty{
        {NoIdentification, NoIdentification, NoIdentification, NoIdentification}};
    return validPosition(position) ? FormKinds()[size_t(position)].identification : empty;
}

void CopyIdentification(SetContext &ctx, int source, int target, bool always)
{
    if (source == MainReturn::None)
        source = ZeznanieZbioru(ctx);
    if (target == MainReturn::None)
        target = ZeznanieZbioru(ctx);
    // Tested after the substitution, since the set's main return may itself be unresolved; both
    // positions index NazwyGlowne next.
    if (!validPosition(source) || !validPosition(target))
        return;
    const QString &sourceSection = NazwyGlowne()[size_t(source)];
    const QString &targetSection = NazwyGlowne()[size_t(target)];
    const IdentificationLayout &from = IdentificationBlocks(source);
    const IdentificationLayout &to = IdentificationBlocks(target);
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
