#pragma once

// "Wybierz formularze": which forms of the set to print.

#include "engine/forms/catalogue.h"

#include <QDialog>

#include <array>

class QCheckBox;

class TFormPrePrint : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPrePrint(QWidget *parent = nullptr);

    // Per NazwyGlowne index: which boxes may be used, and which of those start checked.
    void setForms(const std::array<bool, FormKindCount> &enabled,
                  const std::array<bool, FormKindCount> &checked);
    std::array<bool, FormKindCount> checkedForms() const;
    // The box of a form by its name ("cbPIT37").
    QCheckBox *box(const QString &name) const;

private:
    std::array<QCheckBox *, FormKindCount> m_boxes{};
};
