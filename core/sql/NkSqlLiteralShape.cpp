#include "core/sql/NkSqlLiteralShape.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool printableAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// The length a string parameter is declared with: a few fixed sizes, so that
// values of different lengths share one text; 0 for a string kept as written.
int declaredLength(qsizetype length)
{
    return length <= 40 ? 40 : length <= 255 ? 255 : 0;
}

// Words whose next string is a typed literal or whose parenthesis holds sizes.
const QSet<QString> typedLiteralWords{u"DATE"_s, u"TIME"_s, u"TIMESTAMP"_s};
const QSet<QString> sizedTypeWords{u"VARCHAR"_s, u"CHAR"_s,  u"CHARACTER"_s, u"VARYING"_s,
                                   u"NUMERIC"_s, u"DECIMAL"_s, u"FLOAT"_s,    u"NCHAR"_s};

class Shaper
{
public:
    explicit Shaper(const QString &sql) : m_sql(sql) { m_shape.text.reserve(sql.size() + 128); }

    NkSqlLiteralShape run()
    {
        while (m_at < m_sql.size()) {
            const QChar c = m_sql[m_at];
            if (startsComment() || c == u'?' || c == u':')
                return {m_sql, {}}; // placeholders of its own, or text the shaper does not read
            if (c == u'\'')
                string();
            else if (c == u'"')
                quotedName();
            else if (c.isLetter() || c == u'_')
                word();
            else if (startsNumber())
                number();
            else
                other(c);
        }
        return m_shape;
    }

private:
    bool startsComment() const
    {
        const QStringView rest = QStringView(m_sql).mid(m_at);
        return rest.startsWith(u"--") || rest.startsWith(u"/*");
    }

    bool digitAt(qsizetype at) const { return at < m_sql.size() && m_sql[at].isDigit(); }

    // A sign belongs to the number where no operand stands before it.
    bool startsNumber() const
    {
        const QChar c = m_sql[m_at];
        if (c.isDigit())
            return true;
        return c == u'-' && digitAt(m_at + 1)
               && (m_previous.isNull() || QStringView(u"(,=<>").contains(m_previous));
    }

    void keep(qsizetype end)
    {
        m_shape.text += QStringView(m_sql).mid(m_at, end - m_at);
        m_previous = m_sql[end - 1];
        m_word.clear();
        m_at = end;
    }

    void bind(const QString &parameter, const QVariant &value, qsizetype end)
    {
        m_shape.text += parameter;
        m_shape.values << value;
        m_previous = m_sql[end - 1];
        m_word.clear();
        m_at = end;
    }

    void string()
    {
        QString value = u""_s; // never a null text: that would bind as NULL
        qsizetype end = m_at + 1;
        for (;; ++end) {
            if (end >= m_sql.size()) {
                keep(m_sql.size()); // unterminated: the server says what is wrong
                return;
            }
            if (m_sql[end] == u'\'') {
                if (end + 1 < m_sql.size() && m_sql[end + 1] == u'\'') {
                    value += u'\'';
                    ++end;
                    continue;
                }
                break;
            }
            value += m_sql[end];
        }
        ++end;
        const int length = declaredLength(value.size());
        if (typedLiteralWords.contains(m_word) || length == 0 || !printableAscii(value))
            keep(end);
        else
            bind(u"CAST(? AS VARCHAR(%1))"_s.arg(length), value, end);
    }

    void quotedName()
    {
        const qsizetype close = m_sql.indexOf(u'"', m_at + 1);
        keep(close < 0 ? m_sql.size() : close + 1);
    }

    void word()
    {
        qsizetype end = m_at;
        while (end < m_sql.size() && wordChar(m_sql[end]))
            ++end;
        const QString text = m_sql.mid(m_at, end - m_at);
        keep(end);
        m_word = text.toUpper();
    }

    void number()
    {
        qsizetype end = m_at + (m_sql[m_at] == u'-' ? 1 : 0);
        const qsizetype wholeStart = end;
        while (digitAt(end))
            ++end;
        const QString whole = m_sql.mid(wholeStart, end - wholeStart);
        QString fraction;
        bool point = false;
        if (end < m_sql.size() && m_sql[end] == u'.') {
            point = true;
            const qsizetype fractionStart = ++end;
            while (digitAt(end))
                ++end;
            fraction = m_sql.mid(fractionStart, end - fractionStart);
        }
        const bool negative = m_sql[m_at] == u'-';
        if (end < m_sql.size() && (wordChar(m_sql[end]) || m_sql[end] == u'.')) {
            // an exponent or something stranger: as written, with what follows
            while (end < m_sql.size() && (wordChar(m_sql[end]) || m_sql[end] == u'.'
                                          || ((m_sql[end] == u'+' || m_sql[end] == u'-')
                                              && (m_sql[end - 1] == u'E' || m_sql[end - 1] == u'e'))))
                ++end;
            keep(end);
            return;
        }
        if (m_inSizes || (point && fraction.isEmpty()) || whole.size() + fraction.size() > 18) {
            keep(end);
            return;
        }
        bool ok = false;
        const qint64 digits = (whole + fraction).toLongLong(&ok);
        if (!ok) {
            keep(end);
            return;
        }
        const qint64 value = negative ? -digits : digits;
        if (!point) {
            bind(u"CAST(? AS BIGINT)"_s, value, end);
            return;
        }
        // the digits times the unit of the last place: an exact number of the literal's scale
        bind(u"(CAST(? AS BIGINT)*0."_s + QString(fraction.size() - 1, u'0') + u"1)"_s, value, end);
    }

    void other(QChar c)
    {
        if (c == u'(' && sizedTypeWords.contains(m_word))
            m_inSizes = true;
        else if (c == u')')
            m_inSizes = false;
        m_shape.text += c;
        if (!c.isSpace()) {
            m_previous = c;
            m_word.clear();
        }
        ++m_at;
    }

    const QString &m_sql;
    NkSqlLiteralShape m_shape;
    qsizetype m_at = 0;
    QChar m_previous;  // the last character written that is not a blank
    QString m_word;    // the word just written, upper case; emptied by anything else but blanks
    bool m_inSizes = false;
};

} // namespace

NkSqlLiteralShape NkSqlLiteralShape::of(const QString &sql)
{
    return Shaper(sql).run();
}
