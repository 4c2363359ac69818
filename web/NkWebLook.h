#pragma once
#include <QString>
#include <QtGlobal>

// How a web control's text and cells look: colours, fonts, cursors and
// alignment, each written as the CSS the browser reads.

enum class NkWebAlignment { Left, Right, Center };
enum class NkWebCursor { crDefault, crAuto, crCrossHair, crHandPoint, crMove, crText, crWait, crHelp };

// A colour of a page: none (not set), transparent, or red, green and blue.
class NkWebColor
{
public:
    NkWebColor() = default;
    static NkWebColor Rgb(quint32 rgb) { return NkWebColor(qint64(rgb & 0xFFFFFF)); }
    static NkWebColor Transparent() { return NkWebColor(kTransparent); }

    bool IsNone() const { return m_value == kNone; }
    // "#RRGGBB", "transparent", or empty for none.
    QString Css() const;
    // Red, green, blue in one number; black for none and transparent.
    quint32 RgbValue() const { return m_value < 0 ? 0 : quint32(m_value); }
    bool operator==(const NkWebColor &) const = default;

private:
    static constexpr qint64 kNone = -2;
    static constexpr qint64 kTransparent = -1;
    explicit NkWebColor(qint64 value) : m_value(value) {}
    qint64 m_value = kNone;
};

// A font of a page; the size is in points, 0 leaves the browser's.
struct NkWebFont
{
    QString Name;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    NkWebColor Color;
    QString Family;
    QString Variant;

    // Equal fonts give equal texts.
    QString Css() const;
    // The family as CSS names it: in single quotes when it holds a blank.
    static QString FamilyName(const QString &name);
    // Points as pixels of a 96 dpi screen.
    static int Pixels(int points);
    bool operator==(const NkWebFont &) const = default;
};

QString nkWebCursorCss(NkWebCursor cursor);
QString nkWebAlignmentCss(NkWebAlignment alignment);
