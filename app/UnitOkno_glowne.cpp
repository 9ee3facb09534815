/*
 * Runs the program's main frame: it asks for a set of forms through a modal dialog, then shows the
 * set's pages as MDI children above a message panel. The constructor makes what the dialog needs;
 * completeWindow makes the menus, bars, panel and helpers later, and the accessors built on
 * completed() call it before they hand out such a part. Commands are shared QAction objects that
 * connectActions ties to handlers, which pass form work to FormOpening and FormChecks. Taking up
 * another set ends in the same steps: ShowSetActions, ClearMessages, then RefreshMarkers.
 */
#include "UnitOkno_glowne.h"

#include "desktop/register/setregisterwindow.h"

#include "UnitMainToolbar.h"
#include "formchecks.h"
#include "formopening.h"
#include "helpwindow.h"
#include "mainactions.h"
#include "messagelinks.h"
#include "messagepanel.h"
#include "printing.h"
#include "processlauncher.h"
#include "settings.h"
#include "startfile.h"
#include "zeznikapplication.h"

#include "desktop/calc/razemosobnowindow.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/derivationballoon.h"
#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

// The panel, the toolbar and the helper pointers stay null here, so a handler connected here has
// to reach them through completed() or call completeWindow itself. The session, messages, settings
// and launcher are kept as references and must outlive the window.
TFormOkno_glowne::TFormOkno_glowne(const ProgramPaths &paths, SetSession &session,
                                   TKLVMessage &messages, const ZeznikSettings &settings,
                                   ProcessLauncher &launcher, QWidget *parent)
    : QMainWindow(parent), m_paths(paths), m_session(session), m_messages(messages),
      m_settings(settings), m_launcher(launcher)
{
    setObjectName(u"FormOkno_glowne"_s);
    setWindowTitle(u"Fiskalo QZ 2004"_s);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(11);
    setFont(font);
    setGeometry(163, 139, 848, 558);

    m_actions = CreateMainActions(this);
    m_actions.value(u"Action10"_s)->setText(m_settings.otherProductsCaption());
    for (QAction *action : std::as_const(m_actions))
        addAction(action); // shortcuts work whichever bar shows the action

    m_splitter = new PanelSplitter(this);
    m_mdiArea = new QMdiArea(m_splitter);
    m_mdiArea->setObjectName(u"MdiArea"_s);
    m_splitter->addWidget(m_mdiArea);
    m_splitter->setStretchFactor(0, 1);
    setCentralWidget(m_splitter);
    // A page window moved or grown past the frame's edge stays reachable.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height the user gives the panel is the one it comes back at, in this run and the next.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // Widget 1 is the message panel. A drag that leaves less than three lines is not
        // remembered, so the last readable height remains the one to come back to.
        const int height = m_splitter->sizes().value(1);
        if (height >= minimumReadablePanelHeight()) {
            m_splitter->setRestorePosition(height);
            m_settings.setPanelHeight(height);
        }
    });

    // The pages come back at the zoom the user left them at (PageZoom keeps it within 75..200 %).
    PageZoom::instance().setPercent(m_settings.pageZoom());
    connect(&PageZoom::instance(), &PageZoom::changed, this,
            [this](int percent) { m_settings.setPageZoom(percent); });

    m_formHis = new TFormHis(m_session, m_messages, this);
    connect(m_formHis, &TFormHis::helpRequested, this, &TFormOkno_glowne::showHelpTopic);
    connect(m_formHis, &TFormHis::programEndRequested, this, &TFormOkno_glowne::endProgram);
    m_formHis->installEventFilter(this);
    connectActions();
    ConnectPrinting(printAction(), printSetupAction(), *this, *this);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { updateFormActions(); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TFormOkno_glowne::helpForActivePage);
    // The bars, the toolbar window and the helpers behind them are made once the set dialog is
    // on screen (completeWindow), so that the dialog comes up sooner; every way to them makes
    // them first.
    ShowSetActions();
}

