#pragma once
#include "tests/gateway/HttpTestClient.h"
#include "web/NkWebServer.h"
#include "web/OIIWServerController.h"

#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <vector>
#include <memory>

// A web server of the application on a loopback port, in a program folder
// of its own; the log-in pages stand in as pages that show their class name.
struct WebTestBrowser;

class WebTestServer
{
public:
    explicit WebTestServer(const QByteArray &ayarIni = {}, const QString &adminWord = QStringLiteral("yonet"));
    ~WebTestServer();

    quint16 Port() const { return m_server->Port(); }
    NkWebServer &Server() { return *m_server; }
    TOIIWServerController &Controller() { return *m_controller; }
    QString Folder() const { return m_folder.path() + u'/'; }
    // Moves the sessions' clock on (also from a page's handler).
    void Advance(qint64 ms) { m_clockMs += ms; }

    HttpReply Get(const QByteArray &target, const QByteArray &cookie = {}, const QByteArray &extra = {});
    HttpReply Post(const QByteArray &target, const QByteArray &body, const QByteArray &cookie = {}, const QByteArray &extra = {});

    // The page's keep-alive, with the browser's cookie and token as the page sends them.
    HttpReply Ping(const WebTestBrowser &browser);
    // Runs a page callback with the browser's cookie and token.
    HttpReply Call(WebTestBrowser &browser, const QByteArray &callback, const QByteArray &params = {});
    // The callback for every browser at the same time, each call on a thread
    // of its own; the answers by browser.
    QList<HttpReply> CallAtOnce(const std::vector<WebTestBrowser> &browsers, const QByteArray &callback,
                                const std::function<QByteArray(int)> &params);
    // Starts a session and lets its first page, told the browser's width, open
    // the next; the next page's answer.
    HttpReply Open(WebTestBrowser &browser, const QByteArray &startQuery = {}, int viewportWidth = 1024);

private:
    QTemporaryDir m_folder;
    QByteArray m_savedFolder;
    std::atomic<qint64> m_clockMs{0};
    std::unique_ptr<TOIIWServerController> m_controller;
    std::unique_ptr<NkWebServer> m_server;
};

// A browser's state: its session cookie, the page's token, its other cookies.
struct WebTestBrowser
{
    QByteArray cookie;
    QByteArray token;
    QMap<QByteArray, QByteArray> otherCookies;
    QByteArray userAgent; // sent with the calls

    // Takes the cookies and the token an answer carries.
    void Take(const HttpReply &reply);
    // The Cookie header's value.
    QByteArray CookieHeader() const;
};

QByteArray headerOf(const HttpReply &reply, const QByteArray &name);
// The text a callback's answer gives the test page's label SIRKET; empty when it did not change.
QByteArray shownCompany(const HttpReply &reply);
