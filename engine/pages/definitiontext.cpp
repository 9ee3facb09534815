/*
 * Reads the "object Name: Class ... end" text of a page definition into a tree of
 * DefinitionObject, and writes such a tree back as text. Parser goes down the text by recursion,
 * one parseObject call per object and one parseValue call per property, sharing a position, a line
 * number and the first error. The writing functions follow the rules the parser insists on, such
 * as properties before child objects and quoted or numbered characters in strings. Both directions
 * use windows-1250 for the byte form.
 */
#include "engine/pages/definitiontext.h"

#include "engine/storage/textcodec.h"

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

// Counted in characters of the value before quoting, so a written line can be longer.
constexpr qsizetype StringPieceLength = 64;
// An even number, so that no byte is split between two lines: 64 digits are 32 bytes.
constexpr qsizetype HexDigitsPerLine = 64;
// Pages nest three or four levels; a text nested far deeper is damaged, and following it would
// exhaust the stack.
constexpr int MaxObjectDepth = 64;
const QString LineEnd = u"\r\n"_s;

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
// The dot belongs to a word, so a property such as Font.Size is read as one name.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Serves one text: position, line and first error are never reset. It refers to the caller's
// string, which must outlive it.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { }

    std::optional<DefinitionObject> parse(DefinitionError *error)
    {
        std::optional<DefinitionObject> root;
        skipBlanks();
        if (atEnd()) {
            fail(u"the definition is empty"_s);
        } else {
            DefinitionObject object;
            if (parseObject(object)) {
                skipBlanks();
                // The whole text must be used up; a tree followed by anything but blanks is
                // refused. The caller's error is written only on failure.
                if (!atEnd())
                    fail(u"text after the end of the definition"_s);
                else
                    root = std::move(object);
            }
        }
        if (!root && error)
            *error = m_error;
        return root;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a null character at the end of the text, so callers can compare it without checking
    // the end first.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    void skipBlanks()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            // Only '\n' counts, which makes "\r\n" one line. No other function moves the line
            // number forward, so none may step over a line break by itself.
            if (c == u'\n')
                ++m_line;
            else if (!c.isSpace())
                return;
            ++m_pos;
        }
    }

    bool fail(const QString &message)
    {
        // The first message wins, as it is nearest the cause; callers further out may fail again
        // without hiding it. The false result lets them return fail(...) directly.
        if (m_error.message.isEmpty()) {
            m_error.line = m_line;
            m_error.message = message;
        }
        return false;
    }

    // Returns an empty string, having passed only blanks, when no word starts here; callers turn
    // that into their own error.
    QString readWord()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (!atEnd() && isIdentifierStart(peek())) {
            while (!atEnd() && isIdentifierChar(peek()))
                ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

    bool expect(QChar c)
    {
        // Blanks are passed first, so a missing character is reported on the line of the next
        // token.
        skipBlanks();
        if (peek() != c)
            return fail(u"'%1' expected"_s.arg(c));
        ++m_pos;
        return true;
    }

    bool parseObject(DefinitionObject &object, int depth = 1)
    {
        // Callers have already skipped the blanks, so this is the line of the object keyword.
        object.line = m_line;
        // The root has depth 1, so 64 levels are accepted and the 65th fails before any of it is
        // read.
        if (depth > MaxObjectDepth)
            return fail(u"objects nested deeper than %1 levels"_s.arg(MaxObjectDepth));
        const QString keyword = readWord();
        if (keyword.compare(u"object", Qt::CaseInsensitive) != 0)
            return fail(u"'object' expected"_s);
        object.name = readWord();
        if (object.name.isEmpty())
            return fail(u"object name expected"_s);
        if (!expect(u':'))
            return false;
        object.className = readWord();
        if (object.className.isEmpty())
            return fail(u"class name expected"_s);

        while (true) {
            skipBlanks();
            if (atEnd())
                return fail(u"'end' of object %1 missing"_s.arg(object.name));
            // The word must be read to tell a child from a property. The mark lets a child start
            // again at its own "object" keyword, which parseObject reads itself.
            const qsizetype mark = m_pos;
            const int markLine = m_line;
            const QString word = readWord();
            if (word.isEmpty())
                return fail(u"property name expected"_s);
            // "end" and "object" are matched in any case and before properties, so neither can be
            // a property name.
            if (word.compare(u"end", Qt::CaseInsensitive) == 0)
                return true;
            if (word.compare(u"object", Qt::CaseInsensitive) == 0) {
                m_pos = mark;
                m_line = markLine;
                DefinitionObject child;
                if (!parseObject(child, depth + 1))
                    return false;
                object.children.append(std::move(child));
                continue;
            }
            // Keeps the order that writeObject produces, with all properties ahead of the first
            // child.
            if (!object.children.isEmpty())
                return fail(u"property %1 after the child objects of %2"_s.arg(word, object.name));
            DefinitionProperty property;
            property.name = word;
            property.line = markLine;
            if (!expect(u'=') || !parseValue(property.value))
                return false;
            object.properties.append(std::move(property));
        }
    }

    // The first character decides the kind. Words such as True become identifiers, and a character
    // that starts none of the kinds is an error.
    bool parseValue(DefinitionValue &value)
    {
        skipBlanks();
        const QChar c = peek();
        if (c == u'\'' || c == u'#')
            return parseString(value);
        if (c == u'[')
            return parseSet(value);
        if (c == u'{')
            return parseBinary(value);
        if (c == u'-' || c.isDigit())
            return parseNumber(value);
        if (isIdentifierStart(c)) {
            value.kind = DefinitionValue::Kind::Identifier;
            value.text = readWord();
            return true;
        }
        return fail(u"value expected"_s);
    }

    bool parseNumber(DefinitionValue &value)
    {
        const qsizetype start = m_pos;
        ++m_pos;
        // Letters and signs are taken along, so "12abc" is one bad number instead of 12 followed
        // by a property abc, and "1.5E-3" stays whole.
        while (!atEnd() &&
               (peek().isLetterOrNumber() || peek() == u'.' || peek() == u'-' || peek() == u'+'))
            ++m_pos;
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        value.integer = digits.toLongLong(&ok);
        value.kind = DefinitionValue::Kind::Integer;
        // Real numbers are tried only with a dot or an E: "5E3" becomes 5000. A whole number too
        // large for 64 bits is refused rather than rounded. The digits are kept as text, so
        // writing gives back the same spelling.
        if (!ok && (digits.contains(u'.') || digits.contains(u'E', Qt::CaseInsensitive))) {
            value.kind = DefinitionValue::Kind::Float;
            value.real = digits.toDouble(&ok);
            value.text = digits;
        }
        if (!ok)
            return fail(u"bad number %1"_s.arg(digits));
        return true;
    }

    // Appends adjoining pieces to out: 'It''s'#10'x' gives It's, a line feed and x. At least one
    // piece is needed, though '' counts as one, so a '+' with nothing after it fails.
    bool parseStringPieces(QString &out)
    {
        bool any = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\'') {
                ++m_pos;
                while (true) {
                    // A quoted piece must close on its own line; longer texts go on with '+'.
                    if (atEnd() || peek() == u'\n' || peek() == u'\r')
                        return fail(u"string not closed"_s);
                    const QChar s = m_text.at(m_pos++);
                    if (s == u'\'') {
                        // Two quotes in a row stand for one quote in the text; a single one ends
                        // the piece.
                        if (peek() == u'\'') {
                            out += u'\'';
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    out += s;
                }
                any = true;
            } else if (c == u'#') {
                ++m_pos;
                const qsizetype start = m_pos;
                while (!atEnd() && peek().isDigit())
                    ++m_pos;
                bool ok = false;
                const uint code = m_text.mid(start, m_pos - start).toUInt(&ok);
                // A code is one UTF-16 unit, so 65535 is the largest. A '#' without digits fails
                // in the conversion.
                if (!ok || code > 0xFFFF)
                    return fail(u"bad character code in a string"_s);
                out += QChar(char16_t(code));
                any = true;
            } else {
                break;
            }
        }
        if (!any)
            return fail(u"string expected"_s);
        return true;
    }

    bool parseString(DefinitionValue &value)
    {
        value.kind = DefinitionValue::Kind::String;
        if (!parseStringPieces(value.text))
            return false;
        while (true) {
            const qsizetype mark = m_pos;
            const int markLine = m_line;
            skipBlanks();
            // Without a '+' the blanks belong to what follows. Position and line go back together,
            // or the line breaks would be counted twice when skipped again.
            if (peek() != u'+') {
                m_pos = mark;
                m_line = markLine;
                return true;
            }
            ++m_pos;
            skipBlanks();
            if (!parseStringPieces(value.text))
                return false;
        }
    }

    bool parseSet(DefinitionValue &value)
    {
        value.kind = DefinitionValue::Kind::Set;
        ++m_pos;
        skipBlanks();
        // Handled apart because the loop demands a word after the bracket and after each comma:
        // "[]" is an empty set, while "[a,]" is an error.
        if (peek() == u']') {
            ++m_pos;
            return true;
        }
        while (true) {
            const QString item = readWord();
            if (item.isEmpty())
                return fail(u"set element expected"_s);
            value.items.append(item);
            skipBlanks();
            if (peek() == u']') {
                ++m_pos;
                return true;
            }
            if (!expect(u','))
                return false;
        }
    }

    bool parseBinary(DefinitionValue &value)
    {
        value.kind = DefinitionValue::Kind::Binary;
        ++m_pos;
        while (true) {
            skipBlanks();
            if (atEnd())
                return fail(u"binary value not closed"_s);
            const QChar c = m_text.at(m_pos++);
            if (c == u'}')
                break;
            if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F)
                return fail(u"bad digit in a binary value"_s);
            // Kept as hexadecimal text in capitals, two digits per byte, so values that differ
            // only in the case of their digits compare equal.
            value.text += c.toUpper();
        }
        if (value.text.size() % 2 != 0)
            return fail(u"odd number of digits in a binary value"_s);
        return true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    DefinitionError m_error;
};