// Makes the second half of the window once. Order matters: the panel must exist before
// readablePanelHeight measures its label, and the toolbar window before ShowSetActions, which fits
// it to the set's buttons.
void TFormOkno_glowne::completeWindow()
{
    if (m_complete)
        return;
    // Set before anything is built: readablePanelHeight below goes through completed(), which
    // calls this method again and would recurse without end if the flag were still false.
    m_complete = true;
    m_panel = new MessagePanel(m_splitter);
    // The splitter would otherwise keep the panel at its label's height, above 15 and 50.
    m_panel->setMinimumHeight(1);
    m_splitter->addWidget(m_panel);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes(
        {std::max(0, m_splitter->height() - readablePanelHeight()), readablePanelHeight()});
    connect(m_panel, &MessagePanel::LinkLabelLinkClick, this, [this](const QString &parameter) {
        RunGuarded(m_messages, [&] { messageLinks().LinkLabelLinkClick(parameter); });
    });
    buildMenus();
    buildToolbarWindow();
    m_formOpening = new FormOpening(*this, *this, *this, *this, this);
    m_formChecks = new FormChecks(*this, *this, *this, *this, this);
    m_messageLinks = new MessageLinks(*this, this);
    // "Skąd ta kwota?": a box's derivation in a balloon whose links are the panel's links.
    new DerivationBalloons(
        *m_mdiArea, [this]() -> SetContext & { return m_session.context(); },
        [this](const QString &link) {
            RunGuarded(m_messages, [&] { messageLinks().LinkLabelLinkClick(link); });
        },
        this);
    ShowSetActions();
}

// Lets const accessors return parts that are made late. A call from inside completeWindow gets the
// parts made so far and null for the rest.
TFormOkno_glowne *TFormOkno_glowne::completed() const
{
    // Only the parts made later are reached through here; making them changes nothing a caller
    // of a const accessor could have seen of them before.
    auto *self = const_cast<TFormOkno_glowne *>(this);
    self->completeWindow();
    return self;
}

// Starts completeWindow from the set dialog's first paint. The zero timer lets the paint finish
// first, and m_completionQueued keeps later paints from queueing it again. If another path
// completes the window earlier, the queued call finds m_complete set and does nothing. The event
// is only watched and goes on to the base class.
bool TFormOkno_glowne::eventFilter(QObject *watched, QEvent *event)
{
    // The rest of the window once the set dialog has been painted: until the dialog closes, the
    // user can reach nothing of it.
    if (watched == m_formHis && event->type() == QEvent::Paint && !m_complete &&
        !m_completionQueued) {
        m_completionQueued = true;
        QTimer::singleShot(0, this,
                           [this] { RunGuarded(m_messages, [this] { completeWindow(); }); });
    }
    return QMainWindow::eventFilter(watched, event);
}

