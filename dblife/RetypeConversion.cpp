#include "dblife/RetypeConversion.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The few functions the conversion uses, in each engine's words. The patterns
// are written in what LIKE of SQL Server and SIMILAR TO of Firebird read alike.
class EngineWords
{
public:
    explicit EngineWords(TDatabaseType engine) : m_sqlServer(engine == dbtSQLServer) {}

    QString trim(const QString &text) const
    {
        return (m_sqlServer ? u"LTRIM(RTRIM(%1))"_s : u"TRIM(%1)"_s).arg(text);
    }
    QString matches(const QString &text, const QString &pattern, bool negated = false) const
    {
        return u"%1 %2%3 '%4'"_s.arg(text, negated ? u"NOT "_s : QString(),
                                     m_sqlServer ? u"LIKE"_s : u"SIMILAR TO"_s, pattern);
    }
    QString part(const QString &text, const QString &from, const QString &count) const
    {
        return (m_sqlServer ? u"SUBSTRING(%1, %2, %3)"_s : u"SUBSTRING(%1 FROM %2 FOR %3)"_s).arg(text, from, count);
    }
    QString length(const QString &text) const
    {
        return (m_sqlServer ? u"LEN(%1)"_s : u"CHAR_LENGTH(%1)"_s).arg(text);
    }
    QString joined(const QString &first, const QString &second) const
    {
        return u"%1 %2 %3"_s.arg(first, m_sqlServer ? u"+"_s : u"||"_s, second);
    }
    QString dayOfMonth(const QString &moment) const
    {
        return (m_sqlServer ? u"DAY(%1)"_s : u"EXTRACT(DAY FROM %1)"_s).arg(moment);
    }
    QString firstDayOf1900() const
    {
        return m_sqlServer ? u"CAST(0 AS DATETIME)"_s : u"TIMESTAMP '1900-01-01 00:00:00'"_s;
    }
    // DATETIME rounds .998 and .999 up to the next second, past 9999-12-31 23:59:59
    QString milliseconds(const QString &count) const
    {
        return m_sqlServer ? u"CASE WHEN %1 > 997 THEN 997 ELSE %1 END"_s.arg(count) : count;
    }

private:
    bool m_sqlServer;
};

QString integer(const QString &text)
{
    return u"CAST(%1 AS INTEGER)"_s.arg(text);
}

QString added(const QString &unit, const QString &amount, const QString &moment)
{
    return u"DATEADD(%1, %2, %3)"_s.arg(unit, amount, moment);
}

QString anyOf(const QStringList &conditions)
{
    return u'(' + conditions.join(u" OR "_s) + u')';
}

const QString isoDate = u"[0-9][0-9][0-9][0-9][-][0-9][0-9][-][0-9][0-9]"_s;
const QString dottedDate = u"[0-9][0-9].[0-9][0-9].[0-9][0-9][0-9][0-9]"_s;

// Each whole text a moment is read from.
QStringList momentPatterns()
{
    QStringList times{u"[0-9][0-9]:[0-9][0-9]"_s, u"[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"_s};
    QString fraction = u"."_s;
    for (int digits = 0; digits < 4; ++digits) {
        fraction += u"[0-9]"_s;
        times << times[1] + fraction;
    }
    QStringList patterns{isoDate, dottedDate};
    for (const QString &time : std::as_const(times))
        patterns << isoDate + u"[ Tt]"_s + time << dottedDate + u' ' + time;
    return patterns;
}

QString momentValue(const EngineWords &sql, const QString &text)
{
    QStringList forms;
    for (const QString &pattern : momentPatterns())
        forms << sql.matches(text, pattern);
    const QString iso = sql.matches(text, isoDate + u'%');
    const auto datePart = [&](int isoFrom, int dottedFrom, int count) {
        return integer(u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(
            iso, sql.part(text, QString::number(isoFrom), QString::number(count)),
            sql.part(text, QString::number(dottedFrom), QString::number(count))));
    };
    const QString year = datePart(1, 7, 4);
    const QString month = datePart(6, 4, 2);
    const QString day = datePart(9, 1, 2);
    // the parts the text leaves out read as zero from this tail
    const QString whole = sql.joined(
        text, sql.part(u"' 00:00:00.0000'"_s, sql.length(text) + u" - 9"_s, u"14"_s));
    const auto timePart = [&](int from, int count) {
        return integer(sql.part(whole, QString::number(from), QString::number(count)));
    };
    const QString hour = timePart(12, 2);
    const QString minute = timePart(15, 2);
    const QString second = timePart(18, 2);
    const QString dayStart =
        added(u"DAY"_s, day + u" - 1"_s,
              added(u"MONTH"_s, u"(%1 - 1900) * 12 + %2 - 1"_s.arg(year, month), sql.firstDayOf1900()));
    const QString moment = added(
        u"MILLISECOND"_s, sql.milliseconds(timePart(21, 3)),
        added(u"SECOND"_s, u"%1 * 3600 + %2 * 60 + %3"_s.arg(hour, minute, second), dayStart));
    // each step only where the one before holds: SQL Server raises on a day past the month's end
    return u"CASE WHEN %1 THEN CASE WHEN %2 >= 1753 AND %3 BETWEEN 1 AND 12 AND %4 BETWEEN 1 AND 31 AND %5 <= 23 "
           "AND %6 <= 59 AND %7 <= 59 THEN CASE WHEN %8 = %4 THEN %9 END END END"_s.arg(
               anyOf(forms), year, month, day, hour, minute, second, sql.dayOfMonth(dayStart), moment);
}

// The text without a leading "-".
QString unsignedText(const EngineWords &sql, const QString &text)
{
    return u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(sql.matches(text, u"[-]%"_s),
                                                     sql.part(text, u"2"_s, u"100"_s), text);
}

QString wholeValue(const EngineWords &sql, const QString &text)
{
    const QString digits = unsignedText(sql, text);
    const QString form = u"%1 AND %2 AND %3 <= 9"_s.arg(
        sql.matches(digits, u"[0-9]%"_s), sql.matches(digits, u"%[^0-9]%"_s, true), sql.length(digits));
    return u"CASE WHEN %1 THEN CASE WHEN %2 BETWEEN -32768 AND 32767 THEN %2 END END"_s.arg(form, integer(text));
}

QString numberValue(const EngineWords &sql, const QString &text, const QString &type)
{
    const QString digits = unsignedText(sql, text);
    const QString mantissa = u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(
        sql.matches(digits, u"%[eE][-+][0-9][0-9]"_s), sql.part(digits, u"1"_s, sql.length(digits) + u" - 4"_s),
        digits);
    const QString form = u"%1 AND %2 AND %3 AND %4"_s.arg(
        sql.matches(mantissa, u"[0-9]%"_s), sql.matches(mantissa, u"%[0-9]"_s),
        sql.matches(mantissa, u"%[^0-9.]%"_s, true), sql.matches(mantissa, u"%.%.%"_s, true));
    return u"CASE WHEN %1 THEN CAST(%2 AS %3) END"_s.arg(form, text, type);
}

} // namespace

QString nkTrimmedSql(const QString &keptColumn, TDatabaseType engine)
{
    return EngineWords(engine).trim(keptColumn);
}

QString nkRetypedValueSql(const NkRetypedColumn &column, const QString &keptColumn, TDatabaseType engine)
{
    const EngineWords sql(engine);
    const QString text = sql.trim(keptColumn);
    const QString kind = column.type.value(0);
    if (kind == u"stamp")
        return momentValue(sql, text);
    if (kind == u"smallint")
        return wholeValue(sql, text);
    return numberValue(sql, text, nkColumnTypeText(column.type, engine));
}
