#pragma once

#include "engine/calc/unitRazemosobno.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// The joint-or-separate calculator window: six typed amounts, every shown value recomputed on
// each change. Reads and writes nothing of the open set.
class TFormRazemOsobno : public QWidget
{
    Q_OBJECT

public:
    explicit TFormRazemOsobno(QWidget *parent = nullptr);

    // The input or shown value of the given component name ("Przychod1", "osobno", ...).
    QLineEdit *input(const QString &name) const;
    QLabel *shown(const QString &name) const;

    void Action1Execute();

    // Where "Wypełnij z zestawu" takes its six amounts from (the open set's return); without one,
    // or while it gives nothing, the button is not offered.
    using SetAmounts = std::function<std::optional<RazemOsobnoWejscie>()>;
    void setSetAmounts(SetAmounts source);
    // Fills the six inputs from that source; false when it gave nothing.
    bool fillFromSet();

signals:
    // "Zakoń&cz": the window wants to be closed (by whatever holds it).
    void closeRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *addInput(const QString &name);
    QLabel *addShown(const QString &name);

    SetAmounts m_setAmounts;
    class QPushButton *m_fromSet = nullptr;
};
