/*
 * Builds a dialog of check boxes, one per form, and translates between them and arrays indexed by
 * form. The constructor looks each box name up in the print form table and files the box under the
 * index of the row's main name. setForms then sets the boxes before the dialog is shown, and
 * checkedForms reads them back after it is accepted. Both rely on that shared index, so the
 * display order does not matter to callers.
 */
#include "desktop/print/unitPreDrukuj.h"

#include "engine/print/printrun.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormPrePrint::TFormPrePrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormPrePrint"_s);
    setWindowTitle(u"Wybierz formularze"_s);
    auto *layout = new QVBoxLayout(this);
    const auto header = [layout](const QString &text) {
        auto *label = new QLabel(u"<b>%1</b>"_s.arg(text));
        layout->addWidget(label);
    };
    // The dialog's own order: the returns, then the attachments with the spouse's PIT/M
    // beside the taxpayer's.
    static const char16_t *const mainForms[] = {u"cbPIT28", u"cbPIT36", u"cbPIT36L", u"cbPIT37"};
    static const char16_t *const attachments[] = {u"cbPITB",   u"cbPITD",   u"cbPITM",
                                                  u"cbPITM_M", u"cbPITO",   u"cbPITZ",
                                                  u"cbPIT2K",  u"cbPIT28A", u"cbPIT28B"};
    // The name must have a row in the table, since the result is used without a null test. Adding
    // the box to the layout makes it a child of the dialog, which then owns it.
    const auto addBox = [this, layout](const char16_t *name) {
        const PrintFormRow *row = PrintFormByBox(name);
        auto *box = new QCheckBox(QString::fromUtf16(row->caption));
        box->setObjectName(QString::fromUtf16(row->box));
        m_boxes[size_t(IndeksNazwyGlownej(row->mainName))] = box;
        layout->addWidget(box);
    };
    header(u"Formularze główne"_s);
    for (const char16_t *name : mainForms)
        addBox(name);
    header(u"Załączniki"_s);
    for (const char16_t *name : attachments)
        addBox(name);
    layout->addStretch();

    auto *print = new QPushButton(u"&Drukuj"_s);
    print->setObjectName(u"Action1"_s);
    print->setDefault(true);
    auto *cancel = new QPushButton(u"&Anuluj"_s);
    cancel->setObjectName(u"Action2"_s);
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A fixed border around its content, at least the designed client size.
    setMinimumSize(256, 250);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every slot of m_boxes is dereferenced, so the two name lists in the constructor must between
// them cover all FormKindCount indexes. A form that is checked but not enabled ends up unchecked.
void TFormPrePrint::setForms(const std::array<bool, FormKindCount> &enabled,
                             const std::array<bool, FormKindCount> &checked)
{
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setEnabled(enabled[i]);
        m_boxes[i]->setChecked(enabled[i] && checked[i]);
    }
}

std::array<bool, FormKindCount> TFormPrePrint::checkedForms() const
{
    std::array<bool, FormKindCount> checked{};
    for (size_t i = 0; i < m_boxes.size(); ++i)
        checked[i] = m_boxes[i]->isEnabled() && m_boxes[i]->isChecked();
    return checked;
}

// Gives nullptr when no box has that object name.
QCheckBox *TFormPrePrint::box(const QString &name) const
{
    return findChild<QCheckBox *>(name);
}
