#include "core/db/NkSqlTranslate_DateMarkers.h"

#include "core/db/NkSqlTranslate_Rewrite.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <map>

namespace {

using namespace Qt::StringLiterals;

struct DateMarker
{
    QLatin1StringView marker;
    QLatin1StringView firebird;
    QLatin1StringView sqlServer;
};

constexpr std::array<DateMarker, 5> DateMarkers{{
    {"#001"_L1, "CAST(CAST(%s AS DATE) AS TIMESTAMP)"_L1, "DATEADD(DAY,DATEDIFF(DAY,0,%s),0)"_L1},
    {"#002"_L1, "%s"_L1, "%s"_L1},
    {"#003"_L1, ""_L1, ""_L1},
    {"#004"_L1, ""_L1, "%%"_L1},
    {"#005"_L1, "CAST(%s AS TIME)"_L1, "CAST(%s AS TIME)"_L1},
}};

// Fills a one-argument format: "%s" takes the argument, "%%" is a percent sign.
void appendFormatted(NkTextRewrite &rewrite, QLatin1StringView format, QStringView argument)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        const QChar next = i + 1 < format.size() ? QChar(format[i + 1]) : QChar();
        if (c == u'%' && next == u's') {
            rewrite += argument;
            ++i;
        } else if (c == u'%' && next == u'%') {
            rewrite += u'%';
            ++i;
        } else {
            rewrite += c;
        }
    }
}

// The definitions "!ddd!label expression !ddd" of one marker, looked up in the
// text its pass has written so far. That text only grows, so positions in it
// hold; the delimiters of the definitions used are dropped at the end.
class ReferenceDefinitions
{
public:
    explicit ReferenceDefinitions(QStringView digits)
        : m_delimiter(u'!' + digits.toString())
    {
    }

    // The expression of the last definition of `label` lying wholly in
    // `written`, or the label itself when there is none. The first definition
    // used serves every later reference to its label.
    QString expressionFor(const QString &written, const QString &label);
    // `written` without the delimiters of the definitions used.
    QString finish(const QString &written) const;

private:
    // Heads "!ddd!" indexed by the text behind them, for labels of one length.
    struct Heads
    {
        qsizetype indexed = 0;
        QHash<QString, QList<qsizetype>> byLabel;
    };

    void collectDelimiters(const QString &written);
    qsizetype lastHead(const QString &written, const QString &label);
    qsizetype nextLiveDelimiter(qsizetype from) const;
    bool isDropped(qsizetype position) const;
    QString withoutDropped(const QString &written, qsizetype from, qsizetype to) const;

    QString m_delimiter;                         // "!ddd"
    QList<qsizetype> m_delimiters;               // where it stands in the written text
    qsizetype m_searched = 0;                    // how much of the written text was searched for it
    QHash<qsizetype, Heads> m_headsByLabelSize;  // a label's end is known only from a reference
    QHash<QString, QString> m_expressions;       // label -> expression of the definition used
    std::map<qsizetype, qsizetype> m_dropped;    // position -> length of a dropped delimiter
};

QString ReferenceDefinitions::expressionFor(const QString &written, const QString &label)
{
    if (const auto known = m_expressions.constFind(label); known != m_expressions.cend())
        return *known;
    collectDelimiters(written);
    const qsizetype head = lastHead(written, label);
    if (head < 0)
        return label;
    const qsizetype expressionStart = head + m_delimiter.size() + 1 + label.size();
    // only delimiters complete in the written text count, so the definition ends before the reference
    const qsizetype tail = nextLiveDelimiter(expressionStart);
    if (tail < 0)
        return label;
    QString expression = withoutDropped(written, expressionStart, tail);
    m_dropped.emplace(head, expressionStart - head);
    m_dropped.emplace(tail, m_delimiter.size());
    m_expressions.insert(label, expression);
    return expression;
}

QString ReferenceDefinitions::finish(const QString &written) const
{
    return m_dropped.empty() ? written : withoutDropped(written, 0, written.size());
}

