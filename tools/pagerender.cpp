/*
 * Turns a page definition into a form and paints its band into an image. Loading opens, parses and
 * builds in that order, and a failing step stores the path with its reason. The screen renderer
 * lets the band paint itself through a scaled painter, while the print one walks the band's
 * children and hands them rectangles already in device pixels.
 */
#include "tools/pagerender.h"

#include "engine/pages/pagedefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

using namespace Qt::StringLiterals;

std::unique_ptr<TPageForm> LoadPageDefinitionFile(const QString &fileOrPage, QString *error)
{
    QString path = fileOrPage;
    // An existing file wins over a page name, and a text with a slash is not looked up, so a
    // mistyped path is reported as given.
    if (!QFileInfo::exists(path) && !path.contains(u'/'))
        path = DefinitionPath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: %2"_s.arg(path, file.errorString());
        return nullptr;
    }
    DefinitionError failure;
    const std::optional<DefinitionObject> tree = ParseDefinitionText(file.readAll(), &failure);
    if (!tree) {
        *error = u"%1: %2"_s.arg(path, failure.toString());
        return nullptr;
    }
    std::unique_ptr<TPageForm> page =
        ReadPageDefinition(*tree, PageHandlerNames(tree->name), &failure);
    if (!page) {
        *error = u"%1: %2"_s.arg(path, failure.toString());
        return nullptr;
    }
    // Callers dereference band() unchecked, so a page without one must stop here.
    if (!page->band()) {
        *error = u"%1: the page holds no band"_s.arg(path);
        return nullptr;
    }
    return page;
}

QImage RenderPageOnScreen(TKLVBand &band, double zoom)
{
    QImage image(qRound(band.Width * zoom), qRound(band.Height * zoom), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    band.paint(painter);
    return image;
}

QImage RenderPagePrinted(TKLVBand &band, int dotsPerInch)
{
    // The product is taken in 64 bits and the division drops the fraction: 100 at 300 dpi gives
    // 312, not 312.5.
    const auto scale = [dotsPerInch](int v) {
        return int(qint64(v) * dotsPerInch / 96);
    };
    QImage image(scale(band.Width), scale(band.Height), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    const QRect bandRect(0, 0, scale(band.Width), scale(band.Height));
    painter.fillRect(bandRect, Qt::white);
    for (const auto &child : band.children()) {
        auto *element = dynamic_cast<TKLVControl *>(child.get());
        if (!element)
            continue;
        // Both edges are scaled, not the width, so neighbours meet without a gap or overlap. At
        // 300 dpi, Left 10 and Width 15 cover pixels 31 to 77, and an element at Left 25 starts at
        // 78. The -1 is there because QRect's corner points are inclusive.
        QRect rect(QPoint(scale(element->Left), scale(element->Top)),
                   QPoint(scale(element->Left + element->Width) - 1,
                          scale(element->Top + element->Height) - 1));
        rect = element->adjustPrintRect(&image, rect);
        // Tested after the adjustment, which may have changed the rectangle.
        if (!rect.intersects(bandRect))
            continue;
        painter.save();
        element->Print(painter, rect.intersected(bandRect));
        painter.restore();
    }
    return image;
}
