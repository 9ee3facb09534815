#pragma once

#include "engine/rules/checks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SetContext;

// The "i" markers a page of a return shows for its rules, computed from a context's set without
// any window: which boxes get one, what their balloon says and what a click on a transfer carries.

enum class MarkerKind { Transfer, Information };

struct PageMarker
{
    QString targetField; // as the rule names it ("P64")
    MarkerKind kind = MarkerKind::Transfer;
    QString hint; // what the marker carries: the rule string, or "Informacja|" + text
    QString header; // balloon header
    QString text; // balloon text, lines joined by "\r\n"
    QString targetWindow; // transfers: the form window the value goes to ("PIT28a")
    QString value; // transfers: the text a click on the balloon puts into the box
};

// Whether a page of the catalogue holds a box of that name ("P64", "p107a").
bool PageHasField(const QString &pageName, const QString &field);

// The boxes whose access the main window switches on a form window as the set changes; empty for
// windows of other names (further PIT/B copies, PIT/M).
QStringList SpouseAccessFields(const QString &windowName);

// Whether the main window locks a form window's SpouseAccessFields for a context's set: the
// spouse boxes when the return is not joint, PIT-28's payments while it is exempt, PIT/Z's spouse
// boxes under PIT-36L.
bool SpouseAccessLocked(SetContext &ctx, const QString &windowName);
// The boxes the main window locks on a form window for a context's set: its SpouseAccessFields
// while SpouseAccessLocked, none otherwise.
QStringList LockedFieldsOfWindow(SetContext &ctx, const QString &windowName);

// The markers of pageName shown in form window windowName, in rule-table order. Transfer rules
// aimed at a box of lockedFields get no marker; information rules ignore locking.
QList<PageMarker> PageMarkers(SetContext &ctx, const QString &windowName, const QString &pageName,
                              const QStringList &lockedFields);

// The transfer rule a PIT-36 PIT/B rule stands for: read from the first stored PIT/B copy with
// the return's tax number and an amount in the source box; nothing when the set holds a PIT/Z.
std::optional<QString> GeneratedPitBRule(SetContext &ctx, const QString &windowName,
                                         const QString &targetField, const QString &sourceField);

// The balloon of a transfer marker with the given hint, and the value its click carries.
PageMarker RuleBalloon(SetContext &ctx, const QString &hint);
// The balloon of an information marker: header up to "|", text after it.
PageMarker InfoBalloon(const QString &hint);
