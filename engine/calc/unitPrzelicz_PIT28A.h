#pragma once

#include <QString>

class SetContext;

// PIT-28/A has no computed boxes: the entry only makes it the current section and clears the
// message list, so a check of it reports nothing.
void Przelicz_PIT28A(SetContext &ctx, const QString &instanceName);
