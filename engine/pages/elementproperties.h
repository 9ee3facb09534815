/*
 * Turns a parsed DefinitionValue into a C++ member and back again. The as functions check the
 * value, fill the out parameter and return true, or put a message into error and return false, so
 * a setProperty method can return their result directly. The put functions serve the other
 * direction: they append a name and value to the list that writeProperties builds. Enumerations
 * pass both ways through the name tables at the end. The error pointer is written without a null
 * test, so a caller must supply one.
 */
#pragma once

// Conversions between definition values and element properties, shared by the element families
// of elements_*.cpp. Private to forms/model.

#include "engine/pages/elements.h"

#include <array>

namespace ElementProperties {

using namespace Qt::StringLiterals;

// Property names match without regard to case, so "left" and "Left" reach the same member.
inline bool sameName(const QString &a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline QString badValue(const QString &name, const DefinitionValue &value)
{
    return u"Invalid property value %1 for %2"_s.arg(value.describe(), name);
}

// The parser's integers are 64 bits wide, so the range is tested before the narrowing: 3000000000
// is refused with a message instead of wrapping. On failure *out keeps its old value.
inline bool asInt(const QString &name, const DefinitionValue &value, int *out, QString *error)
{
    if (value.kind != DefinitionValue::Kind::Integer || value.integer < INT_MIN ||
        value.integer > INT_MAX) {
        *error = badValue(name, value);
        return false;
    }
    *out = int(value.integer);
    return true;
}

// Takes the bare words True and False in either case of letters. The integer 1 and the quoted
// 'True' are of another kind and are refused, leaving *out as it was.
inline bool asBool(const QString &name, const DefinitionValue &value, bool *out, QString *error)
{
    if (value.kind == DefinitionValue::Kind::Identifier) {
        if (value.text.compare(u"True", Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (value.text.compare(u"False", Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
    }
    *error = badValue(name, value);
    return false;
}

// Needs a quoted value. The empty string '' is accepted, while a bare word arrives as an
// Identifier and is refused.
inline bool asString(const QString &name, const DefinitionValue &value, QString *out,
                     QString *error)
{
    if (value.kind != DefinitionValue::Kind::String) {
        *error = badValue(name, value);
        return false;
    }
    *out = value.text;
    return true;
}

// An identifier of a fixed list; its position is the enumeration value.
template<typename E, size_t N>
inline bool asEnum(const QString &name, const DefinitionValue &value,
                   const std::array<const char *, N> &names, E *out, QString *error)
{
    if (value.kind == DefinitionValue::Kind::Identifier) {
        // The index of the matching name becomes the enumeration value: taCenter stands at index 2
        // of alignmentNames and gives TAlignment(2), which is TAlignment::taCenter.
        for (size_t i = 0; i < N; ++i) {
            if (value.text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
                *out = E(i);
                return true;
            }
        }
    }
    *error = badValue(name, value);
    return false;
}

// Reverse of asEnum. The value indexes the table without a bounds check, so it must be one of the
// enumerators the table names.
template<typename E, size_t N>
inline DefinitionValue enumValue(const std::array<const char *, N> &names, E value)
{
    return DefinitionValue::fromIdentifier(QLatin1String(names[size_t(value)]));
}

inline bool asIdentifier(const QString &name, const DefinitionValue &value, QString *out,
                         QString *error)
{
    if (value.kind != DefinitionValue::Kind::Identifier) {
        *error = badValue(name, value);
        return false;
    }
    *out = value.text;
    return true;
}

// The kind is left to Colors::fromValue, because a colour may be written as a name or as a decimal
// number.
inline bool asColor(const QString &name, const DefinitionValue &value, TColor *out, QString *error)
{
    if (!Colors::fromValue(value, out)) {
        *error = badValue(name, value);
        return false;
    }
    return true;
}

inline void put(QList<DefinitionProperty> &out, const QString &name, const DefinitionValue &value)
{
    // The property's line stays 0, as a property being written was not read from any text line.
    DefinitionProperty property;
    property.name = name;
    property.value = value;
    out.append(property);
}

inline void putInt(QList<DefinitionProperty> &out, const QString &name, int value)
{
    put(out, name, DefinitionValue::fromInteger(value));
}

inline void putBool(QList<DefinitionProperty> &out, const QString &name, bool value)
{
    put(out, name, DefinitionValue::fromBoolean(value));
}

inline void putString(QList<DefinitionProperty> &out, const QString &name, const QString &value)
{
    put(out, name, DefinitionValue::fromString(value));
}

// The tables from here on are tied to the enums in elements.h by position alone. A new enumerator
// needs its name at the same index; reordering one side only would make existing definitions load
// as a different value without an error.
inline constexpr std::array<const char *, 3> alignmentNames{"taLeftJustify", "taRightJustify",
                                                            "taCenter"};
inline constexpr std::array<const char *, 3> layoutNames{"tlTop", "tlCenter", "tlBottom"};
inline constexpr std::array<const char *, 10> bandTypeNames{
    "klv_Title",      "klv_PageHeader",   "klv_DetailHeader", "klv_Detail",      "klv_DetailFooter",
    "klv_PageFooter", "klv_ReportFooter", "klv_NewPage",      "klv_GroupHeader", "klv_GroupFooter"};
inline constexpr std::array<const char *, 10> rulerNames{
    "klv_none",  "klv_cmH",  "klv_cmHV", "klv_cmV", "klv_5mmH",
    "klv_5mmHV", "klv_5mmV", "klv_mmHV", "klv_mmV", "klv_mmH"};
inline constexpr std::array<const char *, 8> shapeNames{"stRectangle",   "stSquare",  "stRoundRect",
                                                        "stRoundSquare", "stEllipse", "stCircle",
                                                        "stLineH",       "stLineW"};
inline constexpr std::array<const char *, 7> sysDataNames{
    "klv_Time",    "klv_Date",  "klv_DateTime", "klv_PageNum",
    "klv_Counter", "klv_Count", "klv_FormName"};
inline constexpr std::array<const char *, 3> clipNames{"cm_Clip", "cm_Expand", "cm_Overwrite"};
inline constexpr std::array<const char *, 4> paperNames{"klv_A4", "klv_A5", "klv_Legal",
                                                        "klv_Letter"};
inline constexpr std::array<const char *, 2> orientationNames{"poPortrait", "poLandscape"};
inline constexpr std::array<const char *, 7> alignNames{"alNone",  "alTop",    "alBottom", "alLeft",
                                                        "alRight", "alClient", "alCustom"};

} // namespace ElementProperties
