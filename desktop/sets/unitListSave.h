#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QListWidget;

// The stored copies of an attachment within the open set; opens one or all of them as pages.
// The dialog stays open after opening; only "&Zamknij" (or the close box) ends it.
class TFormHis02 : public QDialog
{
    Q_OBJECT

public:
    // Opens the copy stored in section as a page of basePage: finds the open page of that name
    // or creates one, then loads it from its section. Supplied by whoever opens forms.
    using OpenCopy = std::function<void(const QString &section, const QString &basePage)>;

    // One line per copy: pattern with each "%s" replaced in turn by the section's keys
    // (default "----").
    TFormHis02(const QString &setFilePath, const QStringList &sections, const QStringList &keys,
               const QString &basePage, const QString &pattern, OpenCopy openCopy,
               QWidget *parent = nullptr);

    // Shows the dialog modally; it frees itself when closed.
    static void showCopies(const QString &setFilePath, const QStringList &sections,
                           const QStringList &keys, const QString &basePage, const QString &pattern,
                           OpenCopy openCopy, QWidget *parent);

    QListWidget *LB1() const { return m_list; }
    const QStringList &sections() const { return m_sections; }
    QAction *openAction() const { return m_action1; }
    QAction *openAllAction() const { return m_action2; }
    QAction *closeAction() const { return m_action4; }

    // The line for the key values, as the pattern fills them.
    static QString lineFor(const QString &pattern, const QStringList &values);

private:
    void openRow(int row);

    QStringList m_sections;
    QString m_basePage;
    OpenCopy m_openCopy;
    QListWidget *m_list;
    QAction *m_action1, *m_action2, *m_action4;
};