TFormOkno_glowne::~TFormOkno_glowne()
{
    // Page windows store a pending edit as they go and call back into this window, so they go
    // while it is whole; the area itself outlives this body, and its signals must not reach
    // handlers that are gone by then.
    try {
        qDeleteAll(m_mdiArea->subWindowList());
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
    // The area is deleted later as a child, when members such as m_actions are already gone. The
    // lambda on subWindowActivated has this window as its context, so this call removes it too.
    m_mdiArea->disconnect(this);
}

QMenuBar *TFormOkno_glowne::ActionMainMenuBar1() const
{
    return completed()->menuBar();
}

// This method and the next three go through the accessors and not the member pointers, which are
// null until completeWindow has run.
void TFormOkno_glowne::refreshMarkers()
{
    formChecks().RefreshMarkers();
}

void TFormOkno_glowne::followLink(const QString &parameter)
{
    formChecks().followLink(parameter);
}

void TFormOkno_glowne::showPage(int pageIndex)
{
    formOpening().ShowPage(pageIndex);
}

void TFormOkno_glowne::runUserAction(const std::function<void()> &action)
{
    formOpening().pages().runUserAction(action, true);
}

// Fills the menus and the form toolbar from the same QAction objects, so a command hidden or
// disabled for one is so for the other. The entry "|" stands for a separator. Every name must
// exist in m_actions, since action() gives null for an unknown one and the toolbar loop
// dereferences it.
void TFormOkno_glowne::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"ActionMainMenuBar1"_s);
    bar->setAccessibleName(u"Główne menu programu"_s);
    QMenu *program = bar->addMenu(u"&Program"_s);
    program->addAction(action(u"FilePrintSetup1"_s));
    program->addAction(action(u"ActionRegister"_s));
    program->addAction(action(u"Action1"_s));
    bar->addAction(action(u"Action20"_s));
    m_formMenu = bar->addMenu(u"&Formularz"_s);
    m_formMenu->setObjectName(u"MenuFormularz"_s);
    for (const QString &name :
         {u"Action2"_s, u"|"_s, u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s,
          u"Action_e"_s, u"ActionPagePrevious"_s, u"ActionPageNext"_s, u"|"_s, u"ActionTestBierz"_s,
          u"ActionUsun"_s, u"|"_s, u"Action3"_s, u"Action5"_s}) {
        if (name == u"|"_s)
            m_formMenu->addSeparator();
        else
            m_formMenu->addAction(action(name));
    }
    buildWindowMenu();
    QMenu *update = bar->addMenu(u"&Aktualizacja"_s);
    update->addAction(action(u"Action7"_s));
    QMenu *info = bar->addMenu(u"&Informacje"_s);
    for (const QString &name :
         {u"Action11"_s, u"Action6"_s, u"Action13"_s, u"Action12"_s, u"Action10"_s})
        info->addAction(action(name));

    m_formToolbar = new QToolBar(u"Pasek formularzy"_s, this);
    m_formToolbar->setObjectName(u"ActionToolBarFormularz01"_s);
    m_formToolbar->setMovable(false);
    m_formToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &name :
         {u"Action2"_s, u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s, u"Action_e"_s,
          u"ActionTestBierz"_s, u"ActionUsun"_s, u"Action3"_s, u"Action5"_s}) {
        QAction *formAction = action(name);
        // A bar's button shows the caption without its access letter unless told otherwise:
        // the bar's buttons answer Alt and their letter as the menu entries do.
        formAction->setIconText(name.startsWith(u"Action_"_s)
                                    ? formAction->property("caption").toString()
                                    : formAction->text());
        m_formToolbar->addAction(formAction);
    }
    // The page buttons show only for the active form's pages; the page family switches them.
    for (const QString &name :
         {u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s, u"Action_e"_s})
        action(name)->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_formToolbar);
    // The bar keeps its place while no page is in front; only what needs a page is disabled.
    updateFormActions();
}

void TFormOkno_glowne::buildWindowMenu()
{
    m_windowMenu = menuBar()->addMenu(u"&Okno"_s);
    m_windowMenu->setObjectName(u"MenuOkno"_s);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFormOkno_glowne::fillWindowMenu);
    fillWindowMenu();
}

// Rebuilds the menu from the windows there are now, each time it is about to open. clear() deletes
// the numbered entries, which the menu owns. Hidden windows take no number, so the numbers run
// without gaps; the tenth visible window is listed without a digit.
void TFormOkno_glowne::fillWindowMenu()
{
    m_windowMenu->clear();
    m_windowMenu->addAction(action(u"ActionNextWindow"_s));
    m_windowMenu->addAction(action(u"ActionPreviousWindow"_s));
    m_windowMenu->addSeparator();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    int number = 0;
    for (QMdiSubWindow *window : windows) {
        if (!window->isVisible())
            continue;
        ++number;
        // The first nine answer their digit while the menu is open.
        const QString prefix = number <= 9 ? u"&%1 "_s.arg(number) : QString();
        QAction *entry = m_windowMenu->addAction(prefix + window->windowTitle());
        entry->setObjectName(u"WindowEntry"_s);
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        // A window may be deleted while its entry still exists; the QPointer is null then and the
        // entry does nothing.
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(window)] {
            if (sub)
                m_mdiArea->setActiveSubWindow(sub);
        });
    }
}

// The area owns the frame, and the frame owns the column of buttons through setWidget, so neither
// is deleted by hand.
void TFormOkno_glowne::buildToolbarWindow()
{
    m_toolbar = new TFormMainToolbar(m_actions);
    auto *window = new ToolbarSubWindow;
    window->setWidget(m_toolbar);
    m_toolbarWindow = m_mdiArea->addSubWindow(window);
    m_toolbarWindow->move(4, 4);
    m_toolbarWindow->show();

    m_pmPITM = new QMenu(this);
    m_pmPITM->setObjectName(u"pmPITM"_s);
    for (const QString &name : FormPopupNames())
        m_pmPITM->addAction(action(name));
}

