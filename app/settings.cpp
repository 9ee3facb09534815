/*
 * Reads and writes the settings through a QSettings opened for each call, so this object caches no
 * values and needs no saving step. Missing entries fall back to a default or, for the calculator,
 * to a search on PATH.
 */
#include "settings.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

ZeznikSettings::ZeznikSettings(const QString &fileName)
    : m_fileName(fileName.isEmpty() ? defaultFileName() : fileName)
{ }

QString ZeznikSettings::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        u"/fiskalo/zeznik.ini"_s;
}

QString ZeznikSettings::value(const QString &key, const QString &defaultValue) const
{
    const QSettings settings(m_fileName, QSettings::IniFormat);
    // Trimmed, so an entry of blanks counts as empty when a caller tests for its fallback.
    return settings.value(key, defaultValue).toString().trimmed();
}

QString ZeznikSettings::webSite() const
{
    return value(u"Informacje/SerwisInternetowy"_s);
}

QString ZeznikSettings::otherProductsCaption() const
{
    const QString caption = value(u"Informacje/InneProdukty"_s);
    return caption.isEmpty() ? u"Inne produkty"_s : caption;
}

QString ZeznikSettings::calculatorCommand() const
{
    const QString configured = value(u"Programy/Kalkulator"_s);
    if (!configured.isEmpty())
        return configured;
    // The order is the preference: with kcalc and xcalc installed and no gnome-calculator, kcalc
    // is returned with its full path.
    for (const QString &candidate :
         {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"xcalc"_s}) {
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

int ZeznikSettings::panelHeight() const
{
    const QSettings settings(m_fileName, QSettings::IniFormat);
    // Text that is no number gives 0; -5 gives 0 and 5000 gives 2000.
    return std::clamp(settings.value(u"Okno/WysokoscKomunikatow"_s, 0).toInt(), 0, 2000);
}

void ZeznikSettings::setPanelHeight(int height) const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    // Written to the file at the latest when settings goes out of scope.
    settings.setValue(u"Okno/WysokoscKomunikatow"_s, height);
}

int ZeznikSettings::pageZoom() const
{
    const QSettings settings(m_fileName, QSettings::IniFormat);
    return settings.value(u"Okno/Powiekszenie"_s, 100).toInt();
}

void ZeznikSettings::setPageZoom(int percent) const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.setValue(u"Okno/Powiekszenie"_s, percent);
}
