/*
 * Shows the HTML topics of a help folder and searches them by the forms of Polish words. The
 * constructor reads each topic once into m_index: its title, its plain text, and its words keyed
 * by stem and by their spelling without Polish letters. Typed text passes through the same
 * SearchWords and PolishStem that built the index, so a change to either acts on both sides.
 * Choosing a row, following a link to another topic and going back lead to showTopic, which keeps
 * m_current, m_history, the page and the selected row in step. Code that changes the list itself
 * blocks its signals, because a new current row would call showTopic again.
 */
#include "helpwindow.h"

#include "engine/forms/catalogue.h"
#include "engine/storage/programstate.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {
// The order of the contents list: first the tasks, then the forms; further topics follow in
// name order.
const QStringList preferredOrder{u"Instrukcja"_s,
                                 u"NowyZestaw"_s,
                                 u"WypelnianiePol"_s,
                                 u"Zalaczniki"_s,
                                 u"Przenoszenie"_s,
                                 u"Komunikaty"_s,
                                 u"SprawdzanieZeznania"_s,
                                 u"RozliczenieWspolne"_s,
                                 u"Drukowanie"_s,
                                 u"Cofanie"_s,
                                 u"KopieZapasowe"_s,
                                 u"RejestrZestawow"_s,
                                 u"WierszPolecen"_s,
                                 u"PIT-28"_s,
                                 u"PIT-28A"_s,
                                 u"PIT-28B"_s,
                                 u"PIT-36"_s,
                                 u"PIT-36L"_s,
                                 u"PIT-37"_s,
                                 u"PIT-B"_s,
                                 u"PIT-D"_s,
                                 u"PIT-M"_s,
                                 u"PIT-O"_s,
                                 u"PIT-Z"_s,
                                 u"PIT-2K"_s,
                                 u"Licencja"_s,
                                 u"InneProdukty"_s};

// Topics of the form kinds, in the order of NazwyGlowne.
const std::array<QString, FormKindCount> formTopics{
    u"PIT-28"_s, u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s,  u"PIT-B"_s,   u"PIT-D"_s, u"PIT-M"_s,
    u"PIT-O"_s,  u"PIT-Z"_s,  u"PIT-2K"_s,  u"PIT-28A"_s, u"PIT-28B"_s, u"PIT-M"_s};

