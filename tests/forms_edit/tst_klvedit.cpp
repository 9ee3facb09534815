/*
 * Drives a TKLVEdit with key, mouse, focus and input method events and compares its text, caret,
 * colours and signals with expected values. For table-driven tests the _data function fills rows
 * and the function of the same name runs once per row, casting the stored int back to TEditTypes.
 * Each run starts with a fresh window holding the editor and a plain QLineEdit, because the editor
 * tidies its text on losing focus and something else must be there to take it. The usual path is
 * to configure the editor, load a text, give it focus, type, then compare, and often move the
 * focus away and compare again. TidyEditText, TidyAmountText and RoundedNumberText are also called
 * directly, without key events.
 */
#include "desktop/editor/klvedit.h"
#include "engine/forms/amount.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Types a text by real key events; \x1b is Escape, \b Backspace and \r Enter.
void typeKeys(QWidget *widget, const QString &keys)
{
    // The characters are sent one by one to the given widget, even if an earlier one moved the
    // focus elsewhere, so a key that ends the edit belongs at the end of the string.
    for (const QChar ch : keys) {
        switch (ch.unicode()) {
        case 27:
            QTest::keyClick(widget, Qt::Key_Escape);
            break;
        case 8:
            QTest::keyClick(widget, Qt::Key_Backspace);
            break;
        case 13:
            QTest::keyClick(widget, Qt::Key_Return);
            break;
        default:
            // A letter such as ł has no Latin-1 form, so toLatin1() would lose it. It is sent with
            // an unknown key code and the letter itself as the event's text, which is what a text
            // field inserts.
            if (ch.unicode() < 128)
                QTest::keyClick(widget, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            break;
        }
    }
}

} // namespace

// Qt Test finds the private slots by name: init() and cleanup() surround each test function and
// each data row, so no row sees the settings of another. A new table needs its _data slot named
// exactly after the test, or its rows are not used.
class TestKlvEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterAndTidy_data();
    void filterAndTidy();
    void dateCaret_data();
    void dateCaret();
    void tidyText_data();
    void tidyText();
    void roundedNumberText_data();
    void roundedNumberText();
    void decimalSeparatorFollowsSetting();
    void entryAndExitColoursAndAlignment();
    void hidingWhileFocusedEndsTheEdit();
    void tabGoesToKeyDownWithShiftState();
    void keyDownHandlerCanKeepTheFocus();
    void keyByTabMovesFocusAndIsDropped();
    void keyPressHandlerSeesFilteredCharacters();
    void autoSelectAllOnFirstClick();
    void firstClickTakenByTheOwner();
    void typingOverTheSelection_data();
    void typingOverTheSelection();
    void selectAllInEveryMode_data();
    void selectAllInEveryMode();
    void controlLettersPassTheFilter_data();
    void controlLettersPassTheFilter();
    void constructionDefaults();
    void firstUppOnlyIntoAnEmptyBox_data();
    void firstUppOnlyIntoAnEmptyBox();
    void inputMethodTextPassesTheFilter_data();
    void inputMethodTextPassesTheFilter();

private:
    // Declared outside the slots section so that Qt Test doesn't run it as a test of its own.
    void focusEditor();

    // Owns the whole widget tree. The two pointers below are children of this window and are valid
    // only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    TKLVEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

// The other field gets the focus first, so that a later focusEditor() is a real entry into the
// editor.
void TestKlvEdit::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new TKLVEdit(m_window.get());
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_other->setFocus();
    m_window->show();
    m_window->activateWindow();
    // A widget reports hasFocus() only while its window is active, and activation arrives
    // asynchronously from the window system. Without this wait the focus checks could fail at
    // random.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(m_other->hasFocus());
}

// Destroying the window deletes both fields with it, so the raw pointers are cleared rather than
// deleted.
void TestKlvEdit::cleanup()
{
    m_window.reset();
    m_edit = nullptr;
    m_other = nullptr;
}

// The mouse reason matters: QLineEdit selects its whole text when the focus comes by Tab, and the
// next key would then replace the loaded text. A failed QVERIFY here returns only from this
// helper; the calling test is marked as failed but goes on.
void TestKlvEdit::focusEditor()
{
    m_edit->setFocus(Qt::MouseFocusReason);
    QVERIFY(m_edit->hasFocus());
}

