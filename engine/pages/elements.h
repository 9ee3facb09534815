#pragma once

// The element tree of a page: plain objects, not widgets. The page window paints them on the
// screen and the report engine asks them to print themselves; both read the same tree.

#include "engine/pages/definitiontext.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

// A colour as the definitions write it: an RGB value (bytes red, green, blue from low to high)
// or a system colour (high byte 0xFF), e.g. clBtnFace.
using TColor = qint64;
namespace Colors {
constexpr TColor clBlack = 0x000000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clBtnFace = -16777201;
constexpr TColor clWindow = -16777211;
constexpr TColor clWindowText = -16777208;

// Name or decimal number -> colour; false when neither.
bool fromValue(const DefinitionValue &value, TColor *color);
DefinitionValue toValue(TColor color);
QColor toQColor(TColor color);
} // namespace Colors

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TKLVBandType {
    klv_Title,
    klv_PageHeader,
    klv_DetailHeader,
    klv_Detail,
    klv_DetailFooter,
    klv_PageFooter,
    klv_ReportFooter,
    klv_NewPage,
    klv_GroupHeader,
    klv_GroupFooter
};
enum class TKLVRulerType {
    klv_none,
    klv_cmH,
    klv_cmHV,
    klv_cmV,
    klv_5mmH,
    klv_5mmHV,
    klv_5mmV,
    klv_mmHV,
    klv_mmV,
    klv_mmH
};
enum class TKLVShapeType {
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle,
    stLineH,
    stLineW
};
enum class TKLVSysDataType {
    klv_Time,
    klv_Date,
    klv_DateTime,
    klv_PageNum,
    klv_Counter,
    klv_Count,
    klv_FormName
};
enum class TClipMode { cm_Clip, cm_Expand, cm_Overwrite };
enum class TPapersize { klv_A4, klv_A5, klv_Legal, klv_Letter };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

struct TFont
{
    QString charset = QStringLiteral("DEFAULT_CHARSET");
    TColor color = Colors::clWindowText;
    int height = -11;
    QString name = QStringLiteral("MS Sans Serif");
    bool bold = false, italic = false, underline = false, strikeOut = false;

    bool operator==(const TFont &) const = default;
    // Handles Font.Charset ... Font.Style; false with an error text for a bad value.
    bool setProperty(const QString &subName, const DefinitionValue &value, QString *error);
    void writeProperties(QList<DefinitionProperty> &out) const;
};

struct TBrush
{
    TColor color = Colors::clWhite;
    QString style = QStringLiteral("bsSolid");
    bool operator==(const TBrush &) const = default;
};

struct TPen
{
    TColor color = Colors::clBlack;
    QString style = QStringLiteral("psSolid");
    int width = 1;
    bool operator==(const TPen &) const = default;
};

class TPageForm;

class TComponent
{
public:
    TComponent() = default;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;
    virtual ~TComponent();

    virtual QString className() const = 0;

    QString Name;
    int Tag = 0;

    TComponent *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<TComponent>> &children() const { return m_children; }
    // Takes the child; the caller has checked acceptsParent.
    TComponent *addChild(std::unique_ptr<TComponent> child);
    // The page (or report form) at the top of the tree.
    const TPageForm *page() const;
    TPageForm *page();

    // Checks the placement the reader is about to make; the error is the user's message.
    virtual bool acceptsParent(const TComponent *parent, QString *error) const;
    // One property line; false with an error text for an unknown property or a bad value.
    virtual bool setProperty(const QString &name, const DefinitionValue &value, QString *error);
    // The property lines the writer puts out for this object, in their order.
    virtual void writeProperties(QList<DefinitionProperty> &out) const;
    // Called once the whole definition has been read.
    virtual void loaded() { }

    // Loading suppresses the reactions of setters (auto-size) until the tree is complete.
    void setLoading(bool loading) { m_loading = loading; }
    bool isLoading() const { return m_loading; }

protected:
    bool unknownProperty(const QString &name, QString *error) const;

private:
    TComponent *m_parent = nullptr;
    std::vector<std::unique_ptr<TComponent>> m_children;
    bool m_loading = false;
};

// Left, Top, Width, Height and the help and hint properties every control has.
class TControlBase : public TComponent
{
public:
    int Left = 0, Top = 0, Width = 0, Height = 0;
    QString Cursor = QStringLiteral("crDefault");
    QString Hint;
    QString HelpType = QStringLiteral("htContext");
    QString HelpKeyword;
    int HelpContext = 0;

    QRect boundsRect() const { return QRect(Left, Top, Width, Height); }
    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

protected:
    // Width and Height are written only when they differ from these (shapes 65, images 100).
    virtual int defaultWidth() const { return -1; }
    virtual int defaultHeight() const { return -1; }
};

