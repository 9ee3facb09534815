/*
 * Exercises the markers, balloons, links and check actions of the on-screen rules on real page
 * windows, driving them with simulated mouse and key events. Each test writes a small set file
 * with newSet(), usually opens a page with openPage(), and then looks at what the widgets show,
 * what the set file holds and how often the page has committed. The set context and the temporary
 * folder serve the whole run, while the host and its windows are built anew for each test. The set
 * has to be written before the page is opened, because the page and its markers are made from the
 * stored values.
 */
#include "rulesscreenfixture.h"

#include "desktop/editor/klvedit.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "engine/editing/editcycle.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/messages/messagelist.h"
#include "engine/rules/checks.h"
#include "engine/rules/pagemarkers.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A balloon clock the test runs by hand.
class ManualClock final : public BalloonClock
{
public:
    // Kept outside the clock because the balloon owns the clock through a unique_ptr. The test can
    // read the counters and call `timeout` without holding a pointer to an object it does not own.
    struct State
    {
        int starts = 0;
        int lastMilliseconds = 0;
        std::function<void()> timeout;
        bool running = false;
    };
    explicit ManualClock(State &state) : m_state(state) { }
    // No real time passes here: the callback is only kept, and it runs when a test calls it. A
    // second start replaces the first callback, as restarting a single timer would, while `starts`
    // goes on counting.
    void start(int milliseconds, std::function<void()> timeout) override
    {
        ++m_state.starts;
        m_state.lastMilliseconds = milliseconds;
        m_state.timeout = std::move(timeout);
        m_state.running = true;
    }
    void stop() override { m_state.running = false; }

private:
    State &m_state;
};

// "SECTION/key=value" items.
// Whether a spot of the sheet leaves every printed text (box numbers, captions) and every box's
// value area uncovered.
bool coversNothingPrinted(const PageWindow &window, const QRect &spot)
{
    // Walks the band of the page rather than the widgets, because the printed texts and value
    // areas are controls of the page definition. Hidden labels take no room and are passed over.
    for (const auto &child : window.page().band()->children()) {
        const auto *label = dynamic_cast<const TKLVLabel *>(child.get());
        if (!label || !label->visible)
            continue;
        // A value area counts even when it is empty, since an amount may appear there later. Any
        // other label with a blank caption prints nothing and may be covered.
        const bool value = dynamic_cast<const TKLVField *>(label) != nullptr;
        if (!value && label->caption().trimmed().isEmpty())
            continue;
        // Both rectangles are in sheet coordinates, the same ones a marker's geometry() has as a
        // child of the sheet. The warning names the covered label, which a bare false would not
        // tell.
        if (window.sheetRect(*label).intersects(spot)) {
            qWarning() << "covers" << label->Name << label->caption();
            return false;
        }
    }
    return true;
}

// The smallest frame drawn around a box.
QRect frameOf(const PageWindow &window, const QString &field)
{
    // The field must lie on the page now shown, as the result of field() is dereferenced
    // unchecked. Its own rectangle is also the answer when no shape encloses it.
    const QRect value = window.sheetRect(*window.field(field));
    QRect frame = value;
    bool found = false;
    for (const auto &child : window.page().band()->children()) {
        const auto *shape = dynamic_cast<const TKLVShape *>(child.get());
        if (!shape)
            continue;
        const QRect rect = window.sheetRect(*shape);
        // Shapes may be nested, for instance a section frame around a box frame, so the smallest
        // area wins. `found` is needed because `frame` starts as the value area, and no shape that
        // encloses it could have a smaller area than that.
        if (rect.contains(value) &&
            (!found || rect.width() * rect.height() < frame.width() * frame.height())) {
            frame = rect;
            found = true;
        }
    }
    return frame;
}

// The item "PITOa/P16=120,50" stores the value 120,50 under the key P16 of the section PITOa. The
// section is part of each item, so one list can fill several forms.
void store(SetContext &ctx, const QStringList &items)
{
    for (const auto &[name, value] : keyValueItems(items)) {
        const QualifiedKey field = splitQualifiedKey(name, u'/');
        ZapiszPole(ctx, field.key, value, field.section);
    }
}

// Used to show that an action left the set file unchanged to the byte. A file that cannot be
// opened gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored keys of a section, as "key=value" lines.
QStringList sectionLines(const QString &path, const QString &section)
{
    // Keys are put in lower case so that two sections can be compared even if one spells a key P64
    // and the other p64. The values stay as stored.
    QStringList lines;
    for (const auto &[key, value] : SetFileEntries(section, path))
        lines.append(key.toLower() + u'=' + value);
    return lines;
}

// %1 takes the number of the source box and %2 the amount as it is stored, with a decimal comma.
const QString PitOText = u"Kwota wykazana w załączniku PIT/O poz.%1 wynosi %2"_s;

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once for each row. init()
// and cleanup() surround every such run, so a row never sees the windows of the row before it.
class RulesOnScreenTest : public QObject
{
    Q_OBJECT

    ProgramState program;
    // Passed by reference to each host, so it has to outlive them. It stays the same object for
    // the whole run, and newSet() changes what it points at on disk.
    SetContext ctx;

    QTemporaryDir m_dir;
    std::unique_ptr<TestRulesHost> m_host;
    // The clocks handed to the balloons write here by reference, so this must stay valid for as
    // long as a page with such a balloon is open.
    ManualClock::State m_clock;

