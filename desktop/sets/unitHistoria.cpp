#include "unitHistoria.h"

#include "setcopiesdialog.h"
#include "setsession.h"

#include "desktop/sets/messageservice.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int HighestListedSet = 300;
// A list line is laid out whole each time the list is measured or drawn: a name of megabytes
// (a damaged file) would freeze the dialog for minutes.
constexpr qsizetype LongestListedName = 200;

QString listLine(const QString &displayName)
{
    if (displayName.size() <= LongestListedName)
        return displayName;
    return displayName.left(LongestListedName) + u'…';
}

QLabel *groupHeader(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton *buttonFor(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(action->objectName() + u"Button"_s);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

} // namespace

QString DeleteSetQuestion(const QString &number, const QString &listLine)
{
    return u"Czy na pewno chcesz usunąć zestaw nr %1 „%2” z wszystkimi zapisanymi "
           "formularzami?"_s.arg(number, listLine.trimmed());
}

TFormHis::TFormHis(SetSession &session, TKLVMessage &messages, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages)
{
    setObjectName(u"FormHis"_s);
    setWindowTitle(u"Witamy w programie Fiskalo 2004 QZ"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *header1 = groupHeader(u"Nowy zestaw"_s, this);
    header1->setObjectName(u"JvGroupHeader1"_s);
    layout->addWidget(header1);

    m_kinds = new QButtonGroup(this);
    auto *kindsGrid = new QGridLayout;
    const QStringList kindCaptions{u"PIT-28"_s, u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s};
    const QStringList kindNames{u"rbPit28"_s, u"rbPit36"_s, u"rbPit36L"_s, u"rbPit37"_s};
    QList<QRadioButton *> kindButtons;
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(kindCaptions.at(i), this);
        radio->setObjectName(kindNames.at(i));
        m_kinds->addButton(radio);
        kindButtons.append(radio);
        auto *help = new QToolButton(this);
        help->setObjectName(u"JvXPButton"_s + QString::number(i + 1));
        help->setText(u"?"_s);
        help->setToolTip(kindCaptions.at(i));
        const QString topic = kindCaptions.at(i);
        connect(help, &QToolButton::clicked, this, [this, topic] { emit helpRequested(topic); });
        kindsGrid->addWidget(radio, i, 0);
        kindsGrid->addWidget(help, i, 1);
    }
    m_rbPit28 = kindButtons[0];
    m_rbPit36 = kindButtons[1];
    m_rbPit36L = kindButtons[2];
    m_rbPit37 = kindButtons[3];
    m_rbPit36->setChecked(true);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(u"Panel1"_s);
    // Hidden, the panel keeps its place: the list below must not move under the pointer between
    // the two clicks of a double click (the first one checks "open", which hides the panel).
    QSizePolicy panelPolicy = m_panel1->sizePolicy();
    panelPolicy.setRetainSizeWhenHidden(true);
    m_panel1->setSizePolicy(panelPolicy);
    auto *panelLayout = new QVBoxLayout(m_panel1);
    panelLayout->addWidget(groupHeader(u"Wybór sposobu opodatkowania"_s, m_panel1));
    m_methods = new QButtonGroup(this);
    m_rb6a = new QRadioButton(u"1. indywidualnie "_s, m_panel1);
    m_rb6b = new QRadioButton(u"2. wspólnie z małżonkiem "_s, m_panel1);
    m_rb6c = new QRadioButton(u"3. dla osób samotnie wychowujących dzieci"_s, m_panel1);
    m_rb6a->setObjectName(u"rb6a"_s);
    m_rb6b->setObjectName(u"rb6b"_s);
    m_rb6c->setObjectName(u"rb6c"_s);
    for (QRadioButton *radio : {m_rb6a, m_rb6b, m_rb6c}) {
        m_methods->addButton(radio);
        panelLayout->addWidget(radio);
    }
    auto *newRow = new QHBoxLayout;
    newRow->addLayout(kindsGrid);
    newRow->addWidget(m_panel1, 1);
    layout->addLayout(newRow);

    auto *header2 = groupHeader(u"Otwórz zestaw"_s, this);
    header2->setObjectName(u"JvGroupHeader2"_s);
    layout->addWidget(header2);
    // Its own letter: Alt+O is "&OK", which creates a new set while a kind is checked.
    m_rbOpen = new QRadioButton(u"Otwórz &istniejący zestaw"_s, this);
    m_rbOpen->setObjectName(u"rbOpen"_s);
    m_kinds->addButton(m_rbOpen);
    layout->addWidget(m_rbOpen);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"LB1"_s);
    // White through the palette: a style sheet here would bring in the style sheet machinery
    // before the dialog can first show.
    QPalette white = m_list->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_list->setPalette(white);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    m_action1 = new QAction(u"&OK"_s, this);
    m_action1->setObjectName(u"Action1"_s);
    m_action4 = new QAction(u"&Usuń"_s, this);
    m_action4->setObjectName(u"Action4"_s);
    m_action2 = new QAction(u"&Anuluj"_s, this);
    m_action2->setObjectName(u"Action2"_s);
    m_copiesAction = new QAction(u"&Kopie zestawu..."_s, this);
    m_copiesAction->setObjectName(u"ActionKopie"_s);
    m_copiesAction->setToolTip(u"Kopie zapisane przy otwieraniu zaznaczonego zestawu"_s);

    auto *footer = new QHBoxLayout;
    footer->addWidget(buttonFor(m_copiesAction, this));
    footer->addStretch(1);
    auto *ok = buttonFor(m_action1, this);
    ok->setDefault(true);
    footer->addWidget(ok);
    footer->addWidget(buttonFor(m_action4, this));
    footer->addWidget(buttonFor(m_action2, this));
    layout->addLayout(footer);

    connect(m_kinds, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton *button, bool checked) {
                updatePanel();
                // A new set chosen: no line stays selected, so OK does what the dialog shows.
                if (checked && button != m_rbOpen)
                    m_list->clearSelection();
            });
    connect(m_list, &QListWidget::itemClicked, this, [this] { LB1Click(); });
    // A line selected by keys is a choice as a click is.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty())
            LB1Click();
    });
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this] { m_copiesAction->setEnabled(m_list->currentRow() >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        LB1Click();
        guarded([this] { Action1Execute(); });
    });
    connect(m_action1, &QAction::triggered, this,
            [this] { guarded([this] { Action1Execute(); }); });
    connect(m_action4, &QAction::triggered, this,
            [this] { guarded([this] { Action4Execute(); }); });
    connect(m_action2, &QAction::triggered, this, &TFormHis::reject);
    connect(m_copiesAction, &QAction::triggered, this, [this] { showCopies(); });

    updatePanel();
    setFixedSize(501, 395);
}

