#pragma once

#include <QString>

class SetContext;

// Recomputes the taxpayer's part of the revenue of both partnerships of a PIT-28/B stored in
// section instanceName ("PIT28Ba") and checks the two shares.
void Przelicz_PIT28B(SetContext &ctx, const QString &instanceName);
