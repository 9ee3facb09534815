/*
 * Maps the properties of shapes and pictures to their fields and keeps a picture's image, stored
 * data and size in step. Picture data arrives as hex text and is decoded for drawing, while the
 * text itself is kept so that writing returns what was read. Names not handled here go on to
 * TKLVControl.
 */
#include "engine/pages/elementproperties.h"
#include "engine/pages/painting.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using namespace ElementProperties;

// ---- TKLVShape ----

TKLVShape::TKLVShape()
{
    Width = 65;
    Height = 65;
}

bool TKLVShape::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Brush.Color"_s))
        return asColor(name, value, &Brush.color, error);
    if (sameName(name, u"Brush.Style"_s))
        return asIdentifier(name, value, &Brush.style, error);
    if (sameName(name, u"Pen.Color"_s))
        return asColor(name, value, &Pen.color, error);
    if (sameName(name, u"Pen.Style"_s))
        return asIdentifier(name, value, &Pen.style, error);
    if (sameName(name, u"Pen.Width"_s))
        return asInt(name, value, &Pen.width, error);
    if (sameName(name, u"Shape"_s))
        return asEnum(name, value, shapeNames, &Shape, error);
    return TKLVControl::setProperty(name, value, error);
}

void TKLVShape::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVControl::writeProperties(out);
    // A fresh brush and pen supply the defaults for the comparison, so changing a default in
    // TBrush or TPen also changes which properties are written.
    const TBrush brush;
    const TPen pen;
    if (Brush.color != brush.color)
        put(out, u"Brush.Color"_s, Colors::toValue(Brush.color));
    if (Brush.style != brush.style)
        put(out, u"Brush.Style"_s, DefinitionValue::fromIdentifier(Brush.style));
    if (Pen.color != pen.color)
        put(out, u"Pen.Color"_s, Colors::toValue(Pen.color));
    if (Pen.style != pen.style)
        put(out, u"Pen.Style"_s, DefinitionValue::fromIdentifier(Pen.style));
    if (Pen.width != pen.width)
        putInt(out, u"Pen.Width"_s, Pen.width);
    // Written even when the shape is the default one.
    put(out, u"Shape"_s, enumValue(shapeNames, Shape));
}

// ---- TKLVImage ----

TKLVImage::TKLVImage()
{
    Width = 100;
    Height = 100;
}

// Switching on adopts the picture's size at once; switching off keeps the current size. Without a
// picture the size waits for setPicture(), so Autosize and the picture may be set in either order.
void TKLVImage::setAutosize(bool on)
{
    m_autosize = on;
    if (on && !m_picture.isNull()) {
        Width = m_picture.width();
        Height = m_picture.height();
    }
}

void TKLVImage::setPicture(const QImage &image)
{
    m_picture = image;
    // The old hex text does not belong to the new image. While it is empty, writeProperties()
    // leaves the picture out.
    m_pictureData.clear();
    if (m_autosize && !image.isNull()) {
        Width = image.width();
        Height = image.height();
    }
}

bool TKLVImage::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    if (sameName(name, u"Picture.Data"_s)) {
        if (value.kind != DefinitionValue::Kind::Binary) {
            *error = badValue(name, value);
            return false;
        }
        // The stored picture starts with its class name (length byte, name); a bitmap then
        // carries its size and the bitmap file.
        const QByteArray data = QByteArray::fromHex(value.text.toLatin1());
        QImage image;
        if (!data.isEmpty()) {
            // The unsigned cast keeps a length above 127 from becoming negative.
            const int nameLength = quint8(data.at(0));
            // For "TBitmap" the length is 7, so the name fills bytes 1 to 7, four size bytes
            // follow, and the bitmap starts at 1 + 7 + 4 = 12. If the data ends before that, mid()
            // returns nothing and the image stays null.
            const QByteArray kind = data.mid(1, nameLength);
            // Only a bitmap is drawn; any other graphic shows as the empty frame.
            if (kind == "TBitmap")
                image.loadFromData(data.mid(1 + nameLength + 4));
        }
        // Must run before the next line, because setPicture() clears m_pictureData.
        setPicture(image);
        // Kept even when nothing could be decoded, so a graphic of another kind is written back
        // unchanged.
        m_pictureData = value.text;
        return true;
    }
    if (sameName(name, u"Stretch"_s))
        return asBool(name, value, &Stretch, error);
    if (sameName(name, u"Center"_s))
        return asBool(name, value, &Center, error);
    if (sameName(name, u"Autosize"_s)) {
        bool on = false;
        if (!asBool(name, value, &on, error))
            return false;
        setAutosize(on);
        return true;
    }
    return TKLVControl::setProperty(name, value, error);
}

void TKLVImage::writeProperties(QList<DefinitionProperty> &out) const
{
    TKLVControl::writeProperties(out);
    if (!m_pictureData.isEmpty()) {
        DefinitionValue data;
        data.kind = DefinitionValue::Kind::Binary;
        data.text = m_pictureData;
        put(out, u"Picture.Data"_s, data);
    }
    if (!Stretch)
        putBool(out, u"Stretch"_s, false);
    if (!Center)
        putBool(out, u"Center"_s, false);
    if (m_autosize)
        putBool(out, u"Autosize"_s, true);
}
