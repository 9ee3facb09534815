/*
 * Lists the backup copies of one set, newest first, and restores the one chosen. The constructor
 * fills the list and, in step with it, m_copies, which restoreSelected uses to turn a row into a
 * copy name. Button and double click both go through the m_restore action. The dialog ends as
 * accepted only after a restore that threw nothing.
 */
#include "setcopiesdialog.h"

#include "desktop/sets/messageservice.h"
#include "engine/storage/setbackups.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QString shownTime(const QString &copyName)
{
    return SetBackups::timeOf(copyName).toString(u"dd.MM.yyyy HH:mm:ss"_s);
}
} // namespace

SetCopiesDialog::SetCopiesDialog(const QString &saveDir, const QString &setFileName,
                                 const QString &setName, TKLVMessage &messages, QWidget *parent)
    : QDialog(parent), m_saveDir(saveDir), m_setFileName(setFileName), m_messages(messages)
{
    setObjectName(u"FormKopie"_s);
    setWindowTitle(u"Kopie zestawu"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        u"Zestaw: %1\nKopia powstaje przy każdym otwarciu zestawu; zachowywanych jest %2 "
        "ostatnich."_s.arg(setName.trimmed())
            .arg(SetBackups::KeptPerSet),
        this));
    m_list = new QListWidget(this);
    m_list->setObjectName(u"LB1"_s);
    layout->addWidget(m_list, 1);
    // Damaged copies are shown for what they are, in their place by time, but cannot be chosen.
    const QStringList intact = SetBackups::list(saveDir, setFileName);
    QStringList rows = intact + SetBackups::damaged(saveDir, setFileName);
    // Newest first. Being stable, the sort leaves an intact copy ahead of a damaged one with the
    // same time, as the intact ones were put in first.
    std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
        return SetBackups::timeOf(a) > SetBackups::timeOf(b);
    });
    // Each row adds exactly one entry to m_copies, so the indexes match. An empty name marks a
    // damaged copy, which restoreSelected refuses.
    for (const QString &copy : std::as_const(rows)) {
        if (intact.contains(copy)) {
            m_copies.append(copy);
            m_list->addItem(u"Kopia z "_s + shownTime(copy));
        } else {
            m_copies.append(QString());
            auto *item = new QListWidgetItem(
                u"Kopia z %1 jest uszkodzona – nie można jej przywrócić"_s.arg(shownTime(copy)),
                m_list);
            item->setFlags(Qt::NoItemFlags);
        }
    }
    // This row has no entry in m_copies: row 0 is then not below size 0, and restoreSelected
    // returns at once.
    if (intact.isEmpty() && rows.isEmpty())
        m_list->addItem(u"Brak kopii tego zestawu."_s);

    m_restore = new QAction(u"&Przywróć"_s, this);
    m_restore->setObjectName(u"ActionPrzywroc"_s);
    m_restore->setEnabled(!intact.isEmpty());
    // The button copies the action's text and state once; a later change to m_restore would not
    // reach it.
    auto *restoreButton = new QPushButton(m_restore->text(), this);
    restoreButton->setEnabled(m_restore->isEnabled());
    auto *closeButton = new QPushButton(u"&Zamknij"_s, this);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(restoreButton);
    footer->addWidget(closeButton);
    layout->addLayout(footer);

    connect(restoreButton, &QPushButton::clicked, m_restore, &QAction::trigger);
    connect(m_restore, &QAction::triggered, this, [this] { restoreSelected(); });
    // Triggering a disabled action does nothing, so with no intact copy a double click has no
    // effect either.
    connect(m_list, &QListWidget::itemDoubleClicked, m_restore, &QAction::trigger);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

void SetCopiesDialog::restoreSelected()
{
    // currentRow is -1 while no row is current.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_copies.size() || m_copies.at(row).isEmpty())
        return;
    const QString copy = m_copies.at(row);
    const QuestionAnswer answer = AskQuestion(
        m_messages,
        u"Czy przywrócić zestaw z kopii z %1?\r\nObecny stan zestawu zostanie zachowany jako "
        "kopia."_s.arg(shownTime(copy)),
        u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s);
    // Anything but the first button stops here, including Unavailable, so nothing is restored
    // without a confirmed question.
    if (answer != QuestionAnswer::First)
        return;
    // Caught here because an exception must not pass out of a slot into Qt's event loop. After the
    // error box the dialog stays open, and another copy can be tried.
    try {
        SetBackups::restore(m_saveDir, m_setFileName, copy);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    accept();
}
