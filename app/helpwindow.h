#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The stem under which the help's search files a Polish word: inflectional endings stripped and
// the usual alternations of the root folded ("przeniesienie", "przenoszenie" and "przenieść"
// give one stem), so that any form of a word finds the others. Lower case; numbers and words of
// up to three letters stand as they are.
QString PolishStem(const QString &word);

// The words of a text as the search sees them: runs of letters and digits, in lower case.
QStringList SearchWords(const QString &text);

// The help topic of a form window or page ("PIT37a", "PITBa_2", "PITMa_M", "PIT36c"): the topic
// file's name without ".html" ("PIT-37", "PIT-B", "PIT-M"); empty for a name that is no form.
QString HelpTopicForForm(const QString &formName);
// The help topic of a window of the main window by its name: a form's, or the comparison
// window's ("FormRazemOsobno"); empty for any other.
QString HelpTopicForWindow(const QString &windowName);

// The help: HTML topics of a folder, a contents list and a search over their texts.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(const QString &helpDir, QWidget *parent = nullptr);

    // Shows the topic of that name ("Instrukcja", "PIT-37", ...), at the anchor when one is
    // given; false when there is no such file.
    bool showTopic(const QString &topic, const QString &anchor = QString());
    // Topics that hold every word of words in some form of it (or the words as typed), those
    // that name them in their title first; all topics for an empty search.
    QStringList search(const QString &words) const;
    // Goes back to the topic shown before the last one; false when there is none.
    bool goBack();

    const QStringList &topics() const { return m_topics; }
    QString currentTopic() const { return m_current; }
    QString titleOf(const QString &topic) const;
    QListWidget *contents() const { return m_contents; }
    QLineEdit *searchBox() const { return m_search; }
    QTextBrowser *browser() const { return m_browser; }
    // How many topics the search found, shown under the contents while a search is typed.
    QLabel *foundLabel() const { return m_found; }

private:
    struct Topic
    {
        QString title;
        QString plainText;
        // Stem -> the first form of it in the text, for finding it on the page.
        QHash<QString, QString> stems;
        // The words with Polish letters written without them -> the word, for a search typed
        // on a keyboard without them.
        QHash<QString, QString> plainWords;
    };

    void fillContents(const QStringList &topics);
    void showLink(const QString &link);
    void markSearchedWord();
    // The form of word that topic's text uses, empty when it has none.
    QString formIn(const Topic &topic, const QString &word) const;

    QString m_helpDir;
    QStringList m_topics;
    QHash<QString, Topic> m_index;
    QString m_current;
    QStringList m_history;
    QListWidget *m_contents;
    QLabel *m_found;
    QLineEdit *m_search;
    QTextBrowser *m_browser;
    QPushButton *m_back;
};