// The typed column is the text while the editor still has the focus, and the left column is the
// text after it lost it. Keeping both apart shows whether a character was refused by the key
// filter or changed by the tidying on exit.
void TestKlvEdit::filterAndTidy_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("admitKey");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");

    const QString none;
    // klvFloat
    QTest::newRow("float full stop becomes the separator")
        << int(klvFloat) << 2 << none << false << none << u"12.5"_s << u"12,5"_s << u"12,50"_s;
    // The full stop is turned into a comma first and then refused as a second separator, as is the
    // later comma. That leaves 1,234, which rounds to 1,23 on exit.
    QTest::newRow("float second separator dropped")
        << int(klvFloat) << 2 << none << false << none << u"1,2.3,4"_s << u"1,234"_s << u"1,23"_s;
    QTest::newRow("float minus, blank and letters dropped")
        << int(klvFloat) << 2 << none << false << none << u"-1 2a"_s << u"12"_s << u"12,00"_s;
    // Leaving an empty klvFloat box writes a zero amount. The klvInteger and klvFloatANDNull rows
    // further down stay empty instead.
    QTest::newRow("float escape empties, empty leaves 0,00")
        << int(klvFloat) << 2 << none << false << u"123,45"_s << u"\x1b"_s << QString()
        << u"0,00"_s;
    QTest::newRow("float 1,999 rounds up")
        << int(klvFloat) << 2 << none << false << none << u"1,999"_s << u"1,999"_s << u"2,00"_s;
    QTest::newRow("float half rounds away from zero")
        << int(klvFloat) << 2 << none << false << none << u"2,345"_s << u"2,345"_s << u"2,35"_s;
    QTest::newRow("float backspace")
        << int(klvFloat) << 2 << none << false << none << u"12,5\b"_s << u"12,"_s << u"12,00"_s;
    // A text set by the program isn't filtered, so 1.5 stays as loaded. Its full stop still counts
    // as a separator, so the typed comma is refused, but the text doesn't convert with a comma
    // setting and becomes 0,00 on exit.
    QTest::newRow("float separator refused after a loaded full stop")
        << int(klvFloat) << 2 << none << false << u"1.5"_s << u","_s << u"1.5"_s << u"0,00"_s;
    // klvFloat refuses a minus unless the admit key allows it. The admitted one may follow the
    // digits, and the exit moves it to the front: 12- becomes -12,00.
    QTest::newRow("float admit key lets a minus in, moved to the front")
        << int(klvFloat) << 2 << u"-"_s << false << none << u"12-"_s << u"12-"_s << u"-12,00"_s;
    // Precision 0 means no rounding at all here, not rounding to a whole number, so 1,999 doesn't
    // become 2.
    QTest::newRow("float precision 0 keeps the text")
        << int(klvFloat) << 0 << none << false << none << u"1,999"_s << u"1,999"_s << u"1,999"_s;
    QTest::newRow("float precision 3")
        << int(klvFloat) << 3 << none << false << none << u"7"_s << u"7"_s << u"7,000"_s;
    // klvFloatMinus
    QTest::newRow("float minus into an empty box")
        << int(klvFloatMinus) << 2 << none << false << none << u"-5,5"_s << u"-5,5"_s << u"-5,50"_s;
    QTest::newRow("float minus refused after a digit")
        << int(klvFloatMinus) << 2 << none << false << none << u"5-"_s << u"5"_s << u"5,00"_s;
    // The minus is taken only into an empty box, and Escape makes the box empty again, so 3
    // followed by Escape, minus and 1 gives -1.
    QTest::newRow("float minus after escape") << int(klvFloatMinus) << 2 << none << false << u"3"_s
                                              << u"\x1b-1"_s << u"-1"_s << u"-1,00"_s;
    // klvInteger
    QTest::newRow("integer inner minus kept, moved on leaving")
        << int(klvInteger) << 0 << none << false << none << u"12-3"_s << u"12-3"_s << u"-123"_s;
    QTest::newRow("integer trailing minus")
        << int(klvInteger) << 0 << none << false << none << u"12-"_s << u"12-"_s << u"-12"_s;
    // The four signs are character codes 35 to 37 and 39. A later row tries the codes on either
    // side, such as 34, 38 and 40, and also 47 and 58, which border the digits, to catch a range
    // that is off by one.
    QTest::newRow("integer admits # $ % and apostrophe")
        << int(klvInteger) << 0 << none << false << none << u"1#$%'"_s << u"1#$%'"_s << u"1#$%'"_s;
    QTest::newRow("integer drops letters, blanks, separators")
        << int(klvInteger) << 0 << none << false << none << u"a1 b2,3.4"_s << u"1234"_s
        << u"1234"_s;
    QTest::newRow("integer refuses the neighbours of its characters")
        << int(klvInteger) << 0 << none << false << none << u"\"&(/:+*!"_s << QString()
        << QString();
    // The admit key has no effect in this mode, unlike in klvFloat.
    QTest::newRow("integer takes no admit key")
        << int(klvInteger) << 0 << u"x"_s << false << none << u"1x"_s << u"1"_s << u"1"_s;
    QTest::newRow("integer empty stays empty")
        << int(klvInteger) << 0 << none << false << u"7"_s << u"\b"_s << QString() << QString();
    // klvString
    QTest::newRow("string upper case, inner blanks stay")
        << int(klvString) << 0 << none << true << none << u"ala ma kota"_s << u"ALA MA KOTA"_s
        << u"ALA MA KOTA"_s;
    QTest::newRow("string polish letters upper case")
        << int(klvString) << 0 << none << true << none << u"łódź"_s << u"ŁÓDŹ"_s << u"ŁÓDŹ"_s;
    QTest::newRow("string outer blanks removed on leaving")
        << int(klvString) << 0 << none << true << none << u"  ab  "_s << u"  AB  "_s << u"AB"_s;
    // The precision of 2 is set on purpose: text mode must neither round nor move the minus,
    // whatever the precision is.
    QTest::newRow("string keeps a minus where it is")
        << int(klvString) << 2 << none << false << none << u"a-b"_s << u"a-b"_s << u"a-b"_s;
    QTest::newRow("string escape empties")
        << int(klvString) << 0 << none << false << u"abc"_s << u"\x1bx"_s << u"x"_s << u"x"_s;
    // klvFloatANDNull
    QTest::newRow("float and null: empty stays empty")
        << int(klvFloatANDNull) << 2 << none << false << u"5"_s << u"\b"_s << QString()
        << QString();
    QTest::newRow("float and null: number tidied")
        << int(klvFloatANDNull) << 2 << none << false << none << u"1,5"_s << u"1,5"_s << u"1,50"_s;
    // Letters are let in while typing, but xy is no number, so the exit replaces it with 0,00.
    // Only a box left empty stays empty in this mode.
    QTest::newRow("float and null: only blanks are refused")
        << int(klvFloatANDNull) << 2 << none << false << none << u"x y"_s << u"xy"_s << u"0,00"_s;
    // klvFloatORString
    QTest::newRow("float or string: number typed")
        << int(klvFloatORString) << 2 << none << false << none << u"1,5"_s << u"1,5"_s << u"1,5"_s;
    // On exit the first minus goes to the front even when the content is text, so 1 a-b turns into
    // -1 ab. The inner blank stays.
    QTest::newRow("float or string: letters and blanks go in as text")
        << int(klvFloatORString) << 2 << none << false << none << u"1 a-b"_s << u"1 a-b"_s
        << u"-1 ab"_s;
    // With an admit key set and a number in the box, the key goes through the number filter, which
    // lets x in. The result 12x is no longer a number, yet it is kept on exit and not replaced by
    // a zero amount.
    QTest::newRow("float or string: admit key takes the number filter")
        << int(klvFloatORString) << 2 << u"x"_s << false << u"12"_s << u"x"_s << u"12x"_s
        << u"12x"_s;
    // A blank among the admitted characters tells which filter the key went through.
    QTest::newRow("float or string: admitted blank after a number meets the number filter")
        << int(klvFloatORString) << 2 << u" "_s << false << u"1"_s << u" "_s << u"1"_s << u"1"_s;
    // The loaded 1 2 is not a number, so the text filter applies and takes the blank that the row
    // above refuses. The trailing blank is then trimmed on exit.
    QTest::newRow("float or string: a blank in the text makes it text")
        << int(klvFloatORString) << 2 << u" "_s << false << u"1 2"_s << u" "_s << u"1 2 "_s
        << u"1 2"_s;
    // No admit key is set here, so the number filter is not consulted and a second comma goes in.
    // In klvFloat the same key would be dropped.
    QTest::newRow("float or string: second separator after a number")
        << int(klvFloatORString) << 2 << none << false << u"1,5"_s << u","_s << u"1,5,"_s
        << u"1,5,"_s;
    // klvDate
    QTest::newRow("date typed in full") << int(klvDate) << 0 << none << false << none
                                        << u"12-09-20041"_s << u"12-09-2004"_s << u"12-09-2004"_s;
    // Position 2 belongs to the separator, so the 5 is dropped, the minus sign is taken, and the 1
    // becomes the first month digit: 12-1.
    QTest::newRow("date: digit at a separator position dropped")
        << int(klvDate) << 0 << none << false << u"12"_s << u"5-1"_s << u"12-1"_s << u"12-1"_s;
    QTest::newRow("date: first digit only 0 to 3")
        << int(klvDate) << 0 << none << false << none << u"43"_s << u"3"_s << u"3"_s;
    QTest::newRow("date: wrong separator dropped")
        << int(klvDate) << 0 << none << false << u"01"_s << u".-"_s << u"01-"_s << u"01-"_s;
}

