/*
 * Cuts table text in two at the first separator; the text overload of keyValueItems hands its
 * pieces to the list overload, which splits them in order.
 */
#include "tests/support/keyvalue.h"

KeyValue splitKeyValue(const QString &item)
{
    const qsizetype at = item.indexOf(u'=');
    if (at < 0)
        return {item, QString()};
    // For "P9=" the cut is at 2, so mid(3) is empty: the same value as an item without '='.
    return {item.left(at), item.mid(at + 1)};
}

QList<KeyValue> keyValueItems(const QString &list, QChar separator)
{
    return keyValueItems(list.split(separator, Qt::SkipEmptyParts));
}

QList<KeyValue> keyValueItems(const QStringList &items)
{
    QList<KeyValue> result;
    result.reserve(items.size());
    for (const QString &item : items)
        result.append(splitKeyValue(item));
    return result;
}

QualifiedKey splitQualifiedKey(const QString &name, QChar separator, const QString &defaultSection)
{
    const qsizetype at = name.indexOf(separator);
    if (at < 0)
        return {defaultSection, name};
    return {name.left(at), name.mid(at + 1)};
}
