/*
 * Drives a three-step window whose m_step selects the page, the texts and the buttons together.
 * Clicks on the forward buttons raise the step, and reaching step 2 hands control to the session,
 * which reports back through the UpdateView methods implemented here: texts, captions, progress
 * lines, percent and fatal errors. Since the session lets events run while it waits, the cancel
 * button and the close box still work during a transfer, and both can abort it. Closing ends with
 * an offer to start the program again, skipped after a fatal error.
 */
#include "updater/wizardwindow.h"

#include "updater/updaterdialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString WindowCaption = u"Aktualizator programu Fiskalo 2004"_s;

// One row per wizard step, filled by position, so the field order must match the table below. An
// empty caption hides its button; an empty title or description clears the label.
struct StepTexts
{
    QString check;
    QString back;
    QString next;
    QString cancel;
    QString title;
    QString description;
};

// The index is not checked, so step must stay within 0 to 2; advance and backClick keep m_step in
// that range.
const StepTexts &stepTexts(int step)
{
    static const StepTexts steps[3] = {
        {{}, {}, u"Dalej >"_s, u"Anuluj"_s, {}, {}},
        {u"Sprawdź wersję"_s,
         u"< Wstecz"_s,
         u"Dalej >"_s,
         u"Anuluj"_s,
         u"Proszę wybrać jedną z opcji"_s,
         {}},
        {{}, {}, {}, u"Przerwij"_s, u"Aktualizacja"_s, u"Proszę czekać, trwa autoryzacja..."_s},
    };
    return steps[step];
}

// Text and visibility change together, but the enabled state is left alone, so a button disabled
// by credentialsChanged stays disabled when its caption is set again.
void setCaption(QPushButton *button, const QString &caption)
{
    button->setText(caption);
    button->setVisible(!caption.isEmpty());
}

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The folder is stored with a closing slash, "/opt/upd" becoming "/opt/upd/", because file names
// are appended to it directly. The session receives this window as its view while the widget
// pointers are still null, so no view method may be called before the body has built the widgets.
TWizardForm::TWizardForm(const QString &updaterDir, const UpdaterSettings &settings,
                         UpdaterDialogs &dialogs, bool checkAtStart, QWidget *parent)
    : QWidget(parent), m_dir(updaterDir.endsWith(u'/') ? updaterDir : updaterDir + u'/'),
      m_settings(settings), m_dialogs(dialogs), m_session(m_dir, settings, *this),
      m_checkAtStart(checkAtStart)
{
    setWindowTitle(WindowCaption);

    m_header = new QWidget(this);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::Base);
    auto *headerLayout = new QVBoxLayout(m_header);
    m_titleLabel = new QLabel(m_header);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_descriptionLabel = new QLabel(m_header);
    m_descriptionLabel->setIndent(16);
    headerLayout->addWidget(m_titleLabel);
    headerLayout->addWidget(m_descriptionLabel);

    // The order of these three calls fixes the page indexes that ShowStep selects by m_step. The
    // stacked widget takes ownership of the pages, which are built without a parent.
    m_pages = new QStackedWidget(this);
    m_pages->setAutoFillBackground(true);
    m_pages->addWidget(buildWelcomePage());
    m_pages->addWidget(buildChoicePage());
    m_pages->addWidget(buildProgressPage());

    m_checkButton = new QPushButton(this);
    m_backButton = new QPushButton(this);
    m_nextButton = new QPushButton(this);
    m_cancelButton = new QPushButton(this);
    connect(m_checkButton, &QPushButton::clicked, this, [this] { advance(true); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { advance(false); });
    connect(m_backButton, &QPushButton::clicked, this, &TWizardForm::backClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &TWizardForm::cancelClick);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buildLogo());
    buttons->addStretch();
    buttons->addWidget(m_checkButton);
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_nextButton);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_header);
    layout->addWidget(m_pages, 1);
    layout->addWidget(separator);
    auto *buttonRow = new QWidget(this);
    buttonRow->setLayout(buttons);
    layout->addWidget(buttonRow);

    resize(500, 360);
    // Must come last, since it writes to the header, the pages and all four buttons.
    ShowStep();
}

TWizardForm::~TWizardForm() = default;

QWidget *TWizardForm::buildWelcomePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *title = wrappedLabel(WindowCaption, page);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(
        wrappedLabel(u"Program umożliwia sprawdzenie czy dostępna jest nowsza wersja programu oraz "
                     u"umożliwia pobranie dostepnej aktualizacji."_s,
                     page));
    layout->addStretch();
    return page;
}