// The mode, precision and filter settings are made before the text is loaded and the focus is
// given, so entry, typing and exit all run under the row's settings.
void TestKlvEdit::filterAndTidy()
{
    QFETCH(int, mode);
    QFETCH(int, precision);
    QFETCH(QString, admitKey);
    QFETCH(bool, upperCase);
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, left);

    m_edit->setEditType(static_cast<TEditTypes>(mode));
    m_edit->setEditPrecision(precision);
    m_edit->setAdmitKey(admitKey);
    m_edit->setCharCase(upperCase ? TKLVEdit::ecUpperCase : TKLVEdit::ecNormal);
    m_edit->setText(initial);
    focusEditor();
    // Puts the caret behind the loaded text without selecting, so the keys are appended to it.
    m_edit->end(false);
    typeKeys(m_edit, keys);
    QCOMPARE(m_edit->text(), typed);

    // Created only after the typing, so the count covers just the focus change below. It must be
    // exactly one, since handlers connected to exited would otherwise run twice for one edit.
    QSignalSpy exits(m_edit, &TKLVEdit::exited);
    m_other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(m_edit->text(), left);
}

// In a date such as 12-09-2004 the separators are at positions 2 and 5. Digits typed inside the
// date overwrite instead of inserting, and these rows fix where the caret ends up after that.
void TestKlvEdit::dateCaret_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("overwrite first digit")
        << u"12-09-2004"_s << 0 << u"3"_s << u"32-09-2004"_s << 1;
    // With the caret at 2, in front of the separator, it first moves to 3; the 1 then replaces the
    // 0 of the month and the caret stops at 4.
    QTest::newRow("caret jumps over the separator")
        << u"12-09-2004"_s << 2 << u"1"_s << u"12-19-2004"_s << 4;
    QTest::newRow("caret jumps over the second separator")
        << u"12-09-2004"_s << 5 << u"5"_s << u"12-09-5004"_s << 7;
    // The tens digit of the month cannot be 4. A refused key must leave the caret alone as well as
    // the text.
    QTest::newRow("month tens refuses 4") << u"12-09-2004"_s << 3 << u"4"_s << u"12-09-2004"_s << 3;
    QTest::newRow("year digits overwritten in turn")
        << u"12-09-2004"_s << 6 << u"1999"_s << u"12-09-1999"_s << 10;
    // The caret moves from 5 to 6 before the key acts, so Backspace deletes the separator at 5,
    // not the 9 at 4. The caret is back at 5 afterwards.
    QTest::newRow("backspace also jumps over the separator first")
        << u"12-09-2004"_s << 5 << u"\b"_s << u"12-092004"_s << 5;
    QTest::newRow("nothing added to a full date")
        << u"12-09-2004"_s << 10 << u"1-"_s << u"12-09-2004"_s << 10;
}

