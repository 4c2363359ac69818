#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Period labels of the chart reports and overlaps of time ranges.
namespace NkPeriods {

enum AnalysisKind { Day = 0, Week = 1, Month = 2, Quarter = 3, HalfYear = 4, Year = 5 };

// The label of the period of the given kind that holds the date, and the
// period's last day in `periodEnd`. A date on or before 30.12.1899 (not a
// positive day count), or an unknown kind, gives an empty label and leaves
// `periodEnd` as it is.
QString AnalizGunBul(int kind, const QDate &date, QDate &periodEnd);
// The label of a period key of the database function ANALIZGUNBUL: kind
// digit, four-digit year, then the kind's fields. Empty when it cannot be read.
QString AnalizGunBulDB(const QString &key);
// Days (with fractions) that the two ranges share; 0 when they only touch.
double KesisenSureExt(const QDateTime &start1, const QDateTime &end1, const QDateTime &start2,
                      const QDateTime &end2);
// The translated name of month 1..12, empty for any other number.
QString MonthName(int month);

} // namespace NkPeriods
