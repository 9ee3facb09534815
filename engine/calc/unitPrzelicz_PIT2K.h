#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// PIT-2K, the housing investment statement: nothing is computed; it clears the spouse's boxes
// of a return that is not joint and checks the invoiced part against the total.
void Przelicz_PIT2K(SetContext &ctx, const QString &instanceName);

const QStringList &PolaMalzonka_PIT2K();
