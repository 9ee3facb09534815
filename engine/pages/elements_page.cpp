/*
 * Covers elements that keep their properties as a plain list, the searches a page makes over its
 * tree, and the geometry of rotated text. A bag checks a name through knowsProperty(), tests the
 * value for a few names, and then stores it unconverted. The typed getters interpret it on reading
 * and use the caller's fallback when it is missing or of the wrong kind. Most page searches walk
 * components(), which is built afresh from the tree on each call. The rotated text function is
 * plain arithmetic and shares no state with the rest.
 */
#include "engine/pages/elementproperties.h"

#include <QtMath>

using namespace Qt::StringLiterals;
using namespace ElementProperties;

// ---- property bags ----

const DefinitionValue *TPropertyBag::property(const QString &name) const
{
    // The returned pointer leads into m_properties, so use it before the next replaceProperty(),
    // which may append and move the entries.
    for (const DefinitionProperty &p : m_properties) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.value;
    }
    return nullptr;
}

// A number stored as a string or identifier is not converted; it gives the fallback just like a
// missing property.
int TPropertyBag::integerProperty(const QString &name, int fallback) const
{
    const DefinitionValue *v = property(name);
    return v && v->kind == DefinitionValue::Kind::Integer ? int(v->integer) : fallback;
}

QString TPropertyBag::textProperty(const QString &name, const QString &fallback) const
{
    const DefinitionValue *v = property(name);
    return v &&
            (v->kind == DefinitionValue::Kind::String ||
             v->kind == DefinitionValue::Kind::Identifier)
        ? v->text
        : fallback;
}

// The fallback covers a missing property or a value that is no identifier. An identifier other
// than True gives false, whatever the fallback is.
bool TPropertyBag::booleanProperty(const QString &name, bool fallback) const
{
    const DefinitionValue *v = property(name);
    if (!v || v->kind != DefinitionValue::Kind::Identifier)
        return fallback;
    return v->text.compare(u"True", Qt::CaseInsensitive) == 0;
}

TColor TPropertyBag::colorProperty(const QString &name, TColor fallback) const
{
    const DefinitionValue *v = property(name);
    TColor color = fallback;
    if (v && Colors::fromValue(*v, &color))
        return color;
    return fallback;
}

// Replays the stored font entries on a default font. Errors can be ignored because setProperty()
// has already tried each entry on a probe.
TFont TPropertyBag::font() const
{
    TFont font;
    QString ignored;
    for (const DefinitionProperty &p : m_properties) {
        // Five characters are cut off for the prefix, so "Font.Height" reaches the font as
        // "Height".
        if (p.name.startsWith(u"Font."_s, Qt::CaseInsensitive))
            font.setProperty(p.name.mid(5), p.value, &ignored);
    }
    return font;
}

// An existing entry keeps its place and its first spelling and only changes its value. The list
// therefore stays in the order in which the names were first set, and writeProperties() repeats
// that order.
void TPropertyBag::replaceProperty(const QString &name, const DefinitionValue &value)
{
    for (DefinitionProperty &p : m_properties) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    DefinitionProperty property;
    property.name = name;
    property.value = value;
    m_properties.append(property);
}

// The list is changed only after the checks have passed, so a refused value leaves the stored
// properties as they were.
bool TPropertyBag::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (!knowsProperty(name))
        return unknownProperty(name, error);
    // Tag is held twice: in the typed field for code that reads it there, and in the list for
    // writing.
    if (sameName(name, u"Tag"_s) && !asInt(name, value, &Tag, error))
        return false;
    if (name.startsWith(u"Font."_s, Qt::CaseInsensitive)) {
        // The probe is thrown away. It only shows whether a font accepts this sub-property and
        // value.
        TFont probe;
        if (!probe.setProperty(name.mid(5), value, error))
            return false;
    }
    replaceProperty(name, value);
    return true;
}

// The base version is deliberately not called: Tag is already in the list and would come out
// twice.
void TPropertyBag::writeProperties(QList<DefinitionProperty> &out) const
{
    out += m_properties;
}

