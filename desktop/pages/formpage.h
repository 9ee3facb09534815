#pragma once

// What every form page does while it is filled in, the same on all thirty pages with each page's
// constants from its behaviour row: coming to the front, being left and closed, ending an edit,
// Tab and Shift+Tab, and the store-recalculate-reload step after every change.

#include <QObject>
#include <QString>

#include <functional>

class SetContext;

class PageWindow;
class TKLVEditField;
struct PageBehaviour;

// What a page asks of the window that holds it.
class FormPageHost
{
public:
    virtual ~FormPageHost() = default;

    // While a page window is being built its activation does nothing.
    virtual bool pageCreationInProgress() const = 0;
    // The form toolbar is shown by an active page and hidden when the page closes.
    virtual void showFormToolbar(bool visible) = 0;
    // One page button per page of the form, the one of pageLetter ('a' ... 'd') checked.
    virtual void setPageButtons(QChar pageLetter, int pageCount) = 0;
    // Recalculates and checks the form on the set file, then opens or locks the spouse boxes.
    virtual void checkForm(const QString &windowName) = 0;
    // Copies this form kind's identification to the other stored forms; every open page reloads.
    virtual void spreadIdentification(int source) = 0;
    virtual void refreshMarkers() = 0;
    // The open set's context: its file, mask and messages.
    virtual SetContext &context() const = 0;
    // Runs one user action on the set: one batch, one write; undoable ones can be taken back.
    virtual void runUserAction(const std::function<void()> &action, bool undoable) = 0;
};

class FormPage : public QObject
{
    Q_OBJECT

public:
    // Becomes the page's child: it lives exactly as long as the page window.
    FormPage(PageWindow &window, FormPageHost &host);

    static FormPage *of(const PageWindow &window);

    PageWindow &window() const { return m_window; }
    const PageBehaviour *behaviour() const { return m_behaviour; }

    // FormActivate, FormDeactivate and FormClose.
    void activate();
    void deactivate();
    void close();

    // The page's store-and-refresh step after every change.
    void CommitPage();
    // Every field of the page from the form's section of the set.
    void load();
    // Ends an edit in progress as leaving the editor does.
    void commitPendingEdit();

private:
    void editorKeyDown(int &key, Qt::KeyboardModifiers modifiers);
    int spreadSource() const;

    PageWindow &m_window;
    FormPageHost &m_host;
    const PageBehaviour *m_behaviour;
};