void ReferenceDefinitions::collectDelimiters(const QString &written)
{
    // a delimiter cut off by the end of the last search starts at most three characters before it
    qsizetype at = written.indexOf(m_delimiter, qMax<qsizetype>(0, m_searched - (m_delimiter.size() - 1)));
    for (; at >= 0; at = written.indexOf(m_delimiter, at + m_delimiter.size()))
        m_delimiters.append(at);
    m_searched = written.size();
}

qsizetype ReferenceDefinitions::lastHead(const QString &written, const QString &label)
{
    Heads &heads = m_headsByLabelSize[label.size()];
    const qsizetype labelOffset = m_delimiter.size() + 1;
    for (; heads.indexed < m_delimiters.size(); ++heads.indexed) {
        const qsizetype at = m_delimiters.at(heads.indexed);
        if (at + labelOffset + label.size() > written.size())
            break; // its label is not written yet
        if (written.at(at + m_delimiter.size()) == u'!')
            heads.byLabel[written.mid(at + labelOffset, label.size())].append(at);
    }
    const auto found = heads.byLabel.find(label);
    if (found == heads.byLabel.end())
        return -1;
    QList<qsizetype> &positions = *found;
    while (!positions.isEmpty() && isDropped(positions.last()))
        positions.removeLast();
    return positions.isEmpty() ? -1 : positions.last();
}

qsizetype ReferenceDefinitions::nextLiveDelimiter(qsizetype from) const
{
    const auto first = std::lower_bound(m_delimiters.cbegin(), m_delimiters.cend(), from);
    const auto live = std::find_if(first, m_delimiters.cend(), [this](qsizetype at) { return !isDropped(at); });
    return live == m_delimiters.cend() ? -1 : *live;
}

bool ReferenceDefinitions::isDropped(qsizetype position) const
{
    const auto after = m_dropped.upper_bound(position);
    if (after == m_dropped.begin())
        return false;
    const auto &[start, length] = *std::prev(after);
    return position < start + length;
}

QString ReferenceDefinitions::withoutDropped(const QString &written, qsizetype from, qsizetype to) const
{
    NkTextRewrite rewrite(QStringView(written).mid(from, to - from));
    for (auto it = m_dropped.lower_bound(from); it != m_dropped.end() && it->first < to; ++it) {
        rewrite.copyTo(it->first - from);
        rewrite.skipTo(it->first - from + it->second);
    }
    return rewrite.finish();
}

// One marker's pass: each pair and its expression become the format filled
// with the expression. The scan goes on behind each pair, so a malformed
// construct can neither make it loop nor be visited twice.
QString replaceMarker(const QString &text, const DateMarker &entry, NkDialect dialect)
{
    const QString marker = entry.marker;
    qsizetype open = text.indexOf(marker);
    if (open < 0)
        return text;
    const QLatin1StringView format = dialect == NkDialect::SqlServer ? entry.sqlServer : entry.firebird;
    NkTextRewrite rewrite(text);
    ReferenceDefinitions definitions(QStringView(marker).mid(1));
    for (; open >= 0; open = text.indexOf(marker, rewrite.position())) {
        const qsizetype close = text.indexOf(marker, open + marker.size());
        if (close < 0)
            break; // unpaired: left for the server to report
        rewrite.copyTo(open);
        rewrite.skipTo(close + marker.size());
        const QStringView expression = QStringView(text).mid(open + marker.size(), close - open - marker.size());
        if (expression.startsWith(u'#'))
            rewrite += definitions.expressionFor(rewrite.written(), expression.mid(1).toString());
        else
            appendFormatted(rewrite, format, expression);
    }
    return definitions.finish(rewrite.finish());
}

} // namespace

QString nkReplaceDateMarkers(const QString &text, NkDialect dialect)
{
    QString result = text;
    for (const DateMarker &entry : DateMarkers)
        result = replaceMarker(result, entry, dialect);
    return result;
}
