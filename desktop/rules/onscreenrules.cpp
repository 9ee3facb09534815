#include "desktop/rules/onscreenrules.h"

#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "engine/editing/editcycle.h"
#include "engine/forms/amount.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/rules/checks.h"
#include "engine/rules/pagemarkers.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

// The window's own locked boxes (hint display off): a transfer into a box the page would not open
// could not be carried out. The set's locked boxes the edit cycle adds itself.
QStringList closedBoxes(const PageWindow &window)
{
    QStringList closed;
    for (const TKLVEditField *field : window.page().editFields()) {
        if (!field->showHint())
            closed.append(field->Name);
    }
    return closed;
}

QPoint anchorOf(const PageWindow &window, const TMarkerButton &marker)
{
    return marker.parentWidget()->mapTo(&window, marker.geometry().bottomRight() + QPoint(1, 1));
}

// Ends the edit in progress the way Enter does, through the editor's own exit, so the page
// stores it once; an editor that never had the focus has no exit to run and is ended directly.
void endEditOf(PageWindow &window)
{
    if (window.currentField().isEmpty())
        return;
    if (TKLVEdit *editor = window.editor())
        editor->hide();
    if (!window.currentField().isEmpty())
        window.endEdit();
}

// The edit in progress ends before a balloon shows, as a click beside it would end it. That
// refreshes the markers, so the balloon belongs to the marker now next to the same box.
TMarkerButton *afterEditOf(PageWindow &window, TMarkerButton &clicked)
{
    if (window.currentField().isEmpty())
        return &clicked;
    const QString field = clicked.fieldName();
    const int tag = clicked.tag();
    endEditOf(window);
    return MarkerOfField(window, tag, field);
}

void shrink(TMarkerButton &marker)
{
    if (marker.width() <= 10)
        return;
    const QRect was = marker.geometry();
    marker.setGeometry(was.left() + was.width() - 10, was.top() + was.height() - 10, 10, 10);
}

} // namespace

OnScreenRules::OnScreenRules(RulesScreenHost &host) : m_host(host) { }

void OnScreenRules::RefreshMarkers()
{
    PageWindow *window = m_host.activePage();
    std::optional<PageView> view;
    if (window)
        view = markRuleFields(*window);
    if (!m_host.panelRefreshWanted())
        return;
    // Without a page in front the panel still shows the last check's messages.
    const MessageList &messages = view ? view->messages : m_host.context().MessageList();
    m_host.setPanelText(messages.text());
    if (view)
        MarkMessageFields(view->messageFields);
    m_host.setPanelRefreshWanted(false);
}

void OnScreenRules::ActionTestBierzExecute()
{
    if (!m_host.activePage())
        return;
    m_host.setPanelRefreshWanted(true);
    RefreshMarkers();
}

void OnScreenRules::ActionTestZeznExecute()
{
    TFormPrePrintKom window(m_host.dialogParent());
    window.setCheckOnly();
    window.linkLabel()->clear();
    window.setText(CheckReturn(m_host.context()));
    window.exec();
}

void OnScreenRules::MarkRuleFields()
{
    if (PageWindow *window = m_host.activePage())
        markRuleFields(*window);
}

PageView OnScreenRules::markRuleFields(PageWindow &window)
{
    // The old markers go first: removing them lets pending events run, which may change the set.
    RemoveMarkers(window, RuleMarkerTag);
    enableMarkerKeys(window);
    PageView view = EditCycle(m_host.context())
                        .view({window.objectName(), window.pageName(), closedBoxes(window)});
    for (const PageMarker &marker : view.markers) {
        const std::optional<QRect> bounds =
            MarkerBoundsNextTo(window, marker.targetField, RuleMarkerOffset);
        if (!bounds)
            continue;
        const bool transfer = marker.kind == MarkerKind::Transfer;
        TMarkerButton *button = AddMarker(
            *bounds, window, RuleMarkerTag,
            [this, transfer](TMarkerButton &clicked) {
                if (transfer)
                    ShowRuleBalloon(clicked);
                else
                    ShowInfoBalloon(clicked);
            },
            marker.hint, u"i"_s);
        button->setFieldName(window.field(marker.targetField)->Name);
    }
    return view;
}

void OnScreenRules::ShowRuleBalloon(TMarkerButton &clicked)
{
    m_pendingTransfer.clear();
    if (clicked.hint().isEmpty())
        return;
    PageWindow *window = windowOf(clicked);
    if (!window)
        return;
    TMarkerButton *marker = afterEditOf(*window, clicked);
    if (!marker || marker->hint().isEmpty())
        return;
    const PageMarker balloon = RuleBalloon(m_host.context(), marker->hint());
    m_pendingTransfer =
        balloon.targetWindow + u'#' + balloon.targetField + u'#' + balloon.value + u'#';
    showBalloon(*window, *marker, balloon.header, balloon.text, true);
}

void OnScreenRules::ShowInfoBalloon(TMarkerButton &clicked)
{
    PageWindow *window = windowOf(clicked);
    if (!window)
        return;
    TMarkerButton *marker = afterEditOf(*window, clicked);
    if (!marker)
        return;
    const PageMarker balloon = InfoBalloon(marker->hint());
    showBalloon(*window, *marker, balloon.header, balloon.text, false);
}

void OnScreenRules::showBalloon(PageWindow &window, TMarkerButton &marker, const QString &header,
                                const QString &text, bool transfer)
{
    const QPoint anchor = anchorOf(window, marker);
    shrink(marker);
    TBalloonHint &balloon = BalloonHintOf(window);
    if (balloon.isShowing())
        balloon.CancelHint();
    if (transfer)
        balloon.setOnClick([this] { PerformTransfer(); });
    else
        balloon.setOnClick({});
    balloon.ActivateHint(anchor, header, text);
}

