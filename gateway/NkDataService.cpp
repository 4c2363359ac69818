/*
 * Answers HTTP requests on a listener thread and works the data requests on a worker thread. A
 * request is decoded by the GET or POST routine and put in m_sdkKuyruk; the worker takes it from
 * there, and its reply returns through TCPKuyruk to the listener thread. Connections cross between
 * the threads as ids, so one that closes meanwhile just loses its reply. m_sdkKilidi guards the
 * request queue, the end flag and the release counters, KuyrukKilidi the replies; m_server and
 * m_connections belong to the listener thread and have no lock.
 */
#include "gateway/NkDataService.h"

#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/db/NkKeptConnections.h"
#include "core/files/DatabaseLayout.h"
#include "gateway/NkDataServiceCodec.h"
#include "gateway/NkServerThread.h"
#include "gateway/TKPHttp.h"
#include "gateway/TMyHttpConnection.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

using namespace Qt::StringLiterals;

NkDataServiceLimits NkDataServiceLimits::fromSettings()
{
    NkDataServiceLimits limits;
    // At least 1: with 0 the size test in SDKKuyrukEkle would never pass and each data request
    // would get the busy error. A value that is no number reads as 0 and so becomes 1.
    limits.kuyrukEnFazla = std::max(1, nkSetting(NkSettingKeys::DataServiceQueueMax).toInt());
    limits.govdeEnFazla = std::max(0LL, nkSetting(NkSettingKeys::HttpMaxBodyBytes).toLongLong());
    return limits;
}

NkDataService::NkDataService(NkDataServiceLimits limits, QObject *parent)
    : QObject(parent), m_net(std::make_unique<NkServerThread>(u"HttpServer1"_s)), m_limits(limits),
      m_indirmeler(NkDatabaseLayout::SuiteDizini() + u"Setup"_s)
{
    m_net->Run([this] {
        m_server = new QTcpServer(m_net->Context());
        connect(m_server, &QTcpServer::newConnection, m_net->Context(), [this] { newConnections(); });
    });
    JvThreadXML = QThread::create([this] { JvThreadXMLExecute(); });
    JvThreadXML->setObjectName(u"JvThreadXML"_s);
    JvThreadXML->start();
    // Made last, when the worker already runs and can answer a release.
    m_tutulanlar = std::make_unique<NkKeptConnections::Keeper>(
        NkKeptConnections::UseName{u"Veri servisi isteği"_s, u"Veri servisi isteğinin bitmesi bekleniyor"_s},
        [this] { return BaglantilariBirak(); });
}

NkDataService::~NkDataService()
{
    // The keeper goes first, because its callback calls into this object.
    m_tutulanlar.reset();
    {
        // Set under the lock, so that the worker cannot miss the wake between testing m_bitir and
        // starting to wait.
        const QMutexLocker lock(&m_sdkKilidi);
        m_bitir = true;
        m_sdkVar.wakeAll();
    }
    // The worker finishes the request under way, then sees m_bitir before it looks at the queue:
    // requests still waiting are dropped.
    JvThreadXML->wait();
    delete JvThreadXML;
    // the worker hands nothing more to the listener: it ends with its connections
    Stop();
    // Declared before the connections and the reply queue, m_net would otherwise be destroyed
    // after them, though its thread's calls use them.
    m_net.reset();
}

bool NkDataService::Start(const QHostAddress &address, quint16 port)
{
    // Already listening counts as success: a second Start keeps the first address and port,
    // whatever it is given.
    return m_net->Value([&] { return m_server->isListening() || m_server->listen(address, port); });
}

void NkDataService::Stop()
{
    m_net->Run([this] {
        m_server->close();
        // The exchange empties the member first: each delete fires the destroyed handler, whose
        // remove would otherwise change the hash being looped over.
        for (const QPointer<TMyHttpConnection> &connection : std::exchange(m_connections, {}))
            delete connection;
    });
}

bool NkDataService::isListening() const
{
    return m_net->Value([this] { return m_server->isListening(); });
}

quint16 NkDataService::Port() const
{
    return m_net->Value([this] { return m_server->serverPort(); });
}

bool NkDataService::PortInUse() const
{
    return m_net->Value([this] { return m_server->serverError() == QAbstractSocket::AddressInUseError; });
}