void TestKlvEdit::dateCaret()
{
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);

    m_edit->setEditType(klvDate);
    m_edit->setEditPrecision(0);
    m_edit->setText(initial);
    focusEditor();
    // Set after the text and the focus, because setText() puts the caret at the end.
    m_edit->setCursorPosition(caret);
    typeKeys(m_edit, keys);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->cursorPosition(), caretAfter);
}

void TestKlvEdit::tidyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("tidy");

    QTest::newRow("amount 1234,5") << u"1234,5"_s << int(klvFloat) << 2 << u"1234,50"_s;
    // Read as a double, 1,005 lies slightly below the half and would round to 1,00. The expected
    // 1,01 holds only if the rounding works on the decimal digits of the text.
    QTest::newRow("amount half on the decimal digits")
        << u"1,005"_s << int(klvFloat) << 2 << u"1,01"_s;
    QTest::newRow("amount negative half") << u"-1,005"_s << int(klvFloat) << 2 << u"-1,01"_s;
    QTest::newRow("amount carry into a new digit")
        << u"9,995"_s << int(klvFloat) << 2 << u"10,00"_s;
    // A value that rounds to nothing must lose its sign, so that no -0,00 appears.
    QTest::newRow("amount small negative is zero")
        << u"-0,004"_s << int(klvFloat) << 2 << u"0,00"_s;
    QTest::newRow("amount far below the precision")
        << u"0,0000007"_s << int(klvFloat) << 2 << u"0,00"_s;
    QTest::newRow("amount exponent") << u"1E3"_s << int(klvFloat) << 2 << u"1000,00"_s;
    // The minus of an exponent is moved to the front like any other.
    QTest::newRow("amount exponent minus moved")
        << u"125E-2"_s << int(klvFloat) << 1 << u"-12500,0"_s;
    QTest::newRow("amount full stop does not convert")
        << u"12.50"_s << int(klvFloat) << 2 << u"0,00"_s;
    QTest::newRow("amount letters do not convert") << u"abc"_s << int(klvFloat) << 2 << u"0,00"_s;
    QTest::newRow("amount blanks around") << u"  7,1  "_s << int(klvFloat) << 2 << u"7,10"_s;
    QTest::newRow("amount trailing minus") << u"2,5-"_s << int(klvFloatMinus) << 2 << u"-2,50"_s;
    // One followed by 400 zeros exceeds the largest double, about 1.8E308. Such a text counts as
    // not convertible and gives 0,00.
    QTest::newRow("amount digits beyond a double")
        << u"1"_s + QString(400, u'0') << int(klvFloat) << 2 << u"0,00"_s;
    // The number has more digits than a double can hold, about 17. All of them must come out
    // unchanged, with only ,125 rounded to ,13.
    QTest::newRow("amount long but in range")
        << u"12345678901234567890,125"_s << int(klvFloat) << 2 << u"12345678901234567890,13"_s;
    QTest::newRow("integer first minus moved, later ones kept")
        << u"1-2-3"_s << int(klvInteger) << 0 << u"-12-3"_s;
    QTest::newRow("integer leading minus stays") << u"-12"_s << int(klvInteger) << 0 << u"-12"_s;
    QTest::newRow("float and null empty") << QString() << int(klvFloatANDNull) << 2 << QString();
    QTest::newRow("float and null minus moved")
        << u"5-"_s << int(klvFloatANDNull) << 2 << u"-5,00"_s;
    // The blanks are trimmed before the test for an empty text, so the result is empty and not
    // 0,00.
    QTest::newRow("float and null blanks only")
        << u"   "_s << int(klvFloatANDNull) << 2 << QString();
    QTest::newRow("float or string not rounded")
        << u"1,999"_s << int(klvFloatORString) << 2 << u"1,999"_s;
    QTest::newRow("string minus kept") << u" a-b "_s << int(klvString) << 2 << u"a-b"_s;
    QTest::newRow("date minus kept") << u"12-09-2004"_s << int(klvDate) << 0 << u"12-09-2004"_s;
}