    // Starts from no file at all, so nothing stored by an earlier test can leak in. The kind is
    // written first and applied to the context before the items are stored, so that the fields are
    // written into a set whose kind is already known.
    void newSet(const QString &kind, const QStringList &items = {})
    {
        QFile::remove(ctx.SetFilePath());
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, ctx.SetFilePath());
        ctx.ApplySetKind();
        store(ctx, items);
    }

    // Opens a page ready for measuring. The clock state is cleared and the commit count set to
    // zero after the page is up, so a test counts only what it does itself. Pages the host opens
    // on its own, such as through showPage(), do not get the manual clock.
    PageWindow *openPage(const QString &page, const QString &window)
    {
        PageWindow *opened = m_host->open(page, window);
        if (opened) {
            m_clock = {};
            BalloonHintOf(*opened).setClock(std::make_unique<ManualClock>(m_clock));
            m_host->resetCommits();
        }
        return opened;
    }

    // Null means the box has no rule marker, which several tests expect, so callers check the
    // result before they use it.
    static TMarkerButton *ruleMarker(PageWindow &window, const QString &field)
    {
        return MarkerOfField(window, RuleMarkerTag, field);
    }

private slots:
    // The program state chooses the set file by name and the context needs its full path, so the
    // two are set together here and wherever a test changes the file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        program = ProgramState(m_dir.path());
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
    }

    // The wait matters: keyboard focus is given only inside an active window, and the focus checks
    // below would otherwise depend on timing.
    void init()
    {
        m_host = std::make_unique<TestRulesHost>(ctx);
        m_host->area().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_host->area()));
    }
    // Drops the host with its pages and balloons before the next newSet() removes the file they
    // were loaded from.
    void cleanup() { m_host.reset(); }

    // A source amount of 0,00 offers nothing to carry. The box is first shown to exist on the
    // page, so that the missing marker cannot be put down to a missing box.
    void noMarkerAtZero()
    {
        newSet(u"PIT28"_s, {u"PITOa/P16=0,00"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        QVERIFY(window);
        QVERIFY(window->field(u"p64"_s));
        QVERIFY(!ruleMarker(*window, u"p64"_s));
        QVERIFY(MarkersOf(*window, RuleMarkerTag).isEmpty());
    }

    // Follows one transfer from end to end: the marker beside the box, the balloon it opens, the
    // click that carries the amount, and a comparison with the same transfer done without a
    // window.
    void markerBalloonAndTransfer()
    {
        newSet(u"PIT28"_s, {u"PITOa/P16=120,50"_s, u"PIT28a/P62=1000,00"_s});
        // Copied before the page is opened, so that the transfer without a window later starts
        // from the same stored values as the one on screen.
        QFile::copy(ctx.SetFilePath(), m_dir.filePath(u"SAVE/copy.qz5"_s));
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        QVERIFY(window);
        TMarkerButton *marker = ruleMarker(*window, u"p64"_s);
        QVERIFY(marker);
        QCOMPARE(MarkersOf(*window, RuleMarkerTag).size(), 1);

        // Beside the box, on the sheet, so that it scrolls with the page, covering no text.
        const QRect placed = marker->geometry();
        QCOMPARE(placed.size(), QSize(20, 20));
        QVERIFY(coversNothingPrinted(*window, placed));
        QVERIFY(placed.intersects(frameOf(*window, u"p64"_s).adjusted(-24, -24, 24, 24)));
        QCOMPARE(marker->parentWidget(), window->sheet());
        QCOMPARE(marker->text(), u"i"_s);
        QVERIFY(marker->isFlat());
        QVERIFY(marker->font().bold());
        QCOMPARE(marker->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QCOMPARE(marker->toolTip(), u"Przeniesienie"_s);
        QCOMPARE(marker->focusPolicy(), Qt::NoFocus);
        QVERIFY(marker->isVisible());

        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QVERIFY(balloon);
        QVERIFY(balloon->isShowing());
        QCOMPARE(balloon->header(), u"Przenieś"_s);
        QCOMPARE(balloon->text(), PitOText.arg(u"16"_s, u"120,50"_s));
        QVERIFY(balloon->hasClickHandler());
        // The balloon asks for ten seconds. The manual clock only records this, so the balloon
        // cannot vanish in the middle of the checks.
        QCOMPARE(m_clock.lastMilliseconds, 10000);
        QVERIFY(m_clock.running);
        // The pending transfer is one string: the form instance, the target box and the amount,
        // each followed by #. Here 120,50 is to go to box P64 of PIT28a.
        QCOMPARE(m_host->rules().PendingTransfer(), u"PIT28a#P64#120,50#"_s);
        // The marker shrinks into its bottom-right corner, where the balloon points.
        QCOMPARE(marker->geometry(), QRect(placed.right() - 9, placed.bottom() - 9, 10, 10));
        // QRect::bottomRight() is the last pixel inside the rectangle, so one is added each way to
        // reach the corner. A 20 by 20 marker at (100, 200) ends at (119, 219) and gives the
        // anchor (120, 220) on the sheet, which is then mapped to the window because the balloon
        // is placed in window coordinates.
        QCOMPARE(balloon->anchor(),
                 window->sheet()->mapTo(window, placed.bottomRight() + QPoint(1, 1)));
        QCOMPARE(balloon->tailPoint(), balloon->anchor());
        QVERIFY(window->rect().contains(balloon->geometry()));

        // Nothing is carried before the balloon is clicked.
        QCOMPARE(CzytajPole(ctx, u"P64"_s, u"-"_s, u"PIT28a"_s), u"-"_s);
        QCOMPARE(m_host->commits(), 0);

        // The counter runs on for the life of the file object, so only the difference counts.
        // Saving, recalculating and checking touch many keys, yet the batches must bring this down
        // to a single write.
        const int writesBefore = ctx.file().counters().writes;
        QTest::mouseClick(balloon, Qt::LeftButton, {},
                          QPoint(balloon->width() / 2, balloon->height() - 8));
        QCOMPARE(m_host->commits(), 1);
        QCOMPARE(ctx.file().counters().writes - writesBefore, 1);
        QVERIFY(!balloon->isShowing());
        QCOMPARE(CzytajPole(ctx, u"P64"_s, {}, u"PIT28a"_s), u"120,50"_s);
        QCOMPARE(window->field(u"p64"_s)->caption(), u"120,50"_s);
        QVERIFY(window->editor()->isHidden());

        // The form came out as the window-free transfer leaves it: stored, recalculated, checked.
        const QString windowSet = ctx.SetFilePath();
        const QStringList onScreen = sectionLines(windowSet, u"PIT28a"_s);
        // From here the context works on the copy. The lines of the on-screen result were read
        // before this, as ctx.SetFilePath() no longer gives the first file.
        program.SetCurrentSetFile(u"copy.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
        const std::optional<CarriedTransfer> carried =
            EditCycle(ctx).transfer(u"PIT28a"_s, u"PIT28b"_s, u"P64"_s);
        QVERIFY(carried);
        QCOMPARE(carried->stored, u"120,50"_s);
        const QStringList withoutWindow = sectionLines(ctx.SetFilePath(), u"PIT28a"_s);
        // The context is shared by all tests, so it is put back on the first file before the
        // comparison. The page still on screen belongs to that file too.
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
        // The comparison runs one way: each line the transfer without a window leaves must also be
        // in the file the page wrote. The on-screen file may hold further lines, since saving a
        // page stores its fields as well.
        for (const QString &line : withoutWindow)
            QVERIFY2(onScreen.contains(line), qPrintable(line + u" / "_s + onScreen.join(u' ')));

        // After the transfer the markers are those of the stored set again.
        QVERIFY(ruleMarker(*window, u"p64"_s));
        // Looked up afresh, because the commit has refreshed the markers. The width of 20 shows
        // that the marker is back at full size and not at the 10 it shrank to when clicked.
        QCOMPARE(ruleMarker(*window, u"p64"_s)->width(), 20);
    }

    // The rows cover two ways of joining two sources. With "0<" the later source that is above
    // zero wins: 500,00 and 0,00 carry 500,00, while 500,00 and 300,00 carry 300,00. With "+" the
    // amounts are added, 100,00 and 250,00 giving 350,00. The sum line appears only when both
    // sources count; with 0,00 and 250,00 the balloon names the second source alone.
    void carriedAmounts_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("carried");
        const QString pitD = u"Kwota wykazana w załączniku PIT/D poz.%1 wynosi %2"_s;
        const QString pitA = u"Kwota wykazana w załączniku PIT-28/A poz.%1 wynosi %2"_s;
        const QString pitB = u"Kwota wykazana w załączniku PIT-28/B poz.%1 wynosi %2"_s;
        QTest::newRow("0< first source")
            << QStringList{u"PITDa/P28=500,00"_s, u"PITDa/P30=0,00"_s} << u"PIT28b"_s << u"p66"_s
            << pitD.arg(u"28"_s, u"500,00"_s) << u"500,00"_s;
        QTest::newRow("0< second source")
            << QStringList{u"PITDa/P28=500,00"_s, u"PITDa/P30=300,00"_s} << u"PIT28b"_s << u"p66"_s
            << pitD.arg(u"30"_s, u"300,00"_s) << u"300,00"_s;
        QTest::newRow("+ both sources")
            << QStringList{u"PIT28Aa/P17=100,00"_s, u"PIT28Ba/P97=250,00"_s} << u"PIT28a"_s
            << u"p43"_s
            << pitA.arg(u"17"_s, u"100,00"_s) + u"\r\n"_s + pitB.arg(u"97"_s, u"250,00"_s) +
                u"\r\nSuma kwot wynosi 350,00"_s
            << u"350,00"_s;
        QTest::newRow("+ second source only")
            << QStringList{u"PIT28Aa/P17=0,00"_s, u"PIT28Ba/P97=250,00"_s} << u"PIT28a"_s
            << u"p43"_s << pitB.arg(u"97"_s, u"250,00"_s) << u"250,00"_s;
    }

    void carriedAmounts()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, carried);
        newSet(u"PIT28"_s, items);
        // The window keeps the name PIT28a whichever page is shown, because that name is the
        // section the form's values are stored under. The page name only selects which definition
        // is drawn.
        PageWindow *window = openPage(page, u"PIT28a"_s);
        QVERIFY(window);
        TMarkerButton *marker = ruleMarker(*window, field);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QCOMPARE(balloon->text(), text);
        // Enter on the balloon carries the transfer as a click does.
        QVERIFY(balloon->hasFocus());
        QTest::keyClick(balloon, Qt::Key_Return);
        QCOMPARE(m_host->commits(), 1);
        QCOMPARE(CzytajPole(ctx, field, {}, u"PIT28a"_s), carried);
    }

    // With p6a marked, box 92 may not receive an amount although the PIT/O amounts are not zero.
    // The box is on the page and its neighbour 91 does have a marker, so it is the lock and not a
    // missing box or source that keeps the marker away.
    void lockedTargetHasNoTransferMarker()
    {
        newSet(u"PIT37"_s, {u"PIT37a/p6a=[X]"_s, u"PITOa/P16=10,00"_s, u"PITOa/P17=20,00"_s});
        PageWindow *window = openPage(u"PIT37b"_s, u"PIT37a"_s);
        QVERIFY(window);
        QVERIFY(window->field(u"p92"_s));
        QVERIFY(ruleMarker(*window, u"p91"_s));
        QVERIFY(!ruleMarker(*window, u"p92"_s));
    }

    void pitBTransfers_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("carried");
        // The form's own p1 is 111. The first PIT/B copy has 999 and the amount 10,00, the second
        // has 111 and 30,00, so the match on p1 has to choose 30,00 and not simply the first copy.
        // All the numbers differ, so a wrong choice shows in the result.
        const QStringList copies{u"PIT36a/p6b=[X]"_s,  u"PIT36a/p1=111"_s,  u"PITBa/p1=999"_s,
                                 u"PITBa/P52=10,00"_s, u"PITBa_1/p1=111"_s, u"PITBa_1/P52=30,00"_s};
        QTest::newRow("the second copy has the tax number") << copies << u"30,00"_s;
        QTest::newRow("a stored PIT/Z turns them off")
            << copies + QStringList{u"PITZa/p6=1,00"_s} << QString();
    }

    void pitBTransfers()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, carried);
        newSet(u"PIT36"_s, items);
        PageWindow *window = openPage(u"PIT36b"_s, u"PIT36a"_s);
        QVERIFY(window);
        TMarkerButton *marker = ruleMarker(*window, u"p47"_s);
        // An empty `carried` stands for the row in which no transfer is offered, so the missing
        // marker is the whole result and there is no balloon to go on with.
        if (carried.isEmpty()) {
            QVERIFY(!marker);
            return;
        }
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        QVERIFY(FindBalloonHint(*window)->text().endsWith(u"PIT/B poz.52 wynosi 30,00"_s));
        // Calls the balloon's own click instead of sending a mouse event. The event path is
        // covered by markerBalloonAndTransfer().
        FindBalloonHint(*window)->click();
        QCOMPARE(CzytajPole(ctx, u"P47"_s, {}, u"PIT36a"_s), carried);
    }

    // The boxes where markers covered what they mark: "!" over box numbers and captions, the
    // "i" of box 91 over the amount of box 89.
    void markersCoverNeitherNumberCaptionNorValue_data()
    {
        // Each row puts "!" markers on several boxes that lie close together. `ruleBox` names a
        // box that must carry an "i" as well, and is empty where the set offers no transfer to
        // look at.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("messageBoxes");
        QTest::addColumn<QString>("ruleBox");
        QTest::newRow("PIT-37 page 1, method and purpose")
            << u"PIT37"_s << QString() << u"PIT37a"_s << u"PIT37a"_s
            << QStringList{u"P6"_s, u"P8"_s, u"P9"_s, u"P5"_s} << QString();
        QTest::newRow("PIT-37 page 2, box 91 under box 89")
            << u"PIT37"_s << u"PITOa/P16=120,50"_s << u"PIT37b"_s << u"PIT37a"_s
            << QStringList{u"P87"_s, u"P91"_s, u"P33"_s} << u"p91"_s;
        QTest::newRow("PIT-36 page 3, box 133")
            << u"PIT36"_s << QString() << u"PIT36c"_s << u"PIT36a"_s
            << QStringList{u"P133"_s, u"P134"_s, u"P1311"_s} << QString();
    }
    void markersCoverNeitherNumberCaptionNorValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, inputs);
        QFETCH(QString, page);
        QFETCH(QString, window);
        QFETCH(QStringList, messageBoxes);
        QFETCH(QString, ruleBox);
        // An empty input has to become an empty list. A list holding one empty string would hand
        // store() an item with neither key nor value.
        newSet(kind, inputs.isEmpty() ? QStringList() : QStringList{inputs});
        PageWindow *shown = openPage(page, window);
        QVERIFY(shown);
        m_host->rules().MarkMessageFields(messageBoxes);
        QList<TMarkerButton *> markers = MarkersOf(*shown, MessageMarkerTag);
        QVERIFY(!markers.isEmpty());
        // The rule marker joins the same list, so the overlap check below also catches an "i"
        // lying on a "!", which matters most for box 91, where both are present.
        if (!ruleBox.isEmpty()) {
            TMarkerButton *rule = ruleMarker(*shown, ruleBox);
            QVERIFY(rule);
            markers << rule;
        }
        // A marker is 20 pixels wide and high. The margin of 24 above and below the frame has room
        // for one marker, and the 46 at the sides for two next to each other with 6 pixels to
        // spare.
        for (const TMarkerButton *marker : std::as_const(markers)) {
            QVERIFY2(coversNothingPrinted(*shown, marker->geometry()),
                     qPrintable(marker->fieldName()));
            // Next to its own box: on its frame or just outside it (a second marker of the box
            // beside the first).
            QVERIFY2(marker->geometry().intersects(
                         frameOf(*shown, marker->fieldName()).adjusted(-46, -24, 46, 24)),
                     qPrintable(marker->fieldName()));
            // Each pair is compared in both directions, which costs nothing at this size; only the
            // marker itself has to be left out, as it would always meet itself.
            for (const TMarkerButton *other : std::as_const(markers)) {
                if (other != marker)
                    QVERIFY(!other->geometry().intersects(marker->geometry()));
            }
        }
    }

    // A reader finds the "!" of a box: in the box's description, and as the marker itself.
    void messageMarkerIsReadable()
    {
        // The two sides of the link are checked separately: the box has to speak of its message,
        // and the marker has to say which box it belongs to. The message key P6 is placed on box
        // 6a, the first box of that group.
        newSet(u"PIT37"_s);
        PageWindow *window = openPage(u"PIT37a"_s, u"PIT37a"_s);
        QVERIFY(window);
        m_host->rules().MarkMessageFields({u"P6"_s});
        QAccessibleInterface *sheet = QAccessible::queryAccessibleInterface(window->sheet());
        QVERIFY(sheet);
        QAccessibleInterface *box = nullptr;
        QAccessibleInterface *marker = nullptr;
        // The sheet's children are of two kinds. Boxes are drawn on the sheet and have no object
        // behind them, while markers are real widgets, so object() tells them apart.
        for (int i = 0; i < sheet->childCount(); ++i) {
            QAccessibleInterface *child = sheet->child(i);
            if (child->text(QAccessible::Name).startsWith(u"poz. 6a, "_s))
                box = child;
            if (child->object() && child->text(QAccessible::Name) == u"Uwaga"_s)
                marker = child;
        }
        QVERIFY(box);
        QVERIFY(box->text(QAccessible::Description).contains(u"komunikat"_s));
        QVERIFY(marker);
        QCOMPARE(marker->role(), QAccessible::Button);
        QCOMPARE(marker->text(QAccessible::Description), u"poz. 6a"_s);
        // The other boxes carry no message.
        for (int i = 0; i < sheet->childCount(); ++i) {
            QAccessibleInterface *child = sheet->child(i);
            if (child != box && !child->object())
                QVERIFY(!child->text(QAccessible::Description).contains(u"komunikat"_s));
        }
    }

    // PIT-36L carries its own box 44 to box 47: the balloon names PIT-36L, not PIT-36.
    void pit36lBalloonNamesItsForm()
    {
        newSet(u"PIT36L"_s, {u"PIT36La/P44=2500,00"_s});
        PageWindow *window = openPage(u"PIT36Lb"_s, u"PIT36La"_s);
        QVERIFY(window);
        TMarkerButton *marker = ruleMarker(*window, u"p47"_s);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QVERIFY(balloon && balloon->isShowing());
        QCOMPARE(balloon->text(), u"Kwota wykazana w PIT-36L poz.44 wynosi 2500,00"_s);
        balloon->click();
        QCOMPARE(CzytajPole(ctx, u"P47"_s, {}, u"PIT36La"_s), u"2500,00"_s);
    }

    // A second click must not shrink the marker again, from 10 by 10 to something smaller, nor
    // count as a click on the balloon. It shows the balloon anew, so the clock has been started
    // twice, and the same transfer is still pending with nothing committed.
    void markerClickedTwice()
    {
        newSet(u"PIT28"_s, {u"PITOa/P16=120,50"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        TMarkerButton *marker = ruleMarker(*window, u"p64"_s);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        const QRect small = marker->geometry();
        QCOMPARE(small.size(), QSize(10, 10));
        QTest::mouseClick(marker, Qt::LeftButton);
        QCOMPARE(marker->geometry(), small);
        QVERIFY(FindBalloonHint(*window)->isShowing());
        QCOMPARE(m_clock.starts, 2);
        QCOMPARE(m_host->rules().PendingTransfer(), u"PIT28a#P64#120,50#"_s);
        QCOMPARE(m_host->commits(), 0);
    }

    // An information balloon only explains a value and has nothing to carry. That is why it has no
    // click handler, and why both Enter and a click must leave the commit count at zero and the
    // file as it was, byte for byte.
    void informationBalloonOfP72()
    {
        newSet(u"PIT28"_s, {u"PIT28a/P71=1000,00"_s, u"PIT28a/P50=0,01"_s, u"PIT28a/P36=0,06"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        TMarkerButton *marker = ruleMarker(*window, u"p72"_s);
        QVERIFY(marker);
        QCOMPARE(marker->toolTip(), u"Informacja"_s);
        const QByteArray before = fileBytes(ctx.SetFilePath());
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QVERIFY(balloon->isShowing());
        QCOMPARE(balloon->header(), u"Informacja"_s);
        QCOMPARE(balloon->text(),
                 u"Wartość wynikająca z wyliczenia wynosi 0,10\r\nKwota wykazana na deklaracji "
                 "została pomniejszona do wysokości wynikajacej z ograniczenia."_s);
        QCOMPARE(marker->size(), QSize(10, 10));
        QVERIFY(!balloon->hasClickHandler());
        QTest::keyClick(balloon, Qt::Key_Return);
        QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(20, balloon->height() - 8));
        QCOMPARE(m_host->commits(), 0);
        QCOMPARE(fileBytes(ctx.SetFilePath()), before);
    }

    // The first three ways end the balloon while its page stays. The last one takes the page away,
    // and the balloon has to go with it.
    void balloonGoesAway_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("after its time") << u"time"_s;
        QTest::newRow("close button") << u"close"_s;
        QTest::newRow("Escape") << u"escape"_s;
        QTest::newRow("with its page") << u"page"_s;
    }

    void balloonGoesAway()
    {
        QFETCH(QString, how);
        newSet(u"PIT28"_s, {u"PITOa/P16=120,50"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        QTest::mouseClick(ruleMarker(*window, u"p64"_s), Qt::LeftButton);
        // A QPointer turns null when its object is deleted. In the "page" row the host replaces
        // the window and the balloon dies with it, so a plain pointer would dangle at the check
        // below.
        QPointer<TBalloonHint> balloon = FindBalloonHint(*window);
        QVERIFY(balloon->isShowing());
        // Runs the stored callback in place of the ten seconds, which is just what a real clock
        // would do at the end.
        if (how == u"time"_s)
            m_clock.timeout();
        else if (how == u"close"_s)
            QTest::mouseClick(balloon->closeButton(), Qt::LeftButton);
        else if (how == u"escape"_s)
            QTest::keyClick(balloon, Qt::Key_Escape);
        else
            m_host->open(u"PIT28c"_s, u"PIT28a"_s);
        QVERIFY(!balloon || !balloon->isShowing());
        QCOMPARE(m_host->commits(), 0);
        // The "-" is the default handed in for a key that is not stored. Getting it back shows
        // that P64 was never written, whereas an empty default could not tell a missing key from
        // an empty one.
        QCOMPARE(CzytajPole(ctx, u"P64"_s, u"-"_s, u"PIT28a"_s), u"-"_s);
    }

    void balloonNearTheBottomPointsDown()
    {
        newSet(u"PIT28"_s, {u"PITOa/P16=120,50"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        TMarkerButton *marker = ruleMarker(*window, u"p64"_s);
        // The marker near the window's lower edge: the window ends just below it.
        window->scrollArea()->ensureWidgetVisible(marker, 0, 0);
        // Finds how much to cut so that the window ends 40 pixels below the top of the marker. In
        // a window 600 high with the marker at 300, `below` is 260 and the new height 340, which
        // leaves 20 pixels under a marker 20 high.
        const int below = window->height() - marker->mapTo(window, QPoint(0, 0)).y() - 40;
        QMdiSubWindow *frame = m_host->area().activeSubWindow();
        frame->resize(frame->width(), frame->height() - below);
        // The inner widget takes its new size from the resized frame, which may need a turn of the
        // event loop, so the check is repeated until it holds.
        QTRY_COMPARE(marker->mapTo(window, QPoint(0, 0)).y() + 40, window->height());
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QVERIFY(balloon->isShowing());
        // States the premise of the test: hung below the anchor, the balloon would reach past the
        // window's lower edge. Without it the next check would say nothing about the change of
        // direction.
        QVERIFY(balloon->anchor().y() + balloon->height() > window->height());
        // The balloon now stands above the marker, so its tail ends on its last row of pixels, one
        // above the anchor. With the anchor at y 320 the tail is at 319.
        QCOMPARE(balloon->tailPoint(), balloon->anchor() - QPoint(0, 1));
        QVERIFY(window->rect().contains(balloon->geometry()));
    }

    void markersReachedFromTheKeyboard()
    {
        newSet(u"PIT28"_s, {u"PITOa/P16=120,50"_s, u"PITDa/P28=5,00"_s});
        PageWindow *window = openPage(u"PIT28b"_s, u"PIT28a"_s);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(MarkersOf(*window, RuleMarkerTag).size(), 2);
        // An edit in progress ends first; then the first marker of the sheet takes the focus.
        window->clickField(*window->field(u"p62"_s));
        // Focus may reach the editor only after the event loop has run, and a key sent before that
        // would not test an edit in progress.
        QTRY_VERIFY(window->editor()->hasFocus());
        QTest::keyClick(window->editor(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(m_host->commits(), 1);
        QTRY_VERIFY(qobject_cast<TMarkerButton *>(QApplication::focusWidget()));
        auto *first = qobject_cast<TMarkerButton *>(QApplication::focusWidget());
        QCOMPARE(first->fieldName(), u"p64"_s);
        QTest::keyClick(first, Qt::Key_I, Qt::ControlModifier);
        auto *second = qobject_cast<TMarkerButton *>(QApplication::focusWidget());
        QVERIFY(second);
        QCOMPARE(second->fieldName(), u"p66"_s);
        QTest::keyClick(second, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        // Enter on the marker shows the balloon, Enter on the balloon carries the amount.
        QTest::keyClick(first, Qt::Key_Return);
        TBalloonHint *balloon = FindBalloonHint(*window);
        QVERIFY(balloon->isShowing());
        QTRY_VERIFY(balloon->hasFocus());
        QTest::keyClick(balloon, Qt::Key_Return);
        QCOMPARE(CzytajPole(ctx, u"P64"_s, {}, u"PIT28a"_s), u"120,50"_s);
        QCOMPARE(m_host->commits(), 2);
    }

    // Message keys name a group, not a box: P6 and P8 have to end up on p6a and p8a. Keys with no
    // place on the page shown are passed over without a marker, so four keys leave two markers.
    void messageMarkersOnTheGroupsFirstBox()
    {
        newSet(u"PIT37"_s);
        PageWindow *window = openPage(u"PIT37a"_s, u"PIT37a"_s);
        QVERIFY(window);
        m_host->rules().MarkMessageFields({u"P6"_s, u"P8"_s, u"P87"_s, u"P999"_s});
        const QList<TMarkerButton *> markers = MarkersOf(*window, MessageMarkerTag);
        QCOMPARE(markers.size(), 2); // P87 lies on page b, P999 nowhere
        TMarkerButton *marker = MarkerOfField(*window, MessageMarkerTag, u"p6a"_s);
        QVERIFY(marker);
        QVERIFY(MarkerOfField(*window, MessageMarkerTag, u"p8a"_s));
        QCOMPARE(marker->geometry().size(), QSize(20, 20));
        QVERIFY(coversNothingPrinted(*window, marker->geometry()));
        QVERIFY(marker->geometry().intersects(frameOf(*window, u"p6a"_s)));
        QCOMPARE(marker->text(), u"!"_s);
        QCOMPARE(marker->palette().color(QPalette::ButtonText), QColor(Qt::red));
        // The hint carries a second part after the bar, and only the part before it becomes the
        // tool tip.
        QCOMPARE(marker->hint(), u"Uwaga|-1"_s);
        QCOMPARE(marker->toolTip(), u"Uwaga"_s);
        // Rule markers are left alone, and a second marking replaces the first.
        m_host->rules().MarkMessageFields({u"P8"_s});
        QCOMPARE(MarkersOf(*window, MessageMarkerTag).size(), 1);

        // The "!" opens the panel to 100 pixels and goes away.
        TMarkerButton *left = MarkersOf(*window, MessageMarkerTag).constFirst();
        // Clicking a "!" leads to the message in the panel, not to a balloon. The panel starts at
        // 15 pixels in the host, so the 100 can only come from this click.
        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(m_host->panelHeight(), 100);
        QVERIFY(left->isHidden());
        QVERIFY(!FindBalloonHint(*window) || !FindBalloonHint(*window)->isShowing());
    }

    void messageMarkerOfP28FallsBackToP28a()
    {
        newSet(u"PIT36"_s);
        // PIT/M has p28a and p28b but no p28.
        PageWindow *window = openPage(u"PITMa"_s, u"PITMa"_s);
        QVERIFY(window);
        // Rules out a direct match first, so the marker found below must have come from the
        // fallback to the box with the letter a.
        QVERIFY(!window->field(u"P28"_s));
        m_host->rules().MarkMessageFields({u"P28"_s});
        QVERIFY(MarkerOfField(*window, MessageMarkerTag, u"p28a"_s));
    }

    // A suggestion is offered in the editor only when it can be an amount of the box. Negative,
    // unreadable and empty ones all become 0, while 1250,5 goes in just as the link has it.
    void correctLink_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("inEditor");
        QTest::newRow("negative") << u"-1250,5"_s << u"0"_s;
        QTest::newRow("unreadable") << u"abc"_s << u"0"_s;
        QTest::newRow("empty") << QString() << u"0"_s;
        QTest::newRow("a number") << u"1250,5"_s << u"1250,5"_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
    }

    void correctLink()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, inEditor);
        newSet(u"PIT37"_s, {u"PIT37a/P87=500,00"_s});
        // The link's form is open on its first page: the link switches it to page b.
        QVERIFY(openPage(u"PIT37a"_s, u"PIT37a"_s));
        // Any height other than 0 would do; it makes the collapse visible, which a panel already
        // closed could not show.
        m_host->setPanelHeightForTest(150);
        m_host->rules().LinkLabelLinkClick(u"popraw#"_s + suggested + u"#PIT37b#P87"_s);
        QCOMPARE(m_host->panelHeight(), 0);
        // Asked for again instead of keeping the pointer from openPage(), because changing from
        // page a to page b deletes the first window and builds a new one of the same name.
        PageWindow *window = m_host->activePage();
        QVERIFY(window);
        QCOMPARE(window->objectName(), u"PIT37a"_s);
        QCOMPARE(window->pageName(), u"PIT37b"_s);
        QCOMPARE(window->currentField(), u"p87"_s);
        QVERIFY(window->editor()->isVisible());
        QCOMPARE(window->editor()->text(), inEditor);
        // Nothing is written until the user confirms.
        QCOMPARE(CzytajPole(ctx, u"P87"_s, {}, u"PIT37a"_s), u"500,00"_s);
        QCOMPARE(m_host->commits(), 0);
        QTRY_VERIFY(window->editor()->hasFocus());
        // Confirming runs the usual commit, which stores the amount with two decimals: 0 becomes
        // 0,00 and 1250,5 becomes 1250,50.
        QTest::keyClick(window->editor(), Qt::Key_Return);
        QCOMPARE(CzytajPole(ctx, u"P87"_s, {}, u"PIT37a"_s),
                 inEditor == u"0"_s ? u"0,00"_s : u"1250,50"_s);
    }

    // The link only asks for a new panel text; the text itself has to wait until the edit is
    // confirmed. The commit then checks the form before it refreshes the markers, so the panel
    // gets the messages for the corrected value and no longer those for 500,00.
    void correctLinkRefreshesThePanelAfterTheEdit()
    {
        newSet(u"PIT37"_s, {u"PIT37a/P87=500,00"_s});
        PageWindow *window = openPage(u"PIT37b"_s, u"PIT37a"_s);
        m_host->rules().LinkLabelLinkClick(u"popraw#0#PIT37b#P87"_s);
        // Page b is already shown, so the same window must stay. Had it been rebuilt, `window`
        // would be dangling in the lines below.
        QCOMPARE(m_host->activePage(), window);
        QVERIFY(m_host->panelRefreshWanted());
        QVERIFY(m_host->panelText().isEmpty());
        QTRY_VERIFY(window->editor()->hasFocus());
        QTest::keyClick(window->editor(), Qt::Key_Return);
        QCOMPARE(m_host->commits(), 1);
        QVERIFY(!m_host->panelRefreshWanted());
        QCOMPARE(m_host->panelText(), ctx.MessageList().text());
        QVERIFY(!m_host->panelText().contains(u"Poz.87"_s));
    }

    // A link without popraw# only leads to the box. Here it has to do three things at once: bring
    // the form from behind another one, change it from page b to page c, and open the editor on
    // the stored 7,00. Nothing is corrected, so neither a commit nor a panel refresh follows.
    void showLink()
    {
        newSet(u"PIT37"_s, {u"PIT37a/P104=7,00"_s});
        openPage(u"PIT37b"_s, u"PIT37a"_s);
        PageWindow *other = openPage(u"PITOa"_s, u"PITOa"_s);
        QCOMPARE(m_host->activePage(), other);
        m_host->rules().LinkLabelLinkClick(u"PIT37c#P104"_s);
        PageWindow *window = m_host->activePage();
        QCOMPARE(window->objectName(), u"PIT37a"_s);
        QCOMPARE(window->pageName(), u"PIT37c"_s);
        QCOMPARE(window->currentField(), u"p104"_s);
        QCOMPARE(window->editor()->text(), u"7,00"_s);
        QVERIFY(!m_host->panelRefreshWanted());
        QCOMPARE(m_host->commits(), 0);
    }

    // Neither kind of link opens a form by itself. With PITOa and PITDa not open, the page in
    // front, its current field and the file all have to stay as they were, and the suggested 5 is
    // dropped.
    void linkOfAFormNotOpen()
    {
        newSet(u"PIT37"_s);
        PageWindow *window = openPage(u"PIT37b"_s, u"PIT37a"_s);
        const QByteArray before = fileBytes(ctx.SetFilePath());
        m_host->rules().LinkLabelLinkClick(u"PITOa#P16"_s);
        m_host->rules().LinkLabelLinkClick(u"popraw#5#PITDa#P29"_s);
        QCOMPARE(m_host->activePage(), window);
        QCOMPARE(window->pageName(), u"PIT37b"_s);
        QVERIFY(window->currentField().isEmpty());
        QCOMPARE(fileBytes(ctx.SetFilePath()), before);
    }

    void checkOfTheFormInFront()
    {
        // Neither the taxation method nor the purpose is chosen: two messages.
        newSet(u"PIT37"_s, {u"PIT37a/p1=1234563218"_s});
        // Running the check alone fills the message list but draws nothing. The empty panel and
        // the missing markers on the newly opened page show that only the action below brings the
        // messages to the screen.
        QVERIFY(CheckForm(ctx, u"PIT37a"_s));
        QCOMPARE(ctx.MessageList().count(), 2);
        PageWindow *window = openPage(u"PIT37a"_s, u"PIT37a"_s);
        QVERIFY(MarkersOf(*window, MessageMarkerTag).isEmpty());
        QVERIFY(m_host->panelText().isEmpty());

        m_host->rules().ActionTestBierzExecute();
        QCOMPARE(m_host->panelText(), ctx.MessageList().text());
        // The panel text carries the links that LinkLabelLinkClick() later receives: the page,
        // then # and the message key. The marker for the same key P6 sits on p6a.
        QVERIFY(m_host->panelText().contains(u"<link=PIT37a#P6>"_s));
        QVERIFY(!m_host->panelRefreshWanted());
        QVERIFY(MarkerOfField(*window, MessageMarkerTag, u"p6a"_s));
        QVERIFY(MarkerOfField(*window, MessageMarkerTag, u"p8a"_s));
        QCOMPARE(MarkersOf(*window, MessageMarkerTag).size(), 2);

        // The page's next refresh keeps the panel as it is until it is asked again.
        m_host->setPanelText(u"kept"_s);
        m_host->rules().RefreshMarkers();
        QCOMPARE(m_host->panelText(), u"kept"_s);
    }

    // The action checks the form in front, so without an open page it must do nothing, even though
    // the list is already filled by the CheckForm() call. The refresh request must not stay set
    // either, or a page opened later would act on it.
    void checkWithoutAPageInFront()
    {
        newSet(u"PIT37"_s);
        QVERIFY(CheckForm(ctx, u"PIT37a"_s));
        m_host->rules().ActionTestBierzExecute();
        QVERIFY(!m_host->panelRefreshWanted());
        QVERIFY(m_host->panelText().isEmpty());
    }

    void wholeReturnOfACleanSet()
    {
        // With both groups answered the form gives no messages, unlike the sets of the other check
        // tests, where these two choices are missing.
        newSet(u"PIT37"_s, {u"PIT37a/p6a=[X]"_s, u"PIT37a/p8a=[X]"_s});
        // The list holds another form's messages; the whole-return check leaves them there.
        ctx.MessageList().reset();
        ctx.MessageList().add(u"<color=clRed><b>PIT/O, Poz.16.</b><br><br>"_s);
        const QStringList before = ctx.MessageList().lines();
        QString shown;
        QString button;
        bool printHidden = false;
        // The action does not return until its modal window is closed, so the window has to be
        // examined from inside its event loop. The timer is set beforehand and fires once that
        // loop runs; the results are copied out and compared after the window is gone.
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<TFormPrePrintKom *>(QApplication::activeModalWidget());
            // If some other window, or none, is modal, the lambda leaves `shown` empty and the
            // comparison below fails.
            if (!window)
                return;
            shown = window->text();
            button = window->cancelButton()->text();
            printHidden = window->printButton()->isHidden();
            window->cancelButton()->click();
        });
        m_host->rules().ActionTestZeznExecute();
        QCOMPARE(shown,
                 u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i "
                 "załącznikach) nie występują błędy"_s);
        QCOMPARE(button, u"&Ok"_s);
        QVERIFY(printHidden);
        // The whole-return check gathers its messages apart from the list the panel uses, so the
        // message of the other form must still be there, line for line.
        QCOMPARE(ctx.MessageList().lines(), before);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void wholeReturnWithMessages()
    {
        newSet(u"PIT37"_s, {u"PIT37a/p1=1234563218"_s});
        QString shown;
        QTimer::singleShot(0, this, [&] {
            if (auto *window =
                    qobject_cast<TFormPrePrintKom *>(QApplication::activeModalWidget())) {
                // The text is taken before reject(), which ends the modal loop and lets the action
                // return.
                shown = window->text();
                window->reject();
            }
        });
        m_host->rules().ActionTestZeznExecute();
        QVERIFY(shown.startsWith(
            u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> 2<br>"_s));
        // In the modal window the links would lead nowhere while it blocks the pages, so its text
        // must come without the link tags that the panel text has.
        QVERIFY(!shown.contains(u"<link"_s));
    }
};

// Builds a QApplication and runs the test object. The moc output has to be included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RulesOnScreenTest)
#include "tst_rules_onscreen.moc"
