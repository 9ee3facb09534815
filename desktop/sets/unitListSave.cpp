/*
 * Lists stored copies, one line each, and hands the chosen ones to a callback that does the
 * opening. The lines are read from the set file once, in the constructor, and are not refreshed
 * while the dialog is up. Buttons and double clicks go through the actions, which end in openRow;
 * it turns a row back into a section name.
 */
#include "unitListSave.h"

#include "engine/storage/setfile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormHis02::TFormHis02(const QString &setFilePath, const QStringList &sections,
                       const QStringList &keys, const QString &basePage, const QString &pattern,
                       OpenCopy openCopy, QWidget *parent)
    : QDialog(parent), m_sections(sections), m_basePage(basePage), m_openCopy(std::move(openCopy))
{
    setObjectName(u"FormHis02"_s);
    setWindowTitle(u"Fiskalo QZ 2004 - Lista zapisanych dokumentów"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"LB1"_s);
    m_list->setFixedHeight(217);
    layout->addWidget(m_list);
    // Lines are added in the order of m_sections, so a row number is also the index of its
    // section; openRow relies on this, and sorting the list would open the wrong copies.
    for (const QString &section : std::as_const(m_sections))
        m_list->addItem(lineFor(pattern, ReadSetKeys(section, keys, u"----"_s, setFilePath)));

    m_action1 = new QAction(u"&Otwórz"_s, this);
    m_action1->setObjectName(u"Action1"_s);
    m_action2 = new QAction(u"Otwórz &wszystkie"_s, this);
    m_action2->setObjectName(u"Action2"_s);
    m_action4 = new QAction(u"&Zamknij"_s, this);
    m_action4->setObjectName(u"Action4"_s);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    for (QAction *action : {m_action1, m_action2, m_action4}) {
        auto *button = new QPushButton(action->text(), this);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        footer->addWidget(button);
    }
    layout->addLayout(footer);

    connect(m_action1, &QAction::triggered, this, [this] { openRow(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemDoubleClicked, m_action1, &QAction::trigger);
    connect(m_action2, &QAction::triggered, this, [this] {
        for (int row = 0; row < m_list->count(); ++row)
            openRow(row);
    });
    connect(m_action4, &QAction::triggered, this, &QDialog::close);
    setFixedSize(543, 259);
}

void TFormHis02::showCopies(const QString &setFilePath, const QStringList &sections,
                            const QStringList &keys, const QString &basePage,
                            const QString &pattern, OpenCopy openCopy, QWidget *parent)
{
    // Made on the heap because WA_DeleteOnClose deletes the dialog when exec ends; the pointer
    // must not be used after that.
    auto *dialog =
        new TFormHis02(setFilePath, sections, keys, basePage, pattern, std::move(openCopy), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

QString TFormHis02::lineFor(const QString &pattern, const QStringList &values)
{
    QString line = pattern;
    qsizetype from = 0;
    for (const QString &value : values) {
        // With pattern "%s - %s" and values "a%s" and "b", the first pass gives "a%s - %s" and
        // moves from to 3, so the second finds the mark at 6 and gives "a%s - b". Surplus values
        // are dropped, and marks without a value stay in the line.
        const qsizetype at = line.indexOf(u"%s"_s, from);
        if (at < 0)
            break;
        line.replace(at, 2, value);
        // Only the remaining "%s" count: a value that itself holds "%s" stays as typed.
        from = at + value.size();
    }
    return line;
}

void TFormHis02::openRow(int row)
{
    // currentRow is -1 when no line is current, and calling an empty std::function would throw;
    // both cases do nothing.
    if (row < 0 || row >= m_sections.size() || !m_openCopy)
        return;
    m_openCopy(m_sections.at(row), m_basePage);
}
