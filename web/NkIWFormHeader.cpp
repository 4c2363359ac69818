/*
 * Draws a page's title bar and routes its back button to the server. RenderScripts binds the click
 * and the long press to two action words, the browser sends one back as the click's parameter, and
 * Submit picks the handler by that word. A plain back click without a handler closes the page and
 * lets the session choose which page is active next.
 */
#include "web/NkIWFormHeader.h"

#include "web/NkWebPage.h"
#include "web/NkWebSession.h"

using namespace Qt::StringLiterals;

TNkIWFormHeader::TNkIWFormHeader(NkWebPage &page, const QString &name) : NkWebControl(page, Kind::Region, name)
{
    // The words must stay the same here and in RenderScripts: an unknown one is stored by Submit
    // but starts nothing.
    OnClick = [this](const QMap<QString, QString> &params) { Submit(params.value(u"nkweb_actionparam"_s)); };
}

QString TNkIWFormHeader::StyleExtra() const
{
    return u"border:1px solid silver;background-color:#fff;border-left: 0px;border-top:0px;border-right:0px"_s;
}

QString TNkIWFormHeader::Render() const
{
    QString html = u"<div %1><div style=\"overflow:hidden;height:100%\">"_s.arg(CommonAttributes());
    // The title starts 50 pixels in when the button is shown, leaving room for its 40 pixels at
    // left 5; otherwise 10.
    html += u"<span style=\"font-family: 'Helvetica Neue',Helvetica,Arial,sans-serif;font-size: 18px;line-height:%1px;margin-top:0px;margin-left:%2px\">%3</span>"_s
                .arg(Height() - 4)
                .arg(BackButtonVisible ? 50 : 10)
                .arg(Title.toHtmlEscaped());
    // The top offset follows the bar's height: 60 gives (60 - 44) / 2 = 8 pixels.
    if (BackButtonVisible)
        html += u"<div id=\"%1_BACKIMAGE\" style=\"background:url('/$/js/headerleft.png') no-repeat;position:absolute;cursor:pointer;height:40px;width:40px;left:5px;top:%2px\"></div>"_s
                    .arg(HTMLName())
                    .arg((Height() - 44) / 2);
    return html + u"</div>"_s + inner() + u"</div>"_s;
}

void TNkIWFormHeader::RenderScripts()
{
    if (!BackButtonVisible)
        return;
    const QString n = HTMLName();
    Page().AddScript(u"$(\"#"_s + n + u"_BACKIMAGE\").click(function(){"_s + u"  SubmitClickConfirm(\""_s + n +
                     u"\",\"backclick\", true, \"\");\r\n});"_s);
    Page().AddScript(u"$( \"#"_s + n + u"_BACKIMAGE\").mayTriggerLongClicks({delay: 600}).on(\"longClick\", function() {"_s +
                     u"  SubmitClickConfirm(\""_s + n + u"\",\"longbackclick\", true, \"\");\r\n});"_s);
}

void TNkIWFormHeader::Submit(const QString &value)
{
    m_submitted = value;
    if (value == u"backclick"_s) {
        if (OnBackButtonClick) {
            OnBackButtonClick();
            return;
        }
        // The page under it, when there is one, answers the browser.
        NkWebSession &session = Page().Session();
        // The session was fetched beforehand, so nothing after the release has to go through the
        // page.
        session.ReleasePage(&Page());
        if (!session.ActivePage())
            session.SetActivePage(session.LastPage());
    } else if (value == u"longbackclick"_s && OnBackButtonLongClick) {
        OnBackButtonLongClick();
    }
}
