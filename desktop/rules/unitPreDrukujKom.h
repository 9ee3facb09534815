#pragma once

// "Komunikaty zbiorcze": the whole-return check's result before printing ("&Drukuj zeznanie"
// or "&Anuluj"), or on its own (check-only: one "&Ok" button).

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

class TFormPrePrintKom : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPrePrintKom(QWidget *parent = nullptr);

    // The check-only form: the print button hidden, the other one reading "&Ok".
    void setCheckOnly();
    // The result in the message markup; links stay active.
    void setText(const QString &markup);
    QString text() const { return m_markup; }

    QLabel *linkLabel() const { return m_label; }
    QPushButton *printButton() const { return m_action1; }
    QPushButton *cancelButton() const { return m_action2; }

signals:
    // A show or correct link of the text was clicked, with its parameter ("PIT37b#P87").
    void linkClicked(const QString &parameter);

private:
    QScrollArea *m_scroll;
    QLabel *m_label;
    QPushButton *m_action1;
    QPushButton *m_action2;
    QString m_markup;
};