// Whether windows-1250 has the character; any other is written as its code, which the reader
// takes back, instead of the question mark the conversion would leave.
bool inWindows1250(QChar c)
{
    // ASCII is answered first, as a real question mark would otherwise be taken for a missing
    // character.
    return c.unicode() < 0x80 || TextCodec::toWindows1250(QStringView(&c, 1)) != "?";
}

// Quotes are opened and closed around the coded characters: a, line feed, b becomes 'a'#10'b'. An
// empty piece gives no quotes at all.
QString quotePiece(QStringView piece)
{
    QString out;
    bool open = false;
    for (const QChar c : piece) {
        if (c.unicode() < 0x20 || !inWindows1250(c)) {
            if (open) {
                out += u'\'';
                open = false;
            }
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!open) {
            out += u'\'';
            open = true;
        }
        if (c == u'\'')
            out += u"''"_s;
        else
            out += c;
    }
    if (open)
        out += u'\'';
    return out;
}

void writeProperty(QString &out, const DefinitionProperty &property, int indent)
{
    const QString pad(indent, u' ');
    const DefinitionValue &value = property.value;
    if (value.kind == DefinitionValue::Kind::String && value.text.size() > StringPieceLength) {
        out += pad + property.name + u" = "_s + LineEnd;
        const QString inner(indent + 2, u' ');
        // The raw text is cut before quoting, so a doubled quote never falls apart. 130 characters
        // give pieces of 64, 64 and 2, with " +" after the first two; at 128 the second piece is
        // the last and gets none.
        for (qsizetype at = 0; at < value.text.size(); at += StringPieceLength) {
            out += inner + quotePiece(QStringView(value.text).mid(at, StringPieceLength));
            out += at + StringPieceLength < value.text.size() ? u" +"_s + LineEnd : LineEnd;
        }
        return;
    }
    if (value.kind == DefinitionValue::Kind::Binary) {
        out += pad + property.name + u" = {"_s + LineEnd;
        const QString inner(indent + 2, u' ');
        for (qsizetype at = 0; at < value.text.size(); at += HexDigitsPerLine) {
            out += inner + value.text.mid(at, HexDigitsPerLine);
            out += at + HexDigitsPerLine < value.text.size() ? LineEnd : u"}"_s + LineEnd;
        }
        // The loop does not run for an empty value, so the closing brace is written here.
        if (value.text.isEmpty())
            out += inner + u"}"_s + LineEnd;
        return;
    }
    out += pad + property.name + u" = "_s + FormatDefinitionValue(value) + LineEnd;
}