// Base of everything printable; a band must hold it.
class TKLVControl : public TControlBase
{
public:
    QString className() const override { return QStringLiteral("TKLVControl"); }

    bool visible = true;
    TTextLayout Layout = TTextLayout::tlTop;

    bool acceptsParent(const TComponent *parent, QString *error) const override;
    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

    // The overridable operations of a printable element.
    virtual void Print(QPainter &painter, const QRect &rect);
    virtual void PrintTo(QPainter &painter, const QRect &rect, const QString &text);
    virtual bool NextRecord();
    virtual QString GetPrintText() const;
    // The report engine's layout may let an element change its rectangle first (auto-size).
    virtual QRect adjustPrintRect(QPaintDevice *device, const QRect &rect) const;

    // Drawing on the screen at the element's own position; the painter's origin is the band's.
    virtual void paint(QPainter &painter) const;

    const QString &caption() const { return m_caption; }

protected:
    QString m_caption;
};

class TKLVLabel : public TKLVControl
{
public:
    TKLVLabel();
    QString className() const override { return QStringLiteral("TKLVLabel"); }

    TAlignment Alignment = TAlignment::taLeftJustify;
    bool Transparent = true;
    bool WordWrap = false;
    TColor Color = Colors::clWindow;
    bool Enabled = true;

    void setCaption(const QString &text);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    int escapement() const { return m_escapement; }
    // Normalises the angle into 0..360.
    void setEscapement(int degrees);
    const TFont &ownFont() const { return m_font; }
    void setFont(const TFont &font);
    bool parentFont() const { return m_parentFont; }
    void setParentFont(bool on);
    // The font in use: the own one, or the band's (then the page's) with ParentFont.
    TFont effectiveFont() const;

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;
    void PrintTo(QPainter &painter, const QRect &rect, const QString &text) override;
    QRect adjustPrintRect(QPaintDevice *device, const QRect &rect) const override;
    void paint(QPainter &painter) const override;

    // Takes the size of the text at the screen's 96 pixels per inch.
    void adjustBounds();

private:
    bool m_autoSize = true;
    int m_escapement = 0;
    TFont m_font;
    bool m_parentFont = true;
};

// A value shown on the form; the report engine hands it the values to print.
class TKLVField : public TKLVLabel
{
public:
    QString className() const override { return QStringLiteral("TKLVField"); }

    QString NoValue;
    QString ClearValue;

    const QStringList &values() const { return m_values; }
    int valueCursor() const { return m_cursor; }
    void addValue(const QString &text) { m_values.append(text); }

    bool NextRecord() override;
    QString GetPrintText() const override;
    void ResetRecords() { m_cursor = 0; }
    void ClearValues();

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

private:
    QStringList m_values;
    int m_cursor = 0;
};

// A fillable or computed field of the form; its Tag is the field kind.
class TKLVEditField : public TKLVField
{
public:
    QString className() const override { return QStringLiteral("TKLVEditField"); }

    QString EditMask;
    int TagPop = 0;
    int TagIndex = 0;
    QString OnClick; // name of the page's handler, empty when unbound

    // Open for entry exactly when on. Once set (by the definition or at run time) it is written
    // even when off, as the definitions keep an explicit "ShowHint = False".
    bool showHint() const { return m_showHint; }
    void setShowHint(bool on)
    {
        m_showHint = on;
        m_showHintStored = true;
    }

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

private:
    bool m_showHint = false;
    bool m_showHintStored = false;
};

class TKLVSysField : public TKLVLabel
{
public:
    TKLVSysField();
    QString className() const override { return QStringLiteral("TKLVSysField"); }

    TKLVSysDataType dataType() const { return m_dataType; }
    void setDataType(TKLVSysDataType type);
    QString placeholder() const;

    bool NextRecord() override;
    QString GetPrintText() const override;
    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;
    void loaded() override;

private:
    TKLVSysDataType m_dataType = TKLVSysDataType::klv_Time;
    int m_records = 0;
};

class TKLVShape : public TKLVControl
{
public:
    TKLVShape();
    QString className() const override { return QStringLiteral("TKLVShape"); }

    TBrush Brush;
    TPen Pen;
    TKLVShapeType Shape = TKLVShapeType::stRectangle;

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;
    void PrintTo(QPainter &painter, const QRect &rect, const QString &text) override;
    void paint(QPainter &painter) const override;

protected:
    int defaultWidth() const override { return 65; }
    int defaultHeight() const override { return 65; }
};

class TKLVImage : public TKLVControl
{
public:
    TKLVImage();
    QString className() const override { return QStringLiteral("TKLVImage"); }