// TidyAmountText is the same tidying for klvFloat with two decimals and a comma, so the rows of
// that kind are checked through both functions.
void TestKlvEdit::tidyText()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, precision);
    QFETCH(QString, tidy);
    QCOMPARE(TidyEditText(text, static_cast<TEditTypes>(mode), precision), tidy);
    if (mode == klvFloat && precision == 2)
        QCOMPARE(TidyAmountText(text), tidy);
}

void TestKlvEdit::roundedNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("rounded");

    // Here the exponent keeps its minus: 125E-2 is 1,25, and the half rounds up to 1,3. The
    // tidyText row with the same text gives -12500,0 because TidyEditText moves the minus to the
    // front before the number is read.
    QTest::newRow("negative exponent") << u"125E-2"_s << 1 << u"1,3"_s;
    QTest::newRow("half of the last place up") << u"0,5"_s << 0 << u"1"_s;
    QTest::newRow("negative half away from zero") << u"-2,5"_s << 0 << u"-3"_s;
    // The first dropped digit, 4, decides alone. Rounding place by place from the right would
    // carry up to 0,5 and then wrongly to 1.
    QTest::newRow("just below half") << u"0,4999"_s << 0 << u"0"_s;
    // No digit of the number itself is kept, yet the 5 right below the last place must still carry
    // into it. In the next row the third decimal is 0, so the 9 behind it has no effect.
    QTest::newRow("first dropped digit one place below") << u"0,005"_s << 2 << u"0,01"_s;
    QTest::newRow("two places below") << u"0,0009"_s << 2 << u"0,00"_s;
    QTest::newRow("not a number") << u"1,2,3"_s << 2 << u"0,00"_s;
    QTest::newRow("plus sign") << u"+4"_s << 2 << u"4,00"_s;
}

void TestKlvEdit::roundedNumberText()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, rounded);
    QCOMPARE(RoundedNumberText(text, decimals), rounded);
}

// With a full stop as the setting the conversion turns round: a typed comma becomes a full stop,
// and the last comma of 3,25, is refused as the second separator.
void TestKlvEdit::decimalSeparatorFollowsSetting()
{
    m_edit->setDecimalSeparator(u'.');
    m_edit->setEditType(klvFloat);
    m_edit->setEditPrecision(2);
    focusEditor();
    typeKeys(m_edit, u"3,25,"_s);
    QCOMPARE(m_edit->text(), u"3.25"_s);
    m_other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_edit->text(), u"3.25"_s);
    // The separator is passed explicitly because the free function knows nothing of the editor's
    // setting. With a full stop set, 4,5 doesn't convert and yields zero.
    QCOMPARE(TidyAmountText(u"4.5"_s, u'.'), u"4.50"_s);
    QCOMPARE(TidyAmountText(u"4,5"_s, u'.'), u"0.00"_s);
}