void OnScreenRules::PerformTransfer()
{
    const QStringList parts = m_pendingTransfer.split(u'#');
    const QString windowName = parts.value(0).trimmed();
    const QString fieldName = parts.value(1).trimmed();
    const QString value = parts.value(2).trimmed();
    PageWindow *window = windowNamed(windowName);
    if (!window)
        return;
    m_host.bringToFront(*window);
    TKLVEditField *field = window->field(fieldName);
    TKLVEdit *editor = window->editor();
    if (!field || !editor)
        return;
    // Opening the box and ending its edit are one user action: one write, one step to undo.
    bool opened = false;
    m_host.runUserAction([&] {
        window->runClickHandler(*field);
        opened = window->currentField().compare(field->Name, Qt::CaseInsensitive) == 0;
        if (!opened)
            return; // the page did not open the box
        editor->setText(value);
        // The text is tidied, written into the box, and the page stores, recalculates and checks
        // as after typing.
        endEditOf(*window);
    });
    if (!opened)
        return;
    if (TBalloonHint *balloon = FindBalloonHint(*window))
        balloon->CancelHint();
}

void OnScreenRules::MarkMessageFields(const QStringList &shownFields)
{
    PageWindow *window = m_host.activePage();
    if (!window)
        return;
    RemoveMarkers(*window, MessageMarkerTag);
    for (const QString &shown : shownFields) {
        QString name = shown.trimmed();
        // The message names the group; its first box stands for it.
        if (name == u"P6"_s || name == u"P8"_s)
            name += u'a';
        if (!window->field(name) && name == u"P28"_s)
            name += u'a';
        const std::optional<QRect> bounds = MarkerBoundsNextTo(*window, name, MessageMarkerOffset);
        if (!bounds)
            continue;
        TMarkerButton *marker = AddMarker(
            *bounds, *window, MessageMarkerTag,
            [this](TMarkerButton &clicked) { ShowMessageMarker(clicked); }, u"Uwaga|-1"_s, u"!"_s);
        marker->setFieldName(window->field(name)->Name);
    }
}

void OnScreenRules::ShowMessageMarker(TMarkerButton &marker)
{
    const QString &hint = marker.hint();
    const qsizetype bar = hint.indexOf(u'|');
    const QString text = bar < 0 ? hint : hint.mid(bar + 1);
    if (text == u"-1"_s) {
        m_host.setPanelHeight(100);
        marker.hide();
        return;
    }
    ShowInfoBalloon(marker);
}

void OnScreenRules::LinkLabelLinkClick(const QString &parameter)
{
    m_host.collapsePanel();
    QString link = parameter;
    QString correction;
    bool correct = false;
    if (link.section(u'#', 0, 0) == u"popraw"_s) {
        correct = true;
        m_host.setPanelRefreshWanted(true);
        correction = link.section(u'#', 1, 1);
        DecimalText number;
        const bool readable =
            ParseDecimalText(correction, number, m_host.context().decimalSeparator());
        if (!readable || (number.negative && !number.digits.isEmpty()))
            correction = u"0"_s;
        link = link.section(u'#', 2);
    }
    const QString page = link.section(u'#', 0, 0);
    const QString fieldName = link.section(u'#', 1);
    // A page name without a copy number stands for its form ("PIT37b" for the window PIT37a).
    if (page.isEmpty())
        return;
    const bool wholeNames = page.contains(u'_');
    const auto matches = [&](const QString &windowName) {
        return wholeNames ? windowName == page
                          : !windowName.isEmpty() && windowName.chopped(1) == page.chopped(1);
    };
    for (PageWindow *window : m_host.pageWindows()) {
        if (!matches(window->objectName()))
            continue;
        m_host.bringToFront(*window);
        // A copy's link names its section ("PITBa_1"), so the box's own page is looked up.
        QChar letter = page.back();
        if (wholeNames) {
            const PageInfo *holding = PageHoldingBox(page, fieldName.trimmed());
            letter = holding ? QStringView(holding->name).back() : window->pageName().back();
        }
        PageWindow *shown = m_host.showPage(*window, letter);
        if (!shown)
            return;
        TKLVEditField *field = shown->field(fieldName.trimmed());
        if (!field)
            return;
        shown->runClickHandler(*field);
        if (correct && shown->editor() && shown->editor()->isVisible())
            shown->editor()->setText(correction);
        return;
    }
}

void OnScreenRules::enableMarkerKeys(PageWindow &window)
{
    if (window.property("markerKeys").toBool())
        return;
    window.setProperty("markerKeys", true);
    const auto reach = [this, &window](bool backward) {
        // Leaving the box ends its edit and refreshes the markers before one takes the focus.
        endEditOf(window);
        FocusNextMarker(window, backward);
    };
    auto *next = new QShortcut(QKeySequence(u"Ctrl+I"_s), &window);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, &window, [reach] { reach(false); });
    auto *previous = new QShortcut(QKeySequence(u"Ctrl+Shift+I"_s), &window);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(previous, &QShortcut::activated, &window, [reach] { reach(true); });
}

PageWindow *OnScreenRules::windowNamed(const QString &name) const
{
    // The frame's children from the back to the front; the first of that name wins.
    for (PageWindow *window : m_host.pageWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

PageWindow *OnScreenRules::windowOf(TMarkerButton &marker) const
{
    for (QWidget *up = marker.parentWidget(); up; up = up->parentWidget()) {
        if (auto *window = qobject_cast<PageWindow *>(up))
            return window;
    }
    return nullptr;
}
