#pragma once

// The balloon a page window shows for its markers ("BH"): a frameless box with the information
// icon, a bold header, the text and a close button, pointing at a spot of the page. It goes away
// after 10 seconds, on its close button, on Escape, or with its page. A click on it (or Enter)
// runs its click handler, if it has one.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class PageWindow;

// What times the balloon; tests put in one they can run by hand.
class BalloonClock
{
public:
    virtual ~BalloonClock() = default;
    virtual void start(int milliseconds, std::function<void()> timeout) = 0;
    virtual void stop() = 0;
};

class TBalloonHint : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DisplayTime = 10000;

    explicit TBalloonHint(QWidget *window);
    ~TBalloonHint() override;

    void setClock(std::unique_ptr<BalloonClock> clock);

    // Shows the balloon with its point at anchor (window coordinates), timed anew.
    void ActivateHint(const QPoint &anchor, const QString &header, const QString &text);
    // The same with rich text whose links run onLink (a derivation's boxes), shown for
    // milliseconds; the next ActivateHint shows plain text again.
    void ActivateLinkedHint(const QPoint &anchor, const QString &header, const QString &markup,
                            std::function<void(const QString &link)> onLink,
                            int milliseconds = DisplayTime);
    void CancelHint();
    bool isShowing() const { return isVisible(); }

    // The click handler; an empty one makes a click do nothing.
    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    bool hasClickHandler() const { return bool(m_onClick); }
    // Runs the click handler as a click on the balloon does.
    void click();

    QString header() const;
    QString text() const;
    QLabel *textLabel() const { return m_text; }
    QPoint anchor() const { return m_anchor; }
    // Where the tail's point lies in the window: on the anchor.
    QPoint tailPoint() const { return pos() + QPoint(m_tailX, m_pointsUp ? 0 : height() - 1); }
    QToolButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    QLabel *m_icon;
    QLabel *m_header;
    QLabel *m_text;
    QToolButton *m_close;
    std::unique_ptr<BalloonClock> m_clock;
    std::function<void()> m_onClick;
    std::function<void(const QString &)> m_onLink;
    QPoint m_anchor;
    int m_tailX = 0;
    bool m_pointsUp = true;
};

// The balloon of a page window, made on first use.
TBalloonHint &BalloonHintOf(PageWindow &window);
// The balloon of a page window if it has been made.
TBalloonHint *FindBalloonHint(const PageWindow &window);
