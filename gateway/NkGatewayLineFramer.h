#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a connection's byte stream into CR LF lines, however TCP splits it.
// Line editing as the suite's terminals expect it: a backspace removes the
// byte before it, a tab becomes blanks up to the next multiple of eight. A
// line whose unfinished part grows beyond the limit is refused, whatever the
// reads look like, so a peer cannot make us hold more than the limit.
class NkGatewayLineFramer
{
public:
    explicit NkGatewayLineFramer(qsizetype maxLineBytes);

    // Takes the bytes of one read; returns the lines it completed, in order,
    // without their CR LF.
    QList<QByteArray> feed(QByteArrayView bytes);
    // True once an unfinished line exceeded the limit; nothing more is taken
    // until clear().
    bool overLimit() const { return m_overLimit; }
    qsizetype pendingBytes() const { return m_pending.size(); }
    void clear();

private:
    void append(char byte);

    qsizetype m_maxLineBytes;
    QByteArray m_pending;
    bool m_overLimit = false;
};
