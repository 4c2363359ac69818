#pragma once
#include <QString>
#include <QTemporaryDir>

// A self-signed certificate for 127.0.0.1 and localhost, made by the openssl
// tool for the test's lifetime; it serves as its own authority.
class TestCertificate
{
public:
    TestCertificate();
    // False (with the reason) when the openssl tool is missing or failed.
    bool valid(QString *reason = nullptr) const;
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("key.pem")); }

private:
    QTemporaryDir m_dir;
    QString m_error;
};
