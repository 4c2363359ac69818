/*
 * Plays the server side of an SMTP conversation and keeps a copy of each mail whose data reaches
 * its closing dot. Each connection gets its own socket, one Mail record and a flag that tells
 * message text from commands. Lines read as text go into the record, while the others go to
 * onLine, which fills in sender, recipients and credentials and writes the reply.
 */
#include "tests/support/FakeSmtpServer.h"

#include <QSslSocket>
#include <memory>

FakeSmtpServer::FakeSmtpServer(QSslConfiguration tls, bool greet) : m_tls(std::move(tls)), m_greet(greet)
{
    listen(QHostAddress::LocalHost, 0);
}

void FakeSmtpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    if (!m_tls.isNull())
        socket->setSslConfiguration(m_tls);
    auto mail = std::make_shared<Mail>();
    auto inData = std::make_shared<bool>(false);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, mail, inData] {
        // One readyRead may bring several lines or only part of one; an unfinished line stays
        // buffered until its end arrives.
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine();
            if (*inData) {
                if (line == ".\r\n") {
                    *inData = false;
                    // Read at the closing dot, so it tells whether the connection was encrypted
                    // when the mail was complete.
                    mail->encrypted = socket->isEncrypted();
                    m_mails << *mail;
                    socket->write("250 queued\r\n");
                } else {
                    // SMTP clients double a dot that starts a text line, so "..end" is stored as
                    // ".end".
                    mail->data += line.startsWith("..") ? line.mid(1) : line;
                }
            } else if (line.toUpper().startsWith("DATA")) {
                *inData = true;
                socket->write("354 go on\r\n");
            } else {
                onLine(socket, *mail, line.trimmed());
            }
        }
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    if (m_greet)
        socket->write("220 fake ESMTP\r\n");
}

void FakeSmtpServer::onLine(QSslSocket *socket, Mail &mail, const QByteArray &line)
{
    const QByteArray upper = line.toUpper();
    auto credentials = [&mail](const QByteArray &base64) {
        // PLAIN credentials are "identity NUL user NUL password": "\0ann\0pw" splits into "",
        // "ann" and "pw". value() gives an empty string where a part is missing.
        const QList<QByteArray> parts = QByteArray::fromBase64(base64).split('\0');
        mail.user = QString::fromUtf8(parts.value(1));
        mail.password = QString::fromUtf8(parts.value(2));
    };
    if (upper.startsWith("EHLO") || upper.startsWith("HELO")) {
        QByteArray reply = "250-fake\r\n";
        if (!m_tls.isNull() && !socket->isEncrypted())
            reply += "250-STARTTLS\r\n";
        socket->write(reply + "250 AUTH PLAIN\r\n");
    } else if (upper == "STARTTLS") {
        socket->write("220 ready\r\n");
        // The 220 must leave unencrypted before the handshake begins, since the client starts TLS
        // only after reading it.
        socket->flush();
        socket->startServerEncryption();
    } else if (upper.startsWith("AUTH PLAIN ")) {
        // Taken from the line as sent, because base64 distinguishes upper and lower case; 11 is
        // the length of "AUTH PLAIN ".
        credentials(line.mid(11));
        socket->write("235 accepted\r\n");
    } else if (upper == "AUTH PLAIN") {
        socket->write("334 \r\n");
        mail.user = QStringLiteral("\x01"); // the next line carries the credentials
    } else if (mail.user == QStringLiteral("\x01")) {
        // Overwrites the marker in mail.user too, so the following line is read as a command
        // again.
        credentials(line);
        socket->write("235 accepted\r\n");
    } else if (upper.startsWith("MAIL FROM:")) {
        mail.from = QString::fromUtf8(line.mid(10));
        socket->write("250 ok\r\n");
    } else if (upper.startsWith("RCPT TO:")) {
        mail.recipients << QString::fromUtf8(line.mid(8));
        socket->write("250 ok\r\n");
    } else if (upper == "QUIT") {
        socket->write("221 bye\r\n");
        socket->disconnectFromHost();
    } else {
        socket->write("250 ok\r\n");
    }
}
