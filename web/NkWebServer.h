#pragma once
#include "gateway/TMyHttpConnection.h"
#include "web/NkWebContentStore.h"
#include "web/NkWebRequest.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

class NkServerThread;
class NkWebApplication;
class NkWebSession;
class QThread;
class QTimer;

// The web application's HTTP server. On its own thread it listens, reads
// requests, answers the content store, wwwroot's served folders and the
// application's plain requests, and sends every answer; the pages' requests
// go to their session's worker thread and come back to it. None waits for
// the thread that made the server (the main form's, busy with a long run).
//   /$/start, /        a new session and its first page
//   /$/page            the session's active page, whole
//   /$/callback        a page callback (token required), its answer as JSON
//   /$/submit          the page posted whole (token required), then rendered
class NkWebServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int WorkerThreads = 8; // WEB_WORKER_THREADS
    static constexpr qint64 MaxBodyBytes = 4 * 1024 * 1024;
    static inline const QByteArray SessionCookie = "nkweb_session";

    NkWebServer(NkWebApplication &application, const NkWebContentStore &store, QString wwwroot,
                QObject *parent = nullptr);
    ~NkWebServer() override;

    // Content a session serves on its own thread (the grids' row feed): the
    // session's cookie and token are required, like a callback's. Added
    // before Listen.
    using SessionContent = std::function<void(NkWebSession &, const NkWebRequest &, NkWebResponse &)>;
    void AddSessionContent(const QString &path, SessionContent handler) { m_sessionContent.insert(path, std::move(handler)); }

    bool Listen(const QHostAddress &address, quint16 port);
    quint16 Port() const;
    // Why the last Listen failed: another program holds the port, or the text.
    bool PortInUse() const;
    QString ErrorString() const;

    // The clock sessions expire by (ms); tests move it on.
    std::function<qint64()> Now;
    int SessionCount() const;
    // Ends the sessions whose time is up.
    void DropExpired();

private:
    struct Pending;
    void newConnection();
    void handle(TMyHttpConnection &connection, const NkHttpRequest &http);
    bool routePlain(const NkWebRequest &request, NkWebResponse &response);
    void startSession(std::shared_ptr<Pending> pending);
    void serveSession(std::shared_ptr<Pending> pending, const std::shared_ptr<NkWebSession> &session);
    void serveContent(std::shared_ptr<Pending> pending, const std::shared_ptr<NkWebSession> &session, const SessionContent &handler);
    void finish(const std::shared_ptr<Pending> &pending);
    void sessionPageOut(NkWebResponse &response, bool invalid) const;
    void endSession(const std::shared_ptr<NkWebSession> &session, Qt::ConnectionType type = Qt::QueuedConnection);
    // The live session the request's cookie names; an expired one ends.
    std::shared_ptr<NkWebSession> findSession(const NkWebRequest &request, bool &expired);
    void keepAlive(const NkWebRequest &request);

    NkWebApplication &m_application;
    const NkWebContentStore &m_store;
    QString m_wwwroot;
    std::unique_ptr<NkServerThread> m_net;
    QTcpServer *m_server = nullptr; // on m_net
    QTimer *m_sweep = nullptr;      // on m_net
    std::vector<QThread *> m_threads;
    std::vector<QObject *> m_workers;
    int m_nextWorker = 0;
    quint64 m_nextConnection = 0;
    mutable QMutex m_sessionsLock;
    QHash<QByteArray, std::shared_ptr<NkWebSession>> m_sessions;
    QHash<QString, SessionContent> m_sessionContent;
};