QString readText(const QString &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file. The bytes are
    // read as UTF-8 whatever charset the HTML declares.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Endings of Polish nouns, adjectives and verbs; the longest that leaves at least three letters
// is cut off.
const QStringList &suffixes()
{
    static const QStringList list = [] {
        QStringList endings{
            // verbal nouns: przenoszenie, zeznania, drukowaniu, cofnięcie
            u"owaniami"_s, u"owaniach"_s, u"owaniem"_s, u"owania"_s, u"owaniu"_s, u"owanie"_s,
            u"owań"_s, u"ianiem"_s, u"ieniem"_s, u"aniem"_s, u"eniem"_s, u"ięciem"_s, u"ęciem"_s,
            u"aniach"_s, u"aniami"_s, u"eniach"_s, u"eniami"_s, u"iania"_s, u"ienia"_s, u"ania"_s,
            u"enia"_s, u"ięcia"_s, u"ęcia"_s, u"ianiu"_s, u"ieniu"_s, u"aniu"_s, u"eniu"_s,
            u"ięciu"_s, u"ęciu"_s, u"ianie"_s, u"ienie"_s, u"anie"_s, u"enie"_s, u"ięcie"_s,
            u"ęcie"_s, u"ań"_s, u"eń"_s,
            // adjectives and participles: zapasowej, liniowego, przeniesione
            u"owego"_s, u"owemu"_s, u"owych"_s, u"owymi"_s, u"owej"_s, u"owym"_s, u"ową"_s,
            u"owa"_s, u"owe"_s, u"owy"_s, u"owo"_s, u"ionego"_s, u"ionych"_s, u"ionej"_s,
            u"ionym"_s, u"ione"_s, u"iona"_s, u"iony"_s, u"iego"_s, u"iemu"_s, u"ich"_s, u"imi"_s,
            u"iej"_s, u"ego"_s, u"emu"_s, u"ych"_s, u"ymi"_s, u"ej"_s, u"ym"_s, u"im"_s,
            // nouns: małżonkowie, zestawach, kopiami, załączników
            u"owie"_s, u"owi"_s, u"iami"_s, u"iach"_s, u"iom"_s, u"ami"_s, u"ach"_s, u"om"_s,
            u"ów"_s, u"em"_s, u"ie"_s, u"ii"_s, u"ia"_s, u"ią"_s, u"ię"_s,
            // verbs: drukować, rozliczyć, cofnąć, drukuje, cofnij, przenieść
            u"ować"_s, u"ywać"_s, u"iwać"_s, u"ać"_s, u"eć"_s, u"ić"_s, u"yć"_s, u"ąć"_s,
            u"ujemy"_s, u"ujesz"_s, u"ujecie"_s, u"uje"_s, u"ują"_s, u"uj"_s, u"ij"_s, u"aj"_s,
            u"asz"_s, u"amy"_s, u"acie"_s, u"ają"_s, u"isz"_s, u"imy"_s, u"icie"_s, u"ysz"_s,
            u"ymy"_s, u"ycie"_s,
            // single endings: kwota, kwoty, kwotę, roku
            u"a"_s, u"e"_s, u"i"_s, u"o"_s, u"u"_s, u"y"_s, u"ą"_s, u"ę"_s};
        // PolishStem stops at the first ending that fits, so the longer ones must come first:
        // przeniesienie has to lose "ienie", not just "e". New endings can be added above in
        // whatever order.
        std::stable_sort(endings.begin(), endings.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return endings;
    }();
    return list;
}

// Alternations of Polish roots, folded to one spelling: consonants that soften (nosić, noszę,
// nieść), vowels that change (niósł, niesie, nosi), nasal vowels.
QString foldAlternations(QString stem)
{
    // The pairs run one after another over the whole stem, so their order matters. "ó" becomes "o"
    // before the last pair turns "o" into "e", and "ie" and "io" lose their "i" before that too.
    // Both przenies (from przeniesienie) and przenosz (from przenoszenie) end as "prenes".
    static const std::pair<QString, QString> folds[] = {
        {u"rz"_s, u"r"_s}, {u"sz"_s, u"s"_s}, {u"cz"_s, u"c"_s}, {u"dź"_s, u"d"_s},
        {u"dż"_s, u"d"_s}, {u"dz"_s, u"d"_s}, {u"ś"_s, u"s"_s},  {u"ź"_s, u"z"_s},
        {u"ż"_s, u"z"_s},  {u"ć"_s, u"c"_s},  {u"ń"_s, u"n"_s},  {u"ł"_s, u"l"_s},
        {u"ó"_s, u"o"_s},  {u"ą"_s, u"e"_s},  {u"ę"_s, u"e"_s},  {u"ie"_s, u"e"_s},
        {u"ia"_s, u"a"_s}, {u"io"_s, u"o"_s}, {u"iu"_s, u"u"_s}, {u"o"_s, u"e"_s},
    };
    for (const auto &[from, to] : folds)
        stem.replace(from, to);
    // Roots whose vowel changes beyond the folds above (wracać, wrócić; otwarty, otworzyć).
    static const std::pair<QString, QString> roots[] = {{u"wrac"_s, u"wrec"_s},
                                                        {u"twar"_s, u"twer"_s}};
    // These roots are compared after the folds, so they have to be spelled in folded letters.
    // Wracać arrives as "wrac" and becomes "wrec"; wrócić arrives as "wrec" already.
    for (const auto &[from, to] : roots)
        stem.replace(from, to);
    return stem;
}

// The word with its Polish letters written as the plain ones that stand for them when a
// keyboard has none (przeniesc for przenieść, malzonek for małżonek).
QString withoutPolishLetters(const QString &word)
{
    // The two strings are parallel: the letter at a position in the first is replaced by the one
    // at the same position in the second, so they must keep the same length and order. Capitals
    // need no entries because the word is lowered first.
    static const QString polish = u"ąćęłńóśźż"_s;
    static const QString plain = u"acelnoszz"_s;
    QString text = word.toLower();
    for (QChar &c : text) {
        const qsizetype at = polish.indexOf(c);
        if (at >= 0)
            c = plain.at(at);
    }
    return text;
}

bool isConsonant(QChar letter)
{
    // Whatever is not a listed vowel counts as a consonant. The letter is expected in lower case
    // and not yet folded, hence "ą", "ę" and "ó" in the list.
    return !u"aąeęioóuy"_s.contains(letter);
}

// A word of the text matches a searched stem when it has that stem, or, for a stem of four
// letters or more, a longer one that begins with it (drukowanie finds drukarka).
bool wordMatches(const QString &wanted, const QString &stem)
{
    // The prefix test works one way. A search for drukowanie (stem "druk") matches drukarka
    // ("drukark"), but a search for drukarka does not match "druk". Shorter stems such as "pit"
    // need equality, or they would match too many unrelated words.
    return stem == wanted || (wanted.size() >= 4 && stem.startsWith(wanted));
}
} // namespace

QString PolishStem(const QString &word)
{
    QString stem = word.toLower();
    // A word with a digit is a number or a form's symbol, so it is neither cut nor folded:
    // "pit28a" would otherwise lose its last letter and match other forms.
    if (std::any_of(stem.cbegin(), stem.cend(), [](QChar c) { return c.isDigit(); }))
        return stem;
    if (stem.size() > 3 && stem.endsWith(u"ść"_s)) {
        // nieść, przenieść: the infinitive's "ć" follows the root's "ś" (niesie); elsewhere a
        // final "ć" is the root's own (przywróć).
        stem.chop(1);
    } else if (stem.size() > 3) {
        for (const QString &ending : suffixes()) {
            // The length test passes over endings that would eat the root. In danie, "anie" would
            // leave one letter, so the search goes on to "ie", which leaves "dan".
            if (stem.size() - ending.size() >= 3 && stem.endsWith(ending)) {
                stem.chop(ending.size());
                break;
            }
        }
        // A softening "i" or "j" left before the ending (kopii, kopia) is no part of the root.
        if (stem.size() > 3 && (stem.endsWith(u'i') || stem.endsWith(u'j')))
            stem.chop(1);
        // The fleeting "e" of podatek, podatku; małżonek, małżonka.
        if (stem.size() > 4 && (stem.endsWith(u"ek"_s) || stem.endsWith(u"ec"_s)) &&
            isConsonant(stem.at(stem.size() - 3)))
            stem.remove(stem.size() - 2, 1);
    }
    // Short words skip the cutting above but are folded all the same, so rok and roku both end as
    // "rek" and find each other.
    return foldAlternations(stem);
}

QStringList SearchWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        // Any other character ends the word, so "PIT-28A" gives "pit" and "28a". Several
        // separators in a row add no empty words, and a text without letters or digits gives an
        // empty list.
        if (c.isLetterOrNumber()) {
            word.append(c.toLower());
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // The last word has no separator after it to close it.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QString HelpTopicForForm(const QString &formName)
{
    // The name is looked up as it stands first, and reduced to its main page only when that fails.
    // The resulting index goes straight into formTopics, so that array must keep the order of the
    // form kinds.
    int kind = IndeksNazwyGlownej(formName);
    if (kind < 0)
        kind = IndeksNazwyGlownej(MainPageOf(PodzielNazwe(formName, u'_', u'1')));
    return kind < 0 ? QString() : formTopics.at(kind);
}

QString HelpTopicForWindow(const QString &windowName)
{
    if (windowName == u"FormRazemOsobno"_s)
        return u"RozliczenieWspolne"_s;
    return HelpTopicForForm(windowName);
}

HelpWindow::HelpWindow(const QString &helpDir, QWidget *parent)
    : QDialog(parent), m_helpDir(WithTrailingSeparator(helpDir))
{
    setObjectName(u"FormPomoc"_s);
    setWindowTitle(u"Fiskalo 2004 - Pomoc"_s);
    setWindowFlags(Qt::Window);

    // Topics named in preferredOrder move from names to m_topics when their file exists; a listed
    // topic without a file is left out. What remains in names goes to the end, still sorted by
    // name, so a new HTML file appears in the help without a change here.
    QStringList names;
    for (const QString &file : QDir(m_helpDir).entryList({u"*.html"_s}, QDir::Files, QDir::Name))
        names.append(file.chopped(5));
    for (const QString &topic : preferredOrder) {
        if (names.removeAll(topic) > 0)
            m_topics.append(topic);
    }
    m_topics.append(names);

    // The topics are read once: the search goes through all of them at every typed letter.
    static const QRegularExpression titlePattern(
        u"<title>(.*?)</title>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &topic : std::as_const(m_topics)) {
        const QString html = readText(m_helpDir + topic + u".html"_s);
        Topic entry;
        const auto match = titlePattern.match(html);
        // A title may be broken over several lines in the HTML, so its white space is collapsed.
        // Without a title element, or when the file could not be read, the topic's name serves
        // instead.
        entry.title = match.hasMatch() ? match.captured(1).simplified() : topic;
        // Going through a text document drops the tags and resolves the entities, so the search
        // sees the words as the reader does.
        QTextDocument document;
        document.setHtml(html);
        entry.plainText = document.toPlainText();
        // The title is indexed together with the text; the line break keeps its last word apart
        // from the first word of the text.
        for (const QString &word : SearchWords(entry.title + u'\n' + entry.plainText)) {
            const QString stem = PolishStem(word);
            // The first form met stays under its stem. Later forms with the same stem add nothing,
            // since the hash needs one word to look for on the page.
            if (!entry.stems.contains(stem))
                entry.stems.insert(stem, word);
            const QString plain = withoutPolishLetters(word);
            // Words without Polish letters are left out of this hash, as their stems already serve
            // a search typed that way.
            if (plain != word && !entry.plainWords.contains(plain))
                entry.plainWords.insert(plain, word);
        }
        m_index.insert(topic, entry);
    }

    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter);
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchLabel = new QLabel(u"&Szukaj:"_s, side);
    sideLayout->addWidget(searchLabel);
    m_search = new QLineEdit(side);
    m_search->setObjectName(u"Szukaj"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(u"np. przeniesienie kwoty"_s);
    searchLabel->setBuddy(m_search);
    sideLayout->addWidget(m_search);
    auto *contentsLabel = new QLabel(u"Spis &treści:"_s, side);
    sideLayout->addWidget(contentsLabel);
    m_contents = new QListWidget(side);
    m_contents->setObjectName(u"SpisTresci"_s);
    // Titles say what a topic is about; they wrap rather than run out of sight.
    m_contents->setWordWrap(true);
    m_contents->setResizeMode(QListView::Adjust);
    m_contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentsLabel->setBuddy(m_contents);
    sideLayout->addWidget(m_contents, 1);
    m_found = new QLabel(side);
    m_found->setObjectName(u"Znaleziono"_s);
    m_found->setWordWrap(true);
    m_found->hide();
    sideLayout->addWidget(m_found);
    m_back = new QPushButton(u"&Wstecz"_s, side);
    m_back->setObjectName(u"Wstecz"_s);
    m_back->setToolTip(u"Poprzedni temat (Alt+Strzałka w lewo)"_s);
    m_back->setEnabled(false);
    // Push buttons in a dialog are auto-default, so Enter in the search box would otherwise press
    // this one as well as open the first topic found.
    m_back->setAutoDefault(false);
    sideLayout->addWidget(m_back);
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(u"Tekst"_s);
    m_browser->setOpenExternalLinks(false);
    // The browser reports clicked links but does not follow them; showLink does. If it loaded
    // pages by itself, m_current, the history and the contents list would not follow.
    m_browser->setOpenLinks(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 610});

    // The item's text is the title; the topic's name, which is also its file name, travels in the
    // user data. The item is null when the list loses its current row.
    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            showTopic(item->data(Qt::UserRole).toString());
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &words) {
        // Typing narrows the list and marks the word in the page already open, but does not switch
        // topics. Text without letters or digits, such as "...", brings back all topics and hides
        // the count.
        const QStringList found = search(words);
        fillContents(found);
        m_found->setVisible(!SearchWords(words).isEmpty());
        m_found->setText(found.isEmpty() ? u"Nie znaleziono tematu z tymi słowami."_s
                                         : u"Znalezione tematy: %1"_s.arg(found.size()));
        markSearchedWord();
    });
    // Enter in the search box opens the first topic found.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Setting the row opens the topic through currentItemChanged. If the first row is already
        // current, no signal comes and the page stays as it is.
        if (m_contents->count() > 0)
            m_contents->setCurrentRow(0);
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { showLink(url.toString()); });
    connect(m_back, &QPushButton::clicked, this, &HelpWindow::goBack);
    // The shortcut works once the action is added to the window; it needs no menu or button to
    // hold it.
    auto *backKey = new QAction(this);
    backKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(backKey, &QAction::triggered, this, &HelpWindow::goBack);
    addAction(backKey);
    fillContents(m_topics);
    resize(960, 660);
}

