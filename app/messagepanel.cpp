/*
 * Draws message markup as rich text in a scrollable label and provides a splitter whose handle
 * carries a collapse button. The label's activated links leave the panel through its own signal
 * with their parameter unchanged. The button toggles the panel between size 0 and the restore
 * height; the splitter's sizes alone tell which state holds, and the arrow is set along with them.
 */
#include "messagepanel.h"

#include "engine/messages/messagemarkup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

MessagePanel::MessagePanel(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"ScrollBox1"_s);
    setFrameShape(QFrame::NoFrame);
    // The label follows the width of the viewport, so its text wraps instead of scrolling
    // sideways.
    setWidgetResizable(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_label = new QLabel(this);
    m_label->setObjectName(u"LinkLabel"_s);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setMargin(10);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_label->setAutoFillBackground(true);
    m_label->setPalette(white);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(12);
    m_label->setFont(font);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_label, &QLabel::linkActivated, this, &MessagePanel::LinkLabelLinkClick);
    setWidget(m_label);
}

void MessagePanel::setMarkup(const QString &markup)
{
    // The source markup is kept beside the HTML so that callers can compare new text with it.
    m_markup = markup;
    m_label->setText(MessageMarkupToHtml(markup));
}

void MessagePanel::clear()
{
    m_markup.clear();
    m_label->clear();
}

void MessagePanel::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    ScrollBox1Resize();
}

void MessagePanel::ScrollBox1Resize()
{
    // A collapsed panel shows its first line, not wherever it was scrolled to.
    if (height() <= 16)
        verticalScrollBar()->setValue(0);
}

namespace {
class CollapseHandle : public QSplitterHandle
{
public:
    CollapseHandle(Qt::Orientation orientation, PanelSplitter *parent)
        : QSplitterHandle(orientation, parent)
    {
        setCursor(Qt::PointingHandCursor);
        m_button = new QToolButton(this);
        m_button->setObjectName(u"JvNetscapeSplitter1Button"_s);
        m_button->setAutoRaise(true);
        m_button->setArrowType(Qt::DownArrow);
        m_button->setToolTip(u"Zwiń lub rozwiń panel komunikatów"_s);
        m_button->setStyleSheet(u"QToolButton { background: #999a9a; border: none; }"_s);
        connect(m_button, &QToolButton::clicked, parent, &PanelSplitter::togglePanel);
    }
    QToolButton *button() const { return m_button; }
    QSize sizeHint() const override { return {QSplitterHandle::sizeHint().width(), 12}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSplitterHandle::resizeEvent(event);
        // 15 per cent of the handle but at least 20 pixels, centred: a width of 1000 gives 150, a
        // width of 100 gives 20.
        const int width = std::max(20, this->width() * 15 / 100);
        m_button->setGeometry((this->width() - width) / 2, 0, width, height());
    }

private:
    QToolButton *m_button;
};
} // namespace

PanelSplitter::PanelSplitter(QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    setObjectName(u"JvNetscapeSplitter1"_s);
    setHandleWidth(12);
    setChildrenCollapsible(true);
}

QSplitterHandle *PanelSplitter::createHandle()
{
    // The first widget's handle is never shown; only the one above the panel has the button.
    if (count() == 0)
        return QSplitter::createHandle();
    return new CollapseHandle(orientation(), this);
}

QToolButton *PanelSplitter::collapseButton() const
{
    if (count() < 2)
        return nullptr;
    // The cast holds because createHandle gives each widget after the first a CollapseHandle.
    return static_cast<CollapseHandle *>(handle(1))->button();
}

bool PanelSplitter::isPanelCollapsed() const
{
    // Read from the sizes, so a panel dragged shut by hand counts as collapsed too.
    return count() >= 2 && sizes().value(1) == 0;
}

void PanelSplitter::collapsePanel()
{
    const QList<int> current = sizes();
    if (current.size() < 2)
        return;
    // The upper part takes over the panel's height: 400 and 100 become 500 and 0.
    setSizes({current.at(0) + current.at(1), 0});
    if (auto *button = collapseButton())
        button->setArrowType(Qt::UpArrow);
}

void PanelSplitter::restorePanel()
{
    const QList<int> current = sizes();
    if (current.size() < 2)
        return;
    const int total = current.at(0) + current.at(1);
    // With 500 in total and a restore height of 50 the parts get 450 and 50; a total below the
    // restore height asks for 0 above instead of a negative size.
    setSizes({std::max(0, total - m_restoreHeight), m_restoreHeight});
    if (auto *button = collapseButton())
        button->setArrowType(Qt::DownArrow);
}

void PanelSplitter::togglePanel()
{
    if (isPanelCollapsed())
        restorePanel();
    else
        collapsePanel();
}