QString NkDataService::ErrorString() const
{
    return m_net->Value([this] { return m_server->errorString(); });
}

qint64 NkDataService::HeldBytes() const
{
    return m_net->Value([this] {
        qint64 held = 0;
        for (const QPointer<TMyHttpConnection> &connection : m_connections)
            if (connection)
                held += connection->HeldBytes();
        return held;
    });
}

void NkDataService::newConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Ids count up from 1 and are not reused, so a late reply cannot reach a newer connection.
        const quint64 id = ++m_nextId;
        auto *connection = new TMyHttpConnection(
            socket, id, m_limits.govdeEnFazla,
            [this](TMyHttpConnection &client, const NkHttpRequest &request) {
                // Methods other than POST go to the GET routine too, which answers 501 to all but
                // GET.
                if (request.method == "POST")
                    HttpServer1PostDocument(client, request);
                else
                    HttpServer1GetDocument(client, request);
            },
            m_net->Context());
        m_connections.insert(id, connection);
        connect(connection, &QObject::destroyed, m_net->Context(), [this, id] { m_connections.remove(id); });
    }
}

void NkDataService::HttpServer1GetDocument(TMyHttpConnection &connection, const NkHttpRequest &request)
{
    if (request.method != "GET") {
        connection.Answer(501, "text/html", "Not Implemented");
        return;
    }
    // Drops the leading slash, so "/GetData.html" is compared as "GetData.html"; the min keeps the
    // slice in range for an empty path.
    const QByteArrayView name = QByteArrayView(request.path).sliced(std::min<qsizetype>(1, request.path.size()));
    const bool dataRequest = name.compare("getdata.html", Qt::CaseInsensitive) == 0;
    // getdata.html without a query is no data request: it gets an empty file name below and ends
    // in the 404.
    if (dataRequest && !request.query.isEmpty()) {
        const QStringList lines = NkDataServiceCodec::IstekSatirlari(NkDataServiceCodec::Base64Utf8Coz(request.query));
        if (lines.isEmpty())
            hataCevabi(connection, nkTranslate(u"Boş istek."_s));
        else
            SDKKuyrukEkle(connection.Id(), lines.join(u"\r\n"_s));
        return;
    }
    // The program folder is never served, getdata.html there included.
    const QString file = dataRequest ? QString() : m_indirmeler.IndirmeYolu(request.path, connection.PeerAddr());
    if (file.isEmpty())
        connection.Answer(404, "text/html", "Not Found");
    else
        connection.SendFile(file);
}

void NkDataService::HttpServer1PostDocument(TMyHttpConnection &connection, const NkHttpRequest &request)
{
    if (request.path != "/") {
        connection.Answer(404, "text/html", "Not Found");
        return;
    }
    HttpServer1PostedData(connection, request);
}

void NkDataService::HttpServer1PostedData(TMyHttpConnection &connection, const NkHttpRequest &request)
{
    // A missing DATA field gets status 400; one that is present but empty decodes to no lines and
    // gets the 1002 error.
    const std::optional<QByteArray> data = NkDataServiceCodec::FormAlani(request.body, "DATA");
    if (!data) {
        connection.Answer(400, "text/html", "Bad Request");
        return;
    }
    const QStringList lines = NkDataServiceCodec::IstekSatirlari(NkDataServiceCodec::Base64Utf8Coz(*data));
    if (lines.isEmpty())
        hataCevabi(connection, nkTranslate(u"Boş istek."_s));
    else
        SDKKuyrukEkle(connection.Id(), lines.join(u"\r\n"_s));
}

void NkDataService::hataCevabi(TMyHttpConnection &connection, const QString &message)
{
    // Errors of data requests also travel with status 200: the client tells them by the ERROR line
    // in the decoded body.
    connection.Answer(200, "text/html", NkDataServiceCodec::CevapKodla(u"ERROR : 1002\r\n"_s + message));
}

void NkDataService::SDKKuyrukEkle(quint64 connection, const QString &text)
{
    {
        const QMutexLocker lock(&m_sdkKilidi);
        // With a maximum of 256 the 257th waiting request is refused; the one being worked has
        // left the queue and does not count.
        if (qsizetype(m_sdkKuyruk.size()) < m_limits.kuyrukEnFazla) {
            m_sdkKuyruk.push_back({connection, text});
            m_sdkVar.wakeOne();
            return;
        }
    }
    if (TMyHttpConnection *client = m_connections.value(connection))
        hataCevabi(*client, nkTranslate(u"Sunucu meşgul, lütfen daha sonra tekrar deneyin."_s));
}

