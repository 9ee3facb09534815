#pragma once

// The "key=value" items the tests write their tables in: inputs of a set, expected fields,
// messages with the value that fills them.

#include <QList>
#include <QString>
#include <QStringList>

struct KeyValue
{
    QString key;
    QString value; // empty when the item has no '='
};

// Splits at the first '=', so that a value may hold more of them; an item without one is all key.
KeyValue splitKeyValue(const QString &item);
// The items of "k1=v1;k2=v2", empty ones skipped; items are not trimmed.
QList<KeyValue> keyValueItems(const QString &list, QChar separator = u';');
QList<KeyValue> keyValueItems(const QStringList &items);

struct QualifiedKey
{
    QString section;
    QString key;
};

// "SECTION.key" (or another separator) split at the first separator; a name without one is a
// key of defaultSection.
QualifiedKey splitQualifiedKey(const QString &name, QChar separator,
                               const QString &defaultSection = {});
