#include "desktop/rules/derivationballoon.h"

#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "engine/explain/explain.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"

#include <QChildEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

const QString BalloonName = u"BHSkadTaKwota"_s;
// Long enough to read a derivation and follow its links.
constexpr int ReadingTime = 30000;

} // namespace

DerivationBalloons::DerivationBalloons(QMdiArea &area, std::function<SetContext &()> context,
                                       std::function<void(const QString &link)> followLink,
                                       QObject *parent)
    : QObject(parent), m_area(area), m_context(std::move(context)),
      m_followLink(std::move(followLink))
{
    const auto watchShown = [this](QMdiSubWindow *window) {
        if (!window)
            return;
        window->removeEventFilter(this);
        window->installEventFilter(this);
        if (PageWindow *page = PageArea::pageOf(window))
            watch(*page);
    };
    connect(&area, &QMdiArea::subWindowActivated, this, watchShown);
    for (QMdiSubWindow *window : area.subWindowList())
        watchShown(window);
}

void DerivationBalloons::watch(PageWindow &page)
{
    if (page.property("derivationBalloons").toBool())
        return;
    page.setProperty("derivationBalloons", true);
    connect(&page, &PageWindow::derivationRequested, this, [this, &page](TKLVEditField *field) {
        if (field)
            explain(page, *field);
    });
}

bool DerivationBalloons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        if (auto *page = qobject_cast<PageWindow *>(static_cast<QChildEvent *>(event)->child()))
            watch(*page);
    }
    return QObject::eventFilter(watched, event);
}

TBalloonHint *DerivationBalloons::balloonOf(const PageWindow &page)
{
    return page.findChild<TBalloonHint *>(BalloonName, Qt::FindDirectChildrenOnly);
}

void DerivationBalloons::explain(PageWindow &page, TKLVEditField &field)
{
    // The set as stored, recalculated in a context of its own: the open set's context and its
    // messages stay as they are, and so does the file.
    const SetContext &open = m_context();
    if (open.SetFilePath().isEmpty())
        return;
    SetContext ctx(open.SetFilePath());
    ctx.SetFormMask() = open.SetFormMask();
    ctx.setDecimalSeparator(open.decimalSeparator());
    const std::unique_ptr<DerivationRecorder> recorder = RecordSetDerivations(ctx);

    const QString section = page.objectName();
    const QString number = field.Name.mid(1);
    const QString header = u"Skąd ta kwota? %1 poz. %2"_s.arg(InstanceTitle(section), number);
    const DerivationRecord *record = recorder->find(section, field.Name);
    const QString markup = record
        ? DerivationMarkup(*record, ctx.decimalSeparator())
        : u"Poz. %1 wypełnia się samodzielnie: obliczenie jej nie zapisuje."_s.arg(number);

    TBalloonHint *balloon = balloonOf(page);
    if (!balloon) {
        balloon = new TBalloonHint(&page);
        balloon->setObjectName(BalloonName);
    }
    const QRect box = page.sheetRect(field);
    const QPoint anchor = page.sheet()->mapTo(&page, QPoint(box.center().x(), box.bottom()));
    balloon->ActivateLinkedHint(
        anchor, header, markup,
        [this](const QString &link) {
            // After the balloon's own signal has returned: the page holding it may be replaced.
            QMetaObject::invokeMethod(
                this, [this, link] { followLink(link); }, Qt::QueuedConnection);
        },
        ReadingTime);
}

void DerivationBalloons::followLink(const QString &link)
{
    m_followLink(link);
    // The panel's links open a box by its click; a computed box has none, so the page in front
    // gives the named box the focus mark itself.
    const QString pageName = link.section(u'#', 0, 0);
    const QString fieldName = link.section(u'#', 1, 1);
    QMdiSubWindow *window = m_area.activeSubWindow();
    PageWindow *page = window ? PageArea::pageOf(window) : nullptr;
    // A further copy's link names its section, any other link the page.
    const QString shown = pageName.contains(u'_') ? page ? page->objectName() : QString()
        : page ? page->pageName()
                                                  : QString();
    if (!page || shown.compare(pageName, Qt::CaseInsensitive) != 0)
        return;
    if (TKLVEditField *field = page->field(fieldName)) {
        page->setFocusField(field);
        page->sheet()->setFocus(Qt::OtherFocusReason);
    }
}
