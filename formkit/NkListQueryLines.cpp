/*
 * Appends the line in place for a work table; for a query it splits the statement, adds the line
 * and sets the whole text again.
 */
#include "formkit/NkListQueryLines.h"

#include "controls/NkTempData.h"
#include "core/sql/NkKeySql.h"

bool nkAddQueryLine(NkDataSet *query, const QString &line)
{
    if (auto *work = qobject_cast<TNkTempData *>(query)) {
        work->NK_SQL << line;
        return true;
    }
    if (auto *statement = qobject_cast<TNkAdQuery *>(query)) {
        statement->SetSQL(nkSqlText(nkSqlLines(statement->SQL()) << line));
        return true;
    }
    return false;
}
