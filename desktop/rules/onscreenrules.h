#pragma once

// The rules of the open set (the host's context) on screen: the "i" markers of the rules and their balloons, the
// transfer a balloon carries out, the "!" markers of the boxes the message panel names, and what
// the panel's links do. The main window owns one and tells it what it needs through the host.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct PageView;
class PageWindow;
class SetContext;
class QWidget;
class TMarkerButton;

class RulesScreenHost
{
public:
    virtual ~RulesScreenHost() = default;

    // The context of the open set, which every marker, check and transfer works on.
    virtual SetContext &context() = 0;

    // The page windows of the open forms in the order the frame stacks them, front last.
    virtual QList<PageWindow *> pageWindows() const = 0;
    virtual PageWindow *activePage() const = 0;
    virtual void bringToFront(PageWindow &page) = 0;
    // Shows page letter ('a'..'e') of the form in page; returns the window that shows it now,
    // which may have replaced page.
    virtual PageWindow *showPage(PageWindow &page, QChar letter) = 0;

    // Runs one user action on the set: one batch, one write, one step to undo.
    virtual void runUserAction(const std::function<void()> &action) = 0;

    virtual bool panelRefreshWanted() const = 0;
    virtual void setPanelRefreshWanted(bool wanted) = 0;
    // The panel's text, in the message markup.
    virtual void setPanelText(const QString &markup) = 0;
    virtual void setPanelHeight(int height) = 0;
    virtual void collapsePanel() = 0;
    // Where the check windows are shown.
    virtual QWidget *dialogParent() const = 0;
};

class OnScreenRules
{
public:
    explicit OnScreenRules(RulesScreenHost &host);

    // The rule markers of the active page, then, when the panel is to be refreshed, the panel
    // and the message markers: what the edit cycle says the page shows of the set.
    void RefreshMarkers();
    void MarkRuleFields();

    void ShowRuleBalloon(TMarkerButton &marker);
    void ShowInfoBalloon(TMarkerButton &marker);
    // The click of a transfer balloon: the value goes into the box through the page's own click
    // handler and editor, so it is stored, recalculated and checked as typing would.
    void PerformTransfer();
    // "window#field#value#" of the last transfer balloon shown, empty when there is none.
    const QString &PendingTransfer() const { return m_pendingTransfer; }

    // "!" markers on the active page next to the boxes the panel's show links name ("P87").
    void MarkMessageFields(const QStringList &shownFields);
    void ShowMessageMarker(TMarkerButton &marker);
    // A link of the message panel: "page#field" shows the box, "popraw#value#page#field" opens
    // it with the suggested value for the user to confirm.
    void LinkLabelLinkClick(const QString &parameter);

    // "Spra&wdź bieżący formularz": the panel shows the last check's messages and the page in
    // front marks the boxes they name. Nothing without a page in front.
    void ActionTestBierzExecute();
    // "Sprawdź zeznanie": the whole return checked, its summary in "Komunikaty zbiorcze".
    void ActionTestZeznExecute();

    // Keyboard reach of the markers of a page: the shortcuts go onto the window once.
    void enableMarkerKeys(PageWindow &window);

private:
    // The rule markers of window, drawn from the edit cycle's view of it, which is returned.
    PageView markRuleFields(PageWindow &window);
    void showBalloon(PageWindow &window, TMarkerButton &marker, const QString &header,
                     const QString &text, bool transfer);
    PageWindow *windowNamed(const QString &name) const;
    PageWindow *windowOf(TMarkerButton &marker) const;

    RulesScreenHost &m_host;
    QString m_pendingTransfer;
};
