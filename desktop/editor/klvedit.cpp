#include "desktop/editor/klvedit.h"

#include "engine/forms/amount.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t Tab = 9;
constexpr char16_t Enter = 13;
constexpr char16_t Escape = 27;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Characters that reach the filter; Delete and the navigation keys are editing keys.
bool isTypedCharacter(QChar ch)
{
    const char16_t c = ch.unicode();
    return c != 0 && c != 127;
}

// The character a key types; the control keys the filter knows count even without a text.
QChar typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(Enter);
    case Qt::Key_Escape:
        return QChar(Escape);
    default:
        break;
    }
    // Ctrl with a letter types a control character (Ctrl+V is 22), which the filter judges too.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1));
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.front();
}

// Leaving the window or opening a context menu takes the focus only for a while; the edit goes on.
bool isPassingFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TKLVEdit::TKLVEdit(QWidget *parent) : QLineEdit(parent)
{
    applyBackground(m_colorOnNotFocus);
    m_ownFont = font();
    connect(this, &QLineEdit::textChanged, this, [this] { applyFit(); });
}

void TKLVEdit::setFittedBox(const std::optional<FittedBox> &box, double scale)
{
    m_fitted = box;
    m_fitScale = scale > 0 ? scale : 1.0;
    if (!m_fitted) {
        m_applyingFit = true;
        setFont(m_ownFont);
        setTextMargins(0, 0, 0, 0);
        m_applyingFit = false;
        return;
    }
    applyFit();
}

void TKLVEdit::setFittedScale(double scale)
{
    m_fitScale = scale > 0 ? scale : 1.0;
    applyFit();
}

void TKLVEdit::applyFit()
{
    if (!m_fitted)
        return;
    // Measured on the page's design pixels, as the page measures the value it paints.
    const ValueFit fit = FitValueText(m_fitted->face, m_fitted->pixels, text(), m_fitted->box,
                                      !m_fitted->numeric, m_fitted->numeric, 1.0);
    QFont fitted(ValueFaceFamily(fit.face));
    fitted.setBold(fit.face.bold);
    fitted.setItalic(fit.face.italic);
    fitted.setKerning(false);
    fitted.setStyleStrategy(QFont::NoFontMerging);
    int pixels = std::max(1, int(std::lround(fit.pixels * m_fitScale)));
    fitted.setPixelSize(pixels);
    // At a zoom the whole pixel sizes do not scale exactly: a value that fits its box on the
    // page is then a size smaller here rather than scrolled. (The margins below leave the line
    // one pixel wider than the editor, for the caret.)
    if (!fit.overflows && !fit.wrap) {
        while (pixels > 1 &&
               qRound(QFontMetricsF(fitted).horizontalAdvance(text())) + 1 > width() + 1)
            fitted.setPixelSize(--pixels);
    }
    m_applyingFit = true;
    if (font() != fitted)
        setFont(fitted);
    // The line edit's own margins beside the text are given back (and room for the caret after
    // it), so that a value that fills its box on the page fills the editor over it and nothing
    // of it scrolls away.
    setTextMargins(-2, 0, -3, 0);
    m_applyingFit = false;
}

void TKLVEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_applyingFit) {
        // The owner set a font of its own (a zoom): it is the one to come back to, and a fitted
        // box keeps its fitted face.
        m_ownFont = font();
        applyFit();
    }
}

void TKLVEdit::setColorOnFocus(const QColor &color)
{
    m_colorOnFocus = color;
    if (m_entered)
        applyBackground(color);
}

void TKLVEdit::setColorOnNotFocus(const QColor &color)
{
    m_colorOnNotFocus = color;
    if (!m_entered)
        applyBackground(color);
}

QColor TKLVEdit::color() const
{
    return palette().color(QPalette::Base);
}

