#pragma once
#include <QString>

// A condition from outside tested only on the rows the user's limits (branches,
// cash boxes, stored rights) let through. A server may test the parts of a
// WHERE in any order, so a condition that raises (a division by zero, a
// conversion that fails) beside the limits could tell about a row outside
// them; the branches of a CASE are tested in the order written, on Firebird
// and SQL Server alike. Both texts are conditions beginning with " AND ",
// either may be empty.

// " AND CASE WHEN <limits> THEN CASE WHEN <condition> THEN 1 END END=1"; the
// condition alone without limits, nothing without a condition.
QString nkSqlGuarded(const QString &limits, const QString &condition);
// The limits followed by the guarded condition. With both, `beside` (the
// parts of the condition that cannot raise on any row) stands between them,
// where the server may use an index for it.
QString nkSqlWithinLimits(const QString &limits, const QString &condition, const QString &beside = {});
