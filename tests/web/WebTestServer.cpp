/*
 * Runs the real web server and controller inside the test process and talks to them over loopback
 * with hand-written HTTP requests. The constructor points the program folder at a temporary one,
 * registers a test page under both log-in names and starts listening. A WebTestBrowser carries
 * cookies and the page token from one answer to the next request. The test page's callbacks mostly
 * put what they find into the label SIRKET, and shownCompany() reads it back from the answer. Time
 * for the sessions stands still until Advance() moves it.
 */
#include "tests/web/WebTestServer.h"

#include "platform/ProgramFolder.h"
#include "tests/support/WorkWait.h"
#include "web/NkIWGetXMLData.h"
#include "web/NkWebPage.h"
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "web/OIIWHatirlananGiris.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

class NamedPage : public NkWebPage
{
public:
    NamedPage(NkWebSession &session, const QString &name) : NkWebPage(session, name)
    {
        AddControl(NkWebControl::Kind::Label, u"CLASSNAME"_s)->SetText(name);
        NkWebControl *company = AddControl(NkWebControl::Kind::Label, u"SIRKET"_s);
        // SirketYaz stores the code in the user session and SirketOku reads it from there. The
        // brackets make an empty code visible as "[]", and they change the label even when the
        // code is the one just written, so "A" becomes "[A]".
        RegisterCallback(u"SirketYaz"_s, [company](const QMap<QString, QString> &params) {
            TOIIWUserSession::Current()->SirketKodu = params.value(u"kod"_s);
            company->SetText(params.value(u"kod"_s));
        });
        RegisterCallback(u"SirketOku"_s, [company](const QMap<QString, QString> &) {
            company->SetText(u"["_s + TOIIWUserSession::Current()->SirketKodu + u"]"_s);
        });
        // A button whose clicks the page counts, for the browser.
        NkWebControl *result = AddControl(NkWebControl::Kind::Label, u"SONUC"_s);
        NkWebControl *button = AddControl(NkWebControl::Kind::Button, u"DUGME"_s);
        button->SetText(u"Yaz"_s);
        button->OnClick = [this, result](const QMap<QString, QString> &) { result->SetText(u"Tıklandı %1"_s.arg(++m_clicks)); };
        // The remembered log-in: the label shows `BeniHatirla`, or what was read.
        RegisterCallback(u"Hatirla"_s, [company](const QMap<QString, QString> &params) {
            TOIIWUserSession *user = TOIIWUserSession::Current();
            user->GirisKullaniciAdi = params.value(u"ad"_s);
            user->GirisSifresi = params.value(u"sifre"_s);
            user->BeniHatirla = true;
            KullaniciAnahtariKaydet();
            // The flag is read again after the save, so the label shows what the save left in it
            // and not simply the true set above.
            company->SetText(user->BeniHatirla ? u"hatırla"_s : u"hatırlama"_s);
        });
        RegisterCallback(u"Unut"_s, [](const QMap<QString, QString> &) { KullaniciAnahtariSil(); });
        RegisterCallback(u"HatirlananOku"_s, [company](const QMap<QString, QString> &params) {
            const auto remembered = KullaniciAnahtariOku();
            // Without a remembered log-in the label says "yok"; otherwise it gives the user name
            // and whether SifreUyar accepts the value sent as "saklanan", for example "ali uyar".
            company->SetText(!remembered ? u"yok"_s
                                         : remembered->KullaniciAdi + (remembered->SifreUyar(params.value(u"saklanan"_s)) ? u" uyar"_s : u" uymaz"_s));
        });
        RegisterCallback(u"Mobil"_s, [company](const QMap<QString, QString> &) { company->SetText(MobilMi() ? u"mobil"_s : u"masaüstü"_s); });
        // The page's set-up twice: how many viewport and mobile-web-app lines it left.
        RegisterCallback(u"IkiKezHazirla"_s, [this, company](const QMap<QString, QString> &) {
            SayfaHazirla(*this);
            SayfaHazirla(*this);
            company->SetText(u"%1 %2"_s.arg(ExtraHeader.count(u"name=\"viewport\""_s)).arg(ExtraHeader.count(u"mobile-web-app-capable"_s)));
        });
        // The chosen company's row through the session's own company connection.
        RegisterCallback(u"AktifSirket"_s, [company](const QMap<QString, QString> &params) {
            TNkAdQuery &query = *TOIIWUserSession::Current()->AktifSirket_Q;
            // The query belongs to the session and can still be open from an earlier call, so it
            // is closed before the parameter changes.
            query.Close();
            query.ParamByName(u"PARAM1"_s).SetAsInteger(params.value(u"blkodu"_s).toLongLong());
            query.Open();
            company->SetText(query.FieldByName(u"SIRKETKODU"_s).AsString());
        });
        RegisterCallback(u"Onayla"_s, [](const QMap<QString, QString> &) { TOIIWUserSession::Current()->SetKullaniciOnayli(true); });
        // A region centred in the viewport: the label shows its left and top.
        NkWebControl *region = AddControl(NkWebControl::Kind::Region, u"ORTA"_s);
        // The region starts far outside the viewport, so a -1000 in the label tells that this edge
        // was not moved. For "dikey" its presence alone counts, not its value.
        region->SetBounds(-1000, -1000, 300, 100);
        RegisterCallback(u"Ortala"_s, [region, company](const QMap<QString, QString> &params) {
            BolgeOrtala(*region, params.contains(u"dikey"_s));
            company->SetText(u"%1 %2"_s.arg(region->Left()).arg(region->Top()));
        });
        // What the session took of the main form when it began.
        RegisterCallback(u"AnaKullanici"_s, [company](const QMap<QString, QString> &) {
            company->SetText(TOIIWUserSession::Current()->NkGenelCmp->DBUserName);
        });
        RegisterCallback(u"DurumLogu"_s, [](const QMap<QString, QString> &params) {
            TOIIWServerController::Instance()->DurumLogunaEkle(params.value(u"satir"_s));
        });
        RegisterCallback(u"Hata"_s, [company](const QMap<QString, QString> &) {
            // The label changes before the throw, so a test can see what becomes of a change made
            // by a handler that fails halfway.
            company->SetText(u"yarım"_s);
            throw NkError(u"bozuk"_s);
        });
    }

private:
    int m_clicks = 0;
};

} // namespace

