#include "core/NkSettings.h"
#include "core/genel/NkGenelCmp.h"
#include "core/senders/NkSqlServerDiscovery.h"
#include "platform/SqlBrowserClient.h"
#include "tests/support/TestMain.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QTest>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QByteArray browserReply(const QByteArray &text)
{
    const auto length = quint16(text.size());
    return QByteArray(1, '\x05') + char(length & 0xff) + char(length >> 8) + text;
}

// A SQL Server Browser on loopback: answers the first request it gets with the
// given datagrams and records what it received.
class FakeBrowser
{
public:
    explicit FakeBrowser(QList<QByteArray> replies)
    {
        std::promise<quint16> bound;
        std::future<quint16> port = bound.get_future();
        m_thread = std::thread([this, replies = std::move(replies), bound = std::move(bound)]() mutable {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            bound.set_value(socket.localPort());
            if (!socket.waitForReadyRead(30000))
                return;
            const QNetworkDatagram request = socket.receiveDatagram();
            m_request = request.data();
            for (const QByteArray &reply : replies)
                socket.writeDatagram(reply, request.senderAddress(), quint16(request.senderPort()));
        });
        m_port = port.get();
    }

    ~FakeBrowser()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    quint16 port() const { return m_port; }
    // What the browser received, once it has answered.
    QByteArray request()
    {
        m_thread.join();
        return m_request;
    }

private:
    std::thread m_thread;
    quint16 m_port = 0;
    QByteArray m_request;
};

class PortSetting : public NkSettingsSource
{
public:
    explicit PortSetting(quint16 port) : m_port(port) {}
    QString read(const QString &name) const override
    {
        return name == QLatin1StringView(NkSettingKeys::SqlBrowserPort.name) ? QString::number(m_port) : QString();
    }

private:
    quint16 m_port;
};

const QByteArray twoInstances = browserReply(
    "ServerName;SRV;InstanceName;MSSQLSERVER;IsClustered;No;Version;10.50.1600.1;tcp;1433;;"
    "ServerName;srv;InstanceName;sqlexpress;IsClustered;No;Version;10.50.1600.1;np;\\\\SRV\\pipe\\x;;");

} // namespace

class TestSqlServerDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("instances");
        QTest::newRow("default and named instance") << twoInstances
                                                    << QStringList{u"(local)"_s, u"SRV\\SQLEXPRESS"_s};
        QTest::newRow("instance named before the server")
            << browserReply("InstanceName;DEV;ServerName;BOX;tcp;1433;;") << QStringList{u"BOX\\DEV"_s};
        QTest::newRow("server without instance") << browserReply("ServerName;BOX;tcp;1433;;") << QStringList{};
        QTest::newRow("header only") << browserReply("") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, instances);
        QCOMPARE(nkSqlBrowserInstances(reply), instances);
    }

    void localSearchAsksTheLocalBrowser()
    {
        FakeBrowser browser({twoInstances});
        auto previous = nkInstallSettingsSource(std::make_shared<PortSetting>(browser.port()));
        TNkGenelCmp genel;
        QStringList servers{u"stale"_s};
        genel.FindSQLServers(servers, true);
        nkInstallSettingsSource(previous);
        QCOMPARE(servers, (QStringList{u"(local)"_s, u"SRV\\SQLEXPRESS"_s}));
        QCOMPARE(browser.request(), QByteArray(1, '\x02'));
    }

    void searchReadsUntilTheBrowsersFallSilent()
    {
        const QByteArray third = browserReply("ServerName;B;InstanceName;C;;");
        FakeBrowser browser({twoInstances, third});
        const QList<QByteArray> replies = platform::querySqlBrowser(u"127.0.0.1"_s, browser.port(), true, 1000);
        QCOMPARE(replies, (QList<QByteArray>{twoInstances, third}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlServerDiscovery)
#include "tst_sqlserverdiscovery.moc"