QString HelpWindow::titleOf(const QString &topic) const
{
    const auto it = m_index.constFind(topic);
    return it == m_index.cend() ? topic : it->title;
}

void HelpWindow::fillContents(const QStringList &topics)
{
    // Clearing the list and setting the current item would emit currentItemChanged, and a mere
    // refill would then load a page and touch the history.
    const QSignalBlocker blocker(m_contents);
    m_contents->clear();
    for (const QString &topic : topics) {
        auto *item = new QListWidgetItem(titleOf(topic), m_contents);
        item->setData(Qt::UserRole, topic);
        item->setToolTip(titleOf(topic));
        // The open topic stays selected when it is among the new rows. Otherwise no row is chosen
        // here and the page remains as it was.
        if (topic == m_current)
            m_contents->setCurrentItem(item);
    }
}

QString HelpWindow::formIn(const Topic &topic, const QString &word) const
{
    // The closest match is tried first: the same stem, then a stem that begins with the wanted
    // one, then the spelling without Polish letters. The result is a word as the topic writes it,
    // ready for markSearchedWord, and a non-empty result also tells search that the topic has the
    // word.
    const QString wanted = PolishStem(word);
    const auto exact = topic.stems.constFind(wanted);
    if (exact != topic.stems.cend())
        return *exact;
    for (auto it = topic.stems.cbegin(); it != topic.stems.cend(); ++it) {
        if (wordMatches(wanted, it.key()))
            return it.value();
    }
    // A word typed without its Polish letters finds the words that have them, as typed or as
    // the beginning of a longer form.
    const QString plain = word.toLower();
    // A word typed with Polish letters is taken at its spelling and goes no further. "przeniesc"
    // has none, and its stem "prenesc" misses "prenes", so the hash below is what leads it to
    // przenieść.
    if (plain != withoutPolishLetters(plain))
        return {};
    for (auto it = topic.plainWords.cbegin(); it != topic.plainWords.cend(); ++it) {
        if (it.key() == plain || (plain.size() >= 4 && it.key().startsWith(plain)))
            return it.value();
    }
    return {};
}

