/*
 * Turns dates, times, numbers and strings into SQL literal text, and assembles small pieces of SQL
 * around them. The date functions share one test of whether a value is given and fall back to a
 * default text when it is not. Quoting goes through one function that doubles inner quotes, except
 * for quoted dates, whose text contains none.
 */
#include "core/sql/NkSqlLiterals.h"

#include "core/NkErrors.h"
#include "core/db/NkMoment.h"
#include "core/db/NkSqlTranslate_CodeView.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fixed English names rather than the locale's, so the literal reads the same under any regional
// settings.
constexpr std::array<const char16_t *, 12> monthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

QChar timeSeparator(TDatabaseType engine)
{
    return engine == dbtSQLServer ? u':' : u'.';
}

// SQL Server's DATETIME keeps 1/300 s and rounds .998 and .999 up to the next
// second (23:59:59.999 would become the next day), so its last moment is .997.
int millisecondsFor(TDatabaseType engine, int milliseconds)
{
    return engine == dbtSQLServer ? std::min(milliseconds, 997) : milliseconds;
}

} // namespace

bool nkDateTimeIsSet(const QDateTime &value)
{
    static const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime moment = nkMoment(value);
    // Strictly later: midnight of the zero date counts as not given, one second after it as given.
    return moment.isValid() && moment > zeroDate;
}

QString nkSqlTime(TDatabaseType engine, const QTime &value)
{
    if (!value.isValid())
        return {};
    const QChar separator = timeSeparator(engine);
    QString text = QString::number(value.hour()) + separator + QString::number(value.minute()) + separator
        + QString::number(value.second());
    // The padding matters: 5 ms must become .005, since .5 would read as half a second.
    if (value.msec() > 0)
        text += u'.' + QString::number(millisecondsFor(engine, value.msec())).rightJustified(3, u'0');
    return text;
}

QString nkSqlDate(TDatabaseType engine, const QString &defaultText, bool dateOnly, const QDateTime &value)
{
    if (!nkDateTimeIsSet(value))
        return defaultText;
    const QDate date = value.date();
    // The check above also keeps an invalid date away from here; its month() is 0 and would index
    // outside the array.
    QString text = u"%1.%2.%3"_s.arg(date.day()).arg(QString::fromUtf16(monthNames[size_t(date.month() - 1)]))
                       .arg(date.year());
    if (!dateOnly)
        text += u' ' + nkSqlTime(engine, value.time());
    return text;
}

QString nkSqlDateQuoted(TDatabaseType engine, bool dateOnly, const QDateTime &value)
{
    const QString text = nkSqlDate(engine, u"NULL"_s, dateOnly, value);
    // NULL can serve as the marker because a date text begins with the day's number.
    return text == u"NULL" ? text : u'\'' + text + u'\'';
}

QString nkSqlNumber(double value)
{
    if (!std::isfinite(value))
        throw NkError(u"The number %1 cannot be written into SQL"_s.arg(value));
    // plain digits for amounts; the exponent form only where digits would run long
    const double magnitude = std::fabs(value);
    // Zero is excluded because it lies below 1e-6 and would otherwise take the exponent form. 1e15
    // is written as 1E+15, 0.5 as 0.5.
    if (magnitude != 0 && (magnitude >= 1e15 || magnitude < 1e-6))
        return QString::number(value, 'g', QLocale::FloatingPointShortest).toUpper();
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString nkSqlNumberIns(const QString &defaultText, double value)
{
    return value == 0 ? defaultText : nkSqlQuoted(nkSqlNumber(value));
}

QString nkSqlQuoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(u"'"_s, u"''"_s);
    return u'\'' + doubled + u'\'';
}

QString nkSqlQuotedAsWritten(const QString &text)
{
    return text.endsWith(NkSqlPatternWildcard) ? u'(' + nkSqlQuoted(text) + u')' : nkSqlQuoted(text);
}

QString nkSqlString(const QString &text, bool quote, const QString &defaultText)
{
    // Trimming serves the test only; a text that passes keeps its outer blanks.
    if (text.trimmed().isEmpty() || text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
        return defaultText;
    return quote ? nkSqlQuoted(text) : text;
}

QString nkSqlSubString(TDatabaseType engine, const QString &text, int start, int length, bool quote)
{
    const QString operand = quote ? nkSqlQuoted(text) : text;
    if (engine == dbtSQLServer)
        return u"SUBSTRING(%1,%2,%3)"_s.arg(operand).arg(start).arg(length);
    return u"SUBSTRING(%1 FROM %2 FOR %3)"_s.arg(operand).arg(start).arg(length);
}

QString nkTableSuffix(TDatabaseType engine, qint64 userNumber)
{
    return engine == dbtSQLServer ? u"_"_s + QString::number(userNumber) : QString();
}

QString nkAliasReplace(TDatabaseType engine, const QString &text, const QStringList &oldAliases,
                       const QStringList &newAliases)
{
    // a value in a literal stays as written
    const NkSqlCodeView view(text);
    QString result = view.code();
    // Surplus entries of the longer list are ignored.
    const qsizetype pairs = std::min(oldAliases.size(), newAliases.size());
    // Pairs work on the same text in turn, so a later pair also changes what an earlier one wrote:
    // with A to B and then B to C, A.X ends as C.X.
    for (qsizetype i = 0; i < pairs; ++i)
        result.replace(oldAliases[i] + u'.', newAliases[i] + u'.', Qt::CaseSensitive);
    if (engine == dbtSQLServer)
        result.replace(u"PTMP_"_s, u"##"_s, Qt::CaseSensitive);
    return view.restore(result);
}

QString nkSqlInCondition(const QString &column, const QStringList &literals)
{
    // An empty IN list is a syntax error, so a condition that is false on every row takes its
    // place.
    if (literals.isEmpty())
        return u"1=0"_s;
    QStringList lists;
    // 3000 literals give lists of 1300, 1300 and 400; mid stops at the end of the list.
    for (qsizetype first = 0; first < literals.size(); first += NkInListLimit)
        lists << column + u" IN ("_s + literals.mid(first, NkInListLimit).join(u',') + u')';
    if (lists.size() == 1)
        return lists.first();
    // Without the parentheses, an AND beside this condition would bind to only one of the lists.
    return u'(' + lists.join(u" OR "_s) + u')';
}