void TestKlvEdit::entryAndExitColoursAndAlignment()
{
    m_edit->setColorOnFocus(Qt::yellow);
    m_edit->setColorOnNotFocus(Qt::gray);
    QCOMPARE(m_edit->color(), QColor(Qt::gray));
    m_edit->setEnterAlign(klvAlignRight);
    m_edit->setExitAlign(klvAlignCenter);
    m_edit->setText(u"  12  "_s);

    // The handlers see the editor's own work already done.
    QString textOnEnter, textOnExit;
    QColor colourOnEnter, colourOnExit;
    Qt::Alignment alignOnEnter, alignOnExit;
    // Ties both connections to this scope. The editor outlives the local variables the lambdas
    // write to, and it may still lose the focus when cleanup() destroys the window. Being declared
    // after those variables, the context is destroyed before them and disconnects the lambdas in
    // time.
    QObject context;
    connect(m_edit, &TKLVEdit::entered, &context, [&] {
        textOnEnter = m_edit->text();
        colourOnEnter = m_edit->color();
        alignOnEnter = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    });
    connect(m_edit, &TKLVEdit::exited, &context, [&] {
        textOnExit = m_edit->text();
        colourOnExit = m_edit->color();
        alignOnExit = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    });
    m_edit->setEditType(klvFloat);
    m_edit->setEditPrecision(2);

    QSignalSpy enters(m_edit, &TKLVEdit::entered);
    QSignalSpy exits(m_edit, &TKLVEdit::exited);
    focusEditor();
    QCOMPARE(enters.size(), 1);
    // Entry only trims the blanks; the decimals are added on exit.
    QCOMPARE(textOnEnter, u"12"_s);
    QCOMPARE(colourOnEnter, QColor(Qt::yellow));
    QCOMPARE(alignOnEnter, Qt::AlignRight);
    QCOMPARE(m_edit->text(), u"12"_s);
    QCOMPARE(m_edit->color(), QColor(Qt::yellow));
    QCOMPARE(m_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    m_other->setFocus(Qt::TabFocusReason);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(textOnExit, u"12,00"_s);
    QCOMPARE(colourOnExit, QColor(Qt::gray));
    QCOMPARE(alignOnExit, Qt::AlignHCenter);
    QCOMPARE(m_edit->color(), QColor(Qt::gray));
    QCOMPARE(m_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // klvAlignNone leaves the alignment as it is.
    m_edit->setEnterAlign(klvAlignNone);
    // The alignment is still centred from the last exit, so an entry that changes nothing must
    // find it centred again.
    focusEditor();
    QCOMPARE(m_edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(enters.size(), 2);
}

// Hiding a focused widget takes its focus away, so the edit must end just as if the user had left
// the field: tidied text, unfocused colour and one exited signal.
void TestKlvEdit::hidingWhileFocusedEndsTheEdit()
{
    m_edit->setEditType(klvFloat);
    m_edit->setEditPrecision(2);
    focusEditor();
    typeKeys(m_edit, u"5,5"_s);
    QSignalSpy exits(m_edit, &TKLVEdit::exited);
    m_edit->hide();
    QCOMPARE(exits.size(), 1);
    QCOMPARE(m_edit->text(), u"5,50"_s);
    QCOMPARE(m_edit->color(), QColor(0xC0, 0xC0, 0xC0));
}

// Qt normally consumes Tab for moving the focus before a key handler sees it. The handler set here
// must get it first, and the focus must still move when the handler leaves the key unchanged.
void TestKlvEdit::tabGoesToKeyDownWithShiftState()
{
    QList<QPair<int, Qt::KeyboardModifiers>> seen;
    m_edit->setOnKeyDown([&seen](int &key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Tab)
            seen.append({key, shift});
    });
    focusEditor();
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).second & Qt::ShiftModifier, Qt::NoModifier);
    // The key was left alone, so the usual focus movement followed.
    QVERIFY(m_other->hasFocus());

    focusEditor();
    // Qt delivers Shift+Tab under a key code of its own, Key_Backtab. The handler gets it as
    // Key_Tab with the Shift modifier, so it needs to test one key only.
    QTest::keyClick(m_edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(1).first, int(Qt::Key_Tab));
    QCOMPARE(seen.at(1).second & Qt::ShiftModifier, Qt::ShiftModifier);
}

void TestKlvEdit::keyDownHandlerCanKeepTheFocus()
{
    int tabs = 0;
    // The key is passed by reference, and setting it to 0 swallows it. The counter proves that the
    // handler really ran, as the focus could also have stayed for another reason.
    m_edit->setOnKeyDown([&tabs](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Tab) {
            ++tabs;
            key = 0;
        }
        if (key == Qt::Key_A)
            key = 0;
    });
    focusEditor();
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(tabs, 1);
    QVERIFY(m_edit->hasFocus());
    // A key swallowed on its way down never reaches the text.
    QTest::keyClicks(m_edit, u"bab"_s);
    QCOMPARE(m_edit->text(), u"bb"_s);
}

// The configured character acts as a Tab: it leaves the editor, which tidies 4 to 4,00, and it
// must show up neither in the editor nor in the field that receives the focus.
void TestKlvEdit::keyByTabMovesFocusAndIsDropped()
{
    m_edit->setEditType(klvFloat);
    m_edit->setEditPrecision(2);
    m_edit->setKeyByTab(u'+');
    focusEditor();
    QSignalSpy exits(m_edit, &TKLVEdit::exited);
    typeKeys(m_edit, u"4+"_s);
    QVERIFY(m_other->hasFocus());
    QCOMPARE(exits.size(), 1);
    QCOMPARE(m_edit->text(), u"4,00"_s);
    QVERIFY(m_other->text().isEmpty());
}

