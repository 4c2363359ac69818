/*
 * Asks a yes/no question in the browser and passes the answer to the server's handlers. Goster
 * queues the dialog script and opens the wait; a button then calls one of the two functions the
 * constructor put on the page, which leads to DoOnConfirm for an async question or to Submit for a
 * page submit. m_waiting lets one answer through for each question, and m_lastResult, set back to
 * -1 by Goster, keeps an answer of -1 from raising an event.
 */
#include "web/NkIWDialogBox.h"

#include "web/NkWebPage.h"
#include "web/OIIWServisler.h"

using namespace Qt::StringLiterals;

TNkIWDialogBox::TNkIWDialogBox(NkWebPage &page, const QString &name) : NkWebControl(page, Kind::Html, name)
{
    const QString n = HTMLName();
    // The control's name is part of the function names, so several boxes can stand on one page.
    for (const QString &line : {u"function DoDialogAsync_"_s + n + u"(e) {"_s,
                                u"  executeAjaxEvent(\"&res=\" + e, null,\""_s + n + u".DoOnConfirm\",false, null, false);"_s,
                                u"  return true;"_s, u"};"_s, u"function DoDialogSubmit_"_s + n + u"(e) {"_s,
                                u"  SubmitClickConfirm(\""_s + n + u"\",e,true,\"\");"_s, u"  return true;"_s, u"};"_s})
        page.AddJavaScript(line);
    // The value given to SubmitClickConfirm in the browser arrives as this parameter.
    OnClick = [this](const QMap<QString, QString> &params) { Submit(params.value(u"nkweb_actionparam"_s)); };
}

void TNkIWDialogBox::RenderScripts()
{
    Page().RegisterCallback(HTMLName() + u".DoOnConfirm"_s, [this](const QMap<QString, QString> &params) { DoOnConfirm(params); });
}

void TNkIWDialogBox::Goster(const QString &message, bool async, int primaryButton, Callback callback, bool noneClose)
{
    m_answered = false;
    if (callback)
        m_callback = std::move(callback);
    // Shown as text: HTML-escaped, then JSON-encoded, so nothing in it leaves the string or runs.
    const QString text = JSDizgi(QString(message).replace(u"^M"_s, u"\n"_s).replace(u"\r\n"_s, u"\n"_s).toHtmlEscaped());
    m_lastResult = -1;
    m_waiting = true;
    const QString n = HTMLName();
    const QString call = async ? u"DoDialogAsync_"_s : u"DoDialogSubmit_"_s;
    QString script = u"      BootstrapDialog.show({\r\n"_s;
    // Closing without a button uses the async function even for a submit question. Its -1 equals
    // m_lastResult, so the wait ends and no handler runs.
    if (noneClose)
        script += u"          noneActionClose :function(){DoDialogAsync_"_s + n + u"(-1)},\r\n"_s;
    script += u"          message: "_s + text + u",\r\n"_s;
    script += u"          animate:false,\r\n          buttons: [{\r\n              label: 'Evet', \r\n"_s;
    if (primaryButton == 1)
        script += u"              cssClass: 'btn-primary',\r\n"_s;
    script += u"              action: function(e){\r\n                  "_s + call + n + u"(6) ;\r\n                  e.close();\r\n"_s;
    script += u"              }\r\n          }, {\r\n              label: 'Hayır',\r\n"_s;
    if (primaryButton == 2)
        script += u"              cssClass: 'btn-primary',\r\n"_s;
    script += u"              action: function(e){\r\n                  "_s + call + n + u"(7) ;\r\n                  e.close();\r\n"_s;
    script += u"              }\r\n          }]\r\n      });\r\n"_s;
    Page().AddScript(script);
}

void TNkIWDialogBox::readAnswer(const QString &value, int &compared, int &given)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // "6" gives 6 for both; a text such as "abc" gives -1 to compare and 0 to hand on.
    compared = ok ? number : -1;
    given = ok ? number : 0;
}

void TNkIWDialogBox::DoOnConfirm(const QMap<QString, QString> &params)
{
    const QString answer = params.value(u"res"_s);
    int compared = -1;
    int given = 0;
    readAnswer(answer, compared, given);
    if (!m_waiting)
        return;
    // Cleared before the handlers run, so a second answer is dropped and a question asked from a
    // handler keeps its own wait.
    m_waiting = false;
    if (answer == u"none"_s || answer.isEmpty())
        return;
    if (compared != m_lastResult) {
        m_lastResult = compared;
        if (OnAsyncConfirmed)
            OnAsyncConfirmed(*this, given);
        if (m_callback)
            m_callback(given);
    }
    // Reached without an event too: a close with -1 counts as answered, with -1 as the answer.
    m_answered = true;
    m_answer = given;
}

void TNkIWDialogBox::Submit(const QString &value)
{
    m_submitted = value;
    int compared = -1;
    int given = 0;
    readAnswer(value, compared, given);
    if (!m_waiting)
        return;
    m_waiting = false;
    // Unlike DoOnConfirm, this path leaves m_answered and m_answer as they are; the result goes
    // out through the handlers alone.
    if (value == u"none"_s || value.isEmpty() || compared == m_lastResult)
        return;
    m_lastResult = compared;
    if (OnConfirmed)
        OnConfirmed(*this, given);
    if (m_callback)
        m_callback(given);
}
