#pragma once

// What assistive technology reads of a page. The boxes are painted, not widgets, so the sheet
// of every page window gets an accessible tree of its own: one element per box with its number
// and caption as its name ("poz. 33, Przychód"), its value, its role (editable text, check box,
// or read-only text for a computed box), its state (locked, checked, has a message) and its
// place on the screen; the markers and the open editor follow as the sheet's widgets.

#include <QString>

class PageWindow;
class TKLVEditField;

// Dynamic properties a widget on the sheet carries to say which box it marks ("p87") and with
// what ("Uwaga", "Przeniesienie"): the markers of the rules set them, the tree reads them.
inline constexpr char MarkedFieldProperty[] = "markedField";
inline constexpr char MarkerKindProperty[] = "markerKind";

// "poz. 33, Przychód": the box's number and the caption printed for it on the form.
QString BoxAccessibleName(const PageWindow &window, const TKLVEditField &field);
// The longer text beside the name: the row the box stands in, and the markers it carries.
QString BoxAccessibleDescription(const PageWindow &window, const TKLVEditField &field);
// The value as it is read out: the box's text, a check box as ticked or not.
QString BoxAccessibleValue(const TKLVEditField &field);

// Tells assistive technology that the keyboard is now on this box of the page.
void NotifyBoxFocus(PageWindow &window, TKLVEditField *field);
// Tells it that the box shows another value.
void NotifyBoxValue(PageWindow &window, TKLVEditField &field);

// Makes the pages' trees known to Qt's accessibility; once per program, done by the first page.
void InstallPageAccessibility();
