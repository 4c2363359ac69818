// Waiting for the local Firebird server, and the direct statements the server
// and index utilities use.
#include "core/genel/NkGenelCmp.h"

#include "core/NkDelay.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkSqlTrace.h"
#include "platform/FirebirdServices.h"

#include <QScopeGuard>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A server that is still starting refuses the attach; on Linux a server that is
// not listening yet refuses the network connection. Both are worth waiting for.
bool serverStillStarting(const QString &message)
{
    // Lower-casing first makes the two message tests independent of the client's capitalisation.
    const QString lower = message.toLower();
    return lower.contains(u"cannot attach"_s) || lower.contains(u"unable to complete network request"_s);
}

} // namespace

// Each attempt opens a service connection. The NkError with raiseOnError comes only from a failed
// attempt, so a call with no tries allowed returns false without throwing.
bool TNkGenelCmp::WaitForFirebird(const QString &password, int tries, int delayMs, bool raiseOnError)
{
    if (tries <= 0)
        return false;
    NkBusyScope busy(true);
    const QString host = nkSetting(NkSettingKeys::ServiceAttachHost);
    const QString user = nkSetting(NkSettingKeys::ServiceAttachUser);
    for (int attempt = 1; attempt <= tries; ++attempt) {
        try {
            // The constructor is the whole probe: if it does not throw, the server accepted the
            // attach, and the object is destroyed on return.
            platform::FirebirdServiceConnection service(host, user, password);
            return true;
        } catch (const platform::FirebirdServiceError &error) {
            // Only a starting server is worth another try; any other error ends the loop at once.
            // With tries = 3 and delayMs = 500 there is a wait after attempts 1 and 2, and the
            // third failure is reported.
            if (attempt < tries && serverStillStarting(error.message())) {
                NkDelay(delayMs);
                continue;
            }
            if (raiseOnError)
                throw NkError(error.message());
            return false;
        }
    }
    return false;
}

// Runs one statement on the caller's query and returns the first field of the first row, or
// defaultValue when there is no row, the field is NULL or the statement fails. Failures are
// logged, not thrown. The statement must have a connection.
QVariant TNkGenelCmp::SQLCalistirIB1(TNkAdQuery *statement, const QString &sql, const QVariant &defaultValue,
                                     bool commit, bool close)
{
    QVariant result = defaultValue;
    TNkAdConnection *connection = statement->Connection();
    try {
        if (!connection->Connected())
            connection->Open();
        if (!connection->InTransaction())
            connection->StartTransaction();
        statement->Close();
        statement->SetSQL(sql);
        // a direct client statement: the text goes to Firebird as written
        const bool translated = std::exchange(statement->Translated, false);
        // The guard lives inside the try block, so the caller's flag is back in place before the
        // handler runs, whether or not the statement throws.
        const auto restore = qScopeGuard([&] { statement->Translated = translated; });
        if (sql.toLower().contains(u"select"_s))
            statement->Open();
        else
            statement->ExecSQL();
        // The value is copied out here because the close further down would take the row away.
        if (statement->Active() && statement->FieldCount() > 0 && !statement->IsEmpty()
            && !statement->Fields(0)->IsNull())
            result = statement->Fields(0)->Value();
        // The retaining commit keeps the transaction context, so a caller passing close = false
        // can go on using the statement.
        if (commit && connection->InTransaction())
            connection->CommitRetaining();
    } catch (const std::exception &error) {
        nkLogFailedStatement(QString::fromUtf8(error.what()), sql);
    }
    if (close)
        statement->Close();
    return result;
}

QVariant TNkGenelCmp::SQLCalistirIB3(TNkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                                     bool commit)
{
    // The query is local to this call, hence the fixed close = true: the value is returned and no
    // rows stay open.
    TNkAdQuery statement;
    statement.SetConnection(connection);
    return SQLCalistirIB1(&statement, sql, defaultValue, commit, true);
}
