/*
 * Turns colours, fonts, cursors and alignments into CSS text. Anything unset gives an empty text
 * or is left out, so the browser's own look stays; the font's declarations are built from the
 * colour's text and the two static helpers.
 */
#include "web/NkWebLook.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

QString NkWebColor::Css() const
{
    if (m_value == kNone)
        return {};
    if (m_value == kTransparent)
        return u"transparent"_s;
    // Padded with zeros to six hex digits: 0x0A1B gives #000A1B.
    return u"#%1"_s.arg(m_value, 6, 16, QLatin1Char('0')).toUpper();
}

QString NkWebFont::FamilyName(const QString &name)
{
    // Takes one family at a time: a list holding blanks would be quoted as a single name.
    return name.contains(u' ') ? u'\'' + name + u'\'' : name;
}

int NkWebFont::Pixels(int points)
{
    // Rounded to the nearest pixel: 10 points are 13.33 and give 13, 12 points give 16.
    return int(std::lround(points * 96.0 / 72.0));
}

QString NkWebFont::Css() const
{
    QStringList css;
    if (!Name.isEmpty())
        css << u"font-family: %1;"_s.arg(FamilyName(Name));
    if (Bold)
        css << u"font-weight: bold;"_s;
    if (Italic)
        css << u"font-style: italic;"_s;
    // Both lines go into one declaration, because a second text-decoration would replace the
    // first.
    if (Underline || StrikeOut) {
        QStringList lines;
        if (Underline)
            lines << u"underline"_s;
        if (StrikeOut)
            lines << u"line-through"_s;
        css << u"text-decoration: %1;"_s.arg(lines.join(u' '));
    }
    if (Size > 0)
        css << u"font-size: %1px;"_s.arg(Pixels(Size));
    // Written after Name, so when both are set the browser takes this family.
    if (!Family.isEmpty())
        css << u"font-family: %1;"_s.arg(FamilyName(Family));
    if (!Variant.isEmpty())
        css << u"font-variant: %1;"_s.arg(Variant);
    if (!Color.IsNone())
        css << u"color: %1;"_s.arg(Color.Css());
    return css.join(u' ');
}

QString nkWebCursorCss(NkWebCursor cursor)
{
    switch (cursor) {
    case NkWebCursor::crDefault: return {};
    case NkWebCursor::crAuto: return u"cursor: auto;"_s;
    case NkWebCursor::crCrossHair: return u"cursor: crosshair;"_s;
    case NkWebCursor::crHandPoint: return u"cursor: pointer;"_s;
    case NkWebCursor::crMove: return u"cursor: move;"_s;
    case NkWebCursor::crText: return u"cursor: text;"_s;
    case NkWebCursor::crWait: return u"cursor: wait;"_s;
    case NkWebCursor::crHelp: return u"cursor: help;"_s;
    }
    return {};
}

QString nkWebAlignmentCss(NkWebAlignment alignment)
{
    switch (alignment) {
    case NkWebAlignment::Left: return u"text-align: left;"_s;
    case NkWebAlignment::Right: return u"text-align: right;"_s;
    case NkWebAlignment::Center: return u"text-align: center;"_s;
    }
    return {};
}
