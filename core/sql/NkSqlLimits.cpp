/*
 * Nests conditions in CASE expressions.
 */
#include "core/sql/NkSqlLimits.h"

using namespace Qt::StringLiterals;

QString nkSqlGuarded(const QString &limits, const QString &condition)
{
    if (limits.trimmed().isEmpty() || condition.trimmed().isEmpty())
        return condition;
    // 1=1 gives each leading AND something to follow. A row failing either WHEN yields NULL, and
    // NULL=1 does not let it through.
    return u" AND CASE WHEN 1=1"_s + limits + u" THEN CASE WHEN 1=1"_s + condition + u" THEN 1 END END=1"_s;
}

QString nkSqlWithinLimits(const QString &limits, const QString &condition, const QString &beside)
{
    if (limits.trimmed().isEmpty() || condition.trimmed().isEmpty())
        return limits + condition;
    return limits + beside + nkSqlGuarded(limits, condition);
}
