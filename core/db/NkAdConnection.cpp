/*
 * Wraps one named Qt SQL connection to Firebird, SQL Server or SQLite and adds transaction
 * tracking, kept statements and error reporting. Open turns the parameters into driver settings,
 * prepares the session and reads the server version; Close rolls back, detaches and resets the
 * state. The Qt connection belongs to the thread that first asks for it, and use from another
 * thread throws. Database errors that are raised pass through ReportError, which can mark the
 * connection lost, and Close then leaves out the steps that need the server.
 */
#include "core/db/NkAdConnection.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/db/NkLostConnection.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkSqlTrace.h"
#include "platform/FirebirdHandles.h"
#include "platform/FirebirdMessages.h"
#include "platform/FirebirdReadCommitted.h"
#include "platform/FirebirdScalarStatement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QThread>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Qt registers connections by name for the whole process, so two objects must never share one. The
// atomic counter keeps the names apart when several threads construct connections at once; the
// first is nkconn_1.
std::atomic<quint64> connectionCounter{0};

// Any name other than MSSQL and SQLite, an empty one included, means Firebird.
QString qtDriverFor(const QString &driverName)
{
    if (driverName.compare(u"MSSQL"_s, Qt::CaseInsensitive) == 0)
        return u"QODBC"_s;
    if (driverName.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0)
        return u"QSQLITE"_s;
    return u"QIBASE"_s;
}

// ODBC attribute value, braced when it holds characters the syntax reserves.
QString odbcValue(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value.trimmed() == value)
        return value;
    QString escaped = value;
    // Only the closing brace is doubled, and before the outer pair is added: p;q} becomes {p;q}}}.
    escaped.replace(u"}"_s, u"}}"_s);
    return u'{' + escaped + u'}';
}

QString rollbackFailureLine(const QString &failure)
{
    return u"The transaction could not be rolled back: "_s + failure;
}

} // namespace

TNkAdConnection::TNkAdConnection(QObject *parent)
    : QObject(parent), m_connectionName(u"nkconn_%1"_s.arg(++connectionCounter))
{
}

TNkAdConnection::~TNkAdConnection()
{
    try {
        Close();
    } catch (const std::exception &error) {
        // nobody is left to raise it to
        HataLogYaz(QString::fromUtf8(error.what()));
    }
    // Outside the try block, so the name leaves Qt's registry even when closing failed.
    removeDatabase();
}

void TNkAdConnection::SetDriverName(const QString &driverName)
{
    if (driverName == m_driverName)
        return;
    // Qt fixes the driver when a connection is registered, so the old entry has to go; the next
    // Database() call registers one with the new driver.
    Close();
    removeDatabase();
    m_driverName = driverName;
}

void TNkAdConnection::Release()
{
    // The guard removes the entry even when Close throws. Release must run on the owning thread,
    // and afterwards another thread may open the connection.
    const auto letGo = qScopeGuard([this] { removeDatabase(); });
    Close();
}

void TNkAdConnection::removeDatabase()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    // With no owner recorded, the next Database() call ties the connection to the thread that
    // makes it.
    m_ownerThread = nullptr;
}

NkDialect TNkAdConnection::Dialect() const
{
    return m_driverName.compare(u"MSSQL"_s, Qt::CaseInsensitive) == 0 ? NkDialect::SqlServer : NkDialect::Firebird;
}

QSqlDatabase TNkAdConnection::Database() const
{
    if (QSqlDatabase::contains(m_connectionName)) {
        requireOwnThread();
        // The false keeps Qt from opening the connection as a side effect.
        return QSqlDatabase::database(m_connectionName, false);
    }
    m_ownerThread = QThread::currentThread();
    return QSqlDatabase::addDatabase(qtDriverFor(m_driverName), m_connectionName);
}

// Asks without registering an entry, so a mere question does not tie the connection to a thread.
// The answer is Qt's own view: a connection the server has dropped still counts as connected until
// Close.
bool TNkAdConnection::Connected() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    requireOwnThread();
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

