#include "attachmententries.h"

#include "setfile.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

bool AttachmentIsUnfilled(SetFile &file, const QString &section)
{
    const QString main = section.section(u'_', 0, 0).toUpper();
    static const QStringList mainReturns{u"PIT28A"_s, u"PIT36A"_s, u"PIT36LA"_s, u"PIT37A"_s};
    if (mainReturns.contains(main))
        return false;
    // The texts a page puts into a box it builds, besides the clear values of every kind.
    static const QHash<QString, QHash<QString, QString>> pageDefaults{
        {u"PITBA"_s, {{u"P2"_s, u"2004"_s}, {u"P3"_s, u"1"_s}}},
        {u"PIT28BA"_s, {{u"P2"_s, u"2004"_s}, {u"P6"_s, u"1"_s}}},
        {u"PIT28AA"_s, {{u"P2"_s, u"2004"_s}}},
        {u"PITMA"_s, {{u"P2"_s, u"2004"_s}}},
        {u"PITZA"_s, {{u"P2"_s, u"2004"_s}}},
    };
    static const QStringList clearValues{QString(), u"0,00"_s, u"0"_s, u"[  ]"_s, u"[ ]"_s};
    const QHash<QString, QString> defaults = pageDefaults.value(main);
    for (const auto &[key, value] : file.entries(section)) {
        const QString text = value.trimmed();
        if (clearValues.contains(text) || defaults.value(key.trimmed().toUpper()) == text)
            continue;
        return false;
    }
    return true;
}
