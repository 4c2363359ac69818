#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QVariant>

class NkField;

// The parts of a chart report that do not need its component: the grouped
// statement, the names a definition may use and the labels of the groups.
namespace NkGrfRaporSql {

// Group kinds: -1 the value itself, 0..5 the periods of ANALIZGUNBUL (day,
// week, month, quarter, half, year), 6 hour of the day, 7 day of the week.
inline constexpr int kindNone = -1;
inline constexpr int kindHour = 6;
inline constexpr int kindWeekday = 7;
// The group column of the hour and weekday kinds; weekdays run 1 Monday .. 7 Sunday.
inline constexpr char16_t groupFieldName[] = u"GRUPFIELD";

// A name a definition may give for a field: letters, digits, "_" and "$",
// with at most one "." between two such runs (TABLE.COLUMN).
bool IsFieldName(const QString &name);
// The part after the first "."; the whole name without one.
QString BareName(const QString &name);
// The aggregate of one series named by the alias: SUM for operation 1, COUNT otherwise.
QString Aggregate(int operation, const QString &fieldName, const QString &alias);
// SELECT of the group and the aggregates over the source text (what follows
// FROM in the list's SQL), grouped by the kind on the engine. A date-time
// grouped by its own value (kind -1) groups by its day, as in memory.
QString GroupStatement(TDatabaseType engine, int kind, const QString &groupField, bool dateTime,
                       const QString &aggregates, const QString &fromText);

// The text a group value shows for a kind (0..7); empty for null.
QString GroupLabel(int kind, const NkField &field);

} // namespace NkGrfRaporSql