void TNkAdConnection::requireOwnThread() const
{
    // Qt would hand out an empty database and report only "Driver not loaded"
    if (m_ownerThread != QThread::currentThread())
        throw NkError(u"connection %1 belongs to another thread; each thread opens a connection of its own"_s.arg(
            objectName().isEmpty() ? m_connectionName : objectName()));
}

// Narrower than Dialect(): SQLite follows the Firebird dialect but has no Firebird handle, so
// calls to the client library depend on this test.
bool TNkAdConnection::usesFirebirdClient() const
{
    return qtDriverFor(m_driverName) == u"QIBASE";
}

void TNkAdConnection::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

QString TNkAdConnection::OdbcConnectionString(const NkConnectionParams &params)
{
    QString driver = params.Value(u"ODBCDriver"_s);
    if (driver.isEmpty())
        driver = u"FreeTDS"_s;
    QStringList parts{u"DRIVER={%1}"_s.arg(driver), u"SERVER="_s + odbcValue(params.Value(u"Server"_s))};
    if (!params.Value(u"Port"_s).isEmpty())
        parts << u"PORT="_s + odbcValue(params.Value(u"Port"_s));
    if (!params.Value(u"Database"_s).isEmpty())
        parts << u"DATABASE="_s + odbcValue(params.Value(u"Database"_s));
    parts << u"TDS_Version=7.4"_s << u"ClientCharset=UTF-8"_s;
    // the server lists the session under the program's name (the connected-users count tells the service by it)
    if (QCoreApplication::instance())
        parts << u"APP="_s + odbcValue(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // With operating-system authentication the user name and password stay out of the string
    // altogether.
    if (params.Value(u"OSAuthent"_s).compare(u"Yes"_s, Qt::CaseInsensitive) == 0) {
        parts << u"Trusted_Connection=Yes"_s;
    } else {
        parts << u"UID="_s + odbcValue(params.Value(u"User_Name"_s));
        parts << u"PWD="_s + odbcValue(params.Value(u"Password"_s));
    }
    return parts.join(u';');
}

QStringList TNkAdConnection::SessionSetupStatements(NkDialect dialect)
{
    // Reads then neither wait for other sessions' write locks nor hide their uncommitted rows. The
    // level lasts for the session, so it is set once at opening.
    if (dialect == NkDialect::SqlServer)
        return {u"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"_s};
    return {};
}

void TNkAdConnection::Open()
{
    if (Connected())
        return;
    // Statements and answers belong to one attachment and must not carry over into a new one.
    m_scalarStatements.clear();
    m_keptStatements.clear();
    m_attachmentAnswers.clear();
    QSqlDatabase db = Database();
    const QString password = m_params.Value(u"Password"_s);
    // Given to the trace before the password is used, ahead of any statement or error.
    nkTraceMaskSecret(password);
    if (Dialect() == NkDialect::SqlServer) {
        db.setDatabaseName(OdbcConnectionString(m_params));
    } else {
        db.setDatabaseName(m_params.Value(u"Database"_s));
        db.setHostName(m_params.Value(u"Server"_s));
        // Without a port the driver's default stays in force.
        if (!m_params.Value(u"Port"_s).isEmpty())
            db.setPort(m_params.Value(u"Port"_s).toInt());
        db.setUserName(m_params.Value(u"User_Name"_s));
        db.setPassword(password);
        if (usesFirebirdClient())
            db.setConnectOptions(u"ISC_DPB_LC_CTYPE="_s + characterSet());
    }
    if (!db.open()) {
        const QString message = db.lastError().text();
        ReportError(message);
        throw NkDbError(message, {}, db.lastError().nativeErrorCode());
    }
    // the server's messages quote the database's text in its own bytes
    if (usesFirebirdClient())
        platform::firebirdSetCharacterSet(firebirdAttachment(db), characterSet().toLatin1());
    // Cleared before the session statements, which run outside any transaction of this class.
    m_inTransaction = false;
    for (const QString &statement : SessionSetupStatements(Dialect()))
        ExecuteDirect(statement);
    GetServerVersion();
    if (AfterConnect)
        AfterConnect(*this);
}

// Brings the object back to its unopened state and throws only at the end, so a failed rollback or
// detach does not stop the remaining steps.
void TNkAdConnection::Close()
{
    QStringList failures;
    m_scalarStatements.clear();
    m_keptStatements.clear();
    m_attachmentAnswers.clear();
    if (Connected()) {
        // Runs while the transaction is still open: whatever the handler changes in it is rolled
        // back next unless the handler commits.
        if (BeforeDisconnect && !m_lost)
            BeforeDisconnect(*this);
        QSqlDatabase db = Database();
        if (const QString rollbackFailure = m_lost ? QString() : RollbackAfterFailure(); !rollbackFailure.isEmpty())
            failures << rollbackFailure;
        // Needs a valid handle, so it comes before the detach.
        if (usesFirebirdClient())
            platform::firebirdSetCharacterSet(firebirdAttachment(db), {});
        if (const QString refusal = m_lost ? QString() : detach(db); !refusal.isEmpty()) {
            failures << u"The connection could not be closed: "_s + refusal;
            // ReportError may find here that the server is gone and set m_lost; the check below
            // then drops the failures and Close ends without an exception. The rollback above can
            // set it in the same way, and the detach is then skipped.
            ReportError(failures.last());
        }
        // the server has already let go of a lost attachment
        if (m_lost)
            failures.clear();
        db.close();
    }
    // Rollback has normally done this already. For a lost connection the rollback was skipped, and
    // listeners learn of the transaction's end here.
    endTransaction();
    m_lost = false;
    m_serverVersion.clear();
    if (!failures.isEmpty())
        throw NkDbError(failures.join(u'\n'), u"DETACH"_s);
}

QString TNkAdConnection::detach(QSqlDatabase &db)
{
    // Qt's driver would detach as well, but leave the attachment to the server
    // when refused and say nothing; its own detach of the handle ended here
    // then does nothing
    if (!usesFirebirdClient())
        return {};
    return platform::firebirdDetach(firebirdAttachment(db));
}

unsigned int TNkAdConnection::firebirdAttachment(const QSqlDatabase &db)
{
    // A handle of another type would come out as 0, so the callers first make sure the Firebird
    // client is in use.
    return db.driver()->handle().value<unsigned int>();
}

QString TNkAdConnection::characterSet() const
{
    const QString name = m_params.Value(u"CharacterSet"_s);
    return name.isEmpty() ? u"UTF8"_s : name;
}

QString TNkAdConnection::GetServerVersion()
{
    // A blank version is asked for again at the next call, since a failed query leaves it empty
    // and raises nothing.
    if (!m_serverVersion.trimmed().isEmpty() || !Connected())
        return m_serverVersion;
    QString sql;
    if (usesFirebirdClient())
        sql = u"SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE;"_s;
    else if (Dialect() == NkDialect::SqlServer)
        sql = u"SELECT CAST(SERVERPROPERTY('PRODUCTVERSION') AS VARCHAR(100))"_s;
    else
        return m_serverVersion;
    QSqlQuery query(Database());
    if (query.exec(sql) && nkNextRow(query, sql, this))
        m_serverVersion = query.value(0).toString();
    return m_serverVersion;
}

int TNkAdConnection::ServerMajorVersion()
{
    const QString version = GetServerVersion().trimmed();
    // Two digits at most: 15.0.2000 gives 15, 3.0.10 gives 3, and an empty version gives 0.
    qsizetype digits = 0;
    while (digits < version.size() && digits < 2 && version[digits].isDigit())
        ++digits;
    return version.left(digits).toInt();
}

void TNkAdConnection::requireDatabase(const char *operation)
{
    if (!Connected())
        throw NkError(u"%1: the connection is not open"_s.arg(QLatin1StringView(operation)));
}

void TNkAdConnection::StartTransaction()
{
    requireDatabase("StartTransaction");
    // Transactions do not nest: a second start does nothing, and the first Commit or Rollback ends
    // the work of both callers.
    if (m_inTransaction)
        return;
    QSqlDatabase db = Database();
    const quint64 readCommittedStarts = platform::firebirdReadCommittedStarts();
    if (!db.transaction()) {
        const QString message = db.lastError().text();
        ReportError(message);
        throw NkDbError(message, u"START TRANSACTION"_s);
    }
    // Where the driver cannot see the program's isc_start_transaction it would
    // quietly work on snapshots and never see what others commit.
    if (usesFirebirdClient()) {
        // The count has to move with the start: 7 before and 7 after means the start went past the
        // program's function, so the transaction is undone and refused.
        if (platform::firebirdReadCommittedStarts() == readCommittedStarts) {
            db.rollback();
            throw NkError(u"Firebird transaction started without read committed isolation: the database driver "
                          "does not reach the program's isc_start_transaction (not among the executable's "
                          "exported symbols)"_s);
        }
        // Kept because scalar reads and the rollback of a refused commit pass the handle to the
        // client library directly.
        m_firebirdTransaction = platform::firebirdLastStartedTransaction();
    }
    m_inTransaction = true;
}

void TNkAdConnection::endTransaction()
{
    const bool ended = m_inTransaction;
    // Cleared before the signal, so a slot that starts a new transaction is not turned away by the
    // old flag.
    m_inTransaction = false;
    if (ended)
        Q_EMIT TransactionEnded();
}

void TNkAdConnection::Commit()
{
    if (!m_inTransaction)
        return;
    // Kept statements live no longer than their transaction, so they go before it ends.
    m_keptStatements.clear();
    QSqlDatabase db = Database();
    if (db.commit()) {
        endTransaction();
        return;
    }
    // Copied before endTransaction, whose listeners may use the connection and overwrite the
    // driver's last error.
    const QSqlError error = db.lastError();
    endTransaction();
    QString message = error.text();
    if (const QString failure = rollbackRefusedCommit(db); !failure.isEmpty())
        message += u'\n' + rollbackFailureLine(failure);
    ReportError(message);
    throw NkDbError(message, u"COMMIT"_s, error.nativeErrorCode());
}

QString TNkAdConnection::rollbackRefusedCommit(QSqlDatabase &db)
{
    // the transaction outlives a refused commit and keeps its locks; Qt's
    // Firebird driver has already forgotten it, the client library has not
    if (usesFirebirdClient())
        return platform::firebirdRollback(m_firebirdTransaction);
    return db.rollback() ? QString() : db.lastError().text();
}

void TNkAdConnection::Rollback()
{
    if (!m_inTransaction)
        return;
    m_keptStatements.clear();
    QSqlDatabase db = Database();
    // The flag falls before the driver is asked, so a failed rollback is not tried again by Close.
    endTransaction();
    if (!db.rollback()) {
        const QString message = db.lastError().text();
        ReportError(message);
        throw NkDbError(message, u"ROLLBACK"_s);
    }
}

// Returns the failure as text, empty on success, so a caller in the middle of handling another
// error can go on.
QString TNkAdConnection::RollbackAfterFailure()
{
    try {
        Rollback();
        return {};
    } catch (const NkError &error) {
        return rollbackFailureLine(error.message());
    }
}

// A full commit followed by a new transaction: kept statements are dropped, TransactionEnded is
// emitted and the Firebird handle is a new one. When the commit throws, no new transaction starts.
void TNkAdConnection::CommitRetaining()
{
    if (!m_inTransaction)
        return;
    Commit();
    StartTransaction();
}

void TNkAdConnection::RollbackRetaining()
{
    if (!m_inTransaction)
        return;
    Rollback();
    StartTransaction();
}

void TNkAdConnection::ExecuteDirect(const QString &sql)
{
    requireDatabase("ExecuteDirect");
    QSqlQuery query(Database());
    // Later results are read as well, so an error after the first result of a batch is raised too.
    if (!query.exec(sql) || !nkReadLaterResults(query)) {
        const QString message = query.lastError().text();
        ReportError(message);
        throw NkDbError(message, sql, query.lastError().nativeErrorCode());
    }
}

platform::FirebirdScalarStatement &TNkAdConnection::scalarStatement(const QString &sql)
{
    // Keyed by the exact SQL text, so varying literals would add an entry each. A statement is
    // bound to the present attachment, which is why Open and Close empty the map.
    std::unique_ptr<platform::FirebirdScalarStatement> &slot = m_scalarStatements[sql];
    if (!slot)
        slot = std::make_unique<platform::FirebirdScalarStatement>(
            firebirdAttachment(Database()), sql.toUtf8());
    return *slot;
}

std::optional<qint64> TNkAdConnection::ReadInteger(const QString &sql)
{
    if (!Connected())
        Open();
    if (usesFirebirdClient()) {
        // Joins the running transaction, so it sees that transaction's own uncommitted changes; 0
        // says there is none to join.
        const platform::FirebirdScalarStatement::Answer answer =
            scalarStatement(sql).Run(m_inTransaction ? m_firebirdTransaction : 0);
        if (!answer.error.isEmpty()) {
            ReportError(answer.error);
            throw NkDbError(answer.error, sql, answer.nativeCode);
        }
        return answer.value;
    }
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QString message = query.lastError().text();
        ReportError(message);
        throw NkDbError(message, sql, query.lastError().nativeErrorCode());
    }
    // Stays false when there is no row or the value is not a number, so the caller gets nullopt
    // and can tell it from a real 0.
    bool whole = false;
    const qint64 value = nkNextRow(query, sql, this) ? query.value(0).toLongLong(&whole) : 0;
    return whole ? std::optional<qint64>(value) : std::nullopt;
}