// Connects an action so that its handler runs under RunGuarded with the window complete. fn is
// copied into the connection, so what it captures must stay valid as long as the window does:
// this, or plain values such as an index.
template<typename Function>
void TFormOkno_glowne::connectGuarded(const QString &actionName, Function fn)
{
    connect(action(actionName), &QAction::triggered, this, [this, fn] {
        RunGuarded(m_messages, [&] {
            completeWindow();
            fn();
        });
    });
}

// Runs in the constructor, where the helpers are still null. The handlers therefore call
// formOpening() and formChecks() when triggered and keep no pointer from now.
void TFormOkno_glowne::connectActions()
{
    connectGuarded(u"Action1"_s, [this] { close(); });
    connectGuarded(u"Action20"_s, [this] { Action20Execute(); });
    connectGuarded(u"ActionRegister"_s, [this] { RegisterExecute(); });
    connectGuarded(u"Action7"_s, [this] { Action7Execute(); });
    connectGuarded(u"Action11"_s, [this] { showHelpTopic(u"Licencja"_s); });
    connectGuarded(u"Action6"_s, [this] { showHelpTopic(u"Instrukcja"_s); });
    connectGuarded(u"Action13"_s, [this] { Action13Execute(); });
    connectGuarded(u"Action12"_s, [this] { Action12Execute(); });
    connectGuarded(u"Action10"_s, [this] { showHelpTopic(u"InneProdukty"_s); });
    connectGuarded(u"ActionCalc"_s, [this] { ActionCalcExecute(); });
    connectGuarded(u"ActionRazemOsobno"_s, [this] { ActionRazemOsobnoExecute(); });
    connectGuarded(u"ActionPITM"_s, [this] { ActionPITMExecute(); });
    connectGuarded(u"ActionTestBierz"_s, [this] { formChecks().CheckCurrentForm(); });
    connectGuarded(u"ActionTestZezn"_s, [this] { formChecks().CheckReturn(); });
    connectGuarded(u"ActionUsun"_s, [this] { formOpening().RemoveActiveForm(); });
    connectGuarded(u"Action3"_s, [this] { formOpening().CloseActivePage(); });
    connectGuarded(u"Action5"_s, [this] { formOpening().CloseAllPages(); });
    connectGuarded(u"ActionPagePrevious"_s, [this] { formOpening().ShowNeighbourPage(-1); });
    connectGuarded(u"ActionPageNext"_s, [this] { formOpening().ShowNeighbourPage(1); });
    connectGuarded(u"ActionNextWindow"_s, [this] { m_mdiArea->activateNextSubWindow(); });
    connectGuarded(u"ActionPreviousWindow"_s, [this] { m_mdiArea->activatePreviousSubWindow(); });
    const QStringList pages{u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s,
                            u"Action_e"_s};
    // The position in the list is the page index: Action_a shows page 0, Action_e page 4. The
    // index is captured by value, as the loop variable is gone when the action fires.
    for (int i = 0; i < pages.size(); ++i)
        connectGuarded(pages.at(i), [this, i] { formOpening().ShowPage(i); });
    for (const QString &name : FormActionNames() + FormPopupNames()) {
        const int kind = FormKindOpenedBy(name);
        if (kind < 0)
            continue; // drops down its pop-up instead
        connectGuarded(name, [this, kind] { formOpening().OpenFormKind(kind); });
    }
}

QMdiSubWindow *TFormOkno_glowne::findSubWindow(const QString &name) const
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow *window : windows) {
        if (window->objectName() == name ||
            (window->widget() && window->widget()->objectName() == name))
            return window;
    }
    return nullptr;
}

// The mark is a property set by addPageWindow. A null window and one without the property both
// give false, so the toolbar window and FormRazemOsobno do not count as pages.
bool TFormOkno_glowne::isPageWindow(const QMdiSubWindow *window) const
{
    return window && window->property("pageWindow").toBool();
}

// The name and the mark are set before the window is shown and activated, because activation runs
// updateFormActions, which looks for the mark. The name is the form instance that pageWindowTitle
// later uses as a section of the set file. Pages are deleted when closed, so a pointer kept from
// here can go stale.
QMdiSubWindow *TFormOkno_glowne::addPageWindow(QWidget *page)
{
    QMdiSubWindow *window = m_mdiArea->addSubWindow(page);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(page->objectName());
    window->setProperty("pageWindow", true);
    window->show();
    m_mdiArea->setActiveSubWindow(window);
    updateFormActions();
    return window;
}