void TFormHis::guarded(const std::function<void()> &fn)
{
    // A set that cannot be written is reported and the dialog stays, so the user can go on.
    try {
        fn();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

int TFormHis::exec()
{
    FormShow();
    return QDialog::exec();
}

void TFormHis::FormShow()
{
    rebuildList();
}

void TFormHis::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first focus is where the choice stands, and marked as if reached by Tab: a user of
    // the keyboard must see where the keys go before pressing one.
    QWidget *first = m_kinds->checkedButton();
    if (m_rbOpen->isChecked() || !first)
        first = m_list;
    first->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

bool TFormHis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A key that lands on the line already current (the only one, or the last) moves
            // nothing, so the list would leave it unselected; the line under the mark is the
            // one chosen.
            static_cast<QObject *>(m_list)->event(event);
            if (QListWidgetItem *current = m_list->currentItem(); current && !current->isSelected())
                current->setSelected(true);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormHis::rebuildList()
{
    m_numbers.clear();
    // Whatever takes a set's name is listed, a link leading nowhere too: the number is taken,
    // and opening it tells the user what is wrong with it. The folder is read once rather than
    // asked for each of the numbers.
    QSet<QString> names;
    QDirIterator entries(m_session.SaveDir(),
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        names.insert(entries.fileName());
    }
    for (int n = 1; n <= HighestListedSet && !names.isEmpty(); ++n) {
        if (names.contains(QString::number(n) + u".qz5"_s))
            m_numbers.append(QString::number(n));
    }
    m_list->clear();
    for (const QString &number : std::as_const(m_numbers)) {
        const QString path = m_session.SaveDir() + number + u".qz5"_s;
        // Only a plain file is read for its name (a pipe in its place would never answer); the
        // rest are listed as a set without a kind is.
        m_list->addItem(QFileInfo(path).isFile() ? listLine(SetDisplayName(path))
                                                 : u"bez nazwy "_s);
    }
    m_action4->setEnabled(m_list->count() > 0);
    m_copiesAction->setEnabled(m_list->currentRow() >= 0);
}

void TFormHis::updatePanel()
{
    m_panel1->setVisible(m_rbPit36->isChecked() || m_rbPit37->isChecked());
}

void TFormHis::LB1Click()
{
    m_rbOpen->setChecked(true);
}

QString TFormHis::selectedFileName() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_numbers.size() || !m_list->currentItem()->isSelected())
        return {};
    return (m_numbers.at(row) + u".qz5"_s).trimmed();
}

