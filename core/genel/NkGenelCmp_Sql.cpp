// Connections, statements, scripts and transactions of the general component.
#include "core/genel/NkGenelCmp.h"

#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkLostConnection.h"
#include "core/db/NkSqlScript.h"
#include "core/db/NkSqlTrace.h"
#include "core/db/NkSqlTranslate.h"

using namespace Qt::StringLiterals;

namespace {

// Opens the connection before asking for a transaction, since one can only start on an open
// connection. A running transaction is joined, not replaced. The connection must not be null.
void startTransactionIfIdle(TNkAdConnection *connection)
{
    if (!connection->Connected())
        connection->Open();
    if (!connection->InTransaction())
        connection->StartTransaction();
}

// SQLCalistir1 executes data-changing statements and opens anything that selects.
bool opensRows(const QString &sql)
{
    const QString lower = sql.toLower();
    // Checked before the search for "select", because INSERT INTO ... SELECT contains the word but
    // returns no rows. The keyword must be at the very start: leading blanks are not trimmed.
    if (lower.left(11) == u"insert into" || lower.left(11) == u"delete from" || lower.left(7) == u"update ")
        return false;
    return lower.contains(u"select"_s);
}

} // namespace

void TNkGenelCmp::ConnectDatabase(TNkAdConnection *source, TNkAdConnection *target, bool connect,
                                  const QString &database)
{
    // The target is closed before its parameters change. It takes over all of the source's
    // parameters, then its own database name replaces the copied one. With connect = false it is
    // only configured and stays closed.
    target->Close();
    target->Params() = source->Params();
    target->Params().SetValue(u"Database"_s, database);
    target->SetDriverName(source->DriverName());
    target->SetConnected(connect);
    if (connect && !target->InTransaction())
        target->StartTransaction();
}

// Decides from the error text and the connection state whether the server is gone; if so it tells
// the user and asks the program to end. A null connection counts as not connected.
bool TNkGenelCmp::ConnectionLost(TNkAdConnection *connection, const QString &errorMessage)
{
    if (!nkConnectionGone(errorMessage, connection && connection->Connected()))
        return false;
    HataLogYaz(errorMessage);
    // Later errors of the same loss are still logged, but bring no second message or exit request.
    if (m_connectionLost)
        return true;
    // Set before the message, so an error that arrives while the message is showing takes the
    // early return above.
    m_connectionLost = true;
    MesajBilgi(_(u"Dikkat : Veritabanı bağlantısı koptu!.^MŞimdi program kapatılacaktır."_s), 1);
    nkRequestExit(ExitCodeConnectionLost);
    return true;
}

// Answers whether the connection is lost without declaring the loss itself: a suspicious error
// text only leads to a probe, and ConnectionLost decides.
bool TNkGenelCmp::SunucuKoptuMu(TNkAdConnection *sirketBaglantisi, const QString &errorMessage)
{
    if (m_connectionLost)
        return true;
    if (!sirketBaglantisi || !sirketBaglantisi->Connected() || !nkConnectionGone(errorMessage, true))
        return false;
    // its failure goes to ConnectionLost through the connection's error event
    sirketBaglantisi->Answers();
    // Read again because the probe may have set it. If the server answered after all, the flag is
    // still false and the error was an ordinary one.
    return m_connectionLost;
}

std::unique_ptr<TNkAdQuery> TNkGenelCmp::QueryCreate(TNkAdConnection *connection, const QString &sql,
                                                     bool unidirectional)
{
    auto query = std::make_unique<TNkAdQuery>();
    query->SetConnection(connection);
    query->Unidirectional = unidirectional;
    query->SetSQL(sql);
    // A blank text gives a query that is connected but not opened, for callers that set the
    // statement later. If opening throws, the unique_ptr frees the query.
    if (!sql.trimmed().isEmpty())
        query->Open();
    return query;
}

// Runs one statement in its own query, commits, and returns the first field of the first row. The
// default is returned for no row, a NULL field, or a failure with raiseOnError false.
QVariant TNkGenelCmp::SQLCalistir1(TNkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                                   bool raiseOnError)
{
    QVariant result = defaultValue;
    TNkAdQuery query;
    query.SetConnection(connection);
    query.SetSQL(sql);
    try {
        startTransactionIfIdle(connection);
        if (opensRows(sql))
            query.Open();
        else
            query.ExecSQL();
    } catch (const std::exception &error) {
        if (raiseOnError) {
            // the work before the failing statement is not committed with it
            TrsRollBack(connection);
            throw NkError(nkMessageOf(error));
        }
        // After logging, control goes on to the commit below, so earlier work in the same
        // transaction is kept and the default is returned.
        nkLogFailedStatement(nkMessageOf(error), sql);
    }
    // This commits everything pending on the connection, not just this statement. Do not call the
    // method in the middle of work that must still be able to roll back.
    TrsCommit(connection);
    if (query.Active() && query.FieldCount() > 0 && !query.IsEmpty()) {
        const QVariant value = query.Fields(0)->Value();
        if (!value.isNull())
            result = value;
    }
    return result;
}

