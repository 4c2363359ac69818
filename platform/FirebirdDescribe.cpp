#include "platform/FirebirdDescribe.h"

#include "platform/FirebirdClientFunction.h"
#include "platform/FirebirdMessages.h"

#include <vector>
#include <ibase.h>

namespace {

thread_local platform::FirebirdDescribeScope *currentScope = nullptr;

// Room for a 64-bit integer's 19 digits, sign and decimal point.
constexpr short decimalTextLength = 24;

// The driver attaches with UTF8, so text arrives in it at up to four bytes a
// character; NONE and OCTETS text passes untranslated, a byte a character.
int bytesPerCharacter(short characterSet)
{
    switch (characterSet & 0xFF) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

bool isScaledInteger(const XSQLVAR &var)
{
    const int type = var.sqltype & ~1;
    return var.sqlscale < 0 && (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64);
}

// The server converts between its scaled integers and decimal text exactly.
// Without a scale left the driver takes the text as it is, where it would
// turn anything scaled into a double.
void exchangeAsText(XSQLVAR &var)
{
    var.sqltype = short(SQL_VARYING | (var.sqltype & 1));
    var.sqlscale = 0;
    var.sqllen = decimalTextLength;
    var.sqlsubtype = 0;
}

// A result column the program reads as its count of units: the driver sees
// no scale, so it hands the whole number over untouched, while around each
// fetch the client library sees the column as the server described it (the
// scale it is given is the scale it converts the server's value to). The
// subtype keeps the scale and the original subtype meanwhile.
constexpr short unitsMarker = 0x4000;

bool readAsUnits(const XSQLVAR &var)
{
    const int type = var.sqltype & ~1;
    return (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && (var.sqlsubtype & unitsMarker);
}

void exchangeAsUnits(XSQLVAR &var)
{
    var.sqlsubtype = short(unitsMarker | (var.sqlsubtype & 0x3) << 8 | -var.sqlscale);
    var.sqlscale = 0;
}

void restoreScale(XSQLVAR &var)
{
    var.sqlscale = short(-(var.sqlsubtype & 0xFF));
    var.sqlsubtype = short((var.sqlsubtype >> 8) & 0x3);
}

platform::FirebirdColumn columnOf(const XSQLVAR &var)
{
    platform::FirebirdColumn column;
    const int type = var.sqltype & ~1;
    if (isScaledInteger(var)) {
        column.exactDecimal = true;
        column.scale = -var.sqlscale;
    } else if (type == SQL_TEXT || type == SQL_VARYING) {
        column.characters = var.sqllen / bytesPerCharacter(var.sqlsubtype);
        column.fixedLength = type == SQL_TEXT;
    }
    return column;
}

// A description is complete when the area had room for every column; the
// driver describes again into a larger one otherwise.
bool complete(const XSQLDA *area)
{
    return area && area->sqld <= area->sqln;
}

void takeResultColumns(XSQLDA *area)
{
    if (!currentScope || !complete(area))
        return;
    std::vector<platform::FirebirdColumn> columns;
    columns.reserve(size_t(area->sqld));
    for (int i = 0; i < area->sqld; ++i) {
        columns.push_back(columnOf(area->sqlvar[i]));
        if (columns.back().exactDecimal)
            exchangeAsUnits(area->sqlvar[i]);
    }
    currentScope->setColumns(std::move(columns));
}

// The driver writes a value for a SMALLINT or INTEGER parameter cut to the
// parameter's width (-99999 arrives as 31073). Handed over as a 64-bit
// integer, the value reaches the server whole and the server refuses one the
// parameter cannot hold.
void exchangeAsInt64(XSQLVAR &var)
{
    var.sqltype = short(SQL_INT64 | (var.sqltype & 1));
    var.sqllen = short(sizeof(ISC_INT64));
}

bool isNarrowInteger(const XSQLVAR &var)
{
    const int type = var.sqltype & ~1;
    return var.sqlscale == 0 && (type == SQL_SHORT || type == SQL_LONG);
}

void takeParameters(XSQLDA *area)
{
    if (!complete(area))
        return;
    for (int i = 0; i < area->sqld; ++i) {
        if (isNarrowInteger(area->sqlvar[i]))
            exchangeAsInt64(area->sqlvar[i]);
        else if (currentScope && isScaledInteger(area->sqlvar[i]))
            exchangeAsText(area->sqlvar[i]);
    }
}

// What the client library answered, after `take` saw the area it filled.
ISC_STATUS thenTake(void (*take)(XSQLDA *), XSQLDA *area, ISC_STATUS result)
{
    if (!result)
        take(area);
    return result;
}

} // namespace

namespace platform {

FirebirdDescribeScope::FirebirdDescribeScope() : m_outer(currentScope)
{
    currentScope = this;
}

FirebirdDescribeScope::~FirebirdDescribeScope()
{
    currentScope = m_outer;
}

} // namespace platform

extern "C" ISC_STATUS isc_dsql_prepare(ISC_STATUS *status, isc_tr_handle *transaction, isc_stmt_handle *statement,
                                       unsigned short length, const ISC_SCHAR *text, unsigned short dialect,
                                       XSQLDA *results)
{
    static const auto prepare = platform::firebirdClientFunction(&isc_dsql_prepare, "isc_dsql_prepare");
    return thenTake(takeResultColumns, results, prepare(status, transaction, statement, length, text, dialect, results));
}

extern "C" ISC_STATUS isc_dsql_describe(ISC_STATUS *status, isc_stmt_handle *statement, unsigned short dialect,
                                        XSQLDA *results)
{
    static const auto describe = platform::firebirdClientFunction(&isc_dsql_describe, "isc_dsql_describe");
    return thenTake(takeResultColumns, results, describe(status, statement, dialect, results));
}

extern "C" ISC_STATUS isc_dsql_fetch(ISC_STATUS *status, isc_stmt_handle *statement, unsigned short dialect,
                                     const XSQLDA *constRows)
{
    static const auto fetch = platform::firebirdClientFunction(&isc_dsql_fetch, "isc_dsql_fetch");
    platform::firebirdStatementRuns(*statement);
    auto *rows = const_cast<XSQLDA *>(constRows);
    thread_local std::vector<int> unitColumns;
    unitColumns.clear();
    for (int i = 0; rows && i < rows->sqld && i < rows->sqln; ++i)
        if (readAsUnits(rows->sqlvar[i])) {
            unitColumns.push_back(i);
            restoreScale(rows->sqlvar[i]);
        }
    const ISC_STATUS result = fetch(status, statement, dialect, rows);
    for (const int i : unitColumns)
        exchangeAsUnits(rows->sqlvar[i]);
    return result;
}

extern "C" ISC_STATUS isc_dsql_describe_bind(ISC_STATUS *status, isc_stmt_handle *statement, unsigned short dialect,
                                             XSQLDA *parameters)
{
    static const auto describe = platform::firebirdClientFunction(&isc_dsql_describe_bind, "isc_dsql_describe_bind");
    return thenTake(takeParameters, parameters, describe(status, statement, dialect, parameters));
}