QStringList HelpWindow::search(const QString &words) const
{
    const QStringList wanted = SearchWords(words);
    if (wanted.isEmpty())
        return m_topics;
    // The phrase is also sought exactly as typed, apart from case and spacing, which finds
    // fragments inside words and text with punctuation. Either this or a match for each searched
    // word is enough to keep the topic.
    const QString typed = words.simplified();
    QStringList inTitle;
    QStringList inText;
    for (const QString &topic : m_topics) {
        const Topic &entry = m_index[topic];
        const bool asTyped = entry.title.contains(typed, Qt::CaseInsensitive) ||
            entry.plainText.contains(typed, Qt::CaseInsensitive);
        const bool everyWord = std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) {
            return !formIn(entry, w).isEmpty();
        });
        if (!asTyped && !everyWord)
            continue;
        // The index mixes title and text words, so the title is split again and tested by the same
        // rules as in formIn. A topic counts as titled when each searched word matches some title
        // word; both groups keep the order of m_topics.
        const QStringList titleWords = SearchWords(entry.title);
        const bool titled = std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) {
            const QString stem = PolishStem(w);
            const QString plain = w.toLower();
            const bool typedPlain = plain == withoutPolishLetters(plain);
            return std::any_of(titleWords.cbegin(), titleWords.cend(), [&](const QString &t) {
                if (wordMatches(stem, PolishStem(t)))
                    return true;
                const QString plainTitle = withoutPolishLetters(t);
                return typedPlain &&
                    (plainTitle == plain || (plain.size() >= 4 && plainTitle.startsWith(plain)));
            });
        });
        (titled ? inTitle : inText).append(topic);
    }
    return inTitle + inText;
}

