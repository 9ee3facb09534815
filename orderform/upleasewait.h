#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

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

    QPushButton *cancelButton() const { return m_cancel; }

signals:
    // "Anuluj", or Escape: the user gives the order up. The window stays until its owner hides it.
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer m_timer;
    QWidget *m_over = nullptr;
    int m_dots = 0;
};