void NkDataService::JvThreadXMLExecute()
{
    for (;;) {
        TSDKKuyruk request;
        TKPHttp *const kpHttp = m_kpHttp;
        {
            QMutexLocker lock(&m_sdkKilidi);
            // while connections are kept, wake now and then to close the idle
            // ones, and when the company transaction's time is up
            auto denetim = !kpHttp || kpHttp->Baglantilar.Sayi() == 0
                ? QDeadlineTimer(QDeadlineTimer::Forever)
                : QDeadlineTimer(std::min(kpHttp->Baglantilar.Bosta, std::chrono::milliseconds(1000)));
            // The nearer time wins: with the idle pass due in 1000 ms and the transaction's time
            // up in 200 ms, the worker wakes after 200 ms.
            if (const auto bitis = kpHttp ? kpHttp->Baglantilar.SirketIslemiBitisi() : std::nullopt)
                denetim = std::min(denetim, QDeadlineTimer(*bitis, Qt::PreciseTimer));
            // A request, the end, the deadline or an unanswered release stops the wait; the loop
            // tests again because a wait may return without cause. Below, the end comes before a
            // release and a release before the queued requests.
            while (m_sdkKuyruk.empty() && !m_bitir && !denetim.hasExpired() && m_birakilan == m_birakIstegi)
                m_sdkVar.wait(&m_sdkKilidi, denetim);
            if (m_bitir) {
                // the connections belong to this thread
                if (kpHttp)
                    kpHttp->Baglantilar.Kapat();
                m_isciBitti = true;
                return;
            }
            if (m_birakilan != m_birakIstegi) {
                // Only the count seen before closing is reported done. If asks go from 3 to 4
                // while Kapat runs unlocked, m_birakilan becomes 3 and the next round closes
                // again.
                const quint64 istenen = m_birakIstegi;
                lock.unlock();
                if (kpHttp)
                    kpHttp->Baglantilar.Kapat();
                lock.relock();
                m_birakilan = istenen;
                continue;
            }
            // An empty queue here means the deadline has passed. Without kpHttp the deadline is
            // Forever, so the pointer is not null at this point.
            if (m_sdkKuyruk.empty()) {
                lock.unlock();
                kpHttp->BaglantilariDenetle();
                continue;
            }
            request = std::move(m_sdkKuyruk.front());
            m_sdkKuyruk.pop_front();
        }
        // Runs without the lock, so the listener thread can go on queueing requests meanwhile.
        SDKIstekIsle(request);
        // a run holds the databases: nothing stays open for the next request
        if (kpHttp && !NkKeptConnections::KeepingAllowed())
            kpHttp->Baglantilar.Kapat();
    }
}

std::function<bool()> NkDataService::BaglantilariBirak()
{
    const QMutexLocker lock(&m_sdkKilidi);
    // Each ask takes its own number, and the check compares with >=, so one close answers all asks
    // made before it.
    const quint64 istek = ++m_birakIstegi;
    m_sdkVar.wakeAll();
    return [this, istek] {
        const QMutexLocker lock(&m_sdkKilidi);
        return m_birakilan >= istek || m_isciBitti;
    };
}

void NkDataService::TCPKuyrukEkle(quint64 connection, const QString &text)
{
    {
        const QMutexLocker lock(&KuyrukKilidi);
        TCPKuyruk.append({connection, text});
    }
    m_net->Post([this] { TCPKuyrukGonder(); });
}

void NkDataService::TCPKuyrukGonder()
{
    QList<TTCPQueue> replies;
    {
        const QMutexLocker lock(&KuyrukKilidi);
        // Takes the whole list at once, so that sending does not hold the lock. A drain posted for
        // a reply already taken finds the list empty and does nothing.
        replies.swap(TCPKuyruk);
    }
    for (const TTCPQueue &reply : std::as_const(replies))
        if (TMyHttpConnection *client = m_connections.value(reply.Connection))
            client->Answer(200, "text/html", NkDataServiceCodec::CevapKodla(reply.Text));
}
