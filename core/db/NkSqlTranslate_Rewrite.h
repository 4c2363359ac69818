#pragma once
#include <QString>
#include <QStringView>

// A rewritten copy of a text, built in one pass: the scan copies the
// untouched stretches as it moves past them, so the cost follows the length
// of the text instead of the number of changes.
class NkTextRewrite
{
public:
    explicit NkTextRewrite(QStringView source)
        : m_source(source)
    {
        m_result.reserve(source.size());
    }

    QStringView source() const { return m_source; }
    // How far the source has been consumed.
    qsizetype position() const { return m_copied; }
    // The rewritten text so far.
    const QString &written() const { return m_result; }
    QString &written() { return m_result; }

    // Copies the source up to `end`.
    void copyTo(qsizetype end)
    {
        if (end > m_copied)
            m_result += m_source.mid(m_copied, end - m_copied);
        m_copied = qMax(m_copied, end);
    }
    // Leaves the source out up to `end`.
    void skipTo(qsizetype end) { m_copied = qMax(m_copied, end); }
    NkTextRewrite &operator+=(QStringView text)
    {
        m_result += text;
        return *this;
    }
    NkTextRewrite &operator+=(QChar c)
    {
        m_result += c;
        return *this;
    }
    // The rewritten text with the rest of the source copied.
    QString finish()
    {
        copyTo(m_source.size());
        return std::move(m_result);
    }

private:
    QStringView m_source;
    qsizetype m_copied = 0;
    QString m_result;
};

// Every `before` replaced by `after`, left to right, in one pass.
inline void nkReplaceAll(QString &text, QStringView before, QStringView after)
{
    qsizetype at = text.indexOf(before);
    if (at < 0)
        return;
    NkTextRewrite rewrite(text);
    for (; at >= 0; at = text.indexOf(before, rewrite.position())) {
        rewrite.copyTo(at);
        rewrite += after;
        rewrite.skipTo(at + before.size());
    }
    text = rewrite.finish();
}