void TKLVEdit::applyBackground(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void TKLVEdit::applyAlign(TEditAlign align)
{
    switch (align) {
    case klvAlignLeft:
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case klvAlignRight:
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case klvAlignCenter:
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case klvAlignNone:
        break;
    }
}

bool TKLVEdit::admitCharacter(QChar &key)
{
    if (key == m_keyByTab) {
        focusNextChild();
        return false;
    }
    if (key.unicode() == Escape)
        clear();

    TEditTypes mode = m_editType;
    if (mode == klvFloatORString) {
        // Three assignments in turn; the later ones override the earlier.
        const QString current = textWithoutSelection();
        const char16_t c = key.unicode();
        if (!TextConvertsAsNumber(current))
            mode = klvString;
        if (!(c == Backspace || c == Enter || c == u',' || c == u'.' || isDigit(c)))
            mode = m_admitKey.contains(key) ? klvFloat : klvString;
        if (current.contains(u' '))
            mode = klvString;
    }
    return filterInMode(mode, key);
}

QString TKLVEdit::textWithoutSelection() const
{
    QString current = text();
    if (hasSelectedText())
        current.remove(selectionStart(), selectedText().size());
    return current;
}

bool TKLVEdit::filterInMode(TEditTypes mode, QChar &key)
{
    const char16_t typed = key.unicode();
    if (m_digitsOnly &&
        !(typed == Backspace || typed == Enter || typed == Escape || isDigit(typed)))
        return false;
    if (mode == klvDate && hasSelectedText() && typed != Backspace) {
        // A typed date starts where the selection does: the whole text selected is typed anew,
        // a part of it is overwritten from its first character on.
        if (selectedText().size() == text().size())
            clear();
        else
            setCursorPosition(selectionStart());
    }
    // A character typed over a selection replaces it, so the rules judge the text without it: a
    // comma typed over "0,00" is the first one.
    const QString current = textWithoutSelection();
    if (mode == klvString) {
        if (m_firstUpp && current.isEmpty())
            key = key.toUpper();
        return true;
    }

    const char16_t c = key.unicode();
    switch (mode) {
    case klvInteger:
        if (!(c == Backspace || c == Enter || c == 35 || c == 36 || c == 37 || c == 39 || c == 45 ||
              isDigit(c)))
            return false;
        break;
    case klvFloat:
    case klvFloatMinus: {
        const bool point = c == u',' || c == u'.';
        const bool minus = mode == klvFloatMinus && c == u'-';
        if (!(c == Backspace || c == Enter || point || minus || isDigit(c) ||
              m_admitKey.contains(key)))
            return false;
        if (point) {
            if (current.contains(u',') || current.contains(u'.') ||
                current.contains(m_decimalSeparator))
                return false;
            key = m_decimalSeparator;
        }
        break;
    }
    case klvDate: {
        int position = cursorPosition();
        if (position == 2 || position == 5) {
            setCursorPosition(position + 1);
            position = cursorPosition();
        }
        if (c != Backspace) {
            bool fits = false;
            switch (position) {
            case 0:
            case 3:
                fits = c >= u'0' && c <= u'3';
                break;
            case 1:
            case 4:
            case 6:
            case 7:
            case 8:
            case 9:
                fits = isDigit(c);
                break;
            case 2:
            case 5:
                fits = key == m_dateSeparator;
                break;
            default:
                break;
            }
            if (!fits)
                return false;
            if (position < current.size())
                setSelection(position, 1);
            else if (current.size() > 9)
                return false;
        }
        break;
    }
    case klvString:
    case klvFloatORString:
    case klvFloatANDNull:
        break;
    }

    if (c == u' ')
        return false;
    if (mode == klvFloatMinus && c == u'-' && !current.isEmpty())
        return false;
    return true;
}

bool TKLVEdit::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_onKeyDown) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const bool tab = keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab;
        if (tab && !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The owner learns of Tab before the dialog handling moves the focus.
            int key = Qt::Key_Tab;
            Qt::KeyboardModifiers shift = keyEvent->modifiers();
            if (keyEvent->key() == Qt::Key_Backtab)
                shift |= Qt::ShiftModifier;
            const QPointer<TKLVEdit> self(this);
            m_onKeyDown(key, shift);
            if (!self)
                return true;
            if (key == 0) {
                event->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void TKLVEdit::keyPressEvent(QKeyEvent *event)
{
    const QPointer<TKLVEdit> self(this);
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (m_onKeyDown && !tab) {
        int key = event->key();
        m_onKeyDown(key, event->modifiers());
        if (!self)
            return;
        if (key == 0) {
            event->accept();
            return;
        }
    }

    // Selecting and copying change no text, so they are editing keys in every mode, not
    // characters for the filter.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const QChar typed = typedCharacter(event);
    const bool otherShortcut =
        typed.unicode() >= 32 && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (typed.isNull() || otherShortcut || !isTypedCharacter(typed)) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    event->accept();
    QChar key = typed;
    if (!admitCharacter(key) || !self)
        return;
    if (m_onKeyPress) {
        m_onKeyPress(key);
        if (!self)
            return;
    }

    const bool unchanged = key == typed;
    switch (key.unicode()) {
    case 0:
    case Tab:
    case Escape:
        break;
    case Backspace: {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, u"\b"_s);
        QLineEdit::keyPressEvent(unchanged ? event : &backspace);
        break;
    }
    case Enter: {
        QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QLineEdit::keyPressEvent(unchanged ? event : &enterKey);
        event->accept();
        break;
    }
    default:
        if (key.unicode() < 32) {
            // An admitted Ctrl+letter does what the box does with it (copy, paste, select all).
            if (unchanged)
                QLineEdit::keyPressEvent(event);
            break;
        }
        insertTyped(key);
        break;
    }
}

void TKLVEdit::insertTyped(QChar key)
{
    if (m_charCase == ecUpperCase)
        key = key.toUpper();
    else if (m_charCase == ecLowerCase)
        key = key.toLower();
    insert(QString(key));
}

void TKLVEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // A character composed by an input method (a dead key, a compose sequence) is typed too, so
    // it is judged like a key; only the text still being composed is left to the box.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    composing.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&composing);
    event->accept();

    const QPointer<TKLVEdit> self(this);
    for (const QChar typed : committed) {
        if (!self || !m_entered)
            return;
        QChar key = typed;
        if (!isTypedCharacter(key) || !admitCharacter(key) || !self)
            continue;
        if (m_onKeyPress) {
            m_onKeyPress(key);
            if (!self)
                return;
        }
        switch (key.unicode()) {
        case Backspace:
            backspace();
            break;
        case Enter: {
            QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
            QLineEdit::keyPressEvent(&enterKey);
            break;
        }
        default:
            if (key.unicode() >= 32)
                insertTyped(key);
            break;
        }
    }
}

void TKLVEdit::enter()
{
    m_entered = true;
    const QString current = text();
    const QString trimmed = current.trimmed();
    if (trimmed != current)
        setText(trimmed);
    applyAlign(m_enterAlign);
    applyBackground(m_colorOnFocus);
    m_firstClickPending = true;
    emit entered();
}

void TKLVEdit::leave()
{
    m_entered = false;
    m_firstClickPending = false;
    const QString current = text();
    const QString tidy = TidyEditText(current, m_editType, m_editPrecision, m_decimalSeparator);
    if (tidy != current)
        setText(tidy);
    applyBackground(m_colorOnNotFocus);
    applyAlign(m_exitAlign);
    emit exited();
}

void TKLVEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_entered)
        enter();
}

void TKLVEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_entered && !(isPassingFocusChange(event->reason()) && isVisible()))
        leave();
}

void TKLVEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    // Hidden while its window was inactive, the editor got no focus-out; the edit still ends.
    if (m_entered && !event->spontaneous())
        leave();
}

void TKLVEdit::takeFirstClick()
{
    if (m_autoSelectAll && m_firstClickPending && !hasSelectedText())
        selectAll();
    m_firstClickPending = false;
}

void TKLVEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    takeFirstClick();
    emit clicked();
}
