#pragma once
#include "controls/NkFilterTypes.h"

#include <QString>

// WHERE fragments of the filter controls, written in the Firebird dialect with
// the date markers the query renders for its engine. A fragment starts with
// " AND " or is empty.
namespace NkFiltreCode {

// The group rule: a control answers only for exactly its own group.
inline bool groupMatches(const QString &own, const QString &asked)
{
    return own == asked;
}
// The column to compare: the override when given, else the control's own;
// empty when blank.
QString column(const QString &overrideColumn, const QString &own);

// The typed text split at the separator into conditions on the column. Pieces
// of an integer column that are not whole integers are dropped.
QString BuildFilterCode(const QString &column, const QString &text, QChar separator, TNKFSQLUpperType upperType,
                        TFilterType filterType, TNkFFieldType fieldType);

// "=", "<", ">", "<>", "<=", ">=" for dftEsit to dftBuyukEsit.
QString dateOperator(TDateFilterType type);
// The three kinds that test the column alone, or empty for the others.
QString nullTest(const QString &column, TDateFilterType type);

// The ready SQL of a text edit: "%c" becomes the collation, "%v" the typed
// text as literal content. Empty when a "%v" stands outside a quoted literal.
QString fillSqlCode(const QString &sqlCode, const QString &collate, const QString &typed);

} // namespace NkFiltreCode

namespace NkFiltreCode {
// A comma list of numbers and quoted SQL strings, as coded items carry them.
bool isValueList(const QString &text);
} // namespace NkFiltreCode
