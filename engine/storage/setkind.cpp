/*
 * Maps set kinds to their stored names and back; reading compares against what SetKindName writes,
 * so the spellings exist once.
 */
#include "setkind.h"

using namespace Qt::StringLiterals;

QString SetKindName(SetKind kind)
{
    switch (kind) {
    case SetKind::PIT28:
        return u"PIT28"_s;
    case SetKind::PIT36:
        return u"PIT36"_s;
    case SetKind::PIT36L:
        return u"PIT36L"_s;
    case SetKind::PIT37:
        return u"PIT37"_s;
    case SetKind::None:
        break;
    }
    return {};
}

SetKind SetKindFromName(QStringView name)
{
    // A kind missing from this list would be written by name yet read back as None.
    for (const SetKind kind : {SetKind::PIT28, SetKind::PIT36, SetKind::PIT36L, SetKind::PIT37}) {
        if (name == SetKindName(kind))
            return kind;
    }
    return SetKind::None;
}