void HelpWindow::markSearchedWord()
{
    // Just the first searched word is marked, in the form this topic uses: a search for
    // przeniesienie can select przenieść on the page.
    const QString first = SearchWords(m_search->text()).value(0);
    const auto it = m_index.constFind(m_current);
    if (first.isEmpty() || it == m_index.cend())
        return;
    const QString form = formIn(*it, first);
    if (form.isEmpty())
        return;
    // The search runs forward from the cursor, so it has to start at the top to find the first
    // occurrence. It ignores case, which lets the lower-case form match a capitalised word.
    m_browser->moveCursor(QTextCursor::Start);
    m_browser->find(form, QTextDocument::FindWholeWords);
}

void HelpWindow::showLink(const QString &link)
{
    // Links between topics are written "Topic.html" or "Topic.html#anchor"; "#anchor" alone
    // stays in the topic.
    const qsizetype hash = link.indexOf(u'#');
    QString file = hash < 0 ? link : link.left(hash);
    const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
    if (file.isEmpty()) {
        m_browser->scrollToAnchor(anchor);
        return;
    }
    // Folders in the link are dropped, so "../x/PIT-37.html" leads to the topic "PIT-37" in the
    // help folder.
    file = QUrl(file).fileName();
    if (file.endsWith(u".html"_s))
        file.chop(5);
    showTopic(file, anchor);
}

