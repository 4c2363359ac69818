/*
 * Translates between raw HTTP and what the pages work with. From() decodes path, query, form body
 * and cookies into maps on the way in; on the way out a response collects its headers, and
 * AllHeaders() puts the caching ones in front.
 */
#include "web/NkWebRequest.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A name that comes twice keeps its last value, and a name without an equals sign gets an empty
// one.
void addParams(QMap<QString, QString> &params, const QByteArray &text)
{
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype at = pair.indexOf('=');
        QByteArray name = at < 0 ? pair : pair.left(at);
        QByteArray value = at < 0 ? QByteArray() : pair.mid(at + 1);
        // Plus signs are replaced before the percent decoding, so an encoded plus survives:
        // a+b=c%2Bd gives the name "a b" and the value "c+d".
        name.replace('+', ' ');
        value.replace('+', ' ');
        params.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
}

QByteArray httpDate(const QDateTime &time)
{
    // The C locale keeps day and month names English, as HTTP dates require whatever the machine's
    // language.
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

} // namespace

NkWebRequest NkWebRequest::From(const NkHttpRequest &http)
{
    NkWebRequest request;
    request.method = http.method;
    request.rawPath = http.path;
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(http.path));
    addParams(request.params, http.query);
    // Compared by its beginning, because a charset may follow the type. The body is added after
    // the query, so its values win for equal names.
    if (http.method == "POST" && http.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        addParams(request.params, http.body);
    for (const QByteArray &line : http.headerValues("Cookie")) {
        for (const QByteArray &part : line.split(';')) {
            const QByteArray pair = part.trimmed();
            const qsizetype at = pair.indexOf('=');
            // Split at the first equals sign only, so a value may hold more of them; a part
            // without a name is skipped.
            if (at > 0)
                request.cookies.insert(QString::fromUtf8(pair.left(at)), QString::fromUtf8(pair.mid(at + 1)));
        }
    }
    request.userAgent = http.header("User-Agent");
    request.tokenHeader = http.header("X-NkWeb-Token");
    return request;
}

QByteArray NkWebCookie::HeaderValue() const
{
    QByteArray text = name + '=' + value + "; Path=" + path;
    if (expires.isValid())
        text += "; Expires=" + httpDate(expires);
    if (httpOnly)
        text += "; HttpOnly";
    if (!sameSite.isEmpty())
        text += "; SameSite=" + sameSite;
    return text;
}

QByteArray NkWebResponse::Header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Replaces the header in any letter case. Cookies are appended by AddCookie instead, since several
// Set-Cookie headers must stand side by side.
void NkWebResponse::SetHeader(const QByteArray &name, const QByteArray &value)
{
    RemoveHeader(name);
    headers.append(qMakePair(name, value));
}

void NkWebResponse::RemoveHeader(QByteArrayView name)
{
    headers.removeIf([name](const auto &header) { return QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0; });
}

void NkWebResponse::Redirect(const QByteArray &location)
{
    status = 302;
    body.clear();
    SetHeader("Location", location);
}

QList<QPair<QByteArray, QByteArray>> NkWebResponse::AllHeaders(const QDateTime &now) const
{
    QList<QPair<QByteArray, QByteArray>> all;
    if (expires.isValid()) {
        // rounded: the moments spent answering do not take a second off the hour
        const qint64 seconds = std::max<qint64>(0, (now.msecsTo(expires) + 500) / 1000);
        // With 3599.6 seconds left the sum is 3600100 ms and gives 3600; a time already past gives
        // 0.
        all.append(qMakePair(QByteArray("Cache-Control"), "max-age=" + QByteArray::number(seconds)));
        all.append(qMakePair(QByteArray("Expires"), httpDate(expires)));
    } else {
        all.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache, no-store")));
    }
    all += headers;
    return all;
}
