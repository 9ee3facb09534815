#pragma once

#include "engine/forms/edittext.h"
#include "engine/forms/valuefit.h"

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

// The in-place editor: a single-line edit box that filters typed characters by its input mode,
// tidies its text when it is left, and colours and aligns itself on entry and on leaving.
//
// Events, raised after the editor's own handling:
//   OnEnter  -> signal entered()      OnExit   -> signal exited()
//   OnClick  -> signal clicked()      OnChange -> QLineEdit::textChanged
//   OnKeyDown, OnKeyPress -> the handlers below; a handler may set the key to 0 to swallow it.
class TKLVEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

    // key is a Qt::Key; Tab and Shift+Tab both arrive as Qt::Key_Tab with the shift state.
    // Leaving a Tab key non-zero lets the usual focus movement follow.
    using KeyDownHandler = std::function<void(int &key, Qt::KeyboardModifiers shift)>;
    // key is the typed character after the filter (Backspace 8, Enter 13, Escape 27).
    using KeyPressHandler = std::function<void(QChar &key)>;

    explicit TKLVEdit(QWidget *parent = nullptr);

    TEditTypes editType() const { return m_editType; }
    void setEditType(TEditTypes type) { m_editType = type; }
    int editPrecision() const { return m_editPrecision; }
    void setEditPrecision(int precision) { m_editPrecision = precision; }
    // The separators of amount and date texts (the settings in force; ',' and '-' by default).
    QChar decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }
    QChar dateSeparator() const { return m_dateSeparator; }
    void setDateSeparator(QChar separator) { m_dateSeparator = separator; }
    // Further characters admitted in the number modes.
    const QString &admitKey() const { return m_admitKey; }
    void setAdmitKey(const QString &characters) { m_admitKey = characters; }
    // A typed character that moves the focus onward instead of being entered (default Tab).
    QChar keyByTab() const { return m_keyByTab; }
    void setKeyByTab(QChar key) { m_keyByTab = key; }

    QColor colorOnFocus() const { return m_colorOnFocus; }
    void setColorOnFocus(const QColor &color);
    QColor colorOnNotFocus() const { return m_colorOnNotFocus; }
    void setColorOnNotFocus(const QColor &color);
    // The current background.
    QColor color() const;

    TEditAlign enterAlign() const { return m_enterAlign; }
    void setEnterAlign(TEditAlign align) { m_enterAlign = align; }
    TEditAlign exitAlign() const { return m_exitAlign; }
    void setExitAlign(TEditAlign align) { m_exitAlign = align; }

    TEditCharCase charCase() const { return m_charCase; }
    void setCharCase(TEditCharCase charCase) { m_charCase = charCase; }
    // Upper-case the first character typed into an empty box (text mode).
    bool firstUpp() const { return m_firstUpp; }
    void setFirstUpp(bool on) { m_firstUpp = on; }
    // Select the whole text on the first click after entry.
    bool autoSelectAll() const { return m_autoSelectAll; }
    void setAutoSelectAll(bool on) { m_autoSelectAll = on; }
    // What the first click after entry does, for an owner that took that click itself (a page
    // opens the editor with its own click on a box, or by Tab): with AutoSelectALL the whole text
    // is selected, so that the first character typed replaces it; a later click places the caret.
    void takeFirstClick();
    // Only the digits are typed in (a year box); Backspace and Enter still work.
    bool digitsOnly() const { return m_digitsOnly; }
    void setDigitsOnly(bool on) { m_digitsOnly = on; }

    // The box the editor stands over, as the page fits a value into it (engine/forms/valuefit.h):
    // while a value is typed the editor shows it in the face and size the page will draw it in,
    // so a long value shrinks as it grows instead of scrolling out of a box it would fit. scale
    // is the page's zoom. Without a box the editor keeps the font its owner gave it.
    struct FittedBox
    {
        ValueFace face;
        int pixels = 16; // the field's value size at 96 per inch
        QSize box; // design pixels
        bool numeric = false;
    };
    void setFittedBox(const std::optional<FittedBox> &box, double scale = 1.0);
    void setFittedScale(double scale);
    const std::optional<FittedBox> &fittedBox() const { return m_fitted; }

    // Carried for the definitions; the editor never changes them.
    int valueInteger() const { return m_valueInteger; }
    void setValueInteger(int value) { m_valueInteger = value; }
    double valueFloat() const { return m_valueFloat; }
    void setValueFloat(double value) { m_valueFloat = value; }

    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }
    void setOnKeyPress(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }

    // Whether the filter of the current mode lets the character in, given the current text and
    // caret; the date mode may move the caret or select the character to overwrite.
    // Exposed for the owner of the editor that feeds characters in itself.
    bool admitCharacter(QChar &key);

signals:
    void entered();
    void exited();
    void clicked();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void enter();
    void leave();
    void applyBackground(const QColor &color);
    void applyAlign(TEditAlign align);
    bool filterInMode(TEditTypes mode, QChar &key);
    // The text as it stands once a typed character has replaced the selection.
    QString textWithoutSelection() const;
    void insertTyped(QChar key);
    void applyFit();

    TEditTypes m_editType = klvString;
    int m_editPrecision = 2;
    QChar m_decimalSeparator = DefaultDecimalSeparator;
    QChar m_dateSeparator = DefaultDateSeparator;
    QString m_admitKey;
    QChar m_keyByTab = u'\t';
    QColor m_colorOnFocus = Qt::white;
    QColor m_colorOnNotFocus = QColor(0xC0, 0xC0, 0xC0);
    TEditAlign m_enterAlign = klvAlignNone;
    TEditAlign m_exitAlign = klvAlignNone;
    TEditCharCase m_charCase = ecNormal;
    bool m_firstUpp = false;
    bool m_autoSelectAll = false;
    bool m_digitsOnly = false;
    bool m_firstClickPending = false;
    bool m_entered = false;
    int m_valueInteger = 0;
    double m_valueFloat = 0.0;
    KeyDownHandler m_onKeyDown;
    KeyPressHandler m_onKeyPress;
    std::optional<FittedBox> m_fitted;
    double m_fitScale = 1.0;
    QFont m_ownFont; // the owner's font, kept while a fitted one is shown
    bool m_applyingFit = false;
};
