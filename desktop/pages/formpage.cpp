#include "desktop/pages/formpage.h"

#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pageoperations.h"
#include "desktop/pages/pagewindow.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/edittext.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/forms/setcontext.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int CheckBoxKind = 2;
} // namespace

FormPage::FormPage(PageWindow &window, PageArea &area)
    : QObject(&window), m_window(window), m_area(area),
      m_behaviour(FindPageBehaviour(window.pageName()))
{
    setObjectName(u"FormPage"_s);
    m_window.setCommitHandler([this] { CommitPage(); });
    m_window.setEditorKeyDownHandler(
        [this](int &key, Qt::KeyboardModifiers modifiers) { editorKeyDown(key, modifiers); });
    m_window.setActionRunner(
        [this](const std::function<void()> &action) { m_area.runUserAction(action, true); });
    // FormCreate of PIT37c: its dates are typed as dd-mm-yyyy. Every editor starts with that
    // separator, so the setting the first program kept for the run holds on every page.
    if (m_window.pageName() == u"PIT37c"_s) {
        if (TKLVEdit *editor = m_window.editor())
            editor->setDateSeparator(u'-');
    }
}

FormPage *FormPage::of(const PageWindow &window)
{
    return window.findChild<FormPage *>(u"FormPage"_s, Qt::FindDirectChildrenOnly);
}

void FormPage::activate()
{
    if (m_area.pageCreationInProgress())
        return;
    const bool hasFields = !m_window.storedBoxes().isEmpty();
    if (hasFields) {
        m_window.forgetEdit();
        m_window.setHintsBound(true);
    }
    const QString page = m_window.pageName();
    m_area.showFormToolbar(true);
    m_area.setPageButtons(page.back(), int(PagesOfForm(MainPageOf(page)).size()));
    // Coming to the front recalculates even when nothing was edited; that is no undoable step.
    m_area.runUserAction(
        [&] {
            m_area.checkForm(m_window.objectName());
            if (hasFields)
                load();
        },
        false);
    m_area.refreshMarkers();
    // The keyboard comes with the page: on its first open box, or the one last used.
    if (hasFields)
        m_window.focusFirstBox();
}

void FormPage::deactivate()
{
    // What the user typed is stored before the page is left, also on pages that keep their editor.
    commitPendingEdit();
    if (m_behaviour && m_behaviour->deactivates) {
        if (TKLVEdit *editor = m_window.editor())
            editor->hide();
        m_window.setHintsBound(false);
    }
}

void FormPage::close()
{
    commitPendingEdit();
    m_area.showFormToolbar(false);
}

void FormPage::commitPendingEdit()
{
    if (m_window.currentField().isEmpty())
        return;
    m_area.runUserAction([&] { m_window.endEdit(); }, true);
}

void FormPage::CommitPage()
{
    m_area.commit({m_window.objectName(), m_window.pageName(), PageFieldTexts(m_window)});
    load();
}

void FormPage::load()
{
    LoadPageBoxes(m_window, m_area.context().file());
}

void FormPage::editorKeyDown(int &key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Tab || !m_behaviour)
        return;
    // The key is the page's: without a field to go to, the editor keeps the focus.
    key = 0;
    const QString from = m_window.currentField();
    if (m_behaviour->commitFirst)
        m_window.endEdit();
    const bool backward = modifiers & Qt::ShiftModifier;
    // The page's order, check boxes included: a check box gets the focus mark (Space ticks it),
    // any other box opens.
    TKLVEditField *next = m_window.nextBox(from, backward);
    if (!next)
        return;
    if (next->Tag == CheckBoxKind) {
        m_window.endEdit();
        m_window.focusFirstBox();
        m_window.setFocusField(next);
        return;
    }
    m_window.clickField(*next);
}
