/*
 * Implements the base of the element tree and the mapping between property names and fields that
 * loads and stores it. Ownership runs downwards through m_children while m_parent points back up,
 * and the page is found by climbing to the root. When a property is set, each class tries its own
 * names and passes the rest to its base, until TComponent reports a name that nobody took. Writing
 * calls the base first, so inherited properties lead the list.
 */
#include "engine/pages/elementproperties.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using namespace ElementProperties;

// ---- component ----

TComponent::~TComponent() = default;

TComponent *TComponent::addChild(std::unique_ptr<TComponent> child)
{
    // Must come before the move: afterwards child is null and can't be dereferenced.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Climbs to the root and checks its type, so the result is null for an element whose topmost
// ancestor is not a page, such as one that has not been attached yet.
const TPageForm *TComponent::page() const
{
    const TComponent *at = this;
    while (at->m_parent)
        at = at->m_parent;
    return dynamic_cast<const TPageForm *>(at);
}

TPageForm *TComponent::page()
{
    TComponent *at = this;
    while (at->m_parent)
        at = at->m_parent;
    return dynamic_cast<TPageForm *>(at);
}

bool TComponent::acceptsParent(const TComponent *, QString *) const
{
    return true;
}

// The result is false in every case, so a setProperty() chain can end by returning this call.
// error is written without a check and must not be null.
bool TComponent::unknownProperty(const QString &name, QString *error) const
{
    *error = u"Property %1 does not exist"_s.arg(name);
    return false;
}

bool TComponent::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Tag"_s))
        return asInt(name, value, &Tag, error);
    return unknownProperty(name, error);
}

void TComponent::writeProperties(QList<DefinitionProperty> &out) const
{
    if (Tag != 0)
        putInt(out, u"Tag"_s, Tag);
}

// ---- control base ----

bool TControlBase::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Left"_s))
        return asInt(name, value, &Left, error);
    if (sameName(name, u"Top"_s))
        return asInt(name, value, &Top, error);
    if (sameName(name, u"Width"_s))
        return asInt(name, value, &Width, error);
    if (sameName(name, u"Height"_s))
        return asInt(name, value, &Height, error);
    if (sameName(name, u"Cursor"_s)) {
        // A cursor may come as a number or as a name. Both end up in one text field, so 5 is kept
        // as "5".
        if (value.kind == DefinitionValue::Kind::Integer) {
            Cursor = QString::number(value.integer);
            return true;
        }
        return asIdentifier(name, value, &Cursor, error);
    }
    if (sameName(name, u"Hint"_s))
        return asString(name, value, &Hint, error);
    if (sameName(name, u"HelpType"_s))
        return asIdentifier(name, value, &HelpType, error);
    if (sameName(name, u"HelpKeyword"_s))
        return asString(name, value, &HelpKeyword, error);
    if (sameName(name, u"HelpContext"_s))
        return asInt(name, value, &HelpContext, error);
    return TComponent::setProperty(name, value, error);
}

void TControlBase::writeProperties(QList<DefinitionProperty> &out) const
{
    TComponent::writeProperties(out);
    // The position is written even when it is 0, unlike the fields below, which are dropped at
    // their default.
    putInt(out, u"Left"_s, Left);
    putInt(out, u"Top"_s, Top);
    if (Width != defaultWidth())
        putInt(out, u"Width"_s, Width);
    if (Height != defaultHeight())
        putInt(out, u"Height"_s, Height);
    if (Cursor != u"crDefault"_s) {
        bool numeric = false;
        // numeric becomes true only if the whole text is a number, so "-12" goes out as an integer
        // and "crHandPoint" as an identifier.
        const qint64 code = Cursor.toLongLong(&numeric);
        put(out, u"Cursor"_s,
            numeric ? DefinitionValue::fromInteger(code) : DefinitionValue::fromIdentifier(Cursor));
    }
    if (!Hint.isEmpty())
        putString(out, u"Hint"_s, Hint);
    if (HelpType != u"htContext"_s)
        put(out, u"HelpType"_s, DefinitionValue::fromIdentifier(HelpType));
    if (!HelpKeyword.isEmpty())
        putString(out, u"HelpKeyword"_s, HelpKeyword);
    if (HelpContext != 0)
        putInt(out, u"HelpContext"_s, HelpContext);
}

// ---- TKLVControl ----

bool TKLVControl::acceptsParent(const TComponent *parent, QString *error) const
{
    // A dynamic_cast of null gives null, so a missing parent is refused with the same message as a
    // wrong one.
    if (!dynamic_cast<const TKLVBand *>(parent)) {
        *error = u"This component must be placed on a TKLVBand."_s;
        return false;
    }
    return true;
}

bool TKLVControl::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"visible"_s))
        return asBool(name, value, &visible, error);
    if (sameName(name, u"Layout"_s))
        return asEnum(name, value, layoutNames, &Layout, error);
    return TControlBase::setProperty(name, value, error);
}

void TKLVControl::writeProperties(QList<DefinitionProperty> &out) const
{
    TControlBase::writeProperties(out);
    if (!visible)
        putBool(out, u"visible"_s, false);
    if (Layout != TTextLayout::tlTop)
        put(out, u"Layout"_s, enumValue(layoutNames, Layout));
}

// A hidden control stops here: its text is not even fetched.
void TKLVControl::Print(QPainter &painter, const QRect &rect)
{
    if (visible)
        PrintTo(painter, rect, GetPrintText());
}

void TKLVControl::PrintTo(QPainter &, const QRect &, const QString &) { }

// The base has a single text, its caption, and so no further record to move to.
bool TKLVControl::NextRecord()
{
    return false;
}

QString TKLVControl::GetPrintText() const
{
    return m_caption;
}

QRect TKLVControl::adjustPrintRect(QPaintDevice *, const QRect &rect) const
{
    return rect;
}

void TKLVControl::paint(QPainter &) const { }