void TFormOkno_glowne::updateFormActions()
{
    setFormActionsEnabled(isPageWindow(m_mdiArea->activeSubWindow()));
}

// Action5 is left out: it closes all pages and does not depend on which window is active.
void TFormOkno_glowne::setFormActionsEnabled(bool pageInFront)
{
    for (const QString &name : {u"Action_a"_s, u"Action_b"_s, u"Action_c"_s, u"Action_d"_s,
                                u"Action_e"_s, u"ActionPagePrevious"_s, u"ActionPageNext"_s,
                                u"ActionTestBierz"_s, u"ActionUsun"_s, u"Action3"_s})
        action(name)->setEnabled(pageInFront);
}

int TFormOkno_glowne::minimumReadablePanelHeight() const
{
    // Three lines of the panel's text with the label's margins above and below.
    const QLabel *label = completed()->m_panel->LinkLabel();
    // With a line spacing of 14 and a margin of 2 this gives 42 + 4 + 4 = 50 pixels.
    return 3 * QFontMetrics(label->font()).lineSpacing() + 2 * label->margin() + 4;
}

int TFormOkno_glowne::readablePanelHeight() const
{
    return std::max(minimumReadablePanelHeight(), m_settings.panelHeight());
}

// Raises the panel only when it is too low to read, so a readable height chosen by the user is
// left alone. The total is kept: sizes of 540 and 10 with 120 wanted become 430 and 120.
void TFormOkno_glowne::showPanelReadable()
{
    completeWindow();
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() < 2)
        return;
    const int wanted = readablePanelHeight();
    if (sizes.at(1) >= minimumReadablePanelHeight())
        return;
    const int total = sizes.at(0) + sizes.at(1);
    m_splitter->setSizes({std::max(0, total - wanted), wanted});
    if (QToolButton *button = m_splitter->collapseButton())
        button->setArrowType(Qt::DownArrow);
}

namespace {

// The form's name as the forms themselves print it.
QString FormDisplayName(const QString &mainName)
{
    static const QHash<QString, QString> names{
        {u"PIT28a"_s, u"PIT-28"_s}, {u"PIT36a"_s, u"PIT-36"_s},    {u"PIT36La"_s, u"PIT-36L"_s},
        {u"PIT37a"_s, u"PIT-37"_s}, {u"PITBa"_s, u"PIT/B"_s},      {u"PITDa"_s, u"PIT/D"_s},
        {u"PITMa"_s, u"PIT/M"_s},   {u"PITOa"_s, u"PIT/O"_s},      {u"PITZa"_s, u"PIT/Z"_s},
        {u"PIT2Ka"_s, u"PIT-2K"_s}, {u"PIT28Aa"_s, u"PIT-28/A"_s}, {u"PIT28Ba"_s, u"PIT-28/B"_s}};
    return names.value(mainName, mainName);
}

} // namespace

// Composes the title from the window's object name, which is the form instance and also its
// section in the set file. Forms with a single page get no page part; the second of three pages
// gets " – strona 2/3". A child that holds no PageWindow keeps the title it has.
QString TFormOkno_glowne::pageWindowTitle(const QMdiSubWindow &window) const
{
    const PageWindow *page = qobject_cast<const PageWindow *>(window.widget());
    if (!page)
        return window.windowTitle();
    const QString section = window.objectName();
    const QString mainName = PodzielNazwe(section, u'_', u'1');
    const QList<const PageInfo *> pages = PagesOfForm(mainName);
    int pageNumber = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i)->nameText() == page->pageName())
            pageNumber = i + 1;
    }
    const QString pagePart =
        pages.size() > 1 ? u" – strona %1/%2"_s.arg(pageNumber).arg(pages.size()) : QString();
    if (mainName.compare(u"PITBa"_s, Qt::CaseInsensitive) == 0) {
        SetFile &file = m_session.context().file();
        // With two copies in the file and a third just opened, the third is appended and its title
        // reads "PIT/B (3/3)". A new copy thus changes the titles of the others too, so
        // updateWindowTitles has to go over all the pages.
        QStringList copies = file.listFormCopies(u"PITBa"_s, u'_');
        // A copy just opened and not yet stored counts after the stored ones.
        for (const QMdiSubWindow *open : m_mdiArea->subWindowList()) {
            const QString name = open->objectName();
            if (isPageWindow(open) && PodzielNazwe(name, u'_', u'1') == u"PITBa"_s &&
                !copies.contains(name, Qt::CaseInsensitive))
                copies.append(name);
        }
        const int number = int(copies.indexOf(section)) + 1;
        QString title = u"PIT/B (%1/%2)"_s.arg(number).arg(copies.size());
        // simplified() strips the joining space when a value is missing, so two empty values give
        // an empty text and no dash is added.
        const QString whose =
            (file.readKey(section, u"P4"_s, {}) + u' ' + file.readKey(section, u"P5"_s, {}))
                .simplified();
        if (!whose.isEmpty())
            title += u" – "_s + whose;
        return title + pagePart;
    }
    if (mainName == u"PITMa"_s)
        return (section == u"PITMa_M"_s ? u"PIT/M – małżonek"_s : u"PIT/M – podatnik"_s) + pagePart;
    return FormDisplayName(mainName) + pagePart;
}

