/*
 * Gives a button its icon as an inline background picture, either left of the caption or above it.
 */
#include "web/NkIWButton.h"

#include "web/NkIWRegion.h"

using namespace Qt::StringLiterals;

namespace {

// The address inside url('...'): nothing in it may end the string.
QString cssAddress(const QString &address)
{
    // Such characters become percent escapes, a quote %27 and a line feed %0A. A percent sign
    // passes unchanged, so an address that is already escaped stays as it is.
    QString safe;
    for (const QChar c : address) {
        if (c == u'\'' || c == u'"' || c == u'\\' || c == u'(' || c == u')' || c.unicode() < 0x20)
            safe += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            safe += c;
    }
    return safe;
}

} // namespace

void TNkIWButton::SetIconFile(const QString &file)
{
    m_iconFile = file;
    if (!file.isEmpty())
        SetCss(u"nkbtn nkbtn-default"_s);
    changed();
}

QString TNkIWButton::StyleExtra() const
{
    if (m_iconFile.isEmpty())
        return {};
    const QString picture = u"background-image:url('"_s +
                            cssAddress(m_iconFile.startsWith(u'?') ? m_iconFile.mid(1) : u"/files/images/icons/"_s + m_iconFile);
    QString style = u';' + nkIWGradyan(true) + picture + u"');"_s;
    if (IconPosition == TNkIWIconPosition::nkipLeft)
        return style + u"padding-left:42px;text-align:left;background-repeat:no-repeat;background-position:5px center;"_s;
    // arg() works on this literal alone, before it is appended, so the percent escapes in the
    // address are not taken for place markers. A button 56 high gets a top padding of 36px.
    style += u"padding-top:%1px;background-repeat:no-repeat;background-position-x:center;background-position: %2% %3%;"_s.arg(Height() - 20)
                 .arg(Position.Left)
                 .arg(Position.Top);
    // Comes last to override the vertical position set above, as there is no caption to leave room
    // for.
    if (Text().isEmpty())
        style += u"background-position-y:center;"_s;
    return style;
}
