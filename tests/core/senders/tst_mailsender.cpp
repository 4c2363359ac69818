/*
 * Sends mail through MailGonder to a fake SMTP server and checks what arrives, or how the failure
 * is worded. A test fills a Message, sends it on a worker thread and gets back a Sent with the
 * outcome and error text. The TLS tests share one certificate made at the start and are skipped
 * when it or TLS support is unavailable. Settings such as the authority file or the timeout are
 * scripted for the length of a test and must be in place before sending.
 */
#include "core/senders/MailSender.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/FreePorts.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <QRegularExpression>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// On success error stays empty; on failure ok is false and error holds the text for the user.
struct Sent
{
    bool ok = false;
    QString error;
};

// The defaults make a plain mail to two recipients, without login or TLS, so a test sets just what
// it is about. The port has no usable default and must be set.
struct Message
{
    QString sunucu = u"127.0.0.1"_s;
    QString gonderenAdi = u"Muhasebe Bölümü"_s;
    QString gonderenAdres = u"muhasebe@example.test"_s;
    QString kullanici, parola;
    QString alicilar = u"a@example.test, b@example.test"_s;
    QString konu = u"Aylık rapor"_s;
    QString govde = u"Merhaba,\r\nÇay hazır."_s;
    int port = 0;
    bool ssl = false;
};

// Sends on a worker thread, as the queue worker does.
Sent send(const Message &m)
{
    Sent sent;
    // The lambda writes into sent by reference, so the worker has to end before sent is returned.
    runOnWorker([&] {
        sent.ok = MailGonder(m.sunucu, m.gonderenAdi, m.gonderenAdres, m.kullanici, m.parola, m.alicilar, m.konu,
                             m.govde, m.port, m.ssl, sent.error);
    });
    return sent;
}

// The decoded bodies of the message's text parts, by content type.
QMultiHash<QString, QString> textParts(const QByteArray &data)
{
    QMultiHash<QString, QString> parts;
    // Captures the text type and the base64 body. It skips the remaining header lines up to the
    // blank line, then takes as little as possible until a line that starts with the "--" of a
    // boundary. Parts with another charset or with characters outside base64 do not match and are
    // left out of the result.
    static const QRegularExpression part(
        u"Content-Type: (text/\\w+); charset=utf-8\\r\\n(?:[^\\r\\n]+\\r\\n)*\\r\\n([A-Za-z0-9+/=\\r\\n]*?)\\r\\n--"_s);
    // Latin-1 maps each byte to one character, so no byte is lost before the pattern runs.
    auto matches = part.globalMatch(QString::fromLatin1(data));
    while (matches.hasNext()) {
        const auto match = matches.next();
        // The line folds are removed, then the bytes are decoded as UTF-8. Two parts of the same
        // type are both kept, so a size check notices an unexpected extra part.
        parts.insert(match.captured(1),
                     QString::fromUtf8(QByteArray::fromBase64(match.captured(2).remove(u"\r\n"_s).toLatin1())));
    }
    return parts;
}

} // namespace

class TestMailSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void plainMailArrives();
    void starttlsWithLoginAndHtml();
    void untrustedCertificateFails();
    void tlsRequiredButNotOffered();
    void unreachableServerFails();
    void silentServerTimesOut();
    void badServerNameIsRefused();
    void htmlDetection();

private:
    QSslConfiguration tls() const;
    std::unique_ptr<TestCertificate> m_certificate;
};

void TestMailSender::initTestCase()
{
    // Runs once before the first test; tls() dereferences this pointer and relies on it.
    m_certificate = std::make_unique<TestCertificate>();
}

// Builds the server side's configuration. It returns a null configuration when TLS is unsupported
// or the certificate is not valid, and callers test for that with isNull() to skip.
QSslConfiguration TestMailSender::tls() const
{
    QString reason;
    if (!QSslSocket::supportsSsl())
        return {};
    if (!m_certificate->valid(&reason))
        return {};
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate::fromPath(m_certificate->certificateFile()).value(0));
    QFile key(m_certificate->keyFile());
    // QSslKey reads from the device, so the file has to be open first.
    key.open(QIODevice::ReadOnly);
    configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    // The fake server does not ask its client for a certificate. The client's own check of the
    // server is unaffected.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void TestMailSender::plainMailArrives()
{
    FakeSmtpServer server;
    Message m;
    m.port = server.port();
    const Sent sent = send(m);
    QVERIFY2(sent.ok, qPrintable(sent.error));
    QCOMPARE(sent.error, QString());
    // Keeps the event loop running until the mail is listed, since the server may record it
    // slightly after the client is done.
    QTRY_COMPARE(server.mails().size(), 1);
    const FakeSmtpServer::Mail &mail = server.mails().front();
    QCOMPARE(mail.from, u"<muhasebe@example.test>"_s);
    // One comma-separated string becomes two envelope recipients, while the To header keeps both
    // in one line.
    QCOMPARE(mail.recipients, (QStringList{u"<a@example.test>"_s, u"<b@example.test>"_s}));
    QVERIFY(!mail.encrypted);
    // The subject contains the non-ASCII ı, so it travels as a base64 encoded word in UTF-8.
    QVERIFY(mail.data.contains("Subject: =?UTF-8?B?" + u"Aylık rapor"_s.toUtf8().toBase64() + "?="));
    QVERIFY(mail.data.contains("Reply-To: muhasebe@example.test\r\n"));
    QVERIFY(mail.data.contains("To: a@example.test, b@example.test\r\n"));
    QVERIFY(mail.data.contains("Content-Type: multipart/mixed"));
    QVERIFY(mail.data.contains("Content-Type: multipart/related; type=\"multipart/alternative\"; boundary="));
    const auto parts = textParts(mail.data);
    // A body without HTML yields a single text part and no text/html one.
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.value(u"text/plain"_s), m.govde);
}

