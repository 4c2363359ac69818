#include "tools/PeImage.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The smallest VNC client: protocol 3.3 without security, raw pixels. True
// when the screen is not of one colour, that is a window is drawn on it.
class VncPeek
{
public:
    explicit VncPeek(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    bool handshake()
    {
        if (!m_socket.waitForConnected(5000) || read(12).left(4) != "RFB ")
            return false;
        m_socket.write("RFB 003.003\n");
        if (u32(read(4)) != 1) // no security
            return false;
        m_socket.write(QByteArray(1, 1)); // shared
        const QByteArray init = read(24);
        m_width = u16(init.mid(0, 2));
        m_height = u16(init.mid(2, 2));
        read(int(u32(init.mid(20, 4)))); // the desktop's name
        // 32-bit true colour, little endian: Qt's server converts pixels only
        // for a client that has named its format.
        m_socket.write(QByteArray("\x00\x00\x00\x00"
                                  "\x20\x18\x00\x01\x00\xff\x00\xff\x00\xff\x10\x08\x00\x00\x00\x00",
                                  20));
        m_bytesPerPixel = 4;
        // Raw pixels; Qt's server sends nothing before it knows an encoding.
        m_socket.write(QByteArray("\x02\x00\x00\x01\x00\x00\x00\x00", 8));
        return m_width > 0 && m_height > 0;
    }

    bool screenHasSomethingDrawn()
    {
        QByteArray request(10, 0);
        request[0] = 3; // full update
        request[6] = char(m_width >> 8);
        request[7] = char(m_width);
        request[8] = char(m_height >> 8);
        request[9] = char(m_height);
        m_socket.write(request);
        const QByteArray head = read(4);
        if (head.size() < 4 || head[0] != 0)
            return false;
        QSet<QByteArray> colours;
        for (int r = u16(head.mid(2, 2)); r > 0; --r) {
            const QByteArray rect = read(12);
            const int pixels = u16(rect.mid(4, 2)) * u16(rect.mid(6, 2));
            const QByteArray data = read(pixels * m_bytesPerPixel);
            for (int i = 0; i < data.size() && colours.size() < 2; i += m_bytesPerPixel * 97)
                colours.insert(data.mid(i, m_bytesPerPixel));
        }
        return colours.size() > 1;
    }

private:
    QByteArray read(int size)
    {
        QByteArray bytes;
        while (bytes.size() < size && (m_socket.bytesAvailable() || m_socket.waitForReadyRead(5000)))
            bytes += m_socket.read(size - bytes.size());
        return bytes;
    }
    static quint32 u32(const QByteArray &b) { return b.size() < 4 ? 0 : qFromBigEndian<quint32>(b.constData()); }
    static int u16(const QByteArray &b) { return b.size() < 2 ? 0 : qFromBigEndian<quint16>(b.constData()); }

    QTcpSocket m_socket;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerPixel = 0;
};

QProcessEnvironment withoutDisplay(const QString &home, quint16 vncPort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "MERKAN_PROGRAM_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"MERKAN_HOME"_s, home);
    env.insert(u"MERKAN_BUILD"_s, QStringLiteral(MERKAN_BINARY_DIR));
    env.insert(u"MERKAN_VNC_PORT"_s, QString::number(vncPort));
    return env;
}

} // namespace

// The run command as a user starts it on a machine without a display.
class TestRunScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A taken VNC port would leave the program running where nobody sees it.
    void takenVncPortIsRefused()
    {
        QTemporaryDir home;
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, nkFreePort()));
        QProcess run;
        run.setProcessEnvironment(withoutDisplay(home.path(), holder.serverPort()));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(u"bash"_s, {QStringLiteral(MERKAN_SOURCE_DIR "/scripts/run.sh")});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(output.contains("VNC port 127.0.0.1:" + QByteArray::number(holder.serverPort())
                                 + " is already in use"),
                 output.constData());
        QVERIFY(QDir(home.path()).isEmpty());
    }

    void programComesUpOnLoopbackVnc()
    {
        if (qEnvironmentVariableIsEmpty("ISC_PASSWORD"))
            QSKIP("ISC_PASSWORD names the private Firebird server's password");
        QTemporaryDir home;
        QDir().mkpath(home.filePath(u"erp"_s));
        QFile program(home.filePath(u"erp/ptradedesk7.exe"_s));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(nkProgramFileWithVersion(u"7.32.01"_s));
        program.close();

        const quint16 port = nkFreePort();
        QProcess run;
        run.setProcessEnvironment(withoutDisplay(home.path(), port));
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Its own process group, so that the program under the script ends with it.
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(u"bash"_s, {QStringLiteral(MERKAN_SOURCE_DIR "/scripts/run.sh")});
        QVERIFY(run.waitForStarted());
        const auto stop = qScopeGuard([&] {
            signalChildGroup(run, SIGTERM);
            run.waitForFinished(20000);
        });

        QByteArray output;
        const QByteArray address = "127.0.0.1:" + QByteArray::number(port);
        QTRY_VERIFY_WITH_TIMEOUT((output += run.readAll()).contains(address), 300000);
        // The program's first drawing can take long on a busy machine.
        bool drawn = false;
        for (QDeadlineTimer deadline(180'000); !drawn && !deadline.hasExpired() && run.state() != QProcess::NotRunning;) {
            VncPeek peek(port);
            drawn = peek.handshake() && peek.screenHasSomethingDrawn();
            if (!drawn)
                QTest::qWait(500);
        }
        QVERIFY2(drawn, (output + run.readAll()).constData());

        // Nobody else reaches the display.
        for (const QHostAddress &other : QNetworkInterface::allAddresses()) {
            if (other.isLoopback() || other.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket outside;
            outside.connectToHost(other, port);
            QVERIFY(!outside.waitForConnected(2000));
        }
    }
};

MERKAN_TEST_MAIN(TestRunScript)
#include "tst_runscript.moc"
