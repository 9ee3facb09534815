#include "formopening.h"

#include "mainwindowparts.h"
#include "undoactions.h"
#include "zeznikapplication.h"

#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/pages/setactionhistory.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "desktop/sets/unitListSave.h"
#include "engine/editing/editcycle.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/identification.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const QString PitBQuestion =
    u"Dla bieżącego zeznania wypełniono już załącznik PIT-B.\r\nAby otworzyć wypełniony załącznik "
    "PIT/B wybierz Wczytaj.\r\nAby wypełnić kolejny załącznik PIT/B wybierz Nowy."_s;
// Both are indices into NazwyGlowne. Kind 4 is the form whose button can start a further copy, and
// kinds from 4 up have identification copied before they open.
constexpr int PitBPosition = 4;
constexpr int FirstAttachment = 4;

// Index 0 gives "Action_a" and 4 gives "Action_e", the last page action there is.
QString pageButtonName(int index)
{
    return u"Action_"_s + QChar(u'a' + index);
}

// The stored copies of a form kind; the taxpayer's PIT/M is only "PITMa" itself.
QStringList storedCopies(const QString &mainName, SetFile &file)
{
    // "PITMa_M" would also be cut down to "PITMa" in the loop below, so this form is matched by
    // its full name.
    if (mainName == u"PITMa"_s)
        return file.hasSection(mainName) ? QStringList{mainName} : QStringList();
    QStringList copies;
    for (const QString &section : file.sections()) {
        // Both "PIT37a" and "PIT37a_1" count as copies of "PIT37a".
        if (PodzielNazwe(section, u'_', u'1').compare(mainName, Qt::CaseInsensitive) == 0)
            copies << section;
    }
    return copies;
}

} // namespace

FormOpening::FormOpening(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps,
                         QObject *parent)
    : QObject(parent), m_frame(frame), m_panel(panel), m_set(set), m_steps(steps)
{
    PageAreaHooks hooks;
    hooks.pageCreationInProgress = [this] {
        return m_frame.PageCreationInProgress();
    };
    // The bar itself stays put (a bar that came and went moved the whole frame under the
    // pointer); what a page in front offers is enabled with it.
    hooks.showFormToolbar = [this](bool) {
        m_frame.updateFormActions();
    };
    hooks.setPageButtons = [this](QChar letter, int count) {
        SetPageButtons(letter, count);
    };
    hooks.refreshMarkers = [this] {
        m_steps.refreshMarkers();
    };
    hooks.context = [this]() -> SetContext & {
        return m_set.session().context();
    };
    m_pages = new PageArea(*m_frame.MdiArea(), std::move(hooks), this);

    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        QAction *button = m_frame.action(pageButtonName(i));
        button->setCheckable(true);
        group->addAction(button);
    }
    InstallUndoActions(m_frame, m_set, m_pages->history().stack());
    // Undo and redo put back a set whose messages were never those of the last check: the form
    // in front is checked again on the set as it is now, so the panel and its "!" markers
    // speak of that state.
    for (const QString &name : {u"ActionCofnij"_s, u"ActionPonow"_s}) {
        if (auto *step = m_frame.frameWidget().findChild<QAction *>(name)) {
            connect(step, &QAction::triggered, this,
                    [this] { RunGuarded(m_set.messages(), [this] { recheckActiveForm(); }); });
        }
    }
    // What was done on one set cannot be undone on another.
    connect(m_set.FormHis(), &QDialog::accepted, this, [this] { m_pages->history().clear(); });
}

FormOpening::~FormOpening() = default;

void FormOpening::recheckActiveForm()
{
    PageWindow *page = m_pages->activePage();
    if (!page)
        return;
    m_pages->runUserAction([&] { m_pages->checkForm(page->objectName()); }, false);
    m_steps.refreshMarkers();
}

QMdiSubWindow *FormOpening::findFormWindow(const QString &name) const
{
    const QList<QMdiSubWindow *> windows = m_frame.MdiArea()->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->objectName() == name)
            return *it;
    }
    return nullptr;
}

void FormOpening::OpenFormKind(int kindIndex)
{
    if (kindIndex < 0 || kindIndex >= FormKindCount || !m_set.session().hasOpenSet())
        return;
    const QString name = NazwyGlowne()[size_t(kindIndex)];
    if (kindIndex != PitBPosition) {
        if (QMdiSubWindow *open = findFormWindow(name)) {
            m_frame.MdiArea()->setActiveSubWindow(open);
            return;
        }
    }
    if (kindIndex >= FirstAttachment) {
        m_pages->runUserAction(
            [&] {
                CopyIdentification(m_set.session().context(), MainReturn::None, kindIndex, true);
            },
            false);
    }
    OpenFormKind(name);
}

