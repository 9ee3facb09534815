#pragma once

#include <QScrollArea>
#include <QSplitter>

class QLabel;
class QToolButton;

// The message panel at the bottom of the main window: the messages' markup shown as rich text,
// links reported by their parameter.
class MessagePanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit MessagePanel(QWidget *parent = nullptr);

    QLabel *LinkLabel() const { return m_label; }
    void setMarkup(const QString &markup);
    QString markup() const { return m_markup; }
    void clear();

signals:
    void LinkLabelLinkClick(const QString &parameter);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ScrollBox1Resize();

    QLabel *m_label;
    QString m_markup;
};

// The splitter above the panel; the button in its handle collapses the panel or brings it back
// at the restore height.
class PanelSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit PanelSplitter(QWidget *parent = nullptr);

    void setRestorePosition(int height) { m_restoreHeight = height; }
    int restorePosition() const { return m_restoreHeight; }
    bool isPanelCollapsed() const;
    void collapsePanel();
    void restorePanel();
    void togglePanel();
    QToolButton *collapseButton() const;

protected:
    QSplitterHandle *createHandle() override;

private:
    int m_restoreHeight = 50;
};
