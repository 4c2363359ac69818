#pragma once
#include "gateway/NkHttpRequestParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One request of a browser as the pages see it: the path decoded, the
// parameters of the query and of a form body, the cookies.
struct NkWebRequest
{
    QByteArray method;
    QByteArray rawPath; // as sent, for the checks that must see the encoding
    QString path;       // percent-decoded
    QMap<QString, QString> params;
    QMap<QString, QString> cookies;
    QByteArray userAgent;
    QByteArray tokenHeader;

    static NkWebRequest From(const NkHttpRequest &http);
    QString Param(const QString &name) const { return params.value(name); }
    QString Cookie(const QString &name) const { return cookies.value(name); }
};

// Attributes of a cookie that is set.
struct NkWebCookie
{
    QByteArray name;
    QByteArray value;
    QDateTime expires; // invalid: a session cookie
    QByteArray sameSite = "Strict";
    bool httpOnly = true;
    QByteArray path = "/";

    QByteArray HeaderValue() const;
};

// The answer to one request.
struct NkWebResponse
{
    int status = 200;
    QByteArray contentType = "text/html; charset=UTF-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The caching headers are written after dispatch unless the answer has its own.
    QDateTime expires;

    QByteArray Header(QByteArrayView name) const;
    void SetHeader(const QByteArray &name, const QByteArray &value);
    void RemoveHeader(QByteArrayView name);
    void AddCookie(const NkWebCookie &cookie) { headers.append(qMakePair(QByteArray("Set-Cookie"), cookie.HeaderValue())); }
    void Redirect(const QByteArray &location);
    // The final headers: caching ones first, then the answer's own.
    QList<QPair<QByteArray, QByteArray>> AllHeaders(const QDateTime &now) const;
};
