/*
 * Splits a statement into segments, keeps code and delimiters, and swaps the text between
 * delimiters for numbered placeholders, so that rewrite rules can run over code(). A placeholder's
 * number is the index of its text in m_hidden, so a rewritten text must go back to the restore()
 * of the view it came from. A statement with nothing to hide passes through unchanged both ways.
 */
#include "core/db/NkSqlTranslate_CodeView.h"

#include "core/db/NkSqlSegments.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A placeholder is PlaceholderOpen, its number in hexadecimal digits written
// from DigitZero on, and PlaceholderClose: characters no rule looks for, and
// that a text almost never holds (where its code does, each is hidden too).
constexpr char16_t PlaceholderOpen = u'\uFDD0';
constexpr char16_t PlaceholderClose = u'\uFDD1';
constexpr char16_t DigitZero = u'\uE000';

bool isPlaceholderCharacter(QChar c)
{
    return c == PlaceholderOpen || c == PlaceholderClose || (c >= DigitZero && c.unicode() < DigitZero + 16);
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The code before a pattern ends with LIKE or STARTING WITH.
bool followsPatternKeyword(QStringView code)
{
    // The compare is case-sensitive and wants exactly one blank inside STARTING WITH. The
    // character before the keyword is checked too, so a name such as UNLIKE does not count as
    // LIKE.
    code = code.trimmed();
    for (const QStringView keyword : {u"LIKE", u"STARTING WITH"}) {
        if (code.endsWith(keyword)
            && (code.size() == keyword.size() || !isNameCharacter(code.at(code.size() - keyword.size() - 1))))
            return true;
    }
    return false;
}

} // namespace

NkSqlCodeView::NkSqlCodeView(const QString &sql)
{
    const QList<NkSqlSegment> segments = nkSqlSegments(sql);
    if (segments.size() <= 1 && (segments.isEmpty() || segments.front().kind == NkSqlSegmentKind::Code)
        && std::none_of(sql.cbegin(), sql.cend(), isPlaceholderCharacter)) {
        m_code = sql; // nothing to hide: the rules see the text itself
        return;
    }
    const QStringView text(sql);
    m_code.reserve(sql.size());
    for (const NkSqlSegment &segment : segments) {
        if (segment.kind == NkSqlSegmentKind::Code) {
            appendCode(text.mid(segment.start, segment.end - segment.start));
            continue;
        }
        qsizetype bodyEnd = segment.bodyEnd;
        const QStringView body = text.mid(segment.bodyStart, bodyEnd - segment.bodyStart);
        // For LIKE 'abc#004 #004' the end of the body moves back nine characters: abc is hidden
        // and the wildcard is copied as code with the closing quote. A body that is the wildcard
        // alone hides nothing.
        if (segment.kind == NkSqlSegmentKind::Literal && body.endsWith(NkSqlPatternWildcard)
            && followsPatternKeyword(text.first(segment.start)))
            bodyEnd -= NkSqlPatternWildcard.size();
        m_code += text.mid(segment.start, segment.bodyStart - segment.start);
        if (bodyEnd > segment.bodyStart)
            hide(text.mid(segment.bodyStart, bodyEnd - segment.bodyStart));
        m_code += text.mid(bodyEnd, segment.end - bodyEnd);
    }
}

// restore() would drop or misread a placeholder character that the statement's own code holds, so
// each one is hidden singly.
void NkSqlCodeView::appendCode(QStringView code)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (!isPlaceholderCharacter(code[i]))
            continue;
        m_code += code.mid(start, i - start);
        hide(code.mid(i, 1));
        start = i + 1;
    }
    m_code += code.mid(start);
}

void NkSqlCodeView::hide(QStringView text)
{
    // The index is taken before the append: the 27th text has index 26, hexadecimal 1a, written as
    // U+E001 U+E00A.
    QString number = QString::number(m_hidden.size(), 16);
    for (QChar &digit : number)
        digit = QChar(char16_t(DigitZero + QStringView(u"0123456789abcdef").indexOf(digit)));
    m_code += PlaceholderOpen + number + PlaceholderClose;
    m_hidden.append(text.toString());
}

QString NkSqlCodeView::restore(const QString &rewritten) const
{
    if (m_hidden.isEmpty())
        return rewritten;
    // Hidden text goes straight into the result and is not scanned again, so placeholder
    // characters inside it survive. A placeholder that a rule has duplicated is filled in at each
    // place.
    QString result;
    result.reserve(rewritten.size());
    for (qsizetype i = 0; i < rewritten.size(); ++i) {
        const QChar c = rewritten[i];
        if (c != PlaceholderOpen) {
            // what is left of a placeholder a rule cut into goes with it
            if (!isPlaceholderCharacter(c))
                result += c;
            continue;
        }
        qsizetype number = 0;
        qsizetype j = i + 1;
        for (; j < rewritten.size() && rewritten[j] >= DigitZero && rewritten[j].unicode() < DigitZero + 16; ++j)
            number = number * 16 + (rewritten[j].unicode() - DigitZero);
        if (j < rewritten.size() && rewritten[j] == PlaceholderClose && j > i + 1 && number < m_hidden.size())
            result += m_hidden.at(number);
        // Without a closing mark, i stops on the last digit, so the loop's increment reaches the
        // character that ended the run instead of swallowing it.
        i = j < rewritten.size() && rewritten[j] == PlaceholderClose ? j : j - 1;
    }
    return result;
}