    bool Stretch = true;
    bool Center = true;
    bool autosize() const { return m_autosize; }
    void setAutosize(bool on);
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &image);

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;
    void PrintTo(QPainter &painter, const QRect &rect, const QString &text) override;
    void paint(QPainter &painter) const override;

protected:
    int defaultWidth() const override { return 100; }
    int defaultHeight() const override { return 100; }

private:
    QImage m_picture;
    QString m_pictureData; // hex of the stored picture, kept so that it is written back unchanged
    bool m_autosize = false;
};

// The page-sized sheet; only a page may hold it.
class TKLVBand : public TControlBase
{
public:
    TKLVBand();
    QString className() const override { return QStringLiteral("TKLVBand"); }

    TAlign Align = TAlign::alTop;
    TColor Color = Colors::clWhite;
    bool Enabled = true;
    TKLVBandType BandType = TKLVBandType::klv_Title;
    bool AltColor = false;
    TKLVRulerType Ruler = TKLVRulerType::klv_cmHV;
    TClipMode ClipMode = TClipMode::cm_Clip;
    int SecondBandResize = 0;

    const TFont &ownFont() const { return m_font; }
    bool parentFont() const { return m_parentFont; }
    TFont effectiveFont() const;

    bool acceptsParent(const TComponent *parent, QString *error) const override;
    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

    // The band in its colour and every visible element on it, in drawing order.
    void paint(QPainter &painter) const;

private:
    TFont m_font;
    bool m_parentFont = true;
};

// Page format of the printed page.
class TKLVReport : public TComponent
{
public:
    TKLVReport() = default;
    QString className() const override { return QStringLiteral("TKLVReport"); }

    int Left = 0, Top = 0; // position on the designer's form
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    TPapersize Papersize = TPapersize::klv_A4;
    QString ReportTitle;

    int leftMarginMM() const { return m_leftMargin; }
    int rightMarginMM() const { return m_rightMargin; }
    int topMarginMM() const { return m_topMargin; }
    // Out-of-range margins are ignored and the old value stays.
    void setLeftMarginMM(int mm);
    void setRightMarginMM(int mm);
    void setTopMarginMM(int mm);
    // Portrait width and height of the paper in millimetres.
    static QSize paperSizeMM(TPapersize size);

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

private:
    int m_leftMargin = 0, m_rightMargin = 0, m_topMargin = 0;
};

// An object whose properties are kept as read and written back in the same order: the page
// object and the in-place editor, whose real counterparts (window, editor widget) are built from
// these values by the user interface.
class TPropertyBag : public TComponent
{
public:
    const QList<DefinitionProperty> &properties() const { return m_properties; }
    const DefinitionValue *property(const QString &name) const;
    int integerProperty(const QString &name, int fallback) const;
    QString textProperty(const QString &name, const QString &fallback = {}) const;
    bool booleanProperty(const QString &name, bool fallback) const;
    TColor colorProperty(const QString &name, TColor fallback) const;
    // Font.* of the bag over the default font.
    TFont font() const;
    void replaceProperty(const QString &name, const DefinitionValue &value);

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;

protected:
    virtual bool knowsProperty(const QString &name) const = 0;

private:
    QList<DefinitionProperty> m_properties;
};

// The in-place editor "Ed1" as data.
class TKLVEditDefinition : public TPropertyBag
{
public:
    QString className() const override { return QStringLiteral("TKLVEdit"); }
    QRect boundsRect() const;

protected:
    bool knowsProperty(const QString &name) const override;
};

// The page object (class "T" + page name), and also the report form made from it.
class TPageForm : public TPropertyBag
{
public:
    explicit TPageForm(const QString &className) : m_className(className) { }
    QString className() const override { return m_className; }

    QString caption() const { return textProperty(QStringLiteral("Caption")); }

    // The number of the page being printed, set by the report engine before the page is drawn;
    // the page-number system fields show it.
    int PrintPageNumber = 0;

    // The first band, report and editor among the children, or nullptr.
    TKLVBand *band() const;
    TKLVReport *report() const;
    TKLVEditDefinition *editor() const;
    // Every component below the page in text order (depth first), the band's elements included.
    QList<TComponent *> components() const;
    // A component of the page by name, without regard to case.
    TComponent *findComponent(const QString &name) const;
    QList<TKLVEditField *> editFields() const;

protected:
    bool knowsProperty(const QString &name) const override;

private:
    QString m_className;
};

// Angle of a rotated text, in whole pixels as the placement table gives them.
struct RotatedTextGeometry
{
    int moveRight = 0;
    int moveDown = 0;
    int width = 0; // extent of the rotated text
    int height = 0;
};
RotatedTextGeometry RotatedTextPlacement(int cx, int cy, int angle);
