/*
 * Composes date conditions as text in layers: the bound chooses between comparing days and
 * comparing moments, and the comparison writes the literal.
 */
#include "core/sql/NkSqlDateBound.h"

#include "core/db/NkMoment.h"
#include "core/sql/NkSqlLiterals.h"

using namespace Qt::StringLiterals;

QString nkSqlGunu(TDatabaseType engine, const QString &expression)
{
    // DATEDIFF counts the whole days since SQL Server's day 0; adding them back to 0 drops the
    // time.
    return (engine == dbtSQLServer ? u"DATEADD(DAY,DATEDIFF(DAY,0,%1),0)"_s : u"CAST(CAST(%1 AS DATE) AS TIMESTAMP)"_s)
        .arg(expression);
}

QString nkSqlTarihKarsilastir(TDatabaseType engine, const QString &expression, const QString &op, const QDate &day,
                              const QString &timeText)
{
    const QString dayText = nkSqlDate(engine, {}, true, nkMoment(day, QTime(0, 0)));
    return timeText.isEmpty() ? u" AND "_s + expression + op + nkSqlQuoted(dayText)
                              : u" AND "_s + expression + u' ' + op + nkSqlQuoted(dayText + u' ' + timeText);
}

QString nkSqlTarihSiniri(TDatabaseType engine, const QString &expression, const QString &op, const QDateTime &bound)
{
    // Only the date is tested, so 30.12.1899 13:00 gives no condition although it lies after the
    // zero date.
    if (!nkDateTimeIsSet(nkMoment(bound.date(), QTime(0, 0))))
        return {};
    if (bound.time() == QTime(0, 0))
        return nkSqlTarihKarsilastir(engine, nkSqlGunu(engine, expression), op, bound.date(), {});
    return nkSqlTarihKarsilastir(engine, expression, op, bound.date(), nkSqlTime(engine, bound.time()));
}
