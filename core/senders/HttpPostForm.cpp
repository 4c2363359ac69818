/*
 * Sends one HTTP POST per call and returns the outcome as text. Both public functions pass post()
 * a callback that adds just their own payload to the handle; post() supplies the common limits,
 * collects the reply and turns libcurl failures and standard exceptions into the CONNECTIONERROR
 * form. Each call makes a fresh handle, so no connection or option passes from one call to the
 * next.
 */
#include "core/senders/HttpPostForm.h"

#include "core/senders/NkCurl.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>

#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace {

constexpr long ConnectTimeoutMs = 10'000;
constexpr long StalledSeconds = 60;

// libcurl may deliver the reply in several pieces; returning less than size * count would abort
// the transfer.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Sets the transfer up for the address, lets `body` describe what is sent,
// runs it and gives the reply as nkHttpPostForm's.
QString post(const QString &url, const std::function<void(CURL *)> &body)
{
    QString reply;
    try {
        NkCurl curl;
        CURL *handle = curl.handle();
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(handle, CURLOPT_URL, address.constData());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
        // Gives up after 60 seconds below 1 byte per second. The total time has no limit, so a
        // large upload may run as long as data flows.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        body(handle);
        QByteArray received;
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
        // FAILONERROR makes a status of 400 or above fail perform(), so the body of such a reply
        // is dropped for the error text.
        reply = curl.perform() ? QString::fromUtf8(received) : u"CONNECTIONERROR"_s + curl.errorText();
    } catch (const std::exception &error) {
        reply = u"CONNECTIONERROR"_s + QString::fromUtf8(error.what());
    }
    return reply.replace(u"<br>"_s, u"\r\n"_s);
}

} // namespace

QString nkHttpPostForm(const QString &url, const QStringList &items)
{
    curl_mime *form = nullptr;
    // Runs after post() has returned, as the form must outlive the transfer; curl_mime_free
    // accepts the null left when no form was created.
    const auto freeForm = qScopeGuard([&form] { curl_mime_free(form); });
    return post(url, [&](CURL *handle) {
        form = curl_mime_init(handle);
        for (const QString &item : items) {
            // Splits at the first "=": "a=b=c" gives the name "a" and the value "b=c". Without "="
            // the whole item is the name.
            const qsizetype equals = item.indexOf(u'=');
            const QString name = equals < 0 ? item : item.left(equals);
            const QString value = equals < 0 ? QString() : item.mid(equals + 1);
            const QByteArray nameBytes = name.toUtf8();
            if (name.contains(u"file_"_s)) {
                if (!QFileInfo(value).isFile())
                    continue;
                curl_mimepart *part = curl_mime_addpart(form);
                curl_mime_name(part, nameBytes.constData());
                curl_mime_filedata(part, QFile::encodeName(value).constData());
            } else {
                const QByteArray valueBytes = value.toUtf8();
                curl_mimepart *part = curl_mime_addpart(form);
                curl_mime_name(part, nameBytes.constData());
                curl_mime_data(part, valueBytes.constData(), size_t(valueBytes.size()));
            }
        }
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);
    });
}

QString nkHttpPostBody(const QString &url, const QByteArray &body, const QStringList &headers)
{
    curl_slist *list = nullptr;
    const auto freeList = qScopeGuard([&list] { curl_slist_free_all(list); });
    for (const QString &header : headers)
        list = curl_slist_append(list, header.toUtf8().constData());
    return post(url, [&](CURL *handle) {
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list);
        // libcurl keeps this pointer without copying the bytes, so `body` must stay unchanged
        // until post() returns; the explicit size below allows zero bytes inside it.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    });
}
