#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// The help: HTML topics of a folder, a contents list and a search over their texts.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(const QString &helpDir, QWidget *parent = nullptr);

    // Shows the topic of that name ("Instrukcja", "PIT-37", ...); false when there is no such file.
    bool showTopic(const QString &topic);
    // Topics whose text holds every word of words; all topics for an empty search.
    QStringList search(const QString &words) const;

    const QStringList &topics() const { return m_topics; }
    QString currentTopic() const { return m_current; }
    QListWidget *contents() const { return m_contents; }
    QLineEdit *searchBox() const { return m_search; }
    QTextBrowser *browser() const { return m_browser; }

private:
    void fillContents(const QStringList &topics);
    QString titleOf(const QString &topic) const;
    QString plainTextOf(const QString &topic) const;

    QString m_helpDir;
    QStringList m_topics;
    QString m_current;
    QListWidget *m_contents;
    QLineEdit *m_search;
    QTextBrowser *m_browser;
};
