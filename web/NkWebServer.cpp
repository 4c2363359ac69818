/*
 * Accepts HTTP connections on a listener's thread and runs each browser session on one worker
 * thread of a pool. A request becomes a Pending, which handle() answers at once when the
 * application, a stored file or an error settles it; otherwise serveSession() or serveContent()
 * queues it to the session's worker, which fills the response and posts finish() back to the
 * listener. As a session keeps its worker, its pages are worked on from one thread. m_sessions is
 * touched only under m_sessionsLock, and sessions are ended after that lock is released.
 */
#include "web/NkWebServer.h"

#include "core/NkErrors.h"
#include "gateway/NkServerThread.h"
#include "web/NkWebApplication.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/NkWebStaticFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

// A request on its way through a session's thread and back.
struct NkWebServer::Pending
{
    // Becomes null when the browser hangs up and the connection is deleted while a worker is still
    // busy; finish() checks it on the listener's thread.
    QPointer<TMyHttpConnection> connection;
    NkWebRequest request;
    NkWebResponse response;
    // Stays empty for answers made without a session, for which finish() then skips the cookie.
    // Otherwise it keeps the session alive until the answer is out, even if it was dropped from
    // the map.
    std::shared_ptr<NkWebSession> session;
    // Makes finish() send the session cookie: set for a fresh session and after its id was
    // renewed.
    bool newSession = false;
};

namespace {

enum class SessionRoute { None, Start, Page, Callback, Submit };

// Matches the decoded path exactly, so a trailing slash or another letter case gives None.
SessionRoute sessionRouteOf(const QString &path)
{
    if (path == u"/"_s || path == u"/$/start"_s)
        return SessionRoute::Start;
    if (path == u"/$/page"_s)
        return SessionRoute::Page;
    if (path == u"/$/callback"_s)
        return SessionRoute::Callback;
    if (path == u"/$/submit"_s)
        return SessionRoute::Submit;
    return SessionRoute::None;
}

// Scripts send the token in a header; a plain form submit cannot, so its hidden field is read when
// the header is empty.
bool tokenMatches(const NkWebRequest &request, const NkWebSession &session)
{
    const QByteArray sent = request.tokenHeader.isEmpty() ? request.Param(u"nkweb_token"_s).toLatin1() : request.tokenHeader;
    if (sent.size() != session.Token().size())
        return false;
    // Compared in constant time.
    int difference = 0;
    for (qsizetype i = 0; i < sent.size(); ++i)
        difference |= sent[i] ^ session.Token()[i];
    return difference == 0;
}

void render(NkWebPage *page, NkWebResponse &response, bool async)
{
    // Without an active page a callback gets an empty JSON object, while a page load gets a 404.
    if (async) {
        response.contentType = "application/json; charset=UTF-8";
        response.body = page ? QJsonDocument(page->RenderAsync()).toJson(QJsonDocument::Compact) : "{}";
    } else if (page) {
        response.body = page->RenderFull();
    } else {
        response.status = 404;
        response.body = "Not Found";
    }
}

} // namespace

