#pragma once

#include "engine/forms/catalogue.h"

class SetContext;

// Identification boxes of the taxpayer and the spouse, carried between the forms of a context's set
// through the set file alone, so that it works the same with or without any window open.

// Where a form kind (by its position in NazwyGlowne) keeps its identification, from its row of
// the form kinds' table; no blocks at all for a position of no form kind.
const IdentificationLayout &IdentificationBlocks(int position);

// Copies the identification boxes of one form kind's section into another's. MainReturn::None
// for either position stands for the set's main return; nothing happens when that cannot be
// resolved.
// Without always, a target whose section is not stored yet receives nothing.
void CopyIdentification(SetContext &ctx, int source, int target, bool always);

// Copies the identification of the source form kind to every other kind the set admits, but only
// into sections already stored. Reloading the open pages is the caller's part.
void SpreadIdentificationInSet(SetContext &ctx, int source);