bool TFormHis::canOpen(const QString &fileName)
{
    const QString path = m_session.SaveDir() + fileName;
    const QFileInfo info(path);
    QString problem;
    if (info.isSymLink()) {
        // Sets are never written through a link, so every store of its pages would fail.
        problem = u"Zestaw danych %1 jest dowiązaniem do innego pliku. Program nie zapisuje "
                  "zestawów przez dowiązania, dlatego go nie otworzy."_s;
    } else if (QFile file(path); !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        problem = u"Nie można odczytać zestawu danych %1."_s;
    }
    if (problem.isEmpty())
        return true;
    ShowInformation(m_messages, problem.arg(QDir::toNativeSeparators(path)), u"Informacja"_s, 0);
    return false;
}

void TFormHis::openSet(const QString &fileName, bool backUpFirst)
{
    m_session.SetCurrentSetFile(fileName);
    if (m_session.ApplySetKind() == SetKind::None) {
        // The set stays open as chosen, but the user must know why its forms are not offered.
        ShowInformation(m_messages,
                        u"Plik %1 nie zawiera rodzaju zeznania (PIT-28, PIT-36, PIT-36L lub "
                        "PIT-37)."_s.arg(QDir::toNativeSeparators(m_session.SetFilePath())),
                        u"Informacja"_s, 0);
    }
    if (backUpFirst) {
        // A copy that cannot be made must not keep the user from the set; say so and go on.
        try {
            SetBackups::make(m_session.SaveDir(), fileName);
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
    }
    accept();
}

bool TFormHis::openStoredSet(const QString &fileName)
{
    if (!canOpen(fileName))
        return false;
    openSet(fileName, true);
    return true;
}

void TFormHis::Action1Execute()
{
    if (m_rbOpen->isChecked()) {
        const QString fileName = selectedFileName();
        if (fileName.isEmpty()) {
            ShowInformation(m_messages,
                            m_list->count() == 0
                                ? u"Brak zapisanych zestawów danych do otwarcia.\r\nWybierz rodzaj "
                                  "zeznania, aby utworzyć nowy zestaw."_s
                                : u"Zaznacz na liście zestaw danych do otwarcia."_s,
                            u"Informacja"_s, 0);
            return;
        }
        if (fileName == m_session.CurrentSetFile()) {
            reject();
            return;
        }
        if (!canOpen(fileName))
            return;
        openSet(fileName, true);
        return;
    }
    SetKind kind = SetKind::PIT37;
    if (m_rbPit28->isChecked())
        kind = SetKind::PIT28;
    else if (m_rbPit36->isChecked())
        kind = SetKind::PIT36;
    else if (m_rbPit36L->isChecked())
        kind = SetKind::PIT36L;
    TaxationMethod method = TaxationMethod::None;
    if (m_rb6a->isChecked())
        method = TaxationMethod::Individual;
    else if (m_rb6b->isChecked())
        method = TaxationMethod::JointWithSpouse;
    else if (m_rb6c->isChecked())
        method = TaxationMethod::SingleParent;
    const QString fileName = CreateNewSet(m_session.SaveDir(), kind, method);
    m_session.SetCurrentSetFile(fileName);
    m_session.setFormMask(FormMaskForKind(kind));
    accept();
}

void TFormHis::Action4Execute()
{
    const QString fileName = selectedFileName();
    if (m_list->count() == 0 || fileName.isEmpty())
        return;
    const QString number = m_numbers.at(m_list->currentRow());
    const QString line = m_list->currentItem()->text();
    m_session.SetCurrentSetFile(QString());
    const QuestionAnswer answer = AskQuestion(m_messages, DeleteSetQuestion(number, line),
                                              u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s);
    if (answer != QuestionAnswer::First)
        return;
    // The set's last state stays among its copies; without it the set is not deleted.
    try {
        SetBackups::make(m_session.SaveDir(), fileName);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    QFile::remove(m_session.SaveDir() + fileName);
    rebuildList();
}

void TFormHis::showCopies()
{
    const QString fileName = selectedFileName();
    if (fileName.isEmpty())
        return;
    SetCopiesDialog dialog(m_session.SaveDir(), fileName, m_list->currentItem()->text(), m_messages,
                           this);
    if (dialog.exec() == QDialog::Accepted) {
        // The restored set is the one the user wants to work on; its old state is already kept.
        openSet(fileName, false);
    } else {
        rebuildList();
    }
}

void TFormHis::reject()
{
    // Leaving without a set ends the program: never on a stray Escape or close box unasked.
    // Without the dialog library nothing can be asked, and the program ends as it always did.
    if (!m_session.hasOpenSet()) {
        const QuestionAnswer answer = AskQuestion(
            m_messages,
            u"Nie otwarto żadnego zestawu danych.\r\nCzy zakończyć pracę z programem?"_s, u"&TAK"_s,
            u"&NIE"_s, QString(), u"Informacja"_s);
        if (answer != QuestionAnswer::First && answer != QuestionAnswer::Unavailable)
            return;
    }
    QDialog::reject();
}

void TFormHis::done(int result)
{
    QDialog::done(result);
    if (!m_session.hasOpenSet())
        emit programEndRequested();
}