NkWebServer::NkWebServer(NkWebApplication &application, const NkWebContentStore &store, QString wwwroot, QObject *parent)
    : QObject(parent), m_application(application), m_store(store), m_wwwroot(std::move(wwwroot)),
      m_net(std::make_unique<NkServerThread>(u"NkWebListener"_s))
{
    // Time is counted in milliseconds since the server was made, so setting the system clock does
    // not age the sessions.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    Now = [clock] { return clock->elapsed(); };
    for (int i = 0; i < WorkerThreads; ++i) {
        auto *thread = new QThread(this);
        thread->setObjectName(u"NkWebWorker%1"_s.arg(i));
        // Has no parent, because Qt refuses to move an object with a parent to another thread; it
        // is deleted when its thread finishes.
        auto *worker = new QObject;
        worker->moveToThread(thread);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        thread->start();
        m_threads.push_back(thread);
        m_workers.push_back(worker);
    }
    // The listening socket, its connections and the sweep live on the
    // listener's thread: no answer waits for the thread that made the server.
    m_net->Run([this] {
        QObject *const context = m_net->Context();
        m_server = new QTcpServer(context);
        m_sweep = new QTimer(context);
        connect(m_server, &QTcpServer::newConnection, context, [this] { newConnection(); });
        connect(m_sweep, &QTimer::timeout, context, [this] { DropExpired(); });
        // Once a minute, for sessions whose browser never comes back; findSession() drops an
        // expired one sooner when it is asked for.
        m_sweep->start(60'000);
    });
}

// The order matters: first no new requests, then the sessions end on their workers, then the
// workers stop. The listener's thread goes last, since workers still post finish() to it.
NkWebServer::~NkWebServer()
{
    // Nothing new comes in; the answers still on their way find their
    // connection gone.
    m_net->Run([this] {
        m_server->close();
        m_sweep->stop();
        qDeleteAll(m_net->Context()->findChildren<TMyHttpConnection *>(Qt::FindDirectChildrenOnly));
    });
    decltype(m_sessions) sessions;
    {
        const QMutexLocker lock(&m_sessionsLock);
        sessions.swap(m_sessions);
    }
    // Blocking, so each session has ended before its thread is told to quit. The lock is already
    // free here: a SessionEnded that asked for SessionCount would otherwise wait forever.
    for (const auto &session : std::as_const(sessions))
        endSession(session, Qt::BlockingQueuedConnection);
    for (QThread *thread : m_threads) {
        thread->quit();
        thread->wait();
    }
    m_net.reset();
}

bool NkWebServer::Listen(const QHostAddress &address, quint16 port)
{
    // The socket belongs to the listener's thread, so this and the queries below run there and
    // hand back the value.
    return m_net->Value([&] { return m_server->listen(address, port); });
}

quint16 NkWebServer::Port() const
{
    return m_net->Value([this] { return m_server->serverPort(); });
}

bool NkWebServer::PortInUse() const
{
    return m_net->Value([this] { return m_server->serverError() == QAbstractSocket::AddressInUseError; });
}

QString NkWebServer::ErrorString() const
{
    return m_net->Value([this] { return m_server->errorString(); });
}

int NkWebServer::SessionCount() const
{
    const QMutexLocker lock(&m_sessionsLock);
    return int(m_sessions.size());
}

void NkWebServer::newConnection()
{
    // Takes connections until none is pending, as one signal may stand for several. The listener's
    // context becomes their parent, which is how the destructor finds them.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new TMyHttpConnection(socket, ++m_nextConnection, MaxBodyBytes,
                              [this](TMyHttpConnection &connection, const NkHttpRequest &request) { handle(connection, request); },
                              m_net->Context());
}

// Decides who answers, in a fixed order: the application, plain files, then the session routes and
// the session content. A start needs no earlier session; everything after it needs a live one.
void NkWebServer::handle(TMyHttpConnection &connection, const NkHttpRequest &http)
{
    auto pending = std::make_shared<Pending>();
    pending->connection = &connection;
    pending->request = NkWebRequest::From(http);
    // Done before anything can answer, because the application and the plain routes return without
    // touching the session.
    if (m_application.KeepsSessionAlive(pending->request))
        keepAlive(pending->request);
    if (m_application.ExecuteRequest(pending->request, pending->response) || routePlain(pending->request, pending->response)) {
        finish(pending);
        return;
    }
    const SessionRoute route = sessionRouteOf(pending->request.path);
    const auto content = m_sessionContent.constFind(pending->request.path);
    if (route == SessionRoute::None && content == m_sessionContent.cend()) {
        pending->response.status = 404;
        pending->response.body = "Not Found";
        finish(pending);
        return;
    }
    if (route == SessionRoute::Start) {
        startSession(pending);
        return;
    }
    bool expired = false;
    const std::shared_ptr<NkWebSession> session = findSession(pending->request, expired);
    // Only a page load, which comes with nothing but the cookie, or a call with the right token
    // prolongs the session; a call with a wrong token does not.
    if (session && (route == SessionRoute::Page || tokenMatches(pending->request, *session)))
        session->Touch(Now());
    if (!session) {
        // A page load shows a page a person can read; callbacks, submits and content get status
        // 410 for the script to handle.
        if (route == SessionRoute::Page)
            sessionPageOut(pending->response, !expired);
        else
            pending->response.status = 410, pending->response.body = "Gone";
        finish(pending);
        return;
    }
    if (!tokenMatches(pending->request, *session) && route != SessionRoute::Page) {
        pending->response.status = 403;
        pending->response.body = "Forbidden";
        finish(pending);
        return;
    }
    if (content != m_sessionContent.cend())
        serveContent(pending, session, *content);
    else
        serveSession(pending, session);
}

