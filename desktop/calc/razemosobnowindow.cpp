#include "razemosobnowindow.h"

#include "engine/calc/unitRazemosobno.h"
#include "engine/forms/amount.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString zero = u"0,00"_s;
}

TFormRazemOsobno::TFormRazemOsobno(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"FormRazemOsobno"_s);
    setWindowTitle(u"Razem czy osobno"_s);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    const QStringList heads{u"Podatnik"_s, u"Małżonek"_s, u"Wspólnie"_s};
    for (int column = 0; column < 3; ++column) {
        auto *head = new QLabel(heads.at(column), this);
        QFont font = head->font();
        font.setBold(true);
        head->setFont(font);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 0, column + 1);
    }
    struct Row
    {
        const char16_t *caption;
        const char16_t *names[3];
        bool inputs[3];
    };
    static const Row rows[] = {
        {u"Przychód", {u"Przychod1", u"Przychod2", nullptr}, {true, true, false}},
        {u"Odliczenia od przychodu",
         {u"Odliczenia1", u"Odliczenia2", nullptr},
         {true, true, false}},
        {u"Dochód", {u"Dochod1", u"Dochod2", u"Dochod3"}, {false, false, false}},
        {u"Podatek wg skali", {u"Podatek1", u"Podatek2", u"Podatek3"}, {false, false, false}},
        {u"Odliczenia od podatku",
         {u"Odliczenia11", u"Odliczenia22", u"Odliczenia33"},
         {true, true, false}},
        {u"Podatek do zapłaty ",
         {u"DoZaplaty1", u"DoZaplaty2", u"dozaplaty3"},
         {false, false, false}},
    };
    int line = 1;
    for (const Row &row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(row.caption), this), line, 0);
        for (int column = 0; column < 3; ++column) {
            if (!row.names[column])
                continue;
            const QString name = QString::fromUtf16(row.names[column]);
            QWidget *cell = row.inputs[column] ? static_cast<QWidget *>(addInput(name))
                                               : static_cast<QWidget *>(addShown(name));
            grid->addWidget(cell, line, column + 1);
        }
        ++line;
    }

    auto *totals = new QGridLayout;
    layout->addLayout(totals);
    const QString separately =
        u"Wysokość podatku przy rozliczeniu indywidualnym (suma podatku podatnika i małżonka)"_s;
    const QString jointly =
        u"Wysokość podatku przy rozliczeniu wspólnym (suma podatku podatnika i małżonka)"_s;
    int totalRow = 0;
    for (const auto &[caption, name] :
         {std::pair{separately, u"osobno"_s}, {jointly, u"razem"_s}}) {
        auto *label = new QLabel(caption, this);
        label->setWordWrap(true);
        totals->addWidget(label, totalRow, 0);
        QLabel *value = addShown(name);
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
        totals->addWidget(value, totalRow, 1);
        ++totalRow;
    }
    totals->setColumnStretch(0, 1);

    layout->addStretch(1);
    auto *footer = new QHBoxLayout;
    // The couple's figures as their return has them, to see whether the method they chose pays less.
    m_fromSet = new QPushButton(u"W&ypełnij z zestawu"_s, this);
    m_fromSet->setObjectName(u"FromSet"_s);
    m_fromSet->setToolTip(u"Dochody, odliczenia od dochodu i od podatku podatnika i małżonka z "
                          "otwartego zeznania PIT-36 lub PIT-37"_s);
    m_fromSet->hide();
    connect(m_fromSet, &QPushButton::clicked, this, [this] { fillFromSet(); });
    footer->addWidget(m_fromSet);
    footer->addStretch(1);
    // The window stands inside the main window, whose "&Zestawy danych" answers Alt+Z.
    auto *finish = new QPushButton(u"Zakoń&cz"_s, this);
    finish->setObjectName(u"Action2"_s);
    connect(finish, &QPushButton::clicked, this, &TFormRazemOsobno::closeRequested);
    footer->addWidget(finish);
    layout->addLayout(footer);

    setFixedSize(440, 381);
}

void TFormRazemOsobno::setSetAmounts(SetAmounts source)
{
    m_setAmounts = std::move(source);
    m_fromSet->setVisible(bool(m_setAmounts) && m_setAmounts().has_value());
}