namespace {

bool inList(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// A definition that sets only Left to 10 and Width to 80 gives the rectangle 10, 0, 80, 21.
QRect TKLVEditDefinition::boundsRect() const
{
    return QRect(integerProperty(u"Left"_s, 0), integerProperty(u"Top"_s, 0),
                 integerProperty(u"Width"_s, 121), integerProperty(u"Height"_s, 21));
}

// Decides which names setProperty() accepts; a plain name that is absent from the list is reported
// as unknown. Accepting a name mostly just means that its value is kept and written back. Names
// starting with Constraints. pass with any ending, while font names are checked further by the
// probe.
bool TKLVEditDefinition::knowsProperty(const QString &name) const
{
    if (isEventName(name) || name.startsWith(u"Font."_s, Qt::CaseInsensitive) ||
        name.startsWith(u"Constraints."_s, Qt::CaseInsensitive))
        return true;
    return inList(name,
                  {"Tag",
                   "Left",
                   "Top",
                   "Width",
                   "Height",
                   "Cursor",
                   "Hint",
                   "HelpType",
                   "HelpKeyword",
                   "HelpContext",
                   "Anchors",
                   "AutoSelect",
                   "AutoSize",
                   "BiDiMode",
                   "BorderStyle",
                   "CharCase",
                   "Color",
                   "Ctl3D",
                   "DragCursor",
                   "DragKind",
                   "DragMode",
                   "EditMask",
                   "Enabled",
                   "ImeMode",
                   "ImeName",
                   "MaxLength",
                   "ParentBiDiMode",
                   "ParentColor",
                   "ParentCtl3D",
                   "ParentFont",
                   "ParentShowHint",
                   "PasswordChar",
                   "PopupMenu",
                   "ReadOnly",
                   "ShowHint",
                   "TabOrder",
                   "TabStop",
                   "Text",
                   "Visible",
                   "EditType",
                   "EditPrecision",
                   "AdmitKey",
                   "KeyByTab",
                   "ColorOnFocus",
                   "ColorOnNotFocus",
                   "EnterAlign",
                   "ExitAlign",
                   "Alignment",
                   "FirstUpp",
                   "AutoSelectALL",
                   "ValueInteger",
                   "ValueFloat"});
}

// Works like the list of the edit definition, with the two scroll bar prefixes in addition. Plain
// names must match in full, apart from case.
bool TPageForm::knowsProperty(const QString &name) const
{
    if (isEventName(name) || name.startsWith(u"Font."_s, Qt::CaseInsensitive) ||
        name.startsWith(u"Constraints."_s, Qt::CaseInsensitive) ||
        name.startsWith(u"HorzScrollBar."_s, Qt::CaseInsensitive) ||
        name.startsWith(u"VertScrollBar."_s, Qt::CaseInsensitive))
        return true;
    return inList(name,
                  {"Tag",         "Left",          "Top",        "Width",         "Height",
                   "ClientWidth", "ClientHeight",  "Cursor",     "Hint",          "HelpType",
                   "HelpKeyword", "HelpContext",   "HelpFile",   "ActiveControl", "Align",
                   "AutoScroll",  "AutoSize",      "BiDiMode",   "BorderIcons",   "BorderStyle",
                   "BorderWidth", "Caption",       "Color",      "Ctl3D",         "DefaultMonitor",
                   "Enabled",     "FormStyle",     "KeyPreview", "Menu",          "OldCreateOrder",
                   "ParentFont",  "PixelsPerInch", "Position",   "PrintScale",    "Scaled",
                   "ShowHint",    "TextHeight",    "Visible",    "WindowState",   "WindowMenu"});
}

// Looks at direct children only, unlike report() and editor(), which search the whole tree. A band
// nested deeper is not found.
TKLVBand *TPageForm::band() const
{
    for (const auto &child : children()) {
        if (auto *b = dynamic_cast<TKLVBand *>(child.get()))
            return b;
    }
    return nullptr;
}

// The loop runs to the end, so with several reports the last one in tree order wins, whereas
// editor() takes the first.
TKLVReport *TPageForm::report() const
{
    TKLVReport *found = nullptr;
    for (TComponent *c : components()) {
        if (auto *r = dynamic_cast<TKLVReport *>(c))
            found = r;
    }
    return found;
}

TKLVEditDefinition *TPageForm::editor() const
{
    for (TComponent *c : components()) {
        if (auto *e = dynamic_cast<TKLVEditDefinition *>(c))
            return e;
    }
    return nullptr;
}

namespace {
// Each child is followed by its own subtree before the next sibling. If A holds A1 and is followed
// by B, the order is A, A1, B. The starting element is not included.
void collect(const TComponent *at, QList<TComponent *> &out)
{
    for (const auto &child : at->children()) {
        out.append(child.get());
        collect(child.get(), out);
    }
}
} // namespace

QList<TComponent *> TPageForm::components() const
{
    QList<TComponent *> out;
    collect(this, out);
    return out;
}

// The page is not part of components(), so its own name is not found here. If a name occurs twice,
// the first in tree order is returned.
TComponent *TPageForm::findComponent(const QString &name) const
{
    for (TComponent *c : components()) {
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

QList<TKLVEditField *> TPageForm::editFields() const
{
    QList<TKLVEditField *> out;
    for (TComponent *c : components()) {
        if (auto *f = dynamic_cast<TKLVEditField *>(c))
            out.append(f);
    }
    return out;
}

// ---- rotated text ----

RotatedTextGeometry RotatedTextPlacement(int cx, int cy, int angle)
{
    const double r = angle * M_PI / 180.0;
    const auto t = [](double v) {
        return int(v);
    }; // truncation toward zero
    const auto rad = [](int degrees) {
        return degrees * M_PI / 180.0;
    };
    RotatedTextGeometry g;
    // Up to 90 degrees only a shift down is needed. A text of 100 by 20 at 90 degrees moves down
    // by 100, and its box becomes 20 wide and 100 high.
    if (angle > 0 && angle <= 90) {
        g.moveDown = t(std::sin(r) * cx);
    } else if (angle > 90 && angle <= 180) {
        // At 180 degrees the same text moves 100 to the right and 20 down, and its box is 100 by
        // 20 again.
        g.moveRight = t(-std::cos(r) * cx);
        g.moveDown = t(std::sin(r) * cx) + t(std::cos(rad(180 - angle)) * cy);
    } else if (angle > 180 && angle <= 270) {
        // At 270 degrees the cosine part vanishes and the text height remains: 20 to the right and
        // nothing down.
        g.moveRight = t(-std::cos(r) * cx) + t(std::sin(rad(angle - 180)) * cy);
        g.moveDown = t(std::sin(rad(270 - angle)) * cy);
    } else if (angle > 270 && angle <= 360) {
        // The shift shrinks to 0 as the angle reaches 360, where the text lies as it does at 0.
        g.moveRight = t(std::sin(rad(360 - angle)) * cy);
    }
    // Each part is truncated before the sum, which can cost a pixel: 100 by 50 at 45 degrees gives
    // 70 + 35 = 105, although the exact sum is about 106.07. The absolute values are needed
    // because sine and cosine turn negative in some quadrants.
    g.width = std::abs(t(std::cos(r) * cx)) + std::abs(t(std::sin(r) * cy));
    g.height = std::abs(t(std::sin(r) * cx)) + std::abs(t(std::cos(r) * cy));
    return g;
}