// Answers what needs no session and returns true once the response is settled, be it with a 404;
// false passes the request on.
bool NkWebServer::routePlain(const NkWebRequest &request, NkWebResponse &response)
{
    if (const auto file = m_store.Find(request.path)) {
        response.contentType = file->contentType;
        response.body = file->bytes;
        return true;
    }
    // Comes after the store, so stored files under /$/ are still found. Any other unknown path
    // there ends here and never reaches m_sessionContent.
    if (request.path.startsWith(u"/$/"_s) && sessionRouteOf(request.path) == SessionRoute::None) {
        response.status = 404;
        response.body = "Not Found";
        return true;
    }
    if (request.path.startsWith(u"/Files/"_s, Qt::CaseInsensitive)) {
        // Gets both forms of the path, as sent and decoded; an empty result is answered with 404
        // like a file that cannot be opened.
        const QString path = NkWebStaticFiles::FileFor(m_wwwroot, request.rawPath, request.path);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            response.body = "Not Found";
        } else {
            response.contentType = NkWebContentStore::ContentTypeOf(path);
            response.body = file.readAll();
        }
        return true;
    }
    return false;
}

// Sets expired only when the cookie named a session that has just run out, so the caller can tell
// a timeout from an unknown id. An expired session is removed and ended on the way.
std::shared_ptr<NkWebSession> NkWebServer::findSession(const NkWebRequest &request, bool &expired)
{
    const QByteArray id = request.Cookie(QString::fromLatin1(SessionCookie)).toLatin1();
    std::shared_ptr<NkWebSession> session;
    {
        const QMutexLocker lock(&m_sessionsLock);
        session = m_sessions.value(id);
        if (id.isEmpty() || !session)
            return nullptr;
        if (!session->Expired(Now()))
            return session;
        m_sessions.remove(id);
    }
    expired = true;
    // Outside the lock, like the other calls of endSession().
    endSession(session);
    return nullptr;
}

void NkWebServer::keepAlive(const NkWebRequest &request)
{
    // Only the session whose page sent it, token and all; nothing is begun.
    bool expired = false;
    if (const std::shared_ptr<NkWebSession> session = findSession(request, expired); session && tokenMatches(request, *session))
        session->Touch(Now());
}

// The fallback text is used when the store lacks the page.
void NkWebServer::sessionPageOut(NkWebResponse &response, bool invalid) const
{
    const auto page = m_store.Find(invalid ? u"/$/SessionInvalid.html"_s : u"/$/SessionTimeout.html"_s);
    response.contentType = "text/html; charset=UTF-8";
    response.body = page ? page->bytes : QByteArray("Session timeout");
}

void NkWebServer::startSession(std::shared_ptr<Pending> pending)
{
    // One session per browser: the one it had ends.
    bool expired = false;
    if (const std::shared_ptr<NkWebSession> old = findSession(pending->request, expired)) {
        {
            // Removed before it is ended, so no later request can find a session whose pages are
            // being cleared.
            const QMutexLocker lock(&m_sessionsLock);
            m_sessions.remove(old->Id());
        }
        endSession(old);
    }
    QObject *worker = m_workers[m_nextWorker];
    // Workers are handed out in turn: with four of them the fifth session shares the first one's
    // thread.
    m_nextWorker = (m_nextWorker + 1) % WorkerThreads;
    auto session = std::make_shared<NkWebSession>(nkWebRandomId(), worker, m_store.Linked());
    session->Touch(Now());
    {
        const QMutexLocker lock(&m_sessionsLock);
        m_sessions.insert(session->Id(), session);
    }
    pending->newSession = true;
    serveSession(std::move(pending), session);
}

