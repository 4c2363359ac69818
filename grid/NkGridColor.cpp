/*
 * Translates grid colours between their 32-bit values and the text used in layout files. Both
 * directions search the same table from the top and fall back to a number when no entry matches.
 */
#include "grid/NkGridColor.h"

#include <utility>

namespace NkGridColor {

namespace {

// Plain colours hold red in the lowest byte, so 0x0000FF is clRed and 0xFF0000 is clBlue. System
// colours are the flag combined with an index; an index without an entry here is written as a
// number.
constexpr std::pair<quint32, const char *> names[] = {
    {0x000000, "clBlack"},          {0x000080, "clMaroon"},          {0x008000, "clGreen"},
    {0x008080, "clOlive"},          {0x800000, "clNavy"},            {0x800080, "clPurple"},
    {0x808000, "clTeal"},           {0x808080, "clGray"},            {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},            {0x00FF00, "clLime"},            {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},           {0xFF00FF, "clFuchsia"},         {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},          {0xC0DCC0, "clMoneyGreen"},      {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},          {0xA4A0A0, "clMedGray"},         {clNone, "clNone"},
    {0x20000000, "clDefault"},      {clSystem | 0, "clScrollBar"},   {clSystem | 1, "clBackground"},
    {clSystem | 2, "clActiveCaption"}, {clSystem | 3, "clInactiveCaption"}, {clSystem | 4, "clMenu"},
    {clWindow, "clWindow"},         {clSystem | 6, "clWindowFrame"}, {clSystem | 7, "clMenuText"},
    {clWindowText, "clWindowText"}, {clSystem | 9, "clCaptionText"}, {clSystem | 10, "clActiveBorder"},
    {clSystem | 11, "clInactiveBorder"}, {clSystem | 12, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clSystem | 16, "clBtnShadow"},
    {clSystem | 17, "clGrayText"},  {clSystem | 18, "clBtnText"},    {clSystem | 24, "clInfoBk"},
};

} // namespace

QString toText(quint32 colour)
{
    for (const auto &[value, name] : names)
        if (value == colour)
            return QString::fromLatin1(name);
    // Padded with zeros to eight digits: 0x123456 becomes "$00123456".
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

bool fromText(const QString &text, quint32 &colour)
{
    // Names match in any case, so "CLRED" gives 0x0000FF.
    for (const auto &[value, name] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            colour = value;
            return true;
        }
    bool ok = false;
    // Without "$" the text is read as a signed decimal and wrapped to 32 bits: "255" gives 0xFF
    // and "-1" gives 0xFFFFFFFF. Decimals above 2147483647 fail, so such values need the "$" form.
    const quint32 number = text.startsWith(u'$') ? text.mid(1).toUInt(&ok, 16) : quint32(text.toInt(&ok));
    // The caller's colour stays untouched when the text cannot be read.
    if (ok)
        colour = number;
    return ok;
}

} // namespace NkGridColor
