#pragma once

// What every form page does while it is filled in, the same on all thirty pages with each page's
// constants from its behaviour row: coming to the front, being left and closed, ending an edit,
// Tab and Shift+Tab, and the store-recalculate-reload step after every change.

#include <QObject>
#include <QString>

class PageArea;
class PageWindow;
class TKLVEditField;
struct PageBehaviour;

class FormPage : public QObject
{
    Q_OBJECT

public:
    // Becomes the page's child: it lives exactly as long as the page window. The area holds
    // the page and runs its edits on the open set.
    FormPage(PageWindow &window, PageArea &area);

    static FormPage *of(const PageWindow &window);

    PageWindow &window() const { return m_window; }
    const PageBehaviour *behaviour() const { return m_behaviour; }

    // FormActivate, FormDeactivate and FormClose.
    void activate();
    void deactivate();
    void close();

    // The page's store-and-refresh step after every change: the area's edit cycle stores the
    // boxes, recalculates and spreads; the page then shows the file again.
    void CommitPage();
    // Every field of the page from the form's section of the set.
    void load();
    // Ends an edit in progress as leaving the editor does.
    void commitPendingEdit();

private:
    void editorKeyDown(int &key, Qt::KeyboardModifiers modifiers);

    PageWindow &m_window;
    PageArea &m_area;
    const PageBehaviour *m_behaviour;
};
