#include "tools/PeImage.h"
#include "tests/programs/FirebirdNamespace.h"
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

// Two run commands of one data folder, one after the other, each reporting
// which server it uses; the first is ended, then the second, and after each
// end the script says whether a server still answers.
const QString TwoRunCommands = uR"(work=$1
source scripts/firebird.sh
# The run command's lines, its name before each, until it has said which
# server it uses; the rest follows in the background.
follow() {
  local line
  while IFS= read -r line; do
    echo "$1: $line"
    case $line in "firebird: started"* | "firebird: sharing"* | "firebird: using"*) return 0 ;; esac
  done
}
answers() { if fb_port_open; then echo "after the $1: a server answers"; else echo "after the $1: no server"; fi; }
mkfifo "$work/first" "$work/second"
bash scripts/run.sh >"$work/first" 2>&1 &
first=$!
exec 3<"$work/first"
follow first <&3
sed -u 's/^/first: /' <&3 &
bash scripts/run.sh >"$work/second" 2>&1 &
second=$!
exec 4<"$work/second"
follow second <&4
sed -u 's/^/second: /' <&4 &
kill -TERM "$first"
wait "$first" || true
answers first
kill -TERM "$second"
wait "$second" || true
answers second
exec 3<&- 4<&-
wait
)"_s;

} // namespace

// The run command as a user starts it on a machine without a display.
class TestRunScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Refusals that come before anything is installed, built or written.
    void refusedBeforeAnythingStarts_data()
    {
        QTest::addColumn<bool>("vncPortTaken");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        // a taken VNC port would leave the program running where nobody sees it
        QTest::newRow("VNC port taken") << true << u"masterkey"_s << u"is already in use"_s;
        // the log-in form's password field takes 16 characters
        QTest::newRow("17-character password") << false << u"Abcdefgh12345678x"_s
                                               << u"ISC_PASSWORD has 17 characters: the log-in form's password "
                                                  u"field (Parola) takes at most\n  16"_s;
    }
    void refusedBeforeAnythingStarts()
    {
        QFETCH(bool, vncPortTaken);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        QTemporaryDir home;
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, nkFreePort()));
        const quint16 vncPort = vncPortTaken ? holder.serverPort() : nkFreePort();
        QProcessEnvironment env = withoutDisplay(home.path(), vncPort);
        env.insert(u"ISC_PASSWORD"_s, password);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(u"bash"_s, {QStringLiteral(MERKAN_SOURCE_DIR "/scripts/run.sh")});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(output.contains(reason.toUtf8()), output.constData());
        if (vncPortTaken)
            QVERIFY2(output.contains("VNC port 127.0.0.1:" + QByteArray::number(vncPort)), output.constData());
        QVERIFY(QDir(home.path()).isEmpty());
    }

    // A second run command uses the private server the first started; the
    // server outlives the first and stops with the last.
    void serverStopsWithTheLastRunCommand()
    {
        if (qEnvironmentVariableIsEmpty("ISC_PASSWORD"))
            QSKIP("ISC_PASSWORD names the private Firebird server's password");
        if (!namespacesAllowed())
            QSKIP("needs root, unshare and ip for a network namespace of its own");
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QProcessEnvironment env = withoutDisplay(work.filePath(u"home"_s), nkFreePort());
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(QStringLiteral(MERKAN_SOURCE_DIR));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(u"unshare"_s, inOwnFirebirdNamespace(TwoRunCommands, work.path()));
        QVERIFY(run.waitForStarted());
        const auto stop = qScopeGuard([&] {
            if (run.state() != QProcess::NotRunning) {
                signalChildGroup(run, SIGKILL);
                run.waitForFinished(20000);
            }
        });
        // two builds that find nothing to do, a server's start, two programs' ends
        const bool finished = run.waitForFinished(900'000);
        const QString output = QString::fromUtf8(run.readAll());
        QVERIFY2(finished, qPrintable(output));
        for (const QString &line :
             {u"first: firebird: started on 127.0.0.1:3050"_s,
              u"second: firebird: sharing the server another run command of "_s,
              u"first: firebird: left running on 127.0.0.1:3050 for the other run commands of "_s,
              u"after the first: a server answers"_s, u"after the second: no server"_s})
            QVERIFY2(output.contains(line), qPrintable(output));
        QVERIFY2(!output.contains(u"second: firebird: left running"_s), qPrintable(output));
        QVERIFY(!QFile::exists(work.filePath(u"home/firebird.server"_s)));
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
