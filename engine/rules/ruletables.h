#pragma once

#include <QString>
#include <QStringList>

// The rules that tie attachment boxes to the boxes of a return, one table per return window.
// A rule is "Przeniesienie|target page#field#source page#field[#operator#page#field]##message"
// or "Informacja|target page#field#[condition]##message".
const QStringList &RulesPIT28();
const QStringList &RulesPIT36();
const QStringList &RulesPIT36L();
const QStringList &RulesPIT37();

// The table of a return's form window ("PIT28a", "PIT36a", "PIT36La", "PIT37a"); empty for every
// other name, further copies included.
QStringList RuleListForForm(const QString &windowName);