void FormOpening::OpenFormKind(const QString &mainName)
{
    const QString path = m_set.session().SetFilePath();
    const QStringList copies = storedCopies(mainName, m_set.session().context().file());
    if (copies.isEmpty()) {
        openPage(CreatePageWindow(mainName), mainName);
        return;
    }
    // Without the question the stored copies are loaded, as "Wczytaj" does.
    QuestionAnswer answer = QuestionAnswer::Second;
    if (mainName == u"PITBa"_s)
        answer = AskQuestion(m_set.messages(), PitBQuestion, u"Nowy"_s, u"Wczytaj"_s, u"Anuluj"_s,
                             u"Informacja"_s);
    if (answer == QuestionAnswer::First) {
        std::unique_ptr<PageWindow> page = CreatePageWindow(u"PITBa"_s);
        if (!page)
            return;
        // The window carries a name no form has while a free one is searched for.
        QString candidate = page->page().Name;
        page->setObjectName(u"BR364738"_s);
        const auto taken = [&](const QString &name) {
            return copies.contains(name, Qt::CaseInsensitive) || findFormWindow(name);
        };
        while (taken(candidate)) {
            const QString base = PodzielNazwe(candidate, u'_', u'1');
            // Without "_" the number text is the whole name, which reads as 0.
            const int number = PodzielNazwe(candidate, u'_', u'2').toInt() + 1;
            candidate = base + u'_' + QString::number(number);
        }
        openPage(std::move(page), candidate);
        return;
    }
    if (answer != QuestionAnswer::Second)
        return;
    if (mainName == u"PITBa"_s && copies.size() >= 2) {
        TFormHis02::showCopies(
            path, copies, {u"P4"_s, u"P5"_s, u"P1"_s}, mainName, u"%s %s, %s"_s,
            [this](const QString &section, const QString &basePage) {
                openCopy(section, basePage);
            },
            &m_frame.frameWidget());
        return;
    }
    for (const QString &copy : copies)
        openCopy(copy, mainName);
}

void FormOpening::openCopy(const QString &section, const QString &mainName)
{
    QMdiSubWindow *window = findFormWindow(section);
    if (!window)
        window = openPage(CreatePageWindow(PodzielNazwe(mainName, u'_', u'1') == u"PITMa"_s
                                               ? mainName
                                               : PodzielNazwe(mainName, u'_', u'1')),
                          section);
    if (window)
        m_frame.MdiArea()->setActiveSubWindow(window);
}

QMdiSubWindow *FormOpening::openPage(std::unique_ptr<PageWindow> page, const QString &name)
{
    if (!page)
        return nullptr;
    page->setObjectName(name);
    PageWindow *raw = page.release();
    QMdiSubWindow *window = m_pages->addPage(raw);
    window->setProperty("pageWindow", true);
    window->setObjectName(name);
    PlacePageWindow(*window);
    // Opening is one action on the set: the activation's recalculation and load write once.
    m_pages->runUserAction(
        [&] {
            window->show();
            m_frame.MdiArea()->setActiveSubWindow(window);
        },
        false);
    return window;
}

std::unique_ptr<PageWindow> FormOpening::CreatePageWindow(const QString &name)
{
    QString pageName = name.startsWith(u'T') ? name.mid(1) : name;
    if (pageName == u"PITMa_M"_s)
        pageName = u"PITMa"_s;
    if (!FindPage(pageName))
        return nullptr;
    m_frame.setPageCreationInProgress(true);
    QString error;
    std::unique_ptr<PageWindow> page = PageWindow::fromDefinition(pageName, pageName, &error);
    m_frame.setPageCreationInProgress(false);
    if (!page)
        ShowInformation(m_set.messages(), error, u"Informacja"_s, 0);
    return page;
}

void FormOpening::PlacePageWindow(QMdiSubWindow &window)
{
    // The frame's own room already leaves out the bars, the splitter and the message panel; the
    // form toolbar keeps its place, so that room is the same once the page is in front.
    QMdiArea &area = *m_frame.MdiArea();
    const int left = m_frame.toolbarSubWindow() ? m_frame.toolbarSubWindow()->width() : 0;
    const int width = (window.widget() ? window.widget()->width() : window.width()) +
        window.width() - window.contentsRect().width();
    // The frame is scrolled as far as it is, and a window wider than what is left of the
    // frame brings up its scroll bar, which takes its height off the bottom.
    int height = area.viewport()->height();
    const bool scrollBarNow = area.horizontalScrollBar()->isVisible();
    if (!scrollBarNow && left + width > area.viewport()->width())
        height -= area.horizontalScrollBar()->sizeHint().height();
    window.setGeometry(left, 0, width, std::max(100, height));
}

