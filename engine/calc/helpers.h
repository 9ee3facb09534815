#pragma once

#include "engine/forms/amount.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/setkind.h"

#include <QString>
#include <QStringList>

// What every recalculation entry shares: the 2004 tax scale, the set's return and taxation
// method, and the small field helpers. Field names are the lower-case box names ("p33").

// Tax by the 2004 scale for a base in złoty; never below 0.
Amount PodatekWgSkali(Amount base);

// The most the 1 % for a public-benefit organisation may take from a tax due: 1 % of it in whole
// grosze (never rounded up, as the form says "nie więcej niż 1 %"); 0 for no tax.
Amount JedenProcentPodatku(Amount taxDue);
// What this year may use of a relief: what is claimed, at most what is available, never below 0
// (no income leaves nothing to deduct from, and a deduction is never negative).
Amount UlgaWykorzystana(Amount claimed, Amount available);

// The open set's main return (a MainReturn position) by its form mask; MainReturn::None for none.
int ZeznanieZbioru(SetContext &ctx);
// The box of p6a..p6c marked first in a PIT-36 or PIT-37, None when none is (and for a PIT-36L
// or no return); a PIT-28 always counts as joint with the spouse.
TaxationMethod SposobOpodatkowania(SetContext &ctx);

// Whether the PIT-28 exemption box p107a is marked.
enum class Pit28Exemption { NotPit28 = -1, Unmarked = 0, Marked = 1 };
Pit28Exemption ZwolnieniePIT28(SetContext &ctx);

// Writes the sum of the listed fields of the current section into target ("0.00" picture).
void SumaPol(SetContext &ctx, const QStringList &fields, const QString &target);
Amount SumaPolSekcji(SetContext &ctx, const QStringList &fields, const QString &section);
void DochodLubStrata(SetContext &ctx, const QString &revenue, const QString &cost,
                     const QString &income, const QString &loss);
void WypelnijPola(SetContext &ctx, const QStringList &fields, const QString &text = {});
// Writes the text of one box of the current section into another as it stands.
void CopyField(SetContext &ctx, const QString &source, const QString &target);

// "p21" .. "p32" style runs for the field lists.
QStringList FieldRange(int first, int last);

// Boxes of the current section by their number on the paper form.
QString FieldName(int number); // "p33"
QStringList FieldNames(const QList<int> &numbers);
Amount FieldAmount(SetContext &ctx, int number);
Amount SumOfFields(SetContext &ctx, const QList<int> &numbers);
Amount SumOfFieldRange(SetContext &ctx, int first, int last);
// Written as "%.2f".
void WriteAmount(SetContext &ctx, int number, Amount value);

const QStringList &PolaMalzonka_PIT37();
const QStringList &PolaWynikoweMalzonka_PIT37();
