/*
 * Checks the help from its word stems up to the window that shows it: search terms must reach the
 * right topic, forms must have topics, and links must lead somewhere. The HTML is read from the
 * source folder, while HelpWindow works on the copy in the build tree, so a topic missing from the
 * copy shows up as a failure. Tests that need a window create their own, which keeps the search
 * text and the history of one test out of the next. Several loops over the topics are paired with
 * a minimum count, because an empty folder or a pattern that matches nothing would otherwise pass.
 */
#include "app/helpwindow.h"

#include "engine/forms/catalogue.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The topics as the program finds them beside itself in the build tree.
const QString helpDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/help/");
// Both folder names end in a slash, since file names are appended to them directly.
const QString sourceHelpDir = QStringLiteral(FISKALO_SOURCE_DIR "/help/");

// A file that can't be opened reads as empty text. The callers then fail on the content they
// expect, not on the opening itself.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    // Every form of a word files under one stem, so that a search for any of them finds the
    // others.
    void wordFormsShareTheirStem_data()
    {
        // The first form in a row is the reference; the others are compared with its stem.
        QTest::addColumn<QStringList>("forms");
        // The capital letter in one of these forms is deliberate data: the stem must not depend on
        // case. The row also mixes the two verb stems, przenie- and przeno-, which cutting off
        // endings alone would not bring together.
        QTest::newRow("przenoszenie") << QStringList{
            u"przeniesienie"_s, u"przenoszenie"_s, u"przenieść"_s,  u"Przenoszenie"_s,
            u"przeniesienia"_s, u"przenosi"_s,     u"przeniesie"_s, u"przenoszą"_s,
            u"przenosić"_s,     u"przeniesione"_s, u"przenieś"_s,   u"przenoszeniu"_s};
        QTest::newRow("zeznanie") << QStringList{u"zeznanie"_s,  u"zeznania"_s, u"zeznaniu"_s,
                                                 u"zeznaniem"_s, u"zeznań"_s,   u"zeznaniach"_s,
                                                 u"zeznaniami"_s};
        QTest::newRow("załącznik")
            << QStringList{u"załącznik"_s,    u"załącznika"_s,   u"załączniki"_s,
                           u"załącznikiem"_s, u"załącznikach"_s, u"załączników"_s};
        QTest::newRow("kopia") << QStringList{u"kopia"_s, u"kopii"_s,   u"kopię"_s,
                                              u"kopie"_s, u"kopiami"_s, u"kopiach"_s};
        QTest::newRow("zapasowy") << QStringList{u"zapasowa"_s, u"zapasowej"_s, u"zapasowe"_s,
                                                 u"zapasowych"_s};
        // Here the e of the last syllable comes and goes, podatek against podatku, so the stem has
        // to even out a change inside the word as well as its ending.
        QTest::newRow("podatek") << QStringList{u"podatek"_s, u"podatku"_s, u"podatki"_s,
                                                u"podatków"_s, u"podatkiem"_s};
        QTest::newRow("małżonek") << QStringList{u"małżonek"_s,  u"małżonka"_s,   u"małżonkowie"_s,
                                                 u"małżonków"_s, u"małżonkiem"_s, u"małżonkowi"_s};
        QTest::newRow("wspólny") << QStringList{u"wspólny"_s, u"wspólne"_s, u"wspólnie"_s,
                                                u"wspólnego"_s, u"wspólnym"_s};
        QTest::newRow("rozliczenie")
            << QStringList{u"rozliczenie"_s, u"rozliczenia"_s, u"rozliczyć"_s, u"rozliczać"_s};
        QTest::newRow("drukowanie") << QStringList{u"druk"_s,    u"drukować"_s, u"drukowanie"_s,
                                                   u"drukuje"_s, u"drukuj"_s,   u"druku"_s};
        QTest::newRow("sprawdzenie") << QStringList{u"sprawdzić"_s, u"sprawdzanie"_s, u"sprawdź"_s,
                                                    u"sprawdza"_s, u"sprawdzenie"_s};
        QTest::newRow("przywrócenie")
            << QStringList{u"przywrócić"_s, u"przywracanie"_s, u"przywrócenie"_s, u"przywróć"_s};
        QTest::newRow("cofnięcie")
            << QStringList{u"cofnąć"_s, u"cofnięcie"_s, u"cofnij"_s, u"cofnie"_s};
        QTest::newRow("kwota") << QStringList{u"kwota"_s, u"kwoty"_s, u"kwotę"_s,
                                              u"kwot"_s,  u"kwotą"_s, u"kwotach"_s};
        QTest::newRow("składka") << QStringList{u"składka"_s, u"składki"_s, u"składek"_s,
                                                u"składkę"_s, u"składkami"_s};
        QTest::newRow("liniowy") << QStringList{u"liniowy"_s, u"liniowym"_s, u"liniowego"_s,
                                                u"liniowo"_s};
        // A short word whose vowel changes: pól must meet pole although only three letters are
        // left to work with.
        QTest::newRow("pole") << QStringList{u"pole"_s, u"pola"_s, u"polu"_s, u"pól"_s};
        QTest::newRow("odliczenie")
            << QStringList{u"odliczenie"_s, u"odliczeń"_s, u"odliczyć"_s, u"odlicza"_s};
    }
    void wordFormsShareTheirStem()
    {
        QFETCH(QStringList, forms);
        const QString stem = PolishStem(forms.first());
        // Without this check a stemmer that returned nothing would pass, since empty stems are all
        // equal.
        QVERIFY(!stem.isEmpty());
        for (const QString &form : forms)
            QVERIFY2(
                PolishStem(form) == stem,
                qPrintable(u"%1 → %2, %3 → %4"_s.arg(forms.first(), stem, form, PolishStem(form))));
    }

    // Different words keep different stems, or the search would find everything.
    void differentWordsKeepTheirStems_data()
    {
        // The counterweight to the rows above: a stemmer that cuts too much would satisfy those
        // and fail here. Podatek and podatnik, for instance, share their first five letters and
        // must stay apart.
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::newRow("podatek, podatnik") << u"podatek"_s << u"podatnik"_s;
        QTest::newRow("zestaw, zeznanie") << u"zestawu"_s << u"zeznaniu"_s;
        QTest::newRow("kopia, kwota") << u"kopii"_s << u"kwoty"_s;
        QTest::newRow("przeniesienie, przeliczenie") << u"przeniesienie"_s << u"przeliczenie"_s;
        QTest::newRow("ulga, umowa") << u"ulgi"_s << u"umowy"_s;
        QTest::newRow("strona, stawka") << u"strony"_s << u"stawki"_s;
        QTest::newRow("druk, drużyna") << u"druku"_s << u"drużyny"_s;
        // Form numbers are search words too. If the 8 were cut off like an ending, a search for 28
        // would also find a lone 2.
        QTest::newRow("numbers stay whole") << u"28"_s << u"2"_s;
    }
    void differentWordsKeepTheirStems()
    {
        QFETCH(QString, one);
        QFETCH(QString, other);
        QVERIFY2(PolishStem(one) != PolishStem(other),
                 qPrintable(PolishStem(one) + u" = "_s + PolishStem(other)));
    }

    void searchFindsOtherFormsOfTheWord_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("topic");
        QTest::newRow("przeniesienie") << u"przeniesienie"_s << u"Przenoszenie"_s;
        // With two words, the topic has to be found for the pair, each of them in an inflected
        // form.
        QTest::newRow("przenieść kwotę") << u"przenieść kwotę"_s << u"Przenoszenie"_s;
        QTest::newRow("kopii zapasowej") << u"kopii zapasowej"_s << u"KopieZapasowe"_s;
        QTest::newRow("wspólnego rozliczenia")
            << u"wspólnego rozliczenia"_s << u"RozliczenieWspolne"_s;
        QTest::newRow("cofnięcie") << u"cofnięcie"_s << u"Cofanie"_s;
        // The slash of the printed form name has to lead to the topic whose name is written with a
        // hyphen.
        QTest::newRow("PIT/B") << u"PIT/B"_s << u"PIT-B"_s;
        QTest::newRow("wydruku") << u"wydruku"_s << u"Drukowanie"_s;
        QTest::newRow("zeznik-cli") << u"zeznik-cli"_s << u"WierszPolecen"_s;
        // Typed on a keyboard without Polish letters.
        QTest::newRow("przeniesc kwote") << u"przeniesc kwote"_s << u"Przenoszenie"_s;
        QTest::newRow("wspolne rozliczenie malzonkow")
            << u"wspolne rozliczenie malzonkow"_s << u"RozliczenieWspolne"_s;
        QTest::newRow("cofniecie") << u"cofniecie"_s << u"Cofanie"_s;
    }
    void searchFindsOtherFormsOfTheWord()
    {
        QFETCH(QString, words);
        QFETCH(QString, topic);
        HelpWindow help(helpDir);
        const QStringList found = help.search(words);
        // Has to come before the check of the position: indexOf gives -1 for a missing topic,
        // which is also below 3.
        QVERIFY2(found.contains(topic), qPrintable(found.join(u", "_s)));
        // The topic about it comes before those that merely mention it.
        QVERIFY2(found.indexOf(topic) < 3, qPrintable(found.join(u", "_s)));
        // A search that returned the whole contents would satisfy both checks above, so the result
        // must be smaller than the list of topics.
        QVERIFY(found.size() < help.topics().size());
    }

    void searchBoxFiltersTheContentsAndMarksTheWord()
    {
        HelpWindow help(helpDir);
        // Setting the text is enough to filter the list at once; no key press or event loop is
        // needed before the counts are read.
        help.searchBox()->setText(u"przeniesienie"_s);
        QVERIFY(help.contents()->count() > 0);
        QVERIFY(help.contents()->count() < help.topics().size());
        // The list items carry the topic name under Qt::UserRole, apart from the text they
        // display. The best match stands first, and Return in the search box opens that one.
        QCOMPARE(help.contents()->item(0)->data(Qt::UserRole).toString(), u"Przenoszenie"_s);
        QTest::keyClick(help.searchBox(), Qt::Key_Return);
        QCOMPARE(help.currentTopic(), u"Przenoszenie"_s);
        // The form of the word that this topic uses is selected on the page.
        const QString marked = help.browser()->textCursor().selectedText();
        // Stems are compared because the page may contain another form of the word than the one
        // typed, and then it is that form which gets selected.
        QCOMPARE(PolishStem(marked), PolishStem(u"przeniesienie"_s));
        // Runs only when FISKALO_PICTURES names a folder, and then saves a picture of the search
        // result there. The short wait lets the window be laid out and painted before it is
        // grabbed.
        if (const QString folder = qEnvironmentVariable("FISKALO_PICTURES"); !folder.isEmpty()) {
            help.show();
            QTest::qWait(200);
            help.grab().save(folder + u"/search-przeniesienie.png"_s);
        }
        QCOMPARE(help.foundLabel()->text(),
                 u"Znalezione tematy: %1"_s.arg(help.contents()->count()));
        // A word in no topic empties the list and changes the label to a message. Clearing the box
        // brings back the full contents and hides the label.
        help.searchBox()->setText(u"żyrafa"_s);
        QCOMPARE(help.contents()->count(), 0);
        QCOMPARE(help.foundLabel()->text(), u"Nie znaleziono tematu z tymi słowami."_s);
        help.searchBox()->clear();
        QCOMPARE(help.contents()->count(), int(help.topics().size()));
        // isHidden() asks about the label itself. isVisible() would be false here even for a label
        // left showing, because the window around it is normally not shown in this test.
        QVERIFY(help.foundLabel()->isHidden());
    }

    // Each form kind of the catalogue, each page and each copy of it, has its topic, and the
    // topic is about that form.
    void everyFormKindHasItsTopic_data()
    {
        QTest::addColumn<QString>("mainName");
        QTest::addColumn<QString>("formName");
        // Must stand in the order of NazwyGlowne(), since the two are paired by index below. PIT/M
        // appears twice, at 6 for the taxpayer and at 12 for the spouse. The size check comes
        // before the loop so that printed.at(kind) stays within the list when a form kind is
        // added.
        const QStringList printed{u"PIT-28"_s, u"PIT-36"_s, u"PIT-36L"_s,  u"PIT-37"_s,
                                  u"PIT/B"_s,  u"PIT/D"_s,  u"PIT/M"_s,    u"PIT/O"_s,
                                  u"PIT/Z"_s,  u"PIT-2K"_s, u"PIT-28/A"_s, u"PIT-28/B"_s,
                                  u"PIT/M"_s};
        QCOMPARE(printed.size(), FormKindCount);
        for (int kind = 0; kind < FormKindCount; ++kind)
            QTest::newRow(qPrintable(NazwyGlowne()[kind]))
                << NazwyGlowne()[kind] << printed.at(kind);
    }
    void everyFormKindHasItsTopic()
    {
        QFETCH(QString, mainName);
        QFETCH(QString, formName);
        const QString topic = HelpTopicForForm(mainName);
        QVERIFY(!topic.isEmpty());
        // Looks in the source folder, whereas help.topics() two lines down knows the copied
        // topics; both must have this one. The title is then matched against the printed form
        // name, so a form mapped to the wrong topic fails even though that topic exists.
        QVERIFY2(QFile::exists(sourceHelpDir + topic + u".html"_s), qPrintable(topic));
        HelpWindow help(helpDir);
        QVERIFY(help.topics().contains(topic));
        QVERIFY2(help.titleOf(topic).contains(formName), qPrintable(help.titleOf(topic)));
        QVERIFY(help.showTopic(topic));
        // A topic worth the name, not a heading alone.
        QVERIFY2(SearchWords(help.browser()->toPlainText()).size() > 150, qPrintable(topic));
        // Takes off what follows the underscore, so PITMa_M becomes PITMa, the name under which
        // the pages are listed. Names without an underscore come back unchanged.
        const QString base = PodzielNazwe(mainName, u'_', u'1');
        for (const PageInfo *page : PagesOfForm(base))
            QCOMPARE(HelpTopicForForm(page->nameText()), topic);
        // A numbered copy shares the topic of its form. For the spouse's form this makes
        // PITMa_M_2, a name with two separators.
        QCOMPARE(HelpTopicForForm(mainName + u"_2"_s), topic);
    }

    void namesThatAreNoFormHaveNoTopic()
    {
        // An unknown or empty name gives an empty string, which callers can take as having no
        // topic. The window variant also accepts the name of a numbered copy, PITBa_1.
        QCOMPARE(HelpTopicForForm(u"FormMainToolbar"_s), QString());
        QCOMPARE(HelpTopicForForm(u"FormRazemOsobno"_s), QString());
        QCOMPARE(HelpTopicForForm(QString()), QString());
        QCOMPARE(HelpTopicForWindow(u"FormMainToolbar"_s), QString());
        QCOMPARE(HelpTopicForWindow(u"PITBa_1"_s), u"PIT-B"_s);
    }

    // Every link of every topic leads to a topic that exists, and to an anchor that the topic
    // has; the help window follows it there.
    void everyLinkResolves()
    {
        static const QRegularExpression href(u"href=\"([^\"]*)\""_s);
        // An anchor may be set by either attribute, id or name.
        static const QRegularExpression anchors(u"(?:id|name)=\"([^\"]+)\""_s);
        const QStringList files = QDir(sourceHelpDir).entryList({u"*.html"_s}, QDir::Files);
        // Guards the loop below: with a wrong folder the list would be empty and there would be no
        // link to fail.
        QVERIFY(files.size() >= 25);
        HelpWindow help(helpDir);
        int links = 0;
        for (const QString &file : files) {
            QVERIFY2(QFile::exists(helpDir + file), qPrintable(file + u" is not copied"_s));
            const QString html = readText(sourceHelpDir + file);
            for (const auto &match : href.globalMatch(html)) {
                const QString link = match.captured(1);
                const QString where = file + u": "_s + link;
                // Splits a link at the hash sign. A link without one is all target, and one that
                // starts with it has an empty target and points into the topic it stands in, so
                // the file itself is used. For example, PIT-B.html#a gives the target PIT-B.html
                // and the anchor a.
                const qsizetype hash = link.indexOf(u'#');
                const QString target = hash < 0 ? link : link.left(hash);
                const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
                const QString targetFile = target.isEmpty() ? file : target;
                // Topics sit side by side in one folder, so a slash, or a colon as in a web
                // address, means the link leaves the help.
                QVERIFY2(targetFile.endsWith(u".html"_s) && !targetFile.contains(u'/') &&
                             !targetFile.contains(u':'),
                         qPrintable(where));
                QVERIFY2(QFile::exists(sourceHelpDir + targetFile), qPrintable(where));
                if (!anchor.isEmpty()) {
                    QStringList names;
                    for (const auto &a : anchors.globalMatch(readText(sourceHelpDir + targetFile)))
                        names.append(a.captured(1));
                    QVERIFY2(names.contains(anchor), qPrintable(where));
                }
                // Goes back to the topic that holds the link before following it, because the
                // previous round left the window at another one and a link of only an anchor
                // refers to the current topic. chopped(5) takes off ".html" to get the topic name.
                QVERIFY(help.showTopic(file.chopped(5)));
                // Emits the browser's signal directly, which drives the window as a click would
                // without having to find the link on the page.
                emit help.browser()->anchorClicked(QUrl(link));
                QCOMPARE(help.currentTopic(), targetFile.chopped(5));
                ++links;
            }
        }
        // Makes sure that the pattern really found links; if it matched none, the checks above
        // would never have run.
        QVERIFY(links > 50);
    }

    // Every topic can be reached: the start topic links them all.
    void startTopicLinksEveryTopic()
    {
        const QString start = readText(sourceHelpDir + u"Instrukcja.html"_s);
        for (const QString &file : QDir(sourceHelpDir).entryList({u"*.html"_s}, QDir::Files)) {
            // The start topic need not link itself. The text searched for leaves out the closing
            // quote, so a link that goes on to an anchor in the topic counts too.
            if (file != u"Instrukcja.html"_s)
                QVERIFY2(start.contains(u"href=\""_s + file), qPrintable(file));
        }
    }

    void topicsAreWellFormedPolishPages()
    {
        static const QRegularExpression title(u"<title>([^<]+)</title>"_s);
        static const QRegularExpression heading(u"<h1>([^<]+)</h1>"_s);
        // One letter from this set is enough to pass, so it catches a page typed wholly without
        // Polish letters, not a single misspelt word.
        static const QRegularExpression polish(u"[ąćęłńóśźż]"_s);
        for (const QString &file : QDir(sourceHelpDir).entryList({u"*.html"_s}, QDir::Files)) {
            const QString html = readText(sourceHelpDir + file);
            QVERIFY2(html.contains(u"<meta charset=\"utf-8\">"_s), qPrintable(file));
            QVERIFY2(html.contains(u"<html lang=\"pl\">"_s), qPrintable(file));
            const auto t = title.match(html);
            const auto h = heading.match(html);
            QVERIFY2(t.hasMatch() && h.hasMatch(), qPrintable(file));
            // Title and heading must be the same text, since a reader meets the one in the list of
            // topics and the other on the page.
            QCOMPARE(h.captured(1), t.captured(1));
            // Text written without its Polish letters reads like a telegram.
            QVERIFY2(html.contains(polish), qPrintable(file));
        }
    }

    // The keys the start topic promises for the help window itself.
    void helpWindowKeys()
    {
        HelpWindow help(helpDir);
        help.show();
        // Keyboard focus and shortcuts need a window that is shown and active, so both are awaited
        // before the first key. The focus and the closing are checked with QTRY_VERIFY, as they
        // may take effect only after further events.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        help.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QTest::keyClick(&help, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(help.contents()->hasFocus());
        QTest::keyClick(&help, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(help.searchBox()->hasFocus());
        // Two topics in a row give the history a step to go back to.
        QVERIFY(help.showTopic(u"PIT-B"_s));
        QVERIFY(help.showTopic(u"PIT-D"_s));
        // The key goes to the search box on purpose: Alt+Left and Escape must work for the window
        // even while the line edit has the focus and handles keys of its own.
        QTest::keyClick(help.searchBox(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(help.currentTopic(), u"PIT-B"_s);
        QTest::keyClick(help.searchBox(), Qt::Key_Escape);
        QTRY_VERIFY(!help.isVisible());
    }

    void backReturnsToThePreviousTopic()
    {
        HelpWindow help(helpDir);
        // A new window has no earlier topic, so goBack() returns false. The same answer comes at
        // the end, after both steps have been undone, and then the current topic stays as it is.
        QVERIFY(!help.goBack());
        QVERIFY(help.showTopic(u"Instrukcja"_s));
        // Following a link adds a step to the history. From Instrukcja by way of PIT-B to
        // Przenoszenie, two steps back pass PIT-B and end at Instrukcja; going back must not
        // itself add steps, or the last call would not return false.
        emit help.browser()->anchorClicked(QUrl(u"PIT-B.html"_s));
        QCOMPARE(help.currentTopic(), u"PIT-B"_s);
        emit help.browser()->anchorClicked(QUrl(u"Przenoszenie.html"_s));
        QCOMPARE(help.currentTopic(), u"Przenoszenie"_s);
        QVERIFY(help.goBack());
        QCOMPARE(help.currentTopic(), u"PIT-B"_s);
        QVERIFY(help.goBack());
        QCOMPARE(help.currentTopic(), u"Instrukcja"_s);
        QVERIFY(!help.goBack());
        QCOMPARE(help.currentTopic(), u"Instrukcja"_s);
    }
};

// Creates a full QApplication, which the widgets in these tests require.
QTEST_MAIN(HelpTest)
#include "tst_help.moc"
