#pragma once

#include <QString>

// The program's settings, in ~/.config/fiskalo/zeznik.ini (the user's configuration folder).
class ZeznikSettings
{
public:
    // The file in the user's configuration folder, or the given file.
    explicit ZeznikSettings(const QString &fileName = {});

    const QString &fileName() const { return m_fileName; }

    // The product's web page (the "Serwis tematyczny" entry); empty when none is set.
    QString webSite() const;
    // The caption of the last entry of the "Informacje" menu.
    QString otherProductsCaption() const;
    // The calculator command: the setting, or the first installed of the usual calculators;
    // empty when there is none.
    QString calculatorCommand() const;

    // The message panel's height as the user left it; 0 when never set.
    int panelHeight() const;
    // Kept in the file at once: the object holds nothing but the file's name.
    void setPanelHeight(int height) const;

    // The pages' zoom in per cent as the user left it; 100 when never set.
    int pageZoom() const;
    void setPageZoom(int percent) const;

    static QString defaultFileName();

private:
    QString value(const QString &key, const QString &defaultValue = {}) const;

    QString m_fileName;
};
