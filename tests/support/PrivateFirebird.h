#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own on a free port of 127.0.0.1, started by
// the run command's script (scripts/firebird.sh), that a test may stop under
// a program. A program started with FIREBIRD=root() reaches it as "127.0.0.1":
// the client takes the port from that root's configuration. The server runs
// as the Firebird server's user, so starting it needs root.
class PrivateFirebird
{
public:
    PrivateFirebird();
    // A server still running is stopped.
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird &) = delete;
    PrivateFirebird &operator=(const PrivateFirebird &) = delete;

    // Empty when the server can be started here, else why not.
    static QString unavailable();
    // Starts it with ISC_USER / ISC_PASSWORD as its administrator; false with
    // the script's output in `why` when it does not listen.
    bool start(QString *why);
    // Stops it and waits until it has ended; true when the script ended cleanly.
    bool stop();

    quint16 port() const { return m_port; }
    QString root() const { return m_work.filePath(QStringLiteral("firebird")); }

private:
    QTemporaryDir m_work;
    quint16 m_port;
    QProcess m_script;
};