// The hidden edits are still read by advance, which passes their text to the session, empty if
// nobody filled them.
QWidget *TWizardForm::buildChoicePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(
        u"Aby dokonać sprawdzenia czy wymagana jest aktualizacja wybierz opcję Sprawdź wersję."_s,
        page));
    auto *next = wrappedLabel(u"Aby kontynuować proces aktualizacji wybierz <b>Dalej.</b>"_s, page);
    next->setTextFormat(Qt::RichText);
    layout->addWidget(next);

    // The service takes the login without these, so they stay hidden; the rule for "Dalej >"
    // still follows them.
    auto *fields = new QGridLayout;
    auto *mailLabel = new QLabel(u"e-mail:"_s, page);
    m_mailEdit = new QLineEdit(page);
    auto *passwordLabel = new QLabel(u"hasło:"_s, page);
    m_passwordEdit = new QLineEdit(page);
    m_passwordEdit->setStyleSheet(u"QLineEdit { lineedit-password-character: 35; }"_s);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_hidePassword = new QCheckBox(u"ukryj hasło"_s, page);
    m_hidePassword->setChecked(true);
    fields->addWidget(mailLabel, 0, 0);
    fields->addWidget(m_mailEdit, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_passwordEdit, 1, 1);
    fields->addWidget(m_hidePassword, 2, 1);
    layout->addLayout(fields);
    for (QWidget *widget :
         {static_cast<QWidget *>(mailLabel), static_cast<QWidget *>(m_mailEdit),
          static_cast<QWidget *>(passwordLabel), static_cast<QWidget *>(m_passwordEdit),
          static_cast<QWidget *>(m_hidePassword)})
        widget->hide();
    // The slot uses m_nextButton, which the constructor creates after this page, so the edits must
    // not change while the page is being built. With no change the slot never runs and the button
    // keeps its default enabled state.
    connect(m_mailEdit, &QLineEdit::textChanged, this, &TWizardForm::credentialsChanged);
    connect(m_passwordEdit, &QLineEdit::textChanged, this, &TWizardForm::credentialsChanged);
    connect(m_hidePassword, &QCheckBox::toggled, this, [this](bool hide) {
        m_passwordEdit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    });
    layout->addStretch();
    return page;
}

QWidget *TWizardForm::buildProgressPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_progressList = new QListWidget(page);
    QPalette palette = m_progressList->palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 128));
    palette.setColor(QPalette::Text, Qt::white);
    m_progressList->setPalette(palette);
    m_progressBar = new QProgressBar(page);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    layout->addWidget(m_progressList, 1);
    layout->addWidget(m_progressBar);
    return page;
}

// Shows the site's host as three adjoining labels with the middle one bold, falling back to the
// raw setting when the address yields no host.
QWidget *TWizardForm::buildLogo()
{
    auto *logo = new QWidget(this);
    auto *layout = new QHBoxLayout(logo);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(0);

    QString shown = m_settings.webSiteAddress().host();
    if (shown.isEmpty())
        shown = m_settings.webSite;
    const qsizetype first = shown.indexOf(u'.');
    const qsizetype last = shown.lastIndexOf(u'.');
    QStringList parts{QString(), shown, QString()};
    // For "a.bc.d" the dots are at 1 and 4, giving "a.", "bc" and ".d". With one dot or none,
    // first equals last, so the whole text stays in the bold middle label between two empty ones.
    if (first >= 0 && last > first)
        parts = {shown.left(first + 1), shown.mid(first + 1, last - first - 1), shown.mid(last)};

    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(parts.at(i), logo);
        label->setCursor(Qt::PointingHandCursor);
        QFont font = label->font();
        font.setBold(i == 1);
        font.setPointSize(qMax(6, font.pointSize() - 1));
        label->setFont(font);
        label->installEventFilter(this);
        layout->addWidget(label);
        m_logo.append(label);
    }
    return logo;
}

