#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// The wait window shown while an order is being sent; its title grows a row of dots.
class TPleaseWait : public QDialog
{
    Q_OBJECT

public:
    explicit TPleaseWait(QWidget *parent = nullptr);

    // Shows the window centred over the given one (over the screen when none).
    void showOver(QWidget *window);

    QString title() const;
    bool animationRunning() const { return m_timer.isActive(); }

    // One tick of the animation: none, two, three, four, five dots, then none again.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QTimer m_timer;
    QWidget *m_over = nullptr;
    int m_dots = 0;
};
