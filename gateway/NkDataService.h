#pragma once
#include "gateway/NkDownloads.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace NkKeptConnections {
class Keeper;
}

class NkServerThread;
class QTcpServer;
class QThread;
class TKPHttp;
class TMyHttpConnection;
struct NkHttpRequest;

// A request for the worker: the waiting connection (by its id, which the
// worker never dereferences) and the request's NAME=value lines.
struct TSDKKuyruk
{
    quint64 Connection = 0;
    QString Text;
};

// A reply the listener thread still has to send.
struct TTCPQueue
{
    quint64 Connection = 0;
    QString Text;
};

// Bounds of the data service.
struct NkDataServiceLimits
{
    qsizetype kuyrukEnFazla = 256;          // requests waiting for the worker
    qint64 govdeEnFazla = 16 * 1024 * 1024; // bytes of a request body

    // DATASERVICE_QUEUE_MAX and HTTP_MAX_BODY_BYTES of the settings.
    static NkDataServiceLimits fromSettings();
};

// The HTTP data and download service on PORT_GUNC. Its listening socket and
// connections live on a listener thread of their own, where requests are
// decoded and downloads sent, so no answer waits for the main form; data
// requests are worked one at a time, oldest first, by one worker thread,
// whose replies go back through a queue the listener thread drains. Every
// request gets an answer: a data request that finds the queue full gets the
// busy error at once. The worker keeps the database connections of the
// data-service object between requests and closes them itself: those of
// ended sessions and idle ones on a pass between requests, all at its end.
class NkDataService : public QObject
{
    Q_OBJECT
public:
    explicit NkDataService(NkDataServiceLimits limits, QObject *parent = nullptr);
    ~NkDataService() override;

    // Listens; false when the address cannot be bound (ErrorString says why).
    bool Start(const QHostAddress &address, quint16 port);
    // Stops listening and closes every client connection.
    void Stop();
    bool isListening() const;
    quint16 Port() const;
    // Why the last Start failed: another program holds the port, or the text.
    bool PortInUse() const;
    QString ErrorString() const;
    // Bytes all client connections hold between the network and the service.
    qint64 HeldBytes() const;

    // The data-service object, made after the first administrator log-in;
    // until then data requests are answered with an error. Document files an
    // earlier run of the program left are removed here.
    void SetKPHttp(TKPHttp *kpHttp);
    NkDownloads &Indirmeler() { return m_indirmeler; }

    // ---- Listener thread
    void HttpServer1GetDocument(TMyHttpConnection &connection, const NkHttpRequest &request);
    void HttpServer1PostDocument(TMyHttpConnection &connection, const NkHttpRequest &request);
    void HttpServer1PostedData(TMyHttpConnection &connection, const NkHttpRequest &request);
    // Queues the request for the worker; the busy error when the queue is full.
    void SDKKuyrukEkle(quint64 connection, const QString &text);
    // Sends every queued reply; a reply whose connection has gone is dropped.
    void TCPKuyrukGonder();

    // ---- Any thread
    void TCPKuyrukEkle(quint64 connection, const QString &text);
    // Asks the worker to close the connections it keeps (after the request
    // under way, if any); the check tells when it has.
    std::function<bool()> BaglantilariBirak();

    // ---- Worker thread
    // Works one request: log-in, log-out, token check, the command's routine;
    // the reply (never none) goes to the reply queue.
    void SDKIstekIsle(const TSDKKuyruk &request);
    // The reply to a request's text; errors become "ERROR : 1002" and their message.
    static QString IstekCevabi(TKPHttp *kpHttp, const QString &text);

private:
    void newConnections();
    void JvThreadXMLExecute();
    static QString komutIsle(TKPHttp *kpHttp, const QStringList &lines);
    void hataCevabi(TMyHttpConnection &connection, const QString &message);

    std::unique_ptr<NkServerThread> m_net;
    QTcpServer *m_server = nullptr; // on m_net
    NkDataServiceLimits m_limits;
    NkDownloads m_indirmeler;
    std::atomic<TKPHttp *> m_kpHttp = nullptr;
    QHash<quint64, QPointer<TMyHttpConnection>> m_connections; // on m_net
    quint64 m_nextId = 0;

    QThread *JvThreadXML = nullptr;
    QMutex m_sdkKilidi;
    QWaitCondition m_sdkVar;
    std::deque<TSDKKuyruk> m_sdkKuyruk;
    bool m_bitir = false;
    // release asked and done, counted; the worker's end answers every ask
    quint64 m_birakIstegi = 0;
    quint64 m_birakilan = 0;
    bool m_isciBitti = false;
    std::unique_ptr<NkKeptConnections::Keeper> m_tutulanlar;

    QMutex KuyrukKilidi;
    QList<TTCPQueue> TCPKuyruk;
};
