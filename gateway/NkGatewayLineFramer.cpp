/*
 * Builds lines byte by byte in a pending buffer that is kept between reads, so a CR LF split over
 * two reads still ends its line.
 */
#include "gateway/NkGatewayLineFramer.h"

#include <utility>

namespace {
constexpr char Backspace = '\b';
constexpr char Tab = '\t';
constexpr int TabWidth = 8;
} // namespace

NkGatewayLineFramer::NkGatewayLineFramer(qsizetype maxLineBytes) : m_maxLineBytes(maxLineBytes) {}

void NkGatewayLineFramer::append(char byte)
{
    if (byte == Backspace) {
        if (!m_pending.isEmpty())
            m_pending.chop(1);
    } else if (byte == Tab) {
        // With 3 bytes pending this adds 5 blanks; with 8 pending it adds a full 8.
        m_pending.append(TabWidth - m_pending.size() % TabWidth, ' ');
    } else {
        m_pending.append(byte);
    }
}

QList<QByteArray> NkGatewayLineFramer::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    if (m_overLimit)
        return lines;
    for (const char byte : bytes) {
        append(byte);
        if (byte == '\n' && m_pending.endsWith("\r\n")) {
            m_pending.chop(2);
            lines.append(std::exchange(m_pending, {}));
        } else if (m_pending.size() - (m_pending.endsWith('\r') ? 1 : 0) > m_maxLineBytes) {
            // a CR at the end may still be the line's end
            m_overLimit = true;
            // The refused bytes are dropped, while lines completed earlier in this read are still
            // returned.
            m_pending.clear();
            break;
        }
    }
    return lines;
}

void NkGatewayLineFramer::clear()
{
    m_pending.clear();
    m_overLimit = false;
}
