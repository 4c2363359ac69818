/*
 * Builds the SQL that groups a chart report on the database server and turns the group values that
 * come back into axis labels. GroupStatement picks a group expression by kind and engine, and
 * GroupLabel reads the result by the same kind, so the two must agree on what each kind yields.
 * GroupLabel also takes plain date fields and then works out the period, hour or weekday itself.
 */
#include "grid/NkGrfRaporSql.h"

#include "core/NkTranslation.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkGrfRaporSql {

bool IsFieldName(const QString &name)
{
    // The Unicode option lets \w match letters such as "Ş" and "İ". "STOK.ADI" passes; "A.B.C" and
    // "A B" do not.
    static const QRegularExpression pattern(u"^[\\w$]+(\\.[\\w$]+)?$"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(name).hasMatch();
}

QString BareName(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);
}

QString Aggregate(int operation, const QString &fieldName, const QString &alias)
{
    // Both arguments go in with one arg call, so a "%1" inside a name is not replaced again.
    // Operation 1 with TUTAR and S0 gives "SUM(TUTAR) S0".
    return (operation == 1 ? u"SUM(%1) %2"_s : u"COUNT(%1) %2"_s).arg(fieldName, alias);
}

QString GroupStatement(TDatabaseType engine, int kind, const QString &g, bool dateTime, const QString &aggregates,
                       const QString &from)
{
    // An alias cannot carry a table prefix, so F.TARIH is named TARIH in the result.
    const QString a = BareName(g);
    const QString grupField = QString::fromUtf16(groupFieldName);
    const bool sqlServer = engine == dbtSQLServer;
    QString group;
    QString alias = a;
    if (kind >= 0 && kind <= 5) {
        // On SQL Server a null date reaches the function as 0; on the other engine it is passed as
        // null.
        group = sqlServer ? u"ANALIZGUNBUL(%1,COALESCE(%2,0))"_s.arg(kind).arg(g)
                          : u"ANALIZGUNBUL(%1,%2)"_s.arg(kind).arg(g);
    } else if (kind == kindHour) {
        group = sqlServer ? u"DATEPART(HOUR, %1)"_s.arg(g) : u"EXTRACT(HOUR FROM %1)"_s.arg(g);
        alias = grupField;
    } else if (kind == kindWeekday) {
        // Both engines count weekdays from Sunday (SQL Server from its first
        // day setting); the chart counts from Monday.
        group = sqlServer ? u"((DATEPART(WEEKDAY, %1) + @@DATEFIRST + 5) % 7 + 1)"_s.arg(g)
                          : u"(MOD(EXTRACT(WEEKDAY FROM %1) + 6, 7) + 1)"_s.arg(g);
        alias = grupField;
    } else if (dateTime) {
        group = u"CAST(%1 AS DATE)"_s.arg(g);
    } else {
        return u"SELECT %1, %2 FROM %3 GROUP BY %1"_s.arg(g, aggregates, from);
    }
    // GROUP BY repeats the whole expression because SQL Server does not accept a select alias
    // there.
    return u"SELECT %1 AS %2, %3 FROM %4 GROUP BY %1"_s.arg(group, alias, aggregates, from);
}

namespace {

QString hourLabel(int hour)
{
    // Hour 9 gives "09:00 - 09:59".
    return u"%1:00 - %1:59"_s.arg(hour, 2, 10, QChar(u'0'));
}

QString weekdayName(int day)
{
    static const char16_t *const names[] = {u"Pazartesi", u"Salı", u"Çarşamba", u"Perşembe",
                                            u"Cuma",      u"Cumartesi", u"Pazar"};
    // A day outside 1 to 7 gives an empty text instead of reading past the table.
    return day >= 1 && day <= 7 ? nkTranslate(QString::fromUtf16(names[day - 1])) : QString();
}

bool isSqlDateType(NkDataType type)
{
    return type == NkDataType::Date || type == NkDataType::DateTime;
}

} // namespace

QString GroupLabel(int kind, const NkField &field)
{
    if (field.IsNull())
        return {};
    if (kind >= 0 && kind <= 5) {
        // A field that is no date already holds the server's period value, so only its text is
        // converted.
        if (!isSqlDateType(field.DataType()))
            return TNkGenelCmp::AnalizGunBulDB(field.AsString());
        QDate periodEnd;
        return TNkGenelCmp::AnalizGunBul(kind, field.AsDateTime().date(), periodEnd);
    }
    if (kind == kindHour)
        return hourLabel(isSqlDateType(field.DataType()) ? field.AsDateTime().time().hour() : field.AsInteger());
    // QDate also counts from 1 for Monday to 7 for Sunday, so a date and a number from the server
    // share one table of names.
    if (kind == kindWeekday)
        return weekdayName(isSqlDateType(field.DataType()) ? field.AsDateTime().date().dayOfWeek()
                                                        : field.AsInteger());
    return field.DisplayText();
}

} // namespace NkGrfRaporSql