void TestMailSender::starttlsWithLoginAndHtml()
{
    const QSslConfiguration configuration = tls();
    if (configuration.isNull())
        QSKIP("no TLS support or certificate for the fake server");
    // Naming the server's own certificate as authority is what lets the client accept it; the
    // untrusted case below differs by lacking this setting.
    ScriptedSettings settings({{u"MAIL_CA_FILE"_s, m_certificate->certificateFile()}});
    FakeSmtpServer server(configuration);
    Message m;
    m.port = server.port();
    m.ssl = true;
    m.kullanici = u"muhasebe"_s;
    m.parola = u"s3cret!"_s;
    // The <HTML> tag switches to two parts: the body goes into text/html, and text/plain carries
    // the fixed text "HTML MESSAGE".
    m.govde = u"<HTML><body>Özet</body></HTML>"_s;
    const Sent sent = send(m);
    QVERIFY2(sent.ok, qPrintable(sent.error));
    QTRY_COMPARE(server.mails().size(), 1);
    const FakeSmtpServer::Mail &mail = server.mails().front();
    QVERIFY(mail.encrypted);
    QCOMPARE(mail.user, u"muhasebe"_s);
    QCOMPARE(mail.password, u"s3cret!"_s);
    const auto parts = textParts(mail.data);
    QCOMPARE(parts.value(u"text/plain"_s), u"HTML MESSAGE"_s);
    QCOMPARE(parts.value(u"text/html"_s), m.govde);
}

void TestMailSender::untrustedCertificateFails()
{
    const QSslConfiguration configuration = tls();
    if (configuration.isNull())
        QSKIP("no TLS support or certificate for the fake server");
    FakeSmtpServer server(configuration); // its certificate is in no authority file given
    Message m;
    m.port = server.port();
    m.ssl = true;
    const Sent sent = send(m);
    QVERIFY(!sent.ok);
    // Errors start with this prefix, and nothing may have been delivered.
    QVERIFY2(sent.error.startsWith(u"Hata : "_s), qPrintable(sent.error));
    QCOMPARE(server.mails().size(), 0);
}

void TestMailSender::tlsRequiredButNotOffered()
{
    // Without a configuration the server offers no TLS. With ssl set, sending must then fail
    // rather than go on unencrypted, and the password may not show up in the error text.
    FakeSmtpServer server;
    Message m;
    m.port = server.port();
    m.ssl = true;
    m.kullanici = u"muhasebe"_s;
    m.parola = u"s3cret!"_s;
    const Sent sent = send(m);
    QVERIFY(!sent.ok);
    QVERIFY(!sent.error.contains(m.parola));
    QCOMPARE(server.mails().size(), 0);
}

void TestMailSender::unreachableServerFails()
{
    const quint16 closedPort = nkFreePort();
    Message m;
    m.port = closedPort;
    const Sent sent = send(m);
    QVERIFY(!sent.ok);
    // After the prefix come day, month and four-digit year joined by dots, a colon, the hour and
    // minute, a space and then some reason.
    static const QRegularExpression shape(u"^Hata : \\d\\d\\.\\d\\d\\.\\d{4}:\\d\\d:\\d\\d \\S"_s);
    QVERIFY2(shape.match(sent.error).hasMatch(), qPrintable(sent.error));
}

void TestMailSender::silentServerTimesOut()
{
    // Shortens the wait, since this test lasts until the timeout strikes.
    ScriptedSettings settings({{u"MAIL_TIMEOUT"_s, u"1"_s}});
    FakeSmtpServer server({}, false);
    Message m;
    m.port = server.port();
    const Sent sent = send(m);
    QVERIFY(!sent.ok);
    QVERIFY2(sent.error.startsWith(u"Hata : "_s), qPrintable(sent.error));
}

void TestMailSender::badServerNameIsRefused()
{
    Message m;
    // In a URL the slash and question mark would start a path and a query, so the name must be
    // refused as a whole and quoted in the error.
    m.sunucu = u"evil.test/x?y"_s;
    m.port = 25;
    const Sent sent = send(m);
    QVERIFY(!sent.ok);
    QVERIFY2(sent.error.contains(u"evil.test/x?y"_s), qPrintable(sent.error));
}

void TestMailSender::htmlDetection()
{
    // The tag counts, not the word: "html" without angle brackets is still plain text.
    QVERIFY(HtmlMi(u"x <HTML> y"_s));
    QVERIFY(!HtmlMi(u"html without tag"_s));
}

MERKAN_TEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
