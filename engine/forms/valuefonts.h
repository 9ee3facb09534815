#pragma once

// The value fonts' metrics in design units, generated from the Liberation TrueType files by
// tools/layoutgen/valuetables.py at build time (valuefonts.cpp in the build folder). Only
// engine/forms/valuefit.cpp reads them.

namespace ValueFonts {

struct Advance
{
    char16_t code;
    unsigned short units;
};

struct Face
{
    bool narrow;
    bool bold;
    bool italic;
    int unitsPerEm;
    int ascent; // the Windows metrics, which the painter's font engine takes the line from
    int descent;
    int widest; // the widest advance of the table: a character outside it measures as this
    const Advance *advances; // by code, ascending
    int count;
};

inline constexpr int FaceCount = 8;
extern const Face faces[FaceCount];

} // namespace ValueFonts
