#include "tests/support/TestCertificate.h"

#include <QProcess>
#include <QStandardPaths>

TestCertificate::TestCertificate()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_error = QStringLiteral("the openssl tool is not installed");
        return;
    }
    QProcess process;
    process.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                            QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certificateFile()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
}

bool TestCertificate::valid(QString *reason) const
{
    if (reason)
        *reason = m_error;
    return m_error.isEmpty();
}
