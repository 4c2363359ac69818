#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

// One HTTP/1.1 request as it came over the wire: the target is kept as
// received (never URL-decoded), since the download rules look at the raw text.
struct NkHttpRequest
{
    QByteArray method;
    QByteArray path;  // the target up to "?"
    QByteArray query; // the text after "?"
    bool http10 = false;
    bool closeAfter = false; // the client asked to close (or an HTTP/1.0 client without keep-alive)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const;
    // Every value of a header that may come more than once.
    QList<QByteArray> headerValues(QByteArrayView name) const;
};

// Cuts a byte stream into requests. Every append checks the request in front
// against the limits at once, so that neither an endless head nor an
// oversized body is held: the stream fails instead. The body of a request is
// held only once its announced length has been checked against the limit.
class NkHttpRequestParser
{
public:
    // Largest request line and header block together.
    static constexpr qsizetype MaxHeadBytes = 256 * 1024;

    explicit NkHttpRequestParser(qint64 maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    // Status the connection must answer with before it closes: 400, 413, 431,
    // 501, 505; 0 while the stream is sound.
    int failure() const { return m_failure; }

    // Bytes the parser can take now without passing a limit; none while a
    // complete request waits to be taken. A reader that appends no more than
    // this holds at most one head and one body.
    qint64 room() const;
    // Bytes appended and not yet taken as requests.
    qsizetype held() const { return m_buffer.size(); }

    // Bytes beyond room() are kept for the requests that follow.
    void append(QByteArrayView bytes);
    // The next complete request, if one has arrived.
    std::optional<NkHttpRequest> next();

private:
    void readHead();
    void skipBlankLines();
    qsizetype findHeadEnd(qsizetype &headLength);
    bool parseHead(QByteArrayView head, NkHttpRequest &request);
    bool readBodyLength(const NkHttpRequest &request);
    void fail(int status);

    qint64 m_maxBodyBytes;
    QByteArray m_buffer;
    std::optional<NkHttpRequest> m_pending; // head read, body still arriving
    qint64 m_bodyLength = 0;
    qsizetype m_searched = 0; // head bytes searched for its end so far
    int m_failure = 0;
};