bool HelpWindow::goBack()
{
    if (m_history.isEmpty())
        return false;
    // With A and B on the history and C open, B is taken off, showTopic(B) puts C on, and the
    // removal below leaves A alone.
    const QString previous = m_history.takeLast();
    showTopic(previous);
    // Going back is no step forward: showTopic put the topic left behind on the history.
    if (!m_history.isEmpty())
        m_history.removeLast();
    m_back->setEnabled(!m_history.isEmpty());
    return true;
}

bool HelpWindow::showTopic(const QString &topic, const QString &anchor)
{
    const QString path = m_helpDir + topic + u".html"_s;
    if (!QFile::exists(path)) {
        // The name can come from a link, so it is escaped before it goes into the HTML. Emptying
        // m_current makes the next showTopic load its page, even for the topic that was open
        // before this message.
        m_browser->setHtml(
            u"<p>Nie znaleziono tematu pomocy „%1”.</p>"_s.arg(topic.toHtmlEscaped()));
        m_current.clear();
        return false;
    }
    if (!m_current.isEmpty() && m_current != topic) {
        m_history.append(m_current);
        m_back->setEnabled(true);
    }
    // This must be worked out before m_current changes. A topic that is already open is not loaded
    // again, so a link to an anchor within it just scrolls.
    const bool sameTopic = m_current == topic;
    m_current = topic;
    if (!sameTopic || m_browser->document()->isEmpty()) {
        // Relative addresses in the page, such as those of pictures, are resolved against this
        // folder, so it is set before the HTML is loaded.
        m_browser->document()->setBaseUrl(QUrl::fromLocalFile(m_helpDir));
        m_browser->setHtml(readText(path));
    }
    // The row may be changing because of a link or a step back; its signal would call showTopic
    // again, without the anchor. When a search has filtered the topic out of the list, no row is
    // left selected.
    const QSignalBlocker blocker(m_contents);
    m_contents->clearSelection();
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(Qt::UserRole).toString() == topic)
            m_contents->setCurrentRow(row);
    }
    // The anchor goes before the searched word, as marking the word would scroll the page away
    // from it.
    if (!anchor.isEmpty())
        m_browser->scrollToAnchor(anchor);
    else
        markSearchedWord();
    return true;
}
