#include "gateway/NkHttpRequestParser.h"

namespace {

// The longest end of a head after its last line: a line end, an empty line
// ("\n\r\n"); lines may end in CR LF or in a bare LF.
constexpr qsizetype HeadEndBytes = 3;
// Announced lengths past every limit are counted no further.
constexpr qint64 BeyondAnyLimit = qint64(1) << 53;

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "HTTP/" digit "." digit, whether or not the version is served.
bool isVersion(QByteArrayView text)
{
    return text.size() == 8 && text.startsWith("HTTP/") && isDigit(text[5]) && text[6] == '.' && isDigit(text[7]);
}

// A Content-Length of plain digits, without its leading zeros.
std::optional<QByteArrayView> lengthDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (char c : text)
        if (!isDigit(c))
            return std::nullopt;
    while (text.size() > 1 && text.front() == '0')
        text = text.sliced(1);
    return text;
}

qint64 lengthValue(QByteArrayView digits)
{
    qint64 value = 0;
    for (char c : digits)
        value = std::min(value * 10 + (c - '0'), BeyondAnyLimit);
    return value;
}

// A CR followed by anything but a line feed; a CR as the last byte still
// waits for the next one.
bool hasBareCr(QByteArrayView bytes)
{
    for (qsizetype at = bytes.indexOf('\r'); at >= 0 && at + 1 < bytes.size(); at = bytes.indexOf('\r', at + 1))
        if (bytes[at + 1] != '\n')
            return true;
    return false;
}

} // namespace

QByteArray NkHttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QList<QByteArray> NkHttpRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    return values;
}

qint64 NkHttpRequestParser::room() const
{
    if (m_failure != 0)
        return 0;
    if (m_pending)
        return std::max<qint64>(0, m_bodyLength - m_buffer.size());
    return MaxHeadBytes + HeadEndBytes - m_buffer.size();
}

void NkHttpRequestParser::append(QByteArrayView bytes)
{
    if (m_failure != 0)
        return;
    m_buffer.append(bytes);
    readHead();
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
    if (m_failure != 0 || !m_pending || m_buffer.size() < m_bodyLength)
        return std::nullopt;
    NkHttpRequest request = std::move(*m_pending);
    m_pending.reset();
    request.body = m_buffer.left(m_bodyLength);
    m_buffer.remove(0, m_bodyLength);
    m_bodyLength = 0;
    // The next request's head is checked before more bytes are asked for.
    readHead();
    return request;
}

// Reads the head of the request in front once it is complete; fails as soon
// as it cannot end within the limit.
void NkHttpRequestParser::readHead()
{
    if (m_failure != 0 || m_pending)
        return;
    skipBlankLines();
    // a CR just before the searched part may have waited for the byte after it
    const qsizetype unsearched = std::max<qsizetype>(0, m_searched - 1);
    qsizetype headLength = 0;
    const qsizetype end = findHeadEnd(headLength);
    if (end < 0) {
        // Lines ended by a CR alone never end the head: answered at once
        // rather than at the idle limit.
        if (hasBareCr(QByteArrayView(m_buffer).sliced(unsearched)))
            fail(400);
        else if (m_buffer.size() >= MaxHeadBytes + HeadEndBytes)
            fail(431);
        return;
    }
    m_searched = 0;
    if (headLength > MaxHeadBytes) {
        fail(431);
        return;
    }
    NkHttpRequest request;
    if (!parseHead(QByteArrayView(m_buffer).first(headLength), request))
        return;
    m_buffer.remove(0, end);
    m_pending = std::move(request);
}

// Blank lines between requests are allowed before a request line.
void NkHttpRequestParser::skipBlankLines()
{
    while (m_buffer.startsWith('\n') || m_buffer.startsWith("\r\n")) {
        m_buffer.remove(0, m_buffer.startsWith('\n') ? 1 : 2);
        m_searched = 0;
    }
}

// The end of the head (just after its empty line), or -1 while it has not
// arrived; headLength: the head up to the line feed of its last line. Bytes
// already searched are not searched again.
qsizetype NkHttpRequestParser::findHeadEnd(qsizetype &headLength)
{
    for (qsizetype at = m_buffer.indexOf('\n', m_searched); at >= 0; at = m_buffer.indexOf('\n', at + 1)) {
        const QByteArrayView after = QByteArrayView(m_buffer).sliced(at + 1);
        if (after.startsWith('\n') || after.startsWith("\r\n")) {
            headLength = at;
            return at + 1 + (after.front() == '\r' ? 2 : 1);
        }
        if (after.isEmpty() || after == "\r") {
            m_searched = at;
            return -1;
        }
    }
    m_searched = m_buffer.size();
    return -1;
}

bool NkHttpRequestParser::parseHead(QByteArrayView head, NkHttpRequest &request)
{
    QList<QByteArray> lines = head.toByteArray().split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A CR alone could end a line for one reader and not for another.
        if (line.contains('\r')) {
            fail(400);
            return false;
        }
    }
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')
        || !isVersion(requestLine[2])) {
        fail(400);
        return false;
    }
    if (requestLine[2] != "HTTP/1.0" && requestLine[2] != "HTTP/1.1") {
        fail(505);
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
    return readBodyLength(request);
}

// Every Content-Length must be plain digits and all must agree: a stream
// whose body length is in doubt cannot be cut into requests safely.
bool NkHttpRequestParser::readBodyLength(const NkHttpRequest &request)
{
    m_bodyLength = 0;
    std::optional<QByteArrayView> length;
    const QList<QByteArray> values = request.headerValues("Content-Length");
    for (const QByteArray &value : values) {
        const std::optional<QByteArrayView> digits = lengthDigits(value);
        if (!digits || (length && *length != *digits)) {
            fail(400);
            return false;
        }
        length = digits;
    }
    const qint64 bodyLength = length ? lengthValue(*length) : 0;
    if (bodyLength > m_maxBodyBytes) {
        fail(413);
        return false;
    }
    m_bodyLength = bodyLength;
    return true;
}
