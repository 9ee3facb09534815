#pragma once

// The window of one form page: a thin widget around the page's element tree. It paints the band
// at 96 pixels per inch, hit-tests clicks and hovers on the elements, and hosts the one real
// child widget, the in-place editor made from the definition's "Ed1".

#include "engine/pages/definitioncache.h"
#include "engine/pages/elements.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QScrollArea;
class TKLVEdit;
class PageWindow;

// The user's zoom of the pages, one for all of them: 75 to 200 %. Every page window follows it;
// the main window keeps it in its settings and offers the keys (Ctrl++, Ctrl+-, Ctrl+0, which
// the page windows also take while they have the keyboard).
class PageZoom : public QObject
{
    Q_OBJECT

public:
    static constexpr int Smallest = 75;
    static constexpr int Largest = 200;
    static constexpr int Step = 25;

    static PageZoom &instance();
    int percent() const { return m_percent; }

public slots:
    // Clamped into 75..200 %.
    void setPercent(int percent);
    void zoomIn() { setPercent(m_percent + Step); }
    void zoomOut() { setPercent(m_percent - Step); }
    void reset() { setPercent(100); }

signals:
    void changed(int percent);

private:
    int m_percent = 100;
};

// The painted sheet inside the scroll area.
class PageSheet : public QWidget
{
    Q_OBJECT

public:
    explicit PageSheet(PageWindow *window);

    PageWindow *pageWindow() const { return m_window; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    PageWindow *m_window;
};

class PageWindow : public QWidget
{
    Q_OBJECT

public:
    using FieldHandler = std::function<void(TKLVEditField &field)>;

    // The window takes the page; windowName names the form (and so its stored section).
    PageWindow(std::unique_ptr<TPageForm> page, const QString &windowName,
               QWidget *parent = nullptr);
    ~PageWindow() override;

    // Builds the window of a page from its definition file; nullptr with the error text otherwise.
    // The file's parsed text is kept in definitions() for the next window of the page.
    static std::unique_ptr<PageWindow> fromDefinition(const QString &pageName,
                                                      const QString &windowName, QString *error);
    // The parsed definitions of the page windows of this (the user-interface) thread.
    static PageDefinitionCache &definitions();