void writeObject(QString &out, const DefinitionObject &object, int indent)
{
    const QString pad(indent, u' ');
    out += pad + u"object "_s + object.name + u": "_s + object.className + LineEnd;
    // Properties come first because parseObject refuses one after a child object.
    for (const DefinitionProperty &property : object.properties)
        writeProperty(out, property, indent + 2);
    for (const DefinitionObject &child : object.children)
        writeObject(out, child, indent + 2);
    out += pad + u"end"_s + LineEnd;
}

} // namespace

// Like the other from functions, sets the kind and the one field that comparing and formatting
// read for that kind.
DefinitionValue DefinitionValue::fromInteger(qint64 value)
{
    DefinitionValue v;
    v.kind = Kind::Integer;
    v.integer = value;
    return v;
}

DefinitionValue DefinitionValue::fromString(const QString &value)
{
    DefinitionValue v;
    v.kind = Kind::String;
    v.text = value;
    return v;
}

DefinitionValue DefinitionValue::fromIdentifier(const QString &value)
{
    DefinitionValue v;
    v.kind = Kind::Identifier;
    v.text = value;
    return v;
}

DefinitionValue DefinitionValue::fromSet(const QStringList &value)
{
    DefinitionValue v;
    v.kind = Kind::Set;
    v.items = value;
    return v;
}

