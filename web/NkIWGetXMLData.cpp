#include "web/NkIWGetXMLData.h"

#include "web/NkIWExcelDosyalari.h"
#include "web/NkWebPage.h"
#include "web/NkWebRequest.h"
#include "web/NkWebServer.h"
#include "web/NkWebSession.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool TGetXMLData::GecerliCallbackAdi(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z_$][0-9A-Za-z_$.]*$"_s);
    return pattern.match(name).hasMatch();
}

bool TGetXMLData::Execute(NkWebSession &session, const NkWebRequest &request, NkWebResponse &response)
{
    NkWebPage *page = session.ActivePage();
    if (!page) {
        response.status = 404;
        response.body = "Not Found";
        return false;
    }
    // The name is written before the reply as script: nothing else may stand there.
    const QString callback = request.Param(u"callback"_s);
    if (!GecerliCallbackAdi(callback)) {
        response.status = 400;
        response.body = "Bad Request";
        return true;
    }
    page->TakeCallbackReply();
    try {
        // Only a grid's registered feed answers: a name never reaches another control's handler.
        page->RunRegisteredCallback(request.Param(u"GridName"_s) + u".GetXMLData"_s, request.params);
    } catch (...) {
        // A failed feed gives the browser nothing to show.
        page->TakeCallbackReply();
    }
    const QString reply = page->TakeCallbackReply().trimmed();
    response.contentType = "text/x-json; charset=UTF-8";
    response.body = reply.isEmpty() ? QByteArray() : (callback + reply).toUtf8();
    return true;
}

void nkIWGridIcerikleriniKaydet(NkWebServer &server)
{
    server.AddSessionContent(TGetXMLData::Path, [](NkWebSession &session, const NkWebRequest &request, NkWebResponse &response) {
        TGetXMLData::Execute(session, request, response);
    });
    NkIWExcelDosyalari::Kaydet(server);
}