void TFormOkno_glowne::updateWindowTitles()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (!isPageWindow(window))
            continue;
        const QString title = pageWindowTitle(*window);
        if (window->windowTitle() != title)
            window->setWindowTitle(title);
    }
}

// Shows the form actions that the open set holds. Position i of the mask belongs to the i-th name
// of FormActionNames, so the two orders must stay in step. All are switched off first, so no form
// of a former set stays on offer if SetFormMask throws.
void TFormOkno_glowne::ShowSetActions()
{
    const QStringList &forms = FormActionNames();
    for (const QString &name : forms) {
        action(name)->setVisible(false);
        action(name)->setEnabled(false);
    }
    const FormMask &mask = m_session.SetFormMask();
    for (int i = 0; i < forms.size(); ++i) {
        const bool inSet = MaskHolds(mask, i);
        action(forms.at(i))->setVisible(inSet);
        action(forms.at(i))->setEnabled(inSet);
    }
    if (m_toolbarWindow)
        m_toolbarWindow->adjustSize();
}

void TFormOkno_glowne::ClearMessages()
{
    completeWindow();
    m_panel->clear();
    m_session.context().MessageList().reset();
}

// A window hidden and shown again must not ask for a set a second time, so m_firstShow lets
// FormShow through once.
void TFormOkno_glowne::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // After the window is on screen, so that the set dialog stands in front of it.
    QTimer::singleShot(0, this, [this] { RunGuarded(m_messages, [this] { FormShow(); }); });
}

// Gets a set open: from the start file if there is one and it opens, else through the dialog. If
// the dialog asked to end the program, endProgram has already set m_ending and queued the close,
// so the rest is skipped and shown is not emitted.
void TFormOkno_glowne::FormShow()
{
    if (m_startFile.isEmpty() || !OpenStartFile(m_startFile, m_session, *m_formHis, m_messages))
        m_formHis->exec();
    if (m_ending)
        return;
    // A set opened from the start file may never have painted the dialog, so the window can still
    // be incomplete. m_formChecks is used directly below and relies on this call.
    completeWindow();
    ShowSetActions();
    ClearMessages();
    m_panelRefreshWanted = true;
    m_formChecks->RefreshMarkers();
    m_splitter->setRestorePosition(readablePanelHeight());
    m_pageCreationInProgress = false;
    emit shown();
}

// Cancelling the dialog leaves the pages, messages and markers as they are.
void TFormOkno_glowne::Action20Execute()
{
    completeWindow();
    if (m_formHis->exec() != QDialog::Accepted)
        return;
    m_formOpening->CloseAllPages();
    ShowSetActions();
    ClearMessages();
    m_panelRefreshWanted = true;
    m_formChecks->RefreshMarkers();
}

// The signal handler only notes the name and ends the register's loop. The set is opened after
// exec has returned, when the modal register no longer blocks the main window.
void TFormOkno_glowne::RegisterExecute()
{
    SetRegisterWindow window(m_session.SaveDir(), this);
    QString chosen;
    connect(&window, &SetRegisterWindow::openRequested, &window, [&](const QString &fileName) {
        chosen = fileName;
        window.accept();
    });
    if (window.exec() != QDialog::Accepted || chosen.isEmpty())
        return;
    openSetOfFolder(chosen);
}

