#include "tests/web/WebTestServer.h"

#include "platform/ProgramFolder.h"
#include "web/NkWebPage.h"
#include "core/NkErrors.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWUserSession.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class NamedPage : public NkWebPage
{
public:
    NamedPage(NkWebSession &session, const QString &name) : NkWebPage(session, name)
    {
        AddControl(NkWebControl::Kind::Label, u"CLASSNAME"_s)->SetText(name);
        NkWebControl *company = AddControl(NkWebControl::Kind::Label, u"SIRKET"_s);
        RegisterCallback(u"SirketYaz"_s, [company](const QMap<QString, QString> &params) {
            TOIIWUserSession::Current()->SirketKodu = params.value(u"kod"_s);
            company->SetText(params.value(u"kod"_s));
        });
        RegisterCallback(u"SirketOku"_s, [company](const QMap<QString, QString> &) {
            company->SetText(u"["_s + TOIIWUserSession::Current()->SirketKodu + u"]"_s);
        });
        RegisterCallback(u"Onayla"_s, [](const QMap<QString, QString> &) { TOIIWUserSession::Current()->SetKullaniciOnayli(true); });
        RegisterCallback(u"Hata"_s, [company](const QMap<QString, QString> &) {
            company->SetText(u"yarım"_s);
            throw NkError(u"bozuk"_s);
        });
    }
};

} // namespace

WebTestServer::WebTestServer(const QByteArray &ayarIni, const QString &adminWord)
    : m_savedFolder(qgetenv(platform::ProgramFolderVariable))
{
    qputenv(platform::ProgramFolderVariable, Folder().toUtf8());
    if (!ayarIni.isNull()) {
        QFile file(Folder() + u"ayar.ini"_s);
        file.open(QIODevice::WriteOnly);
        file.write(ayarIni);
    }
    for (const QString &name : {TOIIWServerController::LoginPage, TOIIWServerController::AdminLoginPage})
        nkWebSayfaKaydet(name, [name](NkWebSession &session) { return std::make_unique<NamedPage>(session, name); });
    m_controller = std::make_unique<TOIIWServerController>(Folder(), u"0"_s, adminWord);
    m_server = std::make_unique<NkWebServer>(*m_controller, m_controller->Store(), Folder() + u"wwwroot/"_s);
    m_server->Now = [this] { return m_clockMs; };
    m_server->Listen(QHostAddress::LocalHost, 0);
}

WebTestServer::~WebTestServer()
{
    m_server.reset();
    m_controller.reset();
    qputenv(platform::ProgramFolderVariable, m_savedFolder);
}

HttpReply WebTestServer::Get(const QByteArray &target, const QByteArray &cookie, const QByteArray &extra)
{
    QByteArray raw = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra;
    if (!cookie.isEmpty())
        raw += "Cookie: " + cookie + "\r\n";
    return httpExchange(Port(), raw + "\r\n", 1).replies.value(0);
}

HttpReply WebTestServer::Post(const QByteArray &target, const QByteArray &body, const QByteArray &cookie, const QByteArray &extra)
{
    QByteArray raw = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra;
    if (!cookie.isEmpty())
        raw += "Cookie: " + cookie + "\r\n";
    return httpExchange(Port(), raw + "\r\n" + body, 1).replies.value(0);
}

HttpReply WebTestServer::Call(WebTestBrowser &browser, const QByteArray &callback, const QByteArray &params)
{
    return Post("/$/callback", "nkweb_callback=" + callback + params, browser.CookieHeader(),
                browser.token.isEmpty() ? QByteArray() : "X-NkWeb-Token: " + browser.token + "\r\n");
}

HttpReply WebTestServer::Open(WebTestBrowser &browser, const QByteArray &startQuery)
{
    browser.Take(Get("/$/start" + startQuery));
    Call(browser, "IWTIMER1.DoOnTimer", "&VIEWPORTWIDTH=1024&VIEWPORTHEIGHT=700");
    const HttpReply page = Get("/$/page", browser.CookieHeader());
    browser.Take(page);
    return page;
}

QByteArray headerOf(const HttpReply &reply, const QByteArray &name)
{
    for (const QByteArray &line : reply.head.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

void WebTestBrowser::Take(const HttpReply &reply)
{
    const QByteArray setCookie = headerOf(reply, "Set-Cookie");
    if (setCookie.startsWith("nkweb_session="))
        cookie = setCookie.mid(14, setCookie.indexOf(';') - 14);
    const auto match = QRegularExpression(u"name=\"nkweb-token\" content=\"([0-9a-f]+)\""_s).match(QString::fromUtf8(reply.body));
    if (match.hasMatch())
        token = match.captured(1).toLatin1();
}
