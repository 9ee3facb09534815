#pragma once

#include <array>

class SetContext;

// Identification boxes of the taxpayer and the spouse, carried between the forms of a context's set
// through the set file alone, so that it works the same with or without any window open.

// Where a form kind (by its position in NazwyGlowne) keeps its identification: the taxpayer's tax
// number, the taxpayer's block, the spouse's tax number and the spouse's block, each as the
// number of its first box and the count of boxes; a count of -1 means the form has no such block.
struct IdentificationBlock
{
    int first;
    int count;
};
using IdentificationLayout = std::array<IdentificationBlock, 4>;
const IdentificationLayout &IdentificationBlocks(int position);

// Copies the identification boxes of one form kind's section into another's. MainReturn::None
// for either position stands for the set's main return; nothing happens when that cannot be
// resolved.
// Without always, a target whose section is not stored yet receives nothing.
void CopyIdentification(SetContext &ctx, int source, int target, bool always);

// Copies the identification of the source form kind to every other kind the set admits, but only
// into sections already stored. Reloading the open pages is the caller's part.
void SpreadIdentificationInSet(SetContext &ctx, int source);