// Queues the work and returns at once; the captured pending keeps request, response and session
// alive until finish() is through.
void NkWebServer::serveSession(std::shared_ptr<Pending> pending, const std::shared_ptr<NkWebSession> &session)
{
    pending->session = session;
    QMetaObject::invokeMethod(session->Worker(), [this, pending] {
        NkWebSession &session = *pending->session;
        const NkWebSession::Serving serving(session, pending->request, pending->response);
        const SessionRoute route = sessionRouteOf(pending->request.path);
        // Remembered so that a callback which switches pages can be told from one that only
        // changes controls.
        NkWebPage *const before = session.ActivePage();
        try {
            if (route == SessionRoute::Start) {
                m_application.NewSession(session);
                // The application sets the session up before its main form is made, and the new
                // page is active when rendering starts.
                session.SetActivePage(session.AddPage(m_application.MainForm(session)));
            } else if (NkWebPage *page = session.ActivePage(); page && route != SessionRoute::Page) {
                page->TakePosted(pending->request.params);
                // A submit names only the control, and the suffix makes RunCallback treat it as a
                // click: BTNSAVE becomes BTNSAVE.DoOnAsyncClick.
                const QString name = route == SessionRoute::Callback ? pending->request.Param(u"nkweb_callback"_s)
                                                                     : pending->request.Param(u"nkweb_action"_s) + u".DoOnAsyncClick"_s;
                QMap<QString, QString> params = pending->request.params;
                // These pairs are laid over the posted values and win for equal names. Only the
                // first equals sign splits, so id=5&f=a=b gives id 5 and f "a=b".
                for (const QString &pair : pending->request.Param(u"nkweb_actionparam"_s).split(u'&', Qt::SkipEmptyParts))
                    params.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
                page->RunCallback(name, params);
            }
        } catch (const NkAbort &) {
        } catch (const std::exception &error) {
            // Rendering still follows, after a failure as after an abort, so the browser gets an
            // answer either way.
            m_application.HandlerFailed(session, error);
        }
        NkWebPage *active = session.ActivePage();
        if (route == SessionRoute::Callback && active != before) {
            // Another page took over: the browser loads it whole.
            pending->response.contentType = "application/json; charset=UTF-8";
            pending->response.body = R"({"location":"/$/page"})";
        } else {
            render(active, pending->response, route == SessionRoute::Callback);
        }
        // Back to the listener's thread, where the connection lives.
        m_net->Post([this, pending] { finish(pending); });
    }, Qt::QueuedConnection);
}

void NkWebServer::serveContent(std::shared_ptr<Pending> pending, const std::shared_ptr<NkWebSession> &session,
                               const SessionContent &handler)
{
    pending->session = session;
    QMetaObject::invokeMethod(session->Worker(), [this, pending, handler] {
        NkWebSession &session = *pending->session;
        const NkWebSession::Serving serving(session, pending->request, pending->response);
        try {
            handler(session, pending->request, pending->response);
        } catch (const std::exception &error) {
            // Drops whatever the handler had written before it threw, so no half-made body or
            // header goes out.
            pending->response = NkWebResponse();
            m_application.HandlerFailed(session, error);
        }
        m_net->Post([this, pending] { finish(pending); });
    }, Qt::QueuedConnection);
}

void NkWebServer::finish(const std::shared_ptr<Pending> &pending)
{
    NkWebResponse &response = pending->response;
    if (const std::shared_ptr<NkWebSession> &session = pending->session) {
        const QMutexLocker lock(&m_sessionsLock);
        // The session may have ended or been replaced while the worker was busy. Its late answer
        // then sends no cookie, which would overwrite that of the new session.
        const bool live = m_sessions.value(session->Id()) == session;
        if (live && session->TakeRenewId()) {
            // The map is keyed by the id, so the entry is taken out under the old one and put back
            // under the new one within the same lock.
            m_sessions.remove(session->Id());
            session->SetId(nkWebRandomId());
            m_sessions.insert(session->Id(), session);
            pending->newSession = true;
        }
        if (live && pending->newSession)
            response.AddCookie(NkWebCookie{SessionCookie, session->Id()});
    }
    // The application's last chance to change the response, called even when the browser has gone.
    m_application.AfterDispatch(pending->request, response);
    if (pending->connection)
        pending->connection->Answer(response.status, response.contentType, response.body,
                                    response.AllHeaders(QDateTime::currentDateTimeUtc()));
}

void NkWebServer::DropExpired()
{
    // Expired sessions are gathered under the lock and ended after it, so the lock is held only
    // for the walk through the map.
    std::vector<std::shared_ptr<NkWebSession>> ended;
    {
        const QMutexLocker lock(&m_sessionsLock);
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if ((*it)->Expired(Now())) {
                ended.push_back(*it);
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &session : ended)
        endSession(session);
}

// Callers take the session out of m_sessions first.
void NkWebServer::endSession(const std::shared_ptr<NkWebSession> &session, Qt::ConnectionType type)
{
    // Its pages and data end on its own thread, after what it still serves.
    QMetaObject::invokeMethod(session->Worker(), [this, session] {
        // Called before Clear(), while the application can still read the session's data.
        m_application.SessionEnded(*session);
        session->Clear();
    }, type);
}
