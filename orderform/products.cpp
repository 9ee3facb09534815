/*
 * Supplies the form with net prices held here and names read from a resource; the two are matched
 * by position alone, so their order must agree.
 */
#include "orderform/products.h"

#include "engine/storage/textcodec.h"

#include <QFile>

namespace {

const char *const NetPrices[OrderProducts::Count] = {
    "130,00", "190,00", "400,00", "200,00", "200,00", "100,00", "100,00", "300,00", "500,00",
};

} // namespace

QString OrderProducts::netPrice(int row)
{
    if (row < 1 || row > Count)
        return QString();
    return QString::fromLatin1(NetPrices[row - 1]);
}

QStringList OrderProducts::names()
{
    QStringList names;
    QFile file(QStringLiteral(":/ofertix/ofertix_towary.txt"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = TextCodec::fromWindows1250(file.readAll());
        for (QString line : text.split(u'\n')) {
            line = line.trimmed();
            // A blank line holds no place: names after it move up one row.
            if (!line.isEmpty())
                names.append(line);
        }
    }
    // Exactly Count entries are returned, whatever the file holds, so callers can index without
    // checking.
    while (names.size() < Count)
        names.append(QString());
    names = names.mid(0, Count);
    return names;
}