// Plain labels have no click signal, so the logo labels send their events here first. Releasing a
// mouse button on one opens the site and consumes the event; everything else goes to the base
// class.
bool TWizardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QLabel *label : std::as_const(m_logo)) {
            if (watched == label) {
                m_dialogs.openUrl(m_settings.webSiteAddress());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Both fields need more than blanks: a mail with an empty password disables the button.
void TWizardForm::credentialsChanged()
{
    m_nextButton->setEnabled(!m_mailEdit->text().trimmed().isEmpty() &&
                             !m_passwordEdit->text().trimmed().isEmpty());
}

// Resets the window to the fixed look of the current step, replacing any captions and texts the
// session has set. Step 0 has no header, so its empty texts are not seen.
void TWizardForm::ShowStep()
{
    const StepTexts &texts = stepTexts(m_step);
    m_pages->setCurrentIndex(m_step);
    m_pages->setBackgroundRole(m_step == 0 ? QPalette::Base : QPalette::Button);
    m_header->setVisible(m_step > 0);
    setCaption(m_checkButton, texts.check);
    SetButtons(texts.back, texts.next, texts.cancel);
    SetPageTexts(texts.title, texts.description);
}

// At step 0 both forward buttons merely lead to the choice page; byCheckButton matters only on the
// move from 1 to 2. Further calls at step 2 do nothing.
void TWizardForm::advance(bool byCheckButton)
{
    if (m_step >= 2)
        return;
    ++m_step;
    // Has to precede the login, or the step's default texts would overwrite what the session
    // reports. SendLogin returns only when its work is over, so other handlers of this window can
    // run inside that call; its result is not used here.
    ShowStep();
    if (m_step == 2)
        m_session.SendLogin(byCheckButton, m_mailEdit->text(), m_passwordEdit->text());
}

void TWizardForm::backClick()
{
    if (m_step == 0)
        return;
    --m_step;
    ShowStep();
}

// The caption decides the action, so it acts as state: whoever sets "Przerwij" through SetButtons
// turns the button into an abort, and any other text makes it close the window. Changing that word
// means changing it in the step table too.
void TWizardForm::cancelClick()
{
    if (m_cancelButton->text() == u"Przerwij") {
        m_session.abortAll();
        QCoreApplication::processEvents();
        return;
    }
    close();
}

void TWizardForm::ClearProgressLines()
{
    m_progressList->clear();
}

// Selecting the newest row also keeps it scrolled into view as the list grows.
void TWizardForm::AddProgressLine(const QString &text)
{
    m_progressList->addItem(text);
    m_progressList->setCurrentRow(m_progressList->count() - 1);
}

// Works on copies of the current texts, so a "-" writes the old text back unchanged.
void TWizardForm::SetPageTexts(const QString &title, const QString &description)
{
    QString titleText = m_titleLabel->text();
    QString descriptionText = m_descriptionLabel->text();
    ApplyPageText(titleText, title);
    ApplyPageText(descriptionText, description);
    m_titleLabel->setText(titleText);
    m_descriptionLabel->setText(descriptionText);
}

void TWizardForm::SetButtons(const QString &back, const QString &next, const QString &cancel)
{
    setCaption(m_backButton, back);
    setCaption(m_nextButton, next);
    setCaption(m_cancelButton, cancel);
}

// The bar runs from 0 to 100 and ignores values outside it, so 101 would leave the previous
// position.
void TWizardForm::SetProgress(int percent)
{
    m_progressBar->setValue(percent);
}

void TWizardForm::FatalError(const QString &message)
{
    // Set before close(), because closeEvent reads it to skip the restart question.
    m_fatal = true;
    m_dialogs.showError(this, WindowCaption, message);
    close();
}

QString TWizardForm::pageTitle() const
{
    return m_titleLabel->text();
}

QString TWizardForm::pageDescription() const
{
    return m_descriptionLabel->text();
}

QStringList TWizardForm::progressLines() const
{
    QStringList lines;
    for (int i = 0; i < m_progressList->count(); ++i)
        lines.append(m_progressList->item(i)->text());
    return lines;
}

// A window can be shown repeatedly, so m_startedOnce limits the automatic check to the first time.
// The zero timer lets this handler return first, as the login would otherwise hold it up. The two
// calls go from step 0 to 1, then from 1 to 2 as a version check.
void TWizardForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_checkAtStart && !m_startedOnce) {
        m_startedOnce = true;
        QTimer::singleShot(0, this, [this] {
            advance(true);
            advance(true);
        });
    }
}

// Running transfers are stopped before the question appears. The close is accepted whatever the
// answer, even if the program fails to start.
void TWizardForm::closeEvent(QCloseEvent *event)
{
    if (m_session.isBusy())
        m_session.abortAll();
    if (!m_fatal && m_dialogs.askYesNo(this, WindowCaption, u"Czy uruchomić program ponownie?"_s)) {
        const QString folder = m_programDir.isEmpty() ? m_dir : m_programDir;
        QProcess program;
        program.setProgram(folder + u"zeznik"_s);
        program.setWorkingDirectory(folder);
        // The program comes back on the data it was working on.
        if (folder != m_dir) {
            // Setting a process environment replaces the inherited one, so it starts as a full
            // copy with one variable added.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"FISKALO_DIR"_s, m_dir);
            program.setProcessEnvironment(environment);
        }
        if (!program.startDetached())
            m_dialogs.showError(this, WindowCaption,
                                u"Nie można uruchomić programu %1."_s.arg(folder + u"zeznik"_s));
    }
    event->accept();
}
