/*
 * Builds the extra CSS of a region from its flags. NkWebControl appends the result to the position
 * and size styles when it renders the control.
 */
#include "web/NkIWRegion.h"

using namespace Qt::StringLiterals;

QString nkIWGradyan(bool button)
{
    const QString last = button ? u"linear-gradient(to bottom, rgba(255,255,255,1) 0%,rgba(229,229,229,1) 100%)"_s
                                : u"linear-gradient(to bottom, rgba(255,255,255,1),rgba(229,229,229,1))"_s;
    // Browsers skip a background they cannot parse and keep the last one they can, so the plain
    // colour comes first as the fallback and the standard gradient last.
    return u"background: rgb(255,255,255);"
           "background: -moz-linear-gradient(top, rgba(255,255,255,1) 0%, rgba(229,229,229,1) 100%);"
           "background: -webkit-gradient(linear, left top, left bottom, color-stop(0%,rgba(255,255,255,1)), color-stop(100%,rgba(229,229,229,1)));"
           "background: -webkit-linear-gradient(top, rgba(255,255,255,1) 0%,rgba(229,229,229,1) 100%);"
           "background: -o-linear-gradient(top, rgba(255,255,255,1) 0%,rgba(229,229,229,1) 100%);"
           "background: -ms-linear-gradient(top, rgba(255,255,255,1) 0%,rgba(229,229,229,1) 100%);"
           "background: "_s +
           last +
           u";filter: progid:DXImageTransform.Microsoft.gradient( startColorstr='#ffffff', endColorstr='#e5e5e5',GradientType=0 );"_s;
}

QString TNkIWRegion::StyleExtra() const
{
    // Each part opens with its own semicolon, because the shadow and scroll parts do not end with
    // one; a new part must do the same.
    QString style;
    if (Border)
        style += u";border: 1px solid #d4d4d4;"_s;
    if (Shadow)
        style += u";box-shadow: rgba(0, 0, 0, 0.0980392) 0px 1px 10px"_s;
    if (ClipRegion)
        style += u";overflow:scroll"_s;
    if (Gradient)
        style += u';' + nkIWGradyan(false);
    return style;
}