bool TFormRazemOsobno::fillFromSet()
{
    const std::optional<RazemOsobnoWejscie> amounts =
        m_setAmounts ? m_setAmounts() : std::optional<RazemOsobnoWejscie>();
    if (!amounts) {
        // The set open now has no PIT-36 or PIT-37 (another was opened since).
        m_fromSet->hide();
        return false;
    }
    const std::pair<const char16_t *, Amount> values[] = {
        {u"Przychod1", amounts->przychod1},       {u"Odliczenia1", amounts->odliczenia1},
        {u"Odliczenia11", amounts->odliczenia11}, {u"Przychod2", amounts->przychod2},
        {u"Odliczenia2", amounts->odliczenia2},   {u"Odliczenia22", amounts->odliczenia22},
    };
    for (const auto &[name, value] : values)
        input(QString::fromUtf16(name))->setText(FormatPlain(value));
    return true;
}

QLineEdit *TFormRazemOsobno::addInput(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    // A decimal amount with the comma; a point is taken as a comma as the user types it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"-?\\d{0,12}([,.]\\d{0,2})?"_s), edit));
    edit->setText(u"0"_s);
    // Entering a box selects its text, so that what is typed replaces the "0" instead of
    // following it ("050000"); after the mouse press has placed the caret, hence queued.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this] { Action1Execute(); });
    return edit;
}

QLabel *TFormRazemOsobno::addShown(const QString &name)
{
    auto *label = new QLabel(zero, this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

namespace {
// Alt+Z, the letter of "Zakończ" that a user reaches for; the window's own caption marks C,
// since the main window's "&Zestawy danych" holds Z everywhere else.
bool isFinishKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Z && event->modifiers() == Qt::AltModifier;
}
} // namespace

bool TFormRazemOsobno::eventFilter(QObject *watched, QEvent *event)
{
    // A box would take the key as typing (and refuse the letter); it finishes the window.
    if (event->type() == QEvent::KeyPress && isFinishKey(static_cast<QKeyEvent *>(event))) {
        emit closeRequested();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            QTimer::singleShot(0, edit, [edit = QPointer<QLineEdit>(edit)] {
                if (edit && edit->hasFocus())
                    edit->selectAll();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormRazemOsobno::event(QEvent *event)
{
    // Asked before any shortcut of the main window: with the focus in this window, Alt+Z is its
    // own and never opens "Zestawy danych" (whose Enter would make a new set and close every form).
    if (event->type() == QEvent::ShortcutOverride && isFinishKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TFormRazemOsobno::keyPressEvent(QKeyEvent *event)
{
    if (isFinishKey(event)) {
        event->accept();
        emit closeRequested();
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape first empties the box being typed into (back to "0", selected for the next
    // amount); in an empty box, or elsewhere, it closes the window.
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (edit && edit->parentWidget() == this && !edit->text().isEmpty() && edit->text() != u"0"_s) {
        edit->setText(u"0"_s);
        edit->selectAll();
        event->accept();
        return;
    }
    event->accept();
    emit closeRequested();
}

QLineEdit *TFormRazemOsobno::input(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QLabel *TFormRazemOsobno::shown(const QString &name) const
{
    return findChild<QLabel *>(name);
}

void TFormRazemOsobno::Action1Execute()
{
    auto amount = [this](const QString &name) {
        QLineEdit *edit = input(name);
        if (!edit)
            return Amount{};
        QString text = edit->text();
        text.replace(u'.', u',');
        return KwotaZTekstu(text, Amount{});
    };
    const RazemOsobnoWynik result = PrzeliczRazemOsobno(
        {amount(u"Przychod1"_s), amount(u"Odliczenia1"_s), amount(u"Odliczenia11"_s),
         amount(u"Przychod2"_s), amount(u"Odliczenia2"_s), amount(u"Odliczenia22"_s)});
    const std::pair<const char16_t *, const QString *> outputs[] = {
        {u"Dochod1", &result.dochod1},
        {u"Dochod2", &result.dochod2},
        {u"Dochod3", &result.dochod3},
        {u"Podatek1", &result.podatek1},
        {u"Podatek2", &result.podatek2},
        {u"Podatek3", &result.podatek3},
        {u"Odliczenia33", &result.odliczenia33},
        {u"DoZaplaty1", &result.doZaplaty1},
        {u"DoZaplaty2", &result.doZaplaty2},
        {u"dozaplaty3", &result.dozaplaty3},
        {u"osobno", &result.osobno},
        {u"razem", &result.razem}};
    for (const auto &[name, text] : outputs) {
        if (QLabel *label = shown(QString::fromUtf16(name)))
            label->setText(*text);
    }
}