void TFormOkno_glowne::openSetOfFolder(const QString &fileName)
{
    // The open pages belong to the set open now: they are stored and closed before another one
    // takes its place.
    if (fileName == m_session.CurrentSetFile())
        return;
    formOpening().CloseAllPages();
    if (!m_formHis->openStoredSet(fileName))
        return;
    ShowSetActions();
    ClearMessages();
    m_panelRefreshWanted = true;
    m_formChecks->RefreshMarkers();
}

// Starts the updater first and ends the program second: if the start fails, the user is told and
// the program goes on running. installDir is joined to the name without a separator, so it has to
// end with one.
void TFormOkno_glowne::Action7Execute()
{
    const QuestionAnswer answer = AskQuestion(
        m_messages,
        u"Przy aktualizacji programu konieczne jest jego wyłączenie.\r\nCzy kontynuować aktualizację?"_s,
        u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s);
    if (answer != QuestionAnswer::First)
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The updater works on the folder this run works on.
    if (m_paths.programDir != m_paths.installDir)
        environment.insert(u"FISKALO_DIR"_s, m_paths.programDir);
    if (!m_launcher.startDetached(m_paths.installDir + u"odnowik"_s, {}, environment)) {
        ShowInformation(m_messages,
                        u"Nie można uruchomić programu aktualizacji %1."_s.arg(m_paths.installDir +
                                                                               u"odnowik"_s),
                        u"Informacja"_s, 0);
        return;
    }
    endProgram();
}

void TFormOkno_glowne::Action12Execute()
{
    // The version is one of the program's own files, never the user's data.
    ShowInformation(m_messages, VersionText(m_paths.installDir, u"wersja.ini"_s), u"Informacja"_s,
                    0);
}

void TFormOkno_glowne::Action13Execute()
{
    // fromUserInput completes what was typed: a bare host name becomes an http address, while an
    // absolute path becomes a file URL, which the check below turns away. An empty setting gives
    // an invalid URL and the same message.
    const QUrl url = QUrl::fromUserInput(m_settings.webSite());
    // Only a web page: the setting must not start programs or open local files.
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) {
        ShowInformation(
            m_messages,
            u"Adres serwisu internetowego nie jest ustawiony.\r\nWpisz go w pliku %1, "
            "sekcja [Informacje], klucz SerwisInternetowy."_s.arg(m_settings.fileName()),
            u"Informacja"_s, 0);
        return;
    }
    if (!m_launcher.openUrl(url))
        ShowInformation(m_messages,
                        u"Nie można otworzyć strony %1: brak przeglądarki internetowej.\r\n"
                        "Adres można wpisać w przeglądarce samodzielnie."_s.arg(url.toString()),
                        u"Informacja"_s, 0);
}

void TFormOkno_glowne::ActionCalcExecute()
{
    const QString command = m_settings.calculatorCommand();
    // splitCommand honours double quotes, so a path with spaces can be quoted. "xcalc -rpn" gives
    // the program xcalc and the argument -rpn; a blank command gives no parts and leads to the
    // message.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) {
        ShowInformation(
            m_messages,
            u"Nie znaleziono kalkulatora (gnome-calculator, kcalc, galculator, xcalc).\r\n"
            "Polecenie kalkulatora można wpisać w pliku %1, sekcja [Programy], klucz "
            "Kalkulator."_s.arg(m_settings.fileName()),
            u"Informacja"_s, 0);
        return;
    }
    const QString program = parts.takeFirst();
    if (!m_launcher.startDetached(program, parts, QProcessEnvironment::systemEnvironment()))
        ShowInformation(m_messages, u"Nie można uruchomić kalkulatora %1."_s.arg(program),
                        u"Informacja"_s, 0);
}

