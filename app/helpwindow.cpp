#include "helpwindow.h"

#include "engine/storage/programstate.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The order of the contents list; further topics follow in name order.
const QStringList preferredOrder{u"Instrukcja"_s, u"PIT-28"_s,   u"PIT-36"_s,      u"PIT-36L"_s,
                                 u"PIT-37"_s,     u"Licencja"_s, u"InneProdukty"_s};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

HelpWindow::HelpWindow(const QString &helpDir, QWidget *parent)
    : QDialog(parent), m_helpDir(WithTrailingSeparator(helpDir))
{
    setObjectName(u"FormPomoc"_s);
    setWindowTitle(u"Fiskalo 2004 - Pomoc"_s);
    setWindowFlags(Qt::Window);

    QStringList names;
    for (const QString &file : QDir(m_helpDir).entryList({u"*.html"_s}, QDir::Files, QDir::Name))
        names.append(file.chopped(5));
    for (const QString &topic : preferredOrder) {
        if (names.removeAll(topic) > 0)
            m_topics.append(topic);
    }
    m_topics.append(names);

    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(u"&Szukaj:"_s, side));
    m_search = new QLineEdit(side);
    m_search->setObjectName(u"Szukaj"_s);
    m_search->setClearButtonEnabled(true);
    static_cast<QLabel *>(sideLayout->itemAt(0)->widget())->setBuddy(m_search);
    sideLayout->addWidget(m_search);
    sideLayout->addWidget(new QLabel(u"Spis treści:"_s, side));
    m_contents = new QListWidget(side);
    m_contents->setObjectName(u"SpisTresci"_s);
    sideLayout->addWidget(m_contents, 1);
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(u"Tekst"_s);
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 560});

    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            showTopic(item->data(Qt::UserRole).toString());
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &words) {
        fillContents(search(words));
        const QString first = words.split(u' ', Qt::SkipEmptyParts).value(0);
        if (!first.isEmpty())
            m_browser->find(first);
    });
    // Links between topics are written as "Topic.html".
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        showTopic(url.fileName().chopped(url.fileName().endsWith(u".html"_s) ? 5 : 0));
    });
    fillContents(m_topics);
    resize(760, 520);
}

QString HelpWindow::titleOf(const QString &topic) const
{
    static const QRegularExpression title(u"<title>(.*?)</title>"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = title.match(readText(m_helpDir + topic + u".html"_s));
    return match.hasMatch() ? match.captured(1).trimmed() : topic;
}

QString HelpWindow::plainTextOf(const QString &topic) const
{
    QTextDocument document;
    document.setHtml(readText(m_helpDir + topic + u".html"_s));
    return document.toPlainText();
}

void HelpWindow::fillContents(const QStringList &topics)
{
    const QSignalBlocker blocker(m_contents);
    m_contents->clear();
    for (const QString &topic : topics) {
        auto *item = new QListWidgetItem(titleOf(topic), m_contents);
        item->setData(Qt::UserRole, topic);
        if (topic == m_current)
            m_contents->setCurrentItem(item);
    }
}

QStringList HelpWindow::search(const QString &words) const
{
    const QStringList wanted = words.split(u' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return m_topics;
    QStringList found;
    for (const QString &topic : m_topics) {
        const QString text = titleOf(topic) + u'\n' + plainTextOf(topic);
        bool all = true;
        for (const QString &word : wanted)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all)
            found.append(topic);
    }
    return found;
}

bool HelpWindow::showTopic(const QString &topic)
{
    const QString path = m_helpDir + topic + u".html"_s;
    if (!QFile::exists(path)) {
        m_browser->setHtml(
            u"<p>Nie znaleziono tematu pomocy „%1”.</p>"_s.arg(topic.toHtmlEscaped()));
        m_current.clear();
        return false;
    }
    m_current = topic;
    m_browser->document()->setBaseUrl(QUrl::fromLocalFile(m_helpDir));
    m_browser->setHtml(readText(path));
    const QSignalBlocker blocker(m_contents);
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(Qt::UserRole).toString() == topic)
            m_contents->setCurrentRow(row);
    }
    return true;
}
