#include "attachmententries.h"

#include "setfile.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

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
    const auto found = pageDefaults.constFind(main);
    const QHash<QString, QString> *defaults =
        found == pageDefaults.cend() ? nullptr : &found.value();
    // The page's own text for a key, as a look-up under the key in capitals finds it.
    const auto pageDefault = [&](QStringView key) -> std::optional<QStringView> {
        if (!defaults)
            return std::nullopt;
        const QStringView name = key.trimmed();
        const bool ascii =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            const auto it = defaults->constFind(name.toString().toUpper());
            return it == defaults->cend() ? std::nullopt : std::optional<QStringView>(it.value());
        }
        for (auto it = defaults->cbegin(); it != defaults->cend(); ++it) {
            if (name.compare(it.key(), Qt::CaseInsensitive) == 0)
                return QStringView(it.value());
        }
        return std::nullopt;
    };
    bool unfilled = true;
    file.forEachEntry(section, [&](QStringView key, QStringView value) {
        if (!unfilled)
            return;
        const QStringView text = value.trimmed();
        if (clearValues.contains(text))
            return;
        // A key the page has no text for looks up an empty one.
        const std::optional<QStringView> own = pageDefault(key);
        if (own ? *own == text : text.isEmpty())
            return;
        unfilled = false;
    });
    return unfilled;
}
