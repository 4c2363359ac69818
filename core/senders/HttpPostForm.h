#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Posts a multipart HTML form over HTTP(S). Items are "name=value"; an item
// whose name holds "file_" names a file, attached when it exists and left out
// otherwise. Returns the reply body with each "<br>" made a line break, or
// "CONNECTIONERROR" followed by the failure (no connection within 10 seconds,
// a server that stops answering for a minute, an HTTP error status).
QString nkHttpPostForm(const QString &url, const QStringList &items);

// Posts a ready body with the given header lines ("Name: value"); the reply
// and failures as nkHttpPostForm's.
QString nkHttpPostBody(const QString &url, const QByteArray &body, const QStringList &headers);