// Leaves the caller's query open on the new rows and says whether there are any. It commits
// nothing, and errors pass to the caller.
bool TNkGenelCmp::SQLCalistir2(TNkAdQuery *query, const QString &sql)
{
    if (TNkAdConnection *connection = query->Connection())
        startTransactionIfIdle(connection);
    query->Close();
    query->SetSQL(sql);
    query->Open();
    return !query->IsEmpty();
}

bool TNkGenelCmp::SQLCalistirScr(TNkAdConnection *connection, std::initializer_list<StatementList *> lists,
                                 bool commit, const QString &separator, bool showCursor)
{
    // Only the pointers are copied into the vector, so the other overload still empties the
    // caller's own lists.
    return SQLCalistirScr(connection, std::vector<StatementList *>(lists), commit, separator, showCursor);
}

// Joins the lists into one script, translates it, splits it into commands and runs them in order.
// The first failure rolls back and throws NkError; false means only that there was no open
// connection or no list.
bool TNkGenelCmp::SQLCalistirScr(TNkAdConnection *connection, const std::vector<StatementList *> &lists,
                                 bool commit, const QString &separator, bool showCursor)
{
    if (!connection || !connection->Connected() || lists.empty())
        return false;
    NkBusyScope busy(showCursor);
    startTransactionIfIdle(connection);

    QString script;
    for (StatementList *list : lists) {
        if (!list)
            continue;
        // Each line gets the separator and a line break: "A" and "B" with ";" become "A;" and "B;"
        // on two lines. The splitter depends on these separators.
        for (const QString &line : std::as_const(*list))
            script += line + separator + u'\n';
        // The lists are emptied before anything runs, so they are empty after a failure too; a
        // caller that wants to retry needs its own copy.
        list->clear();
    }
    script = TranslateSQLText(connection, script);
    const NkDialect dialect = connection->Dialect();
    // Added after the translation and before the split, so it runs as part of the script. It stops
    // SQL Server from sending a row count for each statement.
    if (dialect == NkDialect::SqlServer)
        script.prepend(u"SET NOCOUNT ON;\n"_s);
    nkTraceScript(script);

    // the error text is kept per call, so scripts may run on several threads
    QString errorText;
    for (const NkScriptCommand &command : nkSplitScript(script, dialect)) {
        try {
            switch (command.kind) {
            case NkScriptCommand::Kind::Commit: connection->CommitRetaining(); break;
            case NkScriptCommand::Kind::Rollback: connection->RollbackRetaining(); break;
            case NkScriptCommand::Kind::Statement: connection->ExecuteDirect(command.text); break;
            }
        } catch (const std::exception &error) {
            // The break below stands outside the switch, so it leaves the loop: no command after
            // the first failing one is run.
            errorText = nkMessageOf(error) + u'\n' + command.text;
            break;
        }
    }
    // Overwritten by each call, and empty after a successful one. The exception carries the local
    // text, so it belongs to this call even when scripts run in parallel.
    ScriptHataMetni = errorText;
    if (!errorText.isEmpty()) {
        // This undoes work back to the last commit only; a COMMIT command that already ran within
        // the script stands.
        TrsRollBack(connection);
        throw NkError(errorText);
    }
    // With commit false the transaction stays open, and the caller has to end it.
    if (commit)
        TrsCommit(connection);
    return true;
}

void TNkGenelCmp::ExecProc(TNkAdQuery *query)
{
    TNkAdConnection *connection = query->Connection();
    if (connection)
        startTransactionIfIdle(connection);
    query->ExecSQL();
    // On SQL Server the procedure's work is committed at once. On the other dialects the
    // transaction stays open, and the caller sees the procedure's rows inside it.
    if (connection && connection->Dialect() == NkDialect::SqlServer)
        TrsCommit(connection);
}

void TNkGenelCmp::TrsCommit(TNkAdConnection *connection)
{
    if (!connection || !connection->InTransaction())
        return;
    // The plain commit ends the transaction, and the next statement starts a new one through
    // startTransactionIfIdle. The retaining commit keeps the context, and with it open cursors.
    if (connection->Dialect() == NkDialect::SqlServer)
        connection->Commit();
    else
        connection->CommitRetaining();
}

void TNkGenelCmp::TrsRollBack(TNkAdConnection *connection)
{
    if (connection && connection->InTransaction())
        connection->RollbackRetaining();
}
