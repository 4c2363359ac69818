#include "gateway/NkHttpRequestParser.h"

namespace {

constexpr QByteArrayView HeadEnd = "\r\n\r\n";

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    return true;
}

} // namespace

QByteArray NkHttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void NkHttpRequestParser::append(QByteArrayView bytes)
{
    if (m_failure == 0)
        m_buffer.append(bytes);
}

void NkHttpRequestParser::fail(int status)
{
    m_failure = status;
    m_buffer.clear();
    m_buffer.squeeze();
    m_pending.reset();
}

std::optional<NkHttpRequest> NkHttpRequestParser::next()
{
    if (m_failure != 0)
        return std::nullopt;
    if (!m_pending) {
        // Blank lines between requests are allowed before a request line.
        while (m_buffer.startsWith("\r\n")) {
            m_buffer.remove(0, 2);
            m_searched = 0;
        }
        // Bytes already searched are not searched again.
        const qsizetype end = m_buffer.indexOf(HeadEnd, std::max<qsizetype>(0, m_searched - 3));
        if (end < 0) {
            m_searched = m_buffer.size();
            if (m_buffer.size() > MaxHeadBytes)
                fail(431);
            return std::nullopt;
        }
        m_searched = 0;
        if (end > MaxHeadBytes) {
            fail(431);
            return std::nullopt;
        }
        NkHttpRequest request;
        if (!parseHead(QByteArrayView(m_buffer).first(end), request))
            return std::nullopt;
        m_buffer.remove(0, end + HeadEnd.size());
        m_pending = std::move(request);
    }
    if (m_buffer.size() < m_bodyLength)
        return std::nullopt;
    NkHttpRequest request = std::move(*m_pending);
    m_pending.reset();
    request.body = m_buffer.left(m_bodyLength);
    m_buffer.remove(0, m_bodyLength);
    m_bodyLength = 0;
    return request;
}

bool NkHttpRequestParser::parseHead(QByteArrayView head, NkHttpRequest &request)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')
        || !requestLine[2].startsWith("HTTP/1.")) {
        fail(400);
        return false;
    }
    request.method = requestLine[0];
    const QByteArray &target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    if (question >= 0)
        request.query = target.mid(question + 1);
    request.http10 = requestLine[2] == "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
            fail(400);
            return false;
        }
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    if (!request.header("Transfer-Encoding").isEmpty()) {
        fail(501);
        return false;
    }
    const QByteArray connection = request.header("Connection").toLower();
    request.closeAfter = connection.contains("close") || (request.http10 && !connection.contains("keep-alive"));

    const QByteArray length = request.header("Content-Length");
    m_bodyLength = 0;
    if (!length.isEmpty()) {
        bool ok = false;
        const qlonglong value = length.toLongLong(&ok);
        if (!ok || value < 0) {
            fail(400);
            return false;
        }
        if (value > m_maxBodyBytes) {
            fail(413);
            return false;
        }
        m_bodyLength = value;
    }
    return true;
}
