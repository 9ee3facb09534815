#include "formopening.h"

#include "UnitOkno_glowne.h"

#include "forms/catalogue.h"
#include "forms/ui/pagewindow.h"
#include "storage/messageservice.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

FormOpening::FormOpening(TFormOkno_glowne &window) : QObject(&window), m_window(window) { }

void FormOpening::OpenFormKind(int kindIndex)
{
    if (kindIndex < 0 || kindIndex >= FormKindCount)
        return;
    const QString name = NazwyGlowne()[size_t(kindIndex)];
    if (QMdiSubWindow *open = m_window.findSubWindow(name)) {
        m_window.MdiArea()->setActiveSubWindow(open);
        return;
    }
    // The spouse's PIT/M is drawn on the taxpayer's page and keeps its own section name.
    const QString pageName = PodzielNazwe(name, u'_', u'1');
    QString error;
    m_window.setPageCreationInProgress(true);
    std::unique_ptr<PageWindow> page = PageWindow::fromDefinition(pageName, name, &error);
    m_window.setPageCreationInProgress(false);
    if (!page) {
        ShowInformation(
            m_window.messages(),
            u"Formularz %1 nie jest jeszcze dostępny w tej wersji programu."_s.arg(name),
            u"Informacja"_s, 0);
        return;
    }
    m_window.addPageWindow(page.release());
}

void FormOpening::ShowPage(int)
{
    // Page navigation comes with the page family; until then a form shows its first page.
}

void FormOpening::RemoveActiveForm()
{
    // Removing a form from the set comes with the page family, which knows the form's sections.
}

void FormOpening::CloseActivePage()
{
    QMdiSubWindow *active = m_window.MdiArea()->activeSubWindow();
    if (active && m_window.isPageWindow(active))
        active->close();
}

void FormOpening::CloseAllPages()
{
    const QList<QMdiSubWindow *> windows = m_window.MdiArea()->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (m_window.isPageWindow(*it))
            (*it)->close();
    }
}