WebTestServer::WebTestServer(const QByteArray &ayarIni, const QString &adminWord)
    : m_savedFolder(qgetenv(platform::ProgramFolderVariable))
{
    // The variable holds for the whole process, and its old value was saved in the initializer
    // list before this line. Servers that overlap have to end in reverse order for the first value
    // to come back.
    qputenv(platform::ProgramFolderVariable, Folder().toUtf8());
    // A null array, the default, writes no file, while an empty but non-null one writes an empty
    // ayar.ini. The file closes at the end of the block, before the controller is made.
    if (!ayarIni.isNull()) {
        QFile file(Folder() + u"ayar.ini"_s);
        file.open(QIODevice::WriteOnly);
        file.write(ayarIni);
    }
    for (const QString &name : {TOIIWServerController::LoginPage, TOIIWServerController::AdminLoginPage})
        nkWebSayfaKaydet(name, [name](NkWebSession &session) { return std::make_unique<NamedPage>(session, name); });
    m_controller = std::make_unique<TOIIWServerController>(Folder(), u"0"_s, adminWord);
    m_server = std::make_unique<NkWebServer>(*m_controller, m_controller->Store(), Folder() + u"wwwroot/"_s);
    nkIWGridIcerikleriniKaydet(*m_server);
    // The clock is set before listening, so no request is served on another one. It is atomic
    // because Advance() may also be called from a page's handler. Port 0 lets the system pick a
    // free port, which Port() then reports.
    m_server->Now = [this] { return m_clockMs.load(); };
    m_server->Listen(QHostAddress::LocalHost, 0);
}

WebTestServer::~WebTestServer()
{
    // The server was given references to the controller and its store, so it has to go first.
    m_server.reset();
    m_controller.reset();
    qputenv(platform::ProgramFolderVariable, m_savedFolder);
}

HttpReply WebTestServer::Get(const QByteArray &target, const QByteArray &cookie, const QByteArray &extra)
{
    // The text in extra must be whole header lines, each ending in CRLF, since the next header or
    // the closing blank line follows directly.
    QByteArray raw = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra;
    if (!cookie.isEmpty())
        raw += "Cookie: " + cookie + "\r\n";
    return httpExchange(Port(), raw + "\r\n", 1).replies.value(0);
}

namespace {

QByteArray postRequest(const QByteArray &target, const QByteArray &body, const QByteArray &cookie, const QByteArray &extra)
{
    QByteArray raw = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra;
    if (!cookie.isEmpty())
        raw += "Cookie: " + cookie + "\r\n";
    return raw + "\r\n" + body;
}

QByteArray tokenHeader(const WebTestBrowser &browser)
{
    // Without a token the header is left out altogether instead of being sent empty.
    return browser.token.isEmpty() ? QByteArray() : "X-NkWeb-Token: " + browser.token + "\r\n";
}

QByteArray callRequest(const WebTestBrowser &browser, const QByteArray &callback, const QByteArray &params)
{
    QByteArray extra = tokenHeader(browser);
    if (!browser.userAgent.isEmpty())
        extra += "User-Agent: " + browser.userAgent + "\r\n";
    // The parameters are joined on as they are, so they must begin with "&":
    // "nkweb_callback=SirketYaz" and "&kod=A" give "nkweb_callback=SirketYaz&kod=A".
    return postRequest("/$/callback", "nkweb_callback=" + callback + params, browser.CookieHeader(), extra);
}

} // namespace