// Keeps one such window at a time: an open one is brought forward, and a closed one is deleted, so
// the next call makes a new one.
void TFormOkno_glowne::ActionRazemOsobnoExecute()
{
    if (QMdiSubWindow *open = findSubWindow(u"FormRazemOsobno"_s)) {
        m_mdiArea->setActiveSubWindow(open);
        open->raise();
        return;
    }
    auto *form = new TFormRazemOsobno;
    // The form calls this when it wants amounts, so it reads the set that is open then. Having no
    // open set and an exception during the recalculation give the same empty result. Capturing
    // this relies on the destructor deleting the MDI children while the window is whole.
    form->setSetAmounts([this]() -> std::optional<RazemOsobnoWejscie> {
        if (!m_session.hasOpenSet())
            return std::nullopt;
        SetContext &ctx = m_session.context();
        try {
            // Only a look: what the recalculation writes is dropped with the batch.
            SetFileBatch batch(ctx.file());
            const std::optional<RazemOsobnoWejscie> amounts = RazemOsobnoZZestawu(ctx);
            batch.discard();
            return amounts;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    });
    QMdiSubWindow *window = m_mdiArea->addSubWindow(
        form,
        Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(u"FormRazemOsobno"_s);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &TFormRazemOsobno::closeRequested, window, &QMdiSubWindow::close);
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
    // Centred in the frame, as far as the frame allows.
    const QSize free = m_mdiArea->viewport()->size() - window->size();
    window->move(std::max(0, free.width() / 2), std::max(0, free.height() / 2));
    window->show();
    m_mdiArea->setActiveSubWindow(window);
}

// The menu opens 10 pixels inside the button's top left corner. button() gives null if the column
// has no such button, and the main window's corner is used instead.
void TFormOkno_glowne::ActionPITMExecute()
{
    completeWindow();
    QToolButton *button = m_toolbar->button(u"ActionPITM"_s);
    const QPoint at =
        button ? button->mapToGlobal(QPoint(0, 0)) + QPoint(10, 10) : mapToGlobal(QPoint(10, 10));
    m_pmPITM->popup(at);
}

// One help window serves the whole program and moves between owners. It is deleted when closed, or
// together with the dialog that owns it; m_help is a QPointer and turns null then, so the next
// call makes a new one.
void TFormOkno_glowne::showHelpTopic(const QString &topic)
{
    // Asked from a modal dialog (the set dialog's "?"), the help belongs to that dialog: a window
    // outside it would be blocked, and Escape would go to the dialog underneath.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner || owner == m_help)
        owner = this;
    // Without the flags setParent would turn the window into an embedded child. It also hides the
    // widget, so the show() below is needed even for a window that was already open.
    if (m_help && m_help->parentWidget() != owner)
        m_help->setParent(owner, m_help->windowFlags());
    if (!m_help) {
        m_help = new HelpWindow(m_paths.installDir + u"help"_s, owner);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A missing topic is reported, but the window is still shown.
    if (!m_help->showTopic(topic)) {
        ShowInformation(m_messages,
                        u"Brak tematu pomocy \"%1\" w folderze %2."_s.arg(
                            topic, m_paths.installDir + u"help"_s),
                        u"Informacja"_s, 0);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// Falls back to the topic Instrukcja when no window is active or the active one has no topic of
// its own. F1 is a QShortcut and does not pass through connectGuarded, hence the call of
// completeWindow here.
void TFormOkno_glowne::helpForActivePage()
{
    completeWindow();
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    QString topic = u"Instrukcja"_s;
    if (active && !HelpTopicForWindow(active->objectName()).isEmpty())
        topic = HelpTopicForWindow(active->objectName());
    showHelpTopic(topic);
}

// m_ending is set at once, ahead of the queued close, because FormShow tests it as soon as the
// dialog's exec returns.
void TFormOkno_glowne::endProgram()
{
    m_ending = true;
    // Queued: the request may come from inside a dialog that is still closing.
    QTimer::singleShot(0, this, &QWidget::close);
}

// Closes the children from the newest to the oldest. The toolbar frame is left out, since its
// closeEvent would ignore the request. Deletion on close is deferred to the event loop, so the
// pointers in the copied list stay usable throughout the loop.
void TFormOkno_glowne::closeEvent(QCloseEvent *event)
{
    m_ending = true;
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it != m_toolbarWindow)
            (*it)->close();
    }
    if (m_help)
        m_help->close();
    event->accept();
}

// Null before the first help request and again once a closed help window has been deleted.
HelpWindow *TFormOkno_glowne::helpWindow() const
{
    return m_help.data();
}
