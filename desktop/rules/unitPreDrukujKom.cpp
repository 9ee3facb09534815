/*
 * Builds a modal-style dialog that shows a rich-text result in a scrolling label and lets the user
 * accept or reject it. The caller supplies markup through setText, which is converted to HTML for
 * the label, and may first reduce the dialog to a single closing button. A clicked link is passed
 * on as linkClicked and leaves the dialog open.
 */
#include "desktop/rules/unitPreDrukujKom.h"

#include "engine/messages/messagemarkup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormPrePrintKom::TFormPrePrintKom(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormPrePrintKom"_s);
    setWindowTitle(u"Komunikaty zbiorcze"_s);
    resize(560, 420);

    m_label = new QLabel;
    m_label->setObjectName(u"LinkLabel"_s);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_label->setContentsMargins(8, 8, 8, 8);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Link, Qt::blue);
    palette.setColor(QPalette::LinkVisited, Qt::blue);
    m_label->setPalette(palette);
    // Signal to signal: the label opens nothing itself, so whoever listens to linkClicked decides
    // what a link does.
    connect(m_label, &QLabel::linkActivated, this, &TFormPrePrintKom::linkClicked);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_label);
    m_scroll->setStyleSheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"_s);

    m_action1 = new QPushButton(u"&Drukuj zeznanie"_s);
    m_action1->setObjectName(u"Action1"_s);
    m_action1->setDefault(true);
    m_action2 = new QPushButton(u"&Anuluj"_s);
    m_action2->setObjectName(u"Action2"_s);
    connect(m_action1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_action2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_action1);
    buttons->addWidget(m_action2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
}

// Nothing here brings the print button back. The remaining button is still connected to reject, so
// "&Ok" ends the dialog as Rejected, never Accepted.
void TFormPrePrintKom::setCheckOnly()
{
    m_action1->hide();
    m_action1->setDefault(false);
    // The third action ("&Ok", result Cancel) takes the cancel button's place.
    m_action2->setText(u"&Ok"_s);
    m_action2->setObjectName(u"Action3"_s);
    m_action2->setDefault(true);
}

void TFormPrePrintKom::setText(const QString &markup)
{
    // Kept unconverted, so text() returns the markup, not the label's HTML.
    m_markup = markup;
    m_label->setText(MessageMarkupToHtml(markup));
}