HttpReply WebTestServer::Post(const QByteArray &target, const QByteArray &body, const QByteArray &cookie, const QByteArray &extra)
{
    return httpExchange(Port(), postRequest(target, body, cookie, extra), 1).replies.value(0);
}

HttpReply WebTestServer::Ping(const WebTestBrowser &browser)
{
    return Get("/files/ping.html?_=1", browser.CookieHeader(), tokenHeader(browser));
}

HttpReply WebTestServer::Call(WebTestBrowser &browser, const QByteArray &callback, const QByteArray &params)
{
    // The answer's cookies are not put into the browser here; a test that needs them calls Take()
    // itself.
    return httpExchange(Port(), callRequest(browser, callback, params), 1).replies.value(0);
}

QList<HttpReply> WebTestServer::CallAtOnce(const std::vector<WebTestBrowser> &browsers, const QByteArray &callback,
                                           const std::function<QByteArray(int)> &params)
{
    // The list gets its full size up front and each thread writes its own element, so no lock is
    // needed. The requests, with their calls of params, are built on this thread before the first
    // caller starts.
    QList<HttpReply> replies(qsizetype(browsers.size()));
    std::vector<std::unique_ptr<QThread>> callers;
    for (size_t i = 0; i < browsers.size(); ++i) {
        const QByteArray raw = callRequest(browsers[i], callback, params(int(i)));
        callers.emplace_back(QThread::create([this, raw, &replies, i] { replies[qsizetype(i)] = httpExchange(Port(), raw, 1).replies.value(0); }));
    }
    for (const auto &caller : callers)
        caller->start();
    // On a timeout the macro does a plain return, which a function with a result can't hold, so a
    // lambda takes it. While waiting it also processes this thread's events. The wait() below then
    // joins each thread before replies is returned.
    for (const auto &caller : callers)
        [&] { QTRY_VERIFY_WITH_TIMEOUT(caller->isFinished(), WorkWaitMs); }();
    for (const auto &caller : callers)
        caller->wait();
    return replies;
}

HttpReply WebTestServer::Open(WebTestBrowser &browser, const QByteArray &startQuery, int viewportWidth)
{
    // The order matters: the start answer gives the session cookie and token, the timer call sends
    // the viewport with them, and only then is the next page fetched. Taking that page replaces
    // the token with its own.
    browser.Take(Get("/$/start" + startQuery));
    Call(browser, "IWTIMER1.DoOnTimer", "&VIEWPORTWIDTH=" + QByteArray::number(viewportWidth) + "&VIEWPORTHEIGHT=700");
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

QByteArray shownCompany(const HttpReply &reply)
{
    // The quotes are searched with backslashes because the label's HTML arrives inside a quoted
    // string. From id=\"SIRKET\">A</span> the text between the next > and < is taken, here "A".
    const qsizetype at = reply.body.indexOf("id=\\\"SIRKET\\\"");
    return at < 0 ? QByteArray() : reply.body.mid(reply.body.indexOf('>', at) + 1).split('<').value(0);
}

void WebTestBrowser::Take(const HttpReply &reply)
{
    for (const QByteArray &line : reply.head.split('\n')) {
        if (!line.toLower().startsWith("set-cookie:"))
            continue;
        // 11 is the length of "set-cookie:". From "nkweb_session=abc; Path=/" the attributes are
        // cut at the semicolon and "abc" is kept as the session cookie.
        const QByteArray pair = line.mid(11).trimmed().split(';').value(0);
        const qsizetype at = pair.indexOf('=');
        if (pair.left(at) == "nkweb_session")
            cookie = pair.mid(at + 1);
        else
            otherCookies.insert(pair.left(at), pair.mid(at + 1));
    }
    // An answer without the meta line leaves the earlier token in place, so callback answers don't
    // lose it.
    const auto match = QRegularExpression(u"name=\"nkweb-token\" content=\"([0-9a-f]+)\""_s).match(QString::fromUtf8(reply.body));
    if (match.hasMatch())
        token = match.captured(1).toLatin1();
}

QByteArray WebTestBrowser::CookieHeader() const
{
    QByteArrayList pairs;
    if (!cookie.isEmpty())
        pairs << "nkweb_session=" + cookie;
    for (auto it = otherCookies.cbegin(); it != otherCookies.cend(); ++it)
        pairs << it.key() + '=' + it.value();
    return pairs.join("; ");
}
