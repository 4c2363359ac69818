/*
 * Helpers shared by the web edits and lists: deciding whether the browser is mobile, whether a
 * control can be seen, attaching the touch pickers, and escaping item texts. The picker functions
 * only add a script to the control's page; the caller decides whether the browser calls for one.
 */
#include "web/NkIWPickers.h"

#include "web/NkWebControl.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWServisler.h"

using namespace Qt::StringLiterals;

bool MobilTarayici()
{
    // Outside a session or a request there is no user agent to judge, and the answer is false. The
    // words are matched with their case.
    const NkWebSession *session = NkWebSession::Current();
    if (!session || !session->Request())
        return false;
    const QByteArray agent = session->Request()->userAgent;
    for (const char *word : {"Android", "iPhone", "iPad", "Mobile"})
        if (agent.contains(word))
            return true;
    return false;
}

bool TumuGorunur(const NkWebControl &control)
{
    for (const NkWebControl *up = &control; up; up = up->Parent())
        if (!up->Visible())
            return false;
    return true;
}

void MobiscrollSaat(NkWebControl &control, const QString &header)
{
    control.Page().AddScript(
        u"   $(\"#%1\").mobiscroll().time({  theme: \"android\",  display: \"modal\",  mode: \"scroller\",  lang: \"tr\",  headerText:%2, timeFormat: \"HH:ii:ss\",  timeWheels: \"HHiiss\"      }); "_s
            .arg(control.HTMLName(), JSDizgi(header)));
}

void MobiscrollTarih(NkWebControl &control, const QString &header)
{
    control.Page().AddScript(
        u"   $(\"#%1\").mobiscroll().date({  theme: \"android\",  display: \"modal\",  mode: \"scroller\",  lang: \"tr\",  headerText:%2,}); "_s
            .arg(control.HTMLName(), JSDizgi(header)));
}

// One pass over the characters, so the ampersands it writes are not escaped again. "<é>" becomes
// "&lt;&#233;&gt;", while "ş" (351) lies above the range and stays as it is.
QString nkIWItemText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (c == u'"')
            escaped += u"&quot;"_s;
        else if (c == u'&')
            escaped += u"&amp;"_s;
        else if (c == u'<')
            escaped += u"&lt;"_s;
        else if (c == u'>')
            escaped += u"&gt;"_s;
        else if (c == u'\\' || (code >= 160 && code <= 255))
            escaped += u"&#%1;"_s.arg(int(code));
        else
            escaped += c;
    }
    return escaped;
}
