#pragma once
#include <vector>

namespace platform {

// One result column of a statement, as the server described it.
struct FirebirdColumn
{
    // NUMERIC or DECIMAL: the value arrives as its count of units, a whole
    // number (-1250 for -12.50 at scale 2).
    bool exactDecimal = false;
    // Digits after the decimal point of an exact decimal.
    int scale = 0;
    // CHAR and VARCHAR: the declared length in characters; -1 for other types.
    int characters = -1;
    // CHAR: values are blank-padded to their declared length.
    bool fixedLength = false;
};

// Qt's Firebird driver turns NUMERIC and DECIMAL values into doubles both ways
// (18 digits do not fit) and reports text lengths in bytes of the connection's
// UTF-8. While a scope lives on a thread, statements the driver prepares on
// that thread bind scaled integers as decimal text, which the server converts
// exactly, and read them as their counts of units; the scope keeps what the
// server said of the result columns, their scales among it.
//
// The program defines the client library's isc_dsql_prepare, isc_dsql_describe,
// isc_dsql_describe_bind and isc_dsql_fetch itself; the driver binds to them as
// it binds to the program's isc_start_transaction
// (platform/FirebirdReadCommitted.h). Outside
// a scope they only pass the call on, but for one thing done for every
// statement: SMALLINT and INTEGER parameters are bound as 64-bit integers, so
// that the server, not the driver's cut to the parameter's width, decides
// whether a value fits.
class FirebirdDescribeScope
{
public:
    FirebirdDescribeScope();
    ~FirebirdDescribeScope();
    FirebirdDescribeScope(const FirebirdDescribeScope &) = delete;
    FirebirdDescribeScope &operator=(const FirebirdDescribeScope &) = delete;

    // The result columns of the statement described last in the scope; empty
    // when the driver described none (no result, or another engine).
    const std::vector<FirebirdColumn> &columns() const { return m_columns; }

    // Kept by the program's isc_dsql_prepare and isc_dsql_describe.
    void setColumns(std::vector<FirebirdColumn> columns) { m_columns = std::move(columns); }

private:
    FirebirdDescribeScope *m_outer;
    std::vector<FirebirdColumn> m_columns;
};

} // namespace platform