// Suits only questions whose answer holds for the whole attachment, as later changes go unseen
// until it is reopened. A missing value is remembered too, while a query that throws is asked
// again.
std::optional<qint64> TNkAdConnection::ReadIntegerOnce(const QString &sql)
{
    if (!Connected())
        Open();
    const auto kept = m_attachmentAnswers.find(sql);
    if (kept != m_attachmentAnswers.end())
        return kept->second;
    const std::optional<qint64> answer = ReadInteger(sql);
    m_attachmentAnswers.emplace(sql, answer);
    return answer;
}

bool TNkAdConnection::Answers()
{
    try {
        // ReadInteger opens a closed connection first, so this check can also reconnect. The
        // Firebird dialect needs a FROM clause even for a constant.
        ReadInteger(Dialect() == NkDialect::Firebird ? u"SELECT 1 FROM RDB$DATABASE"_s : u"SELECT 1"_s);
        return true;
    } catch (const NkError &) {
        return false;
    }
}

// The pointer leads into the map and must not be used after the statement is forgotten or the
// transaction ends.
const TNkAdConnection::KeptStatement *TNkAdConnection::FindKeptStatement(const QString &text) const
{
    const auto kept = m_keptStatements.find(text);
    return kept == m_keptStatements.end() ? nullptr : &kept->second;
}

TNkAdConnection::KeptStatement *TNkAdConnection::FindKeptStatement(const QString &text)
{
    const auto kept = m_keptStatements.find(text);
    return kept == m_keptStatements.end() ? nullptr : &kept->second;
}

void TNkAdConnection::KeepStatement(const QString &text, KeptStatement statement)
{
    // Outside a transaction the statement is quietly discarded, as no commit or rollback would
    // come to clear it.
    if (m_inTransaction)
        m_keptStatements.insert_or_assign(text, std::move(statement));
}

void TNkAdConnection::ForgetKeptStatement(const QString &text)
{
    m_keptStatements.erase(text);
}

void TNkAdConnection::ReportError(const QString &message)
{
    // Only an open connection can be lost, so a failed opening does not count. The mark stays
    // until Close and is set before OnError, so the handler already finds it.
    if (!m_lost && Connected() && nkConnectionGone(message, true))
        m_lost = true;
    if (OnError)
        OnError(this, message);
}
