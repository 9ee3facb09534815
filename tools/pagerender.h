#pragma once

// Pictures of a page definition: as the page window shows it, and as the print canvas draws it
// at a printer's resolution. Shared by the page renderer, the contact sheets and their tests.

#include "engine/pages/elements.h"

#include <QImage>
#include <QString>

#include <memory>

// A definition file, or a page name looked up in DefinitionDirectory(); nullptr and the reason
// when it cannot be read.
std::unique_ptr<TPageForm> LoadPageDefinitionFile(const QString &fileOrPage, QString *error);

// The band as the page window paints it, scaled by zoom.
QImage RenderPageOnScreen(TKLVBand &band, double zoom = 1.0);

// The band as the print canvas draws it at dotsPerInch: every element prints into its scaled
// rectangle (auto-sized ones measured on the canvas first), cut to the band.
QImage RenderPagePrinted(TKLVBand &band, int dotsPerInch);