void FormOpening::SetPageButtons(QChar pageLetter, int pageCount)
{
    for (int i = 0; i < 5; ++i) {
        QAction *button = m_frame.action(pageButtonName(i));
        button->setVisible(i < pageCount);
        button->setChecked(QChar(u'a' + i) == pageLetter.toLower());
    }
    if (pageLetter.toLower() < u'a' || pageLetter.toLower() > u'e') {
        for (int i = 0; i < 5; ++i)
            m_frame.action(pageButtonName(i))->setChecked(false);
    }
    QApplication::processEvents();
}

void FormOpening::ShowPage(int pageIndex)
{
    ShowPage(QChar(u'a' + pageIndex));
}

void FormOpening::ShowNeighbourPage(int step)
{
    const PageWindow *page = PageArea::pageOf(m_frame.MdiArea()->activeSubWindow());
    if (!page)
        return;
    const int index = page->pageName().back().unicode() - u'a' + step;
    const int count = int(PagesOfForm(MainPageOf(page->pageName())).size());
    if (index >= 0 && index < count)
        ShowPage(index);
}

void FormOpening::ShowPage(QChar pageLetter)
{
    QMdiSubWindow *window = m_frame.MdiArea()->activeSubWindow();
    PageWindow *page = PageArea::pageOf(window);
    if (!page)
        return;
    QString pageClass = u"T"_s + page->pageName();
    const QString current = pageClass;
    pageClass.back() = pageLetter;
    if (pageClass == current)
        return;
    std::unique_ptr<PageWindow> next = CreatePageWindow(pageClass);
    if (!next)
        return;
    PageWindow *raw = next.release();
    m_pages->replacePage(*window, raw);
    m_pages->runUserAction([&] { m_pages->activate(*raw); }, false);
}

void FormOpening::RemoveActiveForm()
{
    QMdiSubWindow *window = m_frame.MdiArea()->activeSubWindow();
    if (!m_frame.isPageWindow(window))
        return;
    const QuestionAnswer answer =
        AskQuestion(m_set.messages(), u"Czy na pewno chcesz usunąć formularz z zestawu?"_s,
                    u"&TAK"_s, u"&NIE"_s, QString(), u"Informacja"_s);
    if (answer != QuestionAnswer::First)
        return;
    const QString section = window->objectName();
    SetContext &ctx = m_set.session().context();
    SetFile &file = ctx.file();
    m_pages->runUserAction(
        [&] {
            file.eraseSection(u"DELETE"_s, section);
            // The PIT/B copies share their totals (part D in the last copy of each person):
            // the copies left are recalculated in the same step, so that what the return
            // carries from them, and what undo brings back, is never the deleted copy's.
            if (PodzielNazwe(section, u'_', u'1').compare(u"PITBa"_s, Qt::CaseInsensitive) == 0) {
                const QStringList rest = file.listFormCopies(u"PITBa"_s, u'_');
                if (!rest.isEmpty())
                    EditCycle(ctx).check(rest.first());
            }
        },
        true);
    // A balloon still up on another page speaks of the amounts before the removal.
    for (PageWindow *page : m_pages->pages()) {
        if (TBalloonHint *balloon = FindBalloonHint(*page); balloon && balloon->isShowing())
            balloon->CancelHint();
    }
    window->close();
    // The panel spoke of the form just removed; without a page in front nothing replaces it.
    if (!m_pages->activePage())
        m_panel.ClearMessages();
    m_steps.refreshMarkers();
}

void FormOpening::CloseActivePage()
{
    QMdiSubWindow *active = m_frame.MdiArea()->activeSubWindow();
    if (!active || !m_frame.isPageWindow(active))
        return;
    active->close();
    m_panel.ClearMessages();
    m_steps.refreshMarkers();
}

void FormOpening::CloseAllPages()
{
    const QList<QMdiSubWindow *> windows = m_frame.MdiArea()->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const QString name = (*it)->objectName();
        if (name != u"FormMainToolbar"_s && name != u"FormRazemOsobno"_s)
            (*it)->close();
    }
    m_frame.ShowSetActions();
    m_panel.ClearMessages();
    m_steps.refreshMarkers();
}