void TestKlvEdit::keyPressHandlerSeesFilteredCharacters()
{
    QString seen;
    m_edit->setEditType(klvFloat);
    // The handler runs after the filter: it is never called for the x, and it gets the full stop
    // already as a comma. Enter does reach it, as character 13. Hiding the editor from inside the
    // handler starts the exit while the key is still being processed, and that must still give a
    // single exited signal.
    m_edit->setOnKeyPress([this, &seen](QChar &key) {
        seen.append(key);
        if (key == QChar(13))
            m_edit->hide();
    });
    focusEditor();
    QSignalSpy exits(m_edit, &TKLVEdit::exited);
    typeKeys(m_edit, u"1x.5\r"_s);
    QCOMPARE(seen, u"1,5\r"_s);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(m_edit->text(), u"1,50"_s);
}

void TestKlvEdit::autoSelectAllOnFirstClick()
{
    m_edit->setAutoSelectAll(true);
    m_edit->setText(u"123,45"_s);
    QSignalSpy clicks(m_edit, &TKLVEdit::clicked);
    focusEditor();
    // Clears any selection made on entry, so that the one checked below can come only from the
    // click.
    m_edit->deselect();
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, m_edit->height() / 2));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(m_edit->selectedText(), u"123,45"_s);
    // Only the first click after an entry selects everything. The second one behaves normally and
    // places the caret, which drops the selection.
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, m_edit->height() / 2));
    QCOMPARE(clicks.size(), 2);
    QVERIFY(!m_edit->hasSelectedText());
}

// takeFirstClick() stands in for the first mouse click when the owner has already used that click,
// for example to open the editor in place. It selects as the click would and uses up the
// first-click state.
void TestKlvEdit::firstClickTakenByTheOwner()
{
    m_edit->setAutoSelectAll(true);
    m_edit->setText(u"123,45"_s);
    focusEditor();
    m_edit->deselect();
    m_edit->takeFirstClick();
    QCOMPARE(m_edit->selectedText(), u"123,45"_s);
    // The first click was the owner's: the user's next click places the caret.
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, m_edit->height() / 2));
    QVERIFY(!m_edit->hasSelectedText());
    // Without AutoSelectALL nothing is selected for the owner either.
    m_other->setFocus();
    m_edit->setAutoSelectAll(false);
    // The focus went to the other field just before, so this is a new entry and the first click is
    // available again. The missing selection is then due to the switched-off setting alone.
    focusEditor();
    m_edit->deselect();
    m_edit->takeFirstClick();
    QVERIFY(!m_edit->hasSelectedText());
}

// The filter must judge a key against the text that remains once the selection is removed.
// Otherwise the old separator, minus sign or full-length date would block the new input.
void TestKlvEdit::typingOverTheSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::newRow("comma over an amount")
        << int(klvFloat) << false << u"0,00"_s << u"5,5"_s << u"5,5"_s;
    // The comma inside the selected 12,00 is about to vanish, so it must not make the typed comma
    // a second separator.
    QTest::newRow("comma first over an amount")
        << int(klvFloat) << false << u"12,00"_s << u",25"_s << u",25"_s;
    QTest::newRow("minus over a negative amount")
        << int(klvFloatMinus) << false << u"-3,00"_s << u"-4"_s << u"-4"_s;
    QTest::newRow("date typed anew")
        << int(klvDate) << false << u"01-03-2005"_s << u"30-04-2005"_s << u"30-04-2005"_s;
    QTest::newRow("text") << int(klvString) << false << u"ABC"_s << u"x y"_s << u"x y"_s;
    // The letter, blank, minus and number sign are dropped although text mode would admit them, so
    // 2a0 -0#5 leaves 2005.
    QTest::newRow("digits only") << int(klvString) << true << u"2004"_s << u"2a0 -0#5"_s
                                 << u"2005"_s;
}

void TestKlvEdit::typingOverTheSelection()
{
    QFETCH(int, mode);
    QFETCH(bool, digitsOnly);
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    m_edit->setEditType(static_cast<TEditTypes>(mode));
    m_edit->setDigitsOnly(digitsOnly);
    m_edit->setText(initial);
    focusEditor();
    m_edit->selectAll();
    typeKeys(m_edit, keys);
    QCOMPARE(m_edit->text(), typed);
}

void TestKlvEdit::selectAllInEveryMode_data()
{
    QTest::addColumn<int>("mode");
    for (const TEditTypes mode : {klvString, klvInteger, klvFloat, klvFloatMinus, klvDate})
        QTest::addRow("mode %d", int(mode)) << int(mode);
}

// Ctrl+A arrives with a control character that the number and date filters don't list. It must
// still select everything, and the text check shows that nothing was typed or deleted.
void TestKlvEdit::selectAllInEveryMode()
{
    QFETCH(int, mode);
    m_edit->setEditType(static_cast<TEditTypes>(mode));
    m_edit->setText(u"12"_s);
    focusEditor();
    m_edit->end(false);
    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_edit->selectedText(), u"12"_s);
    QCOMPARE(m_edit->text(), u"12"_s);
}