bool DefinitionValue::operator==(const DefinitionValue &other) const
{
    // Kinds are not converted, so the integer 1 differs from the real 1.0.
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Integer:
        return integer == other.integer;
    case Kind::Float:
        // Compares the number and not its spelling, so 1.50 equals 1.5.
        return real == other.real;
    case Kind::Set:
        return items == other.items;
    case Kind::Identifier:
        // Identifiers ignore case, so True equals true; strings and binary digits, in the default
        // branch, must match exactly.
        return text.compare(other.text, Qt::CaseInsensitive) == 0;
    default:
        return text == other.text;
    }
}

QString DefinitionValue::describe() const
{
    return FormatDefinitionValue(*this);
}

QString DefinitionError::toString() const
{
    // The message goes in last, so a "%1" inside it is not taken for a place to fill.
    return u"line %1: %2"_s.arg(line).arg(message);
}

std::optional<DefinitionObject> ParseDefinitionString(const QString &text, DefinitionError *error)
{
    return Parser(text).parse(error);
}

std::optional<DefinitionObject> ParseDefinitionText(const QByteArray &bytes, DefinitionError *error)
{
    // Decoded before parsing, so the parser and its line numbers work on characters, not bytes.
    return ParseDefinitionString(TextCodec::fromWindows1250(bytes), error);
}

QString FormatDefinitionValue(const DefinitionValue &value)
{
    switch (value.kind) {
    case DefinitionValue::Kind::Integer:
        return QString::number(value.integer);
    case DefinitionValue::Kind::Float:
        // The spelling read from the text is preferred; a value without one is formatted from the
        // number.
        return value.text.isEmpty() ? QString::number(value.real) : value.text;
    case DefinitionValue::Kind::Identifier:
        return value.text;
    case DefinitionValue::Kind::Set:
        return u'[' + value.items.join(u", "_s) + u']';
    case DefinitionValue::Kind::Binary:
        return u'{' + value.text + u'}';
    case DefinitionValue::Kind::String:
        break;
    }
    // quotePiece gives nothing for an empty text, and a property without a value could not be read
    // back. Long strings stay on one line here; writeProperty splits them before it comes to this
    // function.
    return value.text.isEmpty() ? u"''"_s : quotePiece(value.text);
}

QString WriteDefinitionString(const DefinitionObject &object)
{
    QString out;
    writeObject(out, object, 0);
    return out;
}

QByteArray WriteDefinitionText(const DefinitionObject &object)
{
    // Characters of string values that windows-1250 lacks are already written as codes by
    // quotePiece, so the conversion does not lose them.
    return TextCodec::toWindows1250(WriteDefinitionString(object));
}
