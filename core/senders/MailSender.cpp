/*
 * Builds one mail and hands it to libcurl as an SMTP transfer. MailGonder checks the server
 * address, sets the connection options, then adds the envelope (sender and recipients), the header
 * lines and the MIME body before perform() runs it all. The small list and MIME classes free
 * libcurl's structures on every way out. Failures are turned into text by nkSenderErrorText.
 */
#include "core/senders/MailSender.h"

#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/senders/NkCurl.h"

#include <QDateTime>
#include <QRegularExpression>

#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace {

// Header values never carry line breaks; texts beyond ASCII go as encoded words.
QByteArray headerText(const QString &text)
{
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray utf8 = flat.toUtf8();
    // One byte of 0x80 or above makes the whole text an encoded word: "ü" is C3 BC in UTF-8 and
    // becomes "=?UTF-8?B?w7w=?=".
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QByteArray fromHeader(const QString &name, const QString &address)
{
    // A blank name gives the bare address, without angle brackets.
    if (name.trimmed().isEmpty())
        return headerText(address);
    return headerText(name) + " <" + headerText(address) + '>';
}

class CurlList
{
public:
    ~CurlList() { curl_slist_free_all(m_list); }
    void append(const QByteArray &item) { m_list = curl_slist_append(m_list, item.constData()); }
    curl_slist *get() const { return m_list; }

private:
    curl_slist *m_list = nullptr;
};

class CurlMime
{
public:
    explicit CurlMime(CURL *handle) : m_mime(curl_mime_init(handle)) {}
    // After release() the pointer is null, which curl_mime_free ignores, so parts handed over are
    // not freed twice.
    ~CurlMime() { curl_mime_free(m_mime); }
    curl_mime *get() const { return m_mime; }
    // Hands the parts over to a container part, which frees them.
    curl_mime *release() { return std::exchange(m_mime, nullptr); }

    void addText(const QByteArray &type, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        curl_mimepart *part = curl_mime_addpart(m_mime);
        curl_mime_data(part, utf8.constData(), size_t(utf8.size()));
        curl_mime_type(part, type + "; charset=utf-8");
        // Base64 keeps the body in ASCII and its lines short, whatever the text holds.
        curl_mime_encoder(part, "base64");
    }

private:
    curl_mime *m_mime;
};

bool validHost(const QString &host)
{
    // Accepts a name, an IPv4 address or an IPv6 address in brackets, such as "[::1]". A ":"
    // outside brackets is refused, because the port is added separately.
    static const QRegularExpression pattern(u"^([A-Za-z0-9._-]+|\\[[0-9A-Fa-f:.]+\\])$"_s);
    return pattern.match(host).hasMatch();
}

} // namespace

bool HtmlMi(const QString &govde)
{
    // QString::toLower ignores the system locale, so "<HTML>" matches under Turkish settings too.
    return govde.toLower().contains(u"<html>"_s);
}

QString nkSenderErrorText(const QString &message)
{
    return nkTranslate(u"Hata"_s) + u" : "_s + QDateTime::currentDateTime().toString(u"dd.MM.yyyy:hh:mm "_s)
           + message;
}

bool MailGonder(const QString &sunucu, const QString &gonderenAdi, const QString &gonderenAdres,
                const QString &kullaniciAdi, const QString &parola, const QString &alicilar, const QString &konu,
                const QString &govde, int port, bool ssl, QString &hata)
{
    // Cleared first, so a text left from an earlier call can't be taken for this one's failure.
    hata.clear();
    const QString host = sunucu.trimmed();
    if (!validHost(host) || port <= 0 || port > 65535) {
        hata = nkSenderErrorText(nkTranslate(u"Geçersiz sunucu adresi : "_s) + sunucu + u':' + QString::number(port));
        return false;
    }
    try {
        NkCurl curl;
        CURL *handle = curl.handle();
        // The smtp scheme starts the connection unencrypted; with `ssl`, STARTTLS then upgrades it
        // on the same port.
        const QByteArray url = "smtp://" + host.toUtf8() + ':' + QByteArray::number(port);
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        // At least 1 second: text that is no number gives 0, which libcurl reads as its default or
        // as no limit. The value bounds connecting, each server response and a stalled transfer
        // separately, not the whole sending.
        const long seconds = std::max(1L, nkSetting(NkSettingKeys::MailTimeout).toLong());
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
        curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds);
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(ssl ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        const QByteArray caFile = nkSetting(NkSettingKeys::MailCaFile).toLocal8Bit();
        // This file replaces libcurl's default authorities for the transfer instead of adding to
        // them.
        if (ssl && !caFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
        const QByteArray user = kullaniciAdi.toUtf8(), password = parola.toUtf8();
        // Without a user name no credentials are set, for servers that take mail without a login.
        if (!kullaniciAdi.isEmpty()) {
            curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
        }
        const QByteArray from = "<" + headerText(gonderenAdres) + ">";
        curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
        // libcurl keeps only the pointer to a list, so the recipients and headers must live until
        // perform() has returned.
        CurlList recipients;
        // "a, ,b" gives two recipients: SkipEmptyParts keeps the " " between the commas, and the
        // trimmed test drops it.
        for (const QString &address : alicilar.split(u',', Qt::SkipEmptyParts))
            if (!address.trimmed().isEmpty())
                recipients.append("<" + headerText(address.trimmed()) + ">");
        curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());

        CurlList headers;
        headers.append("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8());
        headers.append("From: " + fromHeader(gonderenAdi, gonderenAdres));
        headers.append("Reply-To: " + headerText(gonderenAdres));
        headers.append("To: " + headerText(alicilar));
        headers.append("Subject: " + headerText(konu));
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

        CurlMime message(handle);
        CurlMime related(handle);
        if (HtmlMi(govde)) {
            // A fixed plain-text part goes before the HTML, for readers that can't show HTML.
            related.addText("text/plain", u"HTML MESSAGE"_s);
            related.addText("text/html", govde);
        } else {
            related.addText("text/plain", govde);
        }
        curl_mimepart *container = curl_mime_addpart(message.get());
        // The container now owns the parts and frees them with `message`; passing get() instead
        // would leave two owners.
        curl_mime_subparts(container, related.release());
        curl_mime_type(container, "multipart/related; type=\"multipart/alternative\"");
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, message.get());

        if (curl.perform())
            return true;
        hata = nkSenderErrorText(curl.errorText());
    } catch (const std::exception &error) {
        hata = nkSenderErrorText(QString::fromUtf8(error.what()));
    }
    return false;
}
