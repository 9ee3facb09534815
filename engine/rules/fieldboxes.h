#pragma once

// The box of every fitted field of the thirty pages (an edit field of fixed size, not rotated),
// generated from data/definitions by tools/layoutgen/valuetables.py at build time
// (fieldboxes.cpp in the build folder), so that the checks know what the page shows without
// building a page. tests/rules_checks keeps it equal to the definitions as the program reads them.

#include <span>

struct FieldBox
{
    const char16_t *page; // "PIT36b"
    const char16_t *key; // the stored key, "P51"
    bool numeric; // an amount or a whole number
    int width; // design pixels
    int height;
    bool narrow; // the value font: Liberation Sans or its narrow face
    bool bold;
    bool italic;
    int pixels; // its size in pixels at 96 per inch
};

std::span<const FieldBox> FittedFieldBoxes();
