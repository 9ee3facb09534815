#pragma once

// The definition text form of a page, read and written by our own code.
//
// Files: one file per page, data/definitions/<page name>.txt ("PIT37a.txt"), windows-1250,
// every line ended by CR LF, the last line "end" CR LF included. The reader also takes LF-only
// lines and ignores indentation; the writer indents each level by two blanks.
//
//   object PIT37a: TPIT37a            object line: Name ': ' Class
//     Left = 192                      property lines: Name ' = ' value
//     Caption = 'Formularz (1/3): PIT-37'
//     object KLVBand1: TKLVBand       then the children, each closed by its own "end"
//       ...
//     end
//   end
//
// Values:
//   integer     -12, 0, 14145495 (decimal only)
//   float       1.5 (only where a property holds a real number, e.g. ValueFloat)
//   string      'text' with a quote written twice; characters below the blank outside the
//               quotes as #13, #10, #9; the pieces follow each other without blanks: 'a'#13#10'b'.
//               A string longer than 64 characters is written on the lines after the property,
//               indented two more, in pieces of at most 64 characters joined by ' +' at line end:
//                   Caption = (trailing blank, then CR LF)
//                     '...64 characters...' +
//                     'rest'
//               Polish letters stand in the quotes as they are (windows-1250 bytes).
//   identifier  clWhite, taCenter, True, False, EASTEUROPE_CHARSET, FormActivate ...
//   set         [fsBold, fsItalic] or [] (items joined by ', ')
//   binary      { hex digits } (pictures only), 64 hex digits per line on the following lines
//
// Colours: the writer uses the names clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
// clTeal, clGray, clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite and the
// system colours clWindow, clWindowText, clBtnFace (and the other cl* system colours) for their
// values, and a decimal integer (bytes low to high: red, green, blue) for any other colour.
//
// Property order written for the element classes (see elements.h), inherited properties first;
// a property is written only when it differs from the class default, except the "always" ones:
//   every control:  Tag (0), Left, Top, Width, Height (always; shapes: Width/Height only when not
//                   65, images only when not 100), Cursor (crDefault), Hint (''), HelpType
//                   (htContext), HelpKeyword (''), HelpContext (0)
//   TKLVControl:    visible (True), Layout (tlTop)
//   TKLVLabel:      Caption (''), Alignment (taLeftJustify), AutoSize (True), Transparent (True),
//                   WordWrap (False), Color (clWindow), Font.Charset, Font.Color, Font.Height,
//                   Font.Name, Font.Style (all five, only when ParentFont is False),
//                   ParentFont (True), Enabled (True), Escapement (always)
//   TKLVField:      NoValue (''), ClearValue ('')
//   TKLVEditField:  EditMask (''), TagPop (always), TagIndex (always), ShowHint (False),
//                   OnClick (none)
//   TKLVSysField:   DataType (always)
//   TKLVShape:      Brush.Color (clWhite), Brush.Style (bsSolid), Pen.Color (clBlack),
//                   Pen.Style (psSolid), Pen.Width (1), Shape (always)
//   TKLVImage:      Picture.Data, Stretch (True), Center (True), Autosize (False)
//   TKLVBand:       Tag, Left, Top, Width, Height, Align (alNone), Color (clBtnFace),
//                   Font.* (as for labels), ParentFont (True), Enabled (True), BandType (always),
//                   AltColor (False), Ruler (always), ClipMode (cm_Clip), SecondBandResize (0)
//   TKLVReport:     Tag, Left, Top (designer position, 0), Orientation (poPortrait),
//                   Papersize (klv_A4), LeftMarginMM, RightMarginMM, TopMarginMM (0),
//                   ReportTitle ('')
// The page object and the editor "Ed1" (class TKLVEdit) keep the properties they were read with and
// write them back in the order read. Setting any Font.* property makes ParentFont False; the
// default font is MS Sans Serif, height -11, DEFAULT_CHARSET, clWindowText, [].

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct DefinitionValue
{
    enum class Kind { Integer, Float, String, Identifier, Set, Binary };

    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double real = 0;
    QString text; // string, identifier, the float's text as written, or the hex digits
    QStringList items; // set

    static DefinitionValue fromInteger(qint64 value);
    static DefinitionValue fromString(const QString &value);
    static DefinitionValue fromIdentifier(const QString &value);
    static DefinitionValue fromSet(const QStringList &value);
    static DefinitionValue fromBoolean(bool value)
    {
        using namespace Qt::StringLiterals;
        return fromIdentifier(value ? u"True"_s : u"False"_s);
    }

    bool operator==(const DefinitionValue &other) const;
    // How the value reads in an error message.
    QString describe() const;
};

struct DefinitionProperty
{
    QString name; // possibly dotted: "Font.Height"
    DefinitionValue value;
    int line = 0; // where it was read, for messages
};

struct DefinitionObject
{
    QString name;
    QString className;
    QList<DefinitionProperty> properties;
    QList<DefinitionObject> children;
    int line = 0;
};

struct DefinitionError
{
    int line = 0;
    QString message;

    QString toString() const;
};

// Parses the windows-1250 bytes of one definition (one top object).
std::optional<DefinitionObject> ParseDefinitionText(const QByteArray &bytes,
                                                    DefinitionError *error);
// Same on text already decoded.
std::optional<DefinitionObject> ParseDefinitionString(const QString &text, DefinitionError *error);

// The text form with CR LF lines, as a QString and as windows-1250 bytes.
QString WriteDefinitionString(const DefinitionObject &object);
QByteArray WriteDefinitionText(const DefinitionObject &object);

// A value in its written form ("'abc'", "[fsBold]", "12"), on one line; used by tools and tests.
QString FormatDefinitionValue(const DefinitionValue &value);

// An event property of a definition ("OnClick", "OnExit"): "On" and an upper-case letter.
inline bool isEventName(const QString &name)
{
    return name.size() > 2 && name.startsWith(u"On") && name.at(2).isUpper();
}