// The filter decides on the control character of the key, not on the clipboard's content. Once it
// is admitted, the text goes in as it is, which is why klvFloatANDNull gets the blank of ab c
// although it refuses a typed one.
void TestKlvEdit::controlLettersPassTheFilter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("after");
    // Ctrl+V types character 22, which only the text modes admit.
    QTest::newRow("text mode pastes") << int(klvString) << u"12ab c"_s;
    QTest::newRow("integer mode refuses") << int(klvInteger) << u"12"_s;
    QTest::newRow("amount mode refuses") << int(klvFloat) << u"12"_s;
    QTest::newRow("float and null admits") << int(klvFloatANDNull) << u"12ab c"_s;
}

void TestKlvEdit::controlLettersPassTheFilter()
{
    QFETCH(int, mode);
    QFETCH(QString, after);
    QApplication::clipboard()->setText(u"ab c"_s);
    m_edit->setEditType(static_cast<TEditTypes>(mode));
    m_edit->setText(u"12"_s);
    focusEditor();
    m_edit->end(false);
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), after);
}

// This editor has no parent and is never shown, so the values come from the constructor alone. The
// current colour must already be the unfocused one, before any focus event.
void TestKlvEdit::constructionDefaults()
{
    TKLVEdit edit;
    QCOMPARE(edit.editType(), klvString);
    QCOMPARE(edit.editPrecision(), 2);
    QCOMPARE(edit.keyByTab(), QChar(u'\t'));
    QCOMPARE(edit.colorOnFocus(), QColor(Qt::white));
    QCOMPARE(edit.colorOnNotFocus(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(edit.color(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(edit.enterAlign(), klvAlignNone);
    QCOMPARE(edit.exitAlign(), klvAlignNone);
    QVERIFY(!edit.firstUpp());
    QVERIFY(!edit.autoSelectAll());
}

// The capital depends on the box being empty when the key arrives, not on the first key after
// entry. Clearing the box by Escape or Backspace therefore brings it back, also for a letter
// outside ASCII such as ź.
void TestKlvEdit::firstUppOnlyIntoAnEmptyBox_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");

    QTest::newRow("first character of an empty box") << QString() << u"ala"_s << u"Ala"_s;
    QTest::newRow("box already holds text") << u"x"_s << u"ala"_s << u"xala"_s;
    QTest::newRow("emptied by escape") << u"abc"_s << u"\x1bola"_s << u"Ola"_s;
    QTest::newRow("emptied by backspace") << u"a"_s << u"\bźle"_s << u"Źle"_s;
}

void TestKlvEdit::firstUppOnlyIntoAnEmptyBox()
{
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    m_edit->setFirstUpp(true);
    m_edit->setText(initial);
    focusEditor();
    m_edit->end(false);
    typeKeys(m_edit, keys);
    QCOMPARE(m_edit->text(), typed);
}

// Committed text is filtered character by character, each one judged against what the earlier ones
// left in the box. The seen column holds what the key press handler received.
void TestKlvEdit::inputMethodTextPassesTheFilter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("seen");

    QTest::newRow("amount drops letters and blanks")
        << int(klvFloat) << false << QString() << u"1a 2,5é"_s << u"12,5"_s << u"12,5"_s;
    // To the loaded 7 the full stop is added as a comma, then the 5; the second comma is refused
    // and the 1 follows, giving 7,51.
    QTest::newRow("amount full stop becomes the separator, second dropped")
        << int(klvFloat) << false << u"7"_s << u".5,1"_s << u"7,51"_s << u",51"_s;
    QTest::newRow("integer keeps only its characters")
        << int(klvInteger) << false << QString() << u"1-ó#"_s << u"1-#"_s << u"1-#"_s;
    QTest::newRow("float minus only into an empty box")
        << int(klvFloatMinus) << false << QString() << u"-3-"_s << u"-3"_s << u"-3"_s;
    // The handler gets the letters in lower case although the box shows capitals, so the
    // upper-case change comes after the handler.
    QTest::newRow("text upper case")
        << int(klvString) << true << u"A"_s << u"żółw"_s << u"AŻÓŁW"_s << u"żółw"_s;
}

void TestKlvEdit::inputMethodTextPassesTheFilter()
{
    QFETCH(int, mode);
    QFETCH(bool, upperCase);
    QFETCH(QString, initial);
    QFETCH(QString, committed);
    QFETCH(QString, typed);
    QFETCH(QString, seen);

    QString handled;
    m_edit->setOnKeyPress([&handled](QChar &key) { handled.append(key); });
    m_edit->setEditType(static_cast<TEditTypes>(mode));
    m_edit->setCharCase(upperCase ? TKLVEdit::ecUpperCase : TKLVEdit::ecNormal);
    m_edit->setText(initial);
    focusEditor();
    m_edit->end(false);
    // What an input method commits, such as a letter composed with a dead key.
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    // sendEvent() delivers the event at once and doesn't take ownership, so a local event object
    // will do and the result can be compared straight away.
    QApplication::sendEvent(m_edit, &commit);
    QCOMPARE(m_edit->text(), typed);
    QCOMPARE(handled, seen);
}

// Supplies main() with a QApplication. The generated moc file has to be included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestKlvEdit)
#include "tst_klvedit.moc"
