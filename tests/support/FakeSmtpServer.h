#pragma once
#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

// An SMTP server on 127.0.0.1 that accepts every mail and records it. With a
// TLS configuration it offers STARTTLS; it always offers AUTH PLAIN.
class FakeSmtpServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Mail
    {
        QString from;
        QStringList recipients;
        QByteArray data;
        QString user, password;
        bool encrypted = false;
    };

    explicit FakeSmtpServer(QSslConfiguration tls = {}, bool greet = true);
    quint16 port() const { return serverPort(); }
    const QList<Mail> &mails() const { return m_mails; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onLine(QSslSocket *socket, Mail &mail, const QByteArray &line);

    QSslConfiguration m_tls;
    bool m_greet;
    QList<Mail> m_mails;
};
