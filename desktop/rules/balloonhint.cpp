/*
 * Shows one reusable balloon as a child widget of a page window and closes it again. Both
 * activation methods follow the same path: stop the clock, refill the labels, adjust the size,
 * place the balloon, show it, take the focus and start the clock. The timeout, the close button,
 * Escape and a followed link all end in CancelHint. Placing decides the tail's side and offset,
 * which painting then reads, so the size must be settled before placing.
 */
#include "desktop/rules/balloonhint.h"

#include "desktop/pages/pagewindow.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int TailHeight = 12;
constexpr int TailWidth = 14;
constexpr int Radius = 6;

class QtBalloonClock final : public BalloonClock
{
public:
    QtBalloonClock() { m_timer.setSingleShot(true); }
    void start(int milliseconds, std::function<void()> timeout) override
    {
        // Drops the previous timeout handler. The timer is reused, so without this every handler
        // ever passed in would run at the next timeout.
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(timeout));
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Reduces CRLF to the single newline the label is given; text() turns newlines back into CRLF.
QString withLineBreaks(const QString &text)
{
    QString plain = text;
    plain.replace(u"\r\n"_s, u"\n"_s);
    return plain;
}

} // namespace

TBalloonHint::TBalloonHint(QWidget *window)
    : QWidget(window), m_clock(std::make_unique<QtBalloonClock>())
{
    // FindBalloonHint looks the balloon up by this name. A balloon renamed after construction is
    // not found there, so it can exist beside the ordinary one on the same page.
    setObjectName(u"BH"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);

    m_icon = new QLabel(this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    m_header = new QLabel(this);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMaximumWidth(420);
    m_text->setWordWrap(false);
    // Clicks on the labels fall through to the balloon itself, whose mouseReleaseEvent handles
    // them.
    for (QLabel *label : {m_icon, m_header, m_text})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close = new QToolButton(this);
    m_close->setObjectName(u"BHClose"_s);
    m_close->setText(u"×"_s);
    m_close->setAutoRaise(true);
    // Clicking the button leaves the focus on the balloon, so CancelHint still sees it and hands
    // it back to the page window.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::ArrowCursor);
    m_close->setToolTip(u"Zamknij"_s);
    connect(m_close, &QToolButton::clicked, this, &TBalloonHint::CancelHint);

    auto *layout = new QGridLayout(this);
    // Room for the tail above and below: the balloon points up or down as the room allows.
    layout->setContentsMargins(10, TailHeight + 6, 6, TailHeight + 8);
    layout->setHorizontalSpacing(8);
    layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_header, 0, 1, Qt::AlignVCenter);
    layout->addWidget(m_close, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(m_text, 1, 1, 1, 2);
    connect(m_text, &QLabel::linkActivated, this, [this](const QString &link) {
        // The balloon goes first: the link may bring another page to the front.
        const std::function<void(const QString &)> onLink = m_onLink;
        CancelHint();
        if (onLink)
            onLink(link);
    });
    // An explicit hide keeps the balloon from appearing together with its parent window.
    hide();
}

TBalloonHint::~TBalloonHint() = default;

// The clock must not be null, since activation and CancelHint call it unchecked.
void TBalloonHint::setClock(std::unique_ptr<BalloonClock> clock)
{
    m_clock = std::move(clock);
}

// Undoes everything ActivateLinkedHint sets on the text label, including its minimum width, which
// would otherwise keep a short text wide. The click handler is left as it is.
void TBalloonHint::ActivateHint(const QPoint &anchor, const QString &header, const QString &text)
{
    m_clock->stop();
    m_anchor = anchor;
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
    m_onLink = {};
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(false);
    m_text->setMinimumWidth(0);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setText(withLineBreaks(text));
    adjustSize();
    place();
    show();
    raise();
    // Enter carries the transfer and Escape closes, so the balloon takes the keys while it shows.
    setFocus(Qt::OtherFocusReason);
    m_clock->start(DisplayTime, [this] { CancelHint(); });
}

// The minimum text width is half the markup's width measured on one line, tags included, up to the
// label's maximum of 420: 600 pixels give 300, while 1000 give 420. The label must receive the
// mouse itself here, or its links could not be clicked.
void TBalloonHint::ActivateLinkedHint(const QPoint &anchor, const QString &header,
                                      const QString &markup,
                                      std::function<void(const QString &link)> onLink,
                                      int milliseconds)
{
    m_clock->stop();
    m_anchor = anchor;
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
    m_onLink = std::move(onLink);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    // A derivation is read at the width of the balloon, not at that of its longest word.
    m_text->setMinimumWidth(
        std::min(m_text->maximumWidth(), m_text->fontMetrics().horizontalAdvance(markup) / 2));
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_text->setText(markup);
    adjustSize();
    place();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_clock->start(milliseconds, [this] { CancelHint(); });
}

void TBalloonHint::CancelHint()
{
    m_clock->stop();
    // Read before hiding, because a hidden widget loses the focus. If the focus was elsewhere, a
    // timeout does not pull it to the page window.
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus)
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void TBalloonHint::click()
{
    // Runs a copy, so the handler may replace m_onClick while it is running. The balloon stays
    // open unless the handler closes it.
    if (std::function<void()> handler = m_onClick)
        handler();
}

QString TBalloonHint::header() const
{
    return m_header->text();
}

QString TBalloonHint::text() const
{
    QString shown = m_text->text();
    shown.replace(u'\n', u"\r\n"_s);
    return shown;
}

void TBalloonHint::place()
{
    // The point of the tail sits on the anchor; the body stays inside the window where it can,
    // below the anchor, or above it when there is no room below.
    const QWidget *window = parentWidget();
    // In a window 400 wide, a balloon 200 wide with its anchor at x 350 starts at 336, is pulled
    // back to 200, and gets a tail offset of 150, which still meets the anchor.
    int left = m_anchor.x() - TailWidth;
    const int room = window->width() - width();
    if (left > room)
        left = std::max(0, room);
    left = std::max(0, left);
    // The limits keep the tail clear of the rounded corners, so an anchor at x 5 gets offset 8 and
    // the point lies 3 pixels beside it. The clamp needs a width of at least 30.
    m_tailX = std::clamp(m_anchor.x() - left, Radius + 2, width() - Radius - TailWidth - 2);
    // With height 120 and window height 500, an anchor at y 450 puts the balloon above, its top at
    // 330. If neither side has room, it goes below.
    m_pointsUp = m_anchor.y() + height() <= window->height() || m_anchor.y() < height();
    move(left, m_pointsUp ? m_anchor.y() : m_anchor.y() - height());
}

void TBalloonHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, TailHeight + 0.5, -0.5, -TailHeight - 0.5);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    // The tail starts one pixel inside the body so that the two shapes overlap and unite into one
    // outline, with no line between them.
    const qreal base = m_pointsUp ? body.top() + 1 : body.bottom() - 1;
    const qreal point = m_pointsUp ? 0.5 : height() - 0.5;
    QPainterPath tail;
    tail.moveTo(m_tailX, base);
    tail.lineTo(m_tailX, point);
    tail.lineTo(m_tailX + TailWidth, base);
    tail.closeSubpath();
    path = path.united(tail);
    painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(path);
}

void TBalloonHint::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QWidget::mouseReleaseEvent(event);
}

void TBalloonHint::keyPressEvent(QKeyEvent *event)
{
    // Handled keys stop here; the base class lets the others travel on to the page window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Escape:
        CancelHint();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The page window owns the new balloon as its parent and deletes it with itself.
TBalloonHint &BalloonHintOf(PageWindow &window)
{
    if (TBalloonHint *existing = FindBalloonHint(window))
        return *existing;
    return *new TBalloonHint(&window);
}

TBalloonHint *FindBalloonHint(const PageWindow &window)
{
    return window.findChild<TBalloonHint *>(u"BH"_s, Qt::FindDirectChildrenOnly);
}
