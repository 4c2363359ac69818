/*
 * Runs a statement that answers one integer, keeping it prepared between runs. Run picks or starts
 * a transaction, prepares on first use, executes, fetches one row and closes the cursor. The
 * answer lands in buffers that the descriptor points into for as long as the object lives. Errors
 * go into the Answer instead of being thrown.
 */
#include "platform/FirebirdScalarStatement.h"

#include "platform/FirebirdServices.h"

#include <ibase.h>

namespace platform {

// The answer's descriptor, one column wide, with the buffers it points into.
struct FirebirdScalarStatement::Output
{
    Output()
    {
        descriptor()->version = SQLDA_VERSION1;
        descriptor()->sqln = 1;
    }
    XSQLDA *descriptor() { return reinterpret_cast<XSQLDA *>(bytes); }

    alignas(XSQLDA) char bytes[XSQLDA_LENGTH(1)] = {};
    ISC_INT64 value = 0;
    short nullFlag = 0;
};

namespace {

// Fills in the message and code only when the status vector really holds an error, and tells
// whether it did. The value is left to the caller.
bool failed(const ISC_STATUS_ARRAY status, FirebirdScalarStatement::Answer &answer)
{
    if (status[0] != 1 || status[1] == 0)
        return false;
    answer.error = firebirdStatusText(status);
    answer.nativeCode = QString::number(isc_sqlcode(status));
    return true;
}

} // namespace

FirebirdScalarStatement::FirebirdScalarStatement(unsigned int database, QByteArray sql)
    : m_database(database), m_sql(std::move(sql)), m_output(std::make_unique<Output>())
{
}

FirebirdScalarStatement::~FirebirdScalarStatement()
{
    if (!m_statement)
        return;
    ISC_STATUS_ARRAY status = {};
    isc_stmt_handle statement = m_statement;
    isc_dsql_free_statement(status, &statement, DSQL_drop);
}

bool FirebirdScalarStatement::prepare(unsigned int transaction, Answer &answer)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = m_database;
    isc_tr_handle tr = transaction;
    isc_stmt_handle statement = 0;
    if (isc_dsql_allocate_statement(status, &database, &statement) && failed(status, answer))
        return false;
    XSQLDA *out = m_output->descriptor();
    // A length of 0 makes the library read the text up to its terminating zero. The same call
    // describes the result in the descriptor.
    if (isc_dsql_prepare(status, &tr, &statement, 0, m_sql.constData(), SQL_DIALECT_V6, out)
        && failed(status, answer)) {
        ISC_STATUS_ARRAY ignored = {};
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        return false;
    }
    // A NUMERIC(9,2) column has scale -2 and is refused. The handle is dropped and m_statement
    // stays 0, so the next run prepares afresh.
    if (out->sqld != 1 || out->sqlvar[0].sqlscale != 0) {
        ISC_STATUS_ARRAY ignored = {};
        isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        answer.error = QStringLiteral("The statement does not answer one whole number: ") + QString::fromUtf8(m_sql);
        return false;
    }
    m_statement = statement;
    // the server converts the column to a 64-bit integer for us
    XSQLVAR &column = out->sqlvar[0];
    // The low bit marks the column as nullable, which makes the library report a null through
    // sqlind.
    column.sqltype = SQL_INT64 | 1;
    column.sqllen = sizeof(ISC_INT64);
    column.sqldata = reinterpret_cast<ISC_SCHAR *>(&m_output->value);
    column.sqlind = &m_output->nullFlag;
    return true;
}

bool FirebirdScalarStatement::execute(unsigned int transaction, Answer &answer)
{
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle tr = transaction;
    isc_stmt_handle statement = m_statement;
    if (isc_dsql_execute(status, &tr, &statement, SQL_DIALECT_V6, nullptr) && failed(status, answer))
        return false;
    const ISC_STATUS fetched = isc_dsql_fetch(status, &statement, SQL_DIALECT_V6, m_output->descriptor());
    // 100 means that no row is left; it is no error, and the answer stays without a value.
    if (fetched != 0 && fetched != 100 && failed(status, answer))
        return false;
    if (fetched == 0 && m_output->nullFlag == 0)
        answer.value = m_output->value;
    // Only the cursor is closed; with it open, the next execute of the kept statement would be
    // refused.
    isc_dsql_free_statement(status, &statement, DSQL_close);
    return !failed(status, answer);
}

FirebirdScalarStatement::Answer FirebirdScalarStatement::Run(unsigned int transaction)
{
    Answer answer;
    ISC_STATUS_ARRAY status = {};
    isc_db_handle database = m_database;
    isc_tr_handle own = 0;
    if (!transaction) {
        // started without a parameter block: read committed, as every transaction of the program
        if (isc_start_transaction(status, &own, 1, &database, 0, nullptr) && failed(status, answer))
            return answer;
    }
    const unsigned int tr = transaction ? transaction : own;
    const bool ran = (m_statement || prepare(tr, answer)) && execute(tr, answer);
    // A transaction the caller passed in stays open, for the caller to end.
    if (!own)
        return answer;
    if (ran ? isc_commit_transaction(status, &own) : isc_rollback_transaction(status, &own))
        failed(status, answer);
    // In its own transaction a result counts only once committed, so a failed commit takes the
    // value back.
    if (!answer.error.isEmpty())
        answer.value.reset();
    return answer;
}

} // namespace platform
