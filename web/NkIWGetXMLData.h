#pragma once
#include <QString>

class NkWebServer;
class NkWebSession;
struct NkWebRequest;
struct NkWebResponse;

// The grids' row feed: "/DataJSonXML?GridName=..." raises that grid's
// "<GridName>.GetXMLData" on the session's active page and answers its rows
// as JSONP (the request's `callback` around the grid's reply).
class TGetXMLData
{
public:
    static inline const QString Path = QStringLiteral("/DataJSonXML");

    // False when the session has no active page: the request is not served.
    static bool Execute(NkWebSession &session, const NkWebRequest &request, NkWebResponse &response);
    // A JSONP function name the reply may start with.
    static bool GecerliCallbackAdi(const QString &name);
};

// Registers the grids' content on the server: the row feed and the exported workbooks.
void nkIWGridIcerikleriniKaydet(NkWebServer &server);