    TPageForm &page() const { return *m_page; }
    // An edit box of the page and the key its text is stored under (its name upper-cased).
    struct StoredBox
    {
        TKLVEditField *field;
        QString key;
    };
    // The page's edit boxes in component order, found once: every edit stores them and every
    // open page reloads them.
    const QList<StoredBox> &storedBoxes() const { return m_storedBoxes; }
    QString pageName() const { return m_page->Name; }
    PageSheet *sheet() const { return m_sheet; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The in-place editor, or nullptr on a page without one (PIT2Kb).
    TKLVEdit *editor() const { return m_editor; }

    const QString &currentField() const { return m_currentField; }
    TKLVEditField *highlightedField() const { return m_highlighted; }
    TKLVEditField *field(const QString &name) const;

    // The topmost visible element at a point of the sheet (in the sheet's pixels, zoomed).
    TKLVControl *elementAt(const QPoint &sheetPoint) const;
    // Where an element lies on the sheet, in the sheet's pixels at the page's zoom.
    QRect sheetRect(const TControlBase &element) const;

    // The page's zoom in per cent (100: the form's own size); the sheet, the editor and the
    // markers on the sheet follow it.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);

    // The page's own handlers, by the names the definition binds. The field-click handler is
    // installed under the page's click-handler name; a later setHandler replaces it.
    void setHandler(const QString &name, FieldHandler handler);
    // Runs after every change a click or an edit makes (the page's store-and-refresh step).
    void setCommitHandler(std::function<void()> handler) { m_commit = std::move(handler); }
    // Keys going down in the editor (Tab and Shift+Tab), when the definition binds OnKeyDown.
    void setEditorKeyDownHandler(std::function<void(int &key, Qt::KeyboardModifiers shift)> handler)
    {
        m_keyDown = std::move(handler);
    }

    // Every change a user makes on the page (a click, an edit ending, a key in the editor) runs
    // through this runner, so the window that holds the page can make it one action on the set.
    using ActionRunner = std::function<void(const std::function<void()> &action)>;
    void setActionRunner(ActionRunner runner) { m_runAction = std::move(runner); }

    // The field-click steps: open the editor over the field or toggle a check box.
    void clickField(TKLVEditField &field);
    // Runs the handler the field's click is bound to, as a click on the field does.
    void runClickHandler(TKLVEditField &field);
    // Ends an edit in progress: the editor's text goes into the field and the editor hides.
    void endEdit();

    // Drops an edit in progress without writing it back (a page coming to the front starts afresh).
    void forgetEdit();

    // Highlighting: the field under the mouse gets an aqua background.
    void highlight(TKLVEditField *field);
    // While unbound, hovering neither highlights a field nor shows its hint.
    void setHintsBound(bool bound);
    bool hintsBound() const { return m_hintsBound; }

    // Opens a field for entry (hand cursor, hint) or locks it (forbidden cursor, no hint).
    void setFieldOpen(TKLVEditField &field, bool open);

    // The keyboard's place on the page while no box is being edited: the focused box carries a
    // focus mark, Tab and Shift+Tab move it through the open boxes in the page's order, Enter or
    // F2 opens it, a typed character opens it with that character, Space ticks a check box.
    TKLVEditField *focusField() const { return m_focusField; }
    void setFocusField(TKLVEditField *field);
    // The page's open boxes (check boxes included) in the order the keyboard goes through them.
    QList<TKLVEditField *> tabOrder() const;
    // The open box after (or before) the named one in that order; nullptr at the end.
    TKLVEditField *nextBox(const QString &fromField, bool backward) const;
    // Gives the page the keyboard: the box last used, or the first open one, gets the focus
    // mark. The main window may call it when it brings a page to the front.
    void focusFirstBox();
    // Opens the focused box as a click does; a typed key then goes into its editor.
    void openFocusedBox(const QKeyEvent *typed = nullptr);

signals:
    // The focused box changed (also when the editor opens on a box).
    void focusFieldChanged(TKLVEditField *field);
    // "Skąd ta kwota?" is asked for a box: a right click on it, or F9 on the focused box.
    void derivationRequested(TKLVEditField *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PageSheet;
    void buildEditor(const TKLVEditDefinition &definition);
    void onEditorExit();
    void writeEditorText(const QString &text);
    // The other boxes of the clicked check box's group, if it has one, get their default text.
    void clearGroupOf(const TKLVEditField &clicked);
    void commit();
    void sheetClicked(const QPoint &point);
    // The open box a click at a point of the sheet is for: the box under it, or the one box that
    // the frame under it holds (its caption and number belong to it too).
    TKLVEditField *fieldForClick(const QPoint &point) const;
    bool sheetKey(QKeyEvent *event);
    TKLVEditField *boxInDirection(Qt::Key key) const;
    void ensureFocusVisible();
    void runAction(const std::function<void()> &action);

    std::unique_ptr<TPageForm> m_page;
    QList<StoredBox> m_storedBoxes;
    QScrollArea *m_scroll = nullptr;
    PageSheet *m_sheet = nullptr;
    TKLVEdit *m_editor = nullptr;
    QString m_currentField;
    TKLVEditField *m_highlighted = nullptr;
    QHash<QString, FieldHandler> m_handlers; // keyed by lower-case handler name
    std::function<void()> m_commit;
    std::function<void(int &, Qt::KeyboardModifiers)> m_keyDown;
    ActionRunner m_runAction;
    TKLVEditField *m_focusField = nullptr;
    int m_definitionMaxLength = 0;
    int m_zoom = 100;
    QSize m_extent; // the sheet's size at 100 %
    QFont m_editorFont; // the editor's font at 100 %
    int m_editorHeight = 18;
    bool m_exiting = false;
    bool m_hintsBound = true;
};
