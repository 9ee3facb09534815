#pragma once

#include <QObject>
#include <QString>

#include <memory>

class FormSteps;
class PageArea;
class PageFrame;
class PageWindow;
class PanelHost;
class QMdiSubWindow;
class SetHost;

// Opening forms and moving between their pages: what the form actions of the main window and of
// its toolbar window hand their work to. The page windows it opens work through one PageArea on
// the main window's MDI area (every user action one batch on the set, kept for undo).
class FormOpening : public QObject
{
    Q_OBJECT

public:
    FormOpening(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps,
                QObject *parent);
    ~FormOpening() override;

    PageArea &pages() const { return *m_pages; }

    // A form action by its index in the catalogue (0 PIT-28 ... 12 the spouse's PIT/M): an open
    // window of the form comes to the front (PIT/B always opens), otherwise the identification
    // is copied from the main return into the attachment and the form opens.
    void OpenFormKind(int kindIndex);
    // Opens the form kind of that main name: new, its stored copies, or a further PIT/B copy.
    void OpenFormKind(const QString &mainName);
    // Action_a .. Action_e: page 0..4 of the active form.
    void ShowPage(int pageIndex);
    void ShowPage(QChar pageLetter);
    // The page before (-1) or after (+1) the one in front, if the form has one.
    void ShowNeighbourPage(int step);
    // ActionUsun: removes the active form from the set.
    void RemoveActiveForm();
    // Action3: closes the active page window.
    void CloseActivePage();
    // Action5: closes every page window; the toolbar window and the comparison window stay.
    void CloseAllPages();

    // A page window for a page name ("PIT37b") or page class name ("TPIT37b"); "PITMa_M" gives
    // the taxpayer's PIT/M page. Nothing for an unknown name.
    std::unique_ptr<PageWindow> CreatePageWindow(const QString &name);
    // Top left beside the toolbar window, as high as the frame leaves room for.
    void PlacePageWindow(QMdiSubWindow &window);
    // One page button per page of the active form, the one of pageLetter checked.
    void SetPageButtons(QChar pageLetter, int pageCount);

private:
    void recheckActiveForm();
    QMdiSubWindow *openPage(std::unique_ptr<PageWindow> page, const QString &name);
    void openCopy(const QString &section, const QString &mainName);
    QMdiSubWindow *findFormWindow(const QString &name) const;

    PageFrame &m_frame;
    PanelHost &m_panel;
    SetHost &m_set;
    FormSteps &m_steps;
    PageArea *m_pages;
};
