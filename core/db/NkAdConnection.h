#pragma once
#include "core/db/DatabaseType.h"
#include "platform/FirebirdDescribe.h"

#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QThread;
namespace platform {
class FirebirdScalarStatement;
}

// Connection parameters by name, matched without regard to case
// ("Database", "Server", "Port", "User_Name", "Password", "CharacterSet", "OSAuthent").
class NkConnectionParams
{
public:
    QString Value(const QString &name) const { return m_values.value(name.toLower()); }
    void SetValue(const QString &name, const QString &value) { m_values.insert(name.toLower(), value); }
    bool Contains(const QString &name) const { return m_values.contains(name.toLower()); }
    void Clear() { m_values.clear(); }
    bool operator==(const NkConnectionParams &other) const = default;

private:
    QMap<QString, QString> m_values;
};

// The program's database connection: Firebird ("IB"), SQL Server ("MSSQL") or
// SQLite ("SQLite"). It owns one default transaction, started lazily; while no
// transaction is active every statement commits on its own. Firebird
// transactions run read committed (platform/FirebirdReadCommitted.h); on SQL
// Server each session reads uncommitted data. A connection belongs to the
// thread that first reached its database; any other thread is refused.
class TNkAdConnection : public QObject
{
    Q_OBJECT
public:
    explicit TNkAdConnection(QObject *parent = nullptr);
    ~TNkAdConnection() override;

    QString DriverName() const { return m_driverName; }
    void SetDriverName(const QString &driverName);
    NkDialect Dialect() const;

    NkConnectionParams &Params() { return m_params; }
    const NkConnectionParams &Params() const { return m_params; }
    // The character set the connection names (UTF8 when it names none).
    QString characterSet() const;

    bool Connected() const;
    void SetConnected(bool connected);
    void Open();
    // Rolls back the default transaction and detaches, ending with the
    // attachment what the driver's statements still hold open. The connection
    // is closed afterwards in any case; a failed rollback or detach is raised.
    void Close();
    // Closes and lets the thread go: the next thread to open it owns it. For a
    // form's connection that its work uses off the form's thread, one thread
    // at a time.
    void Release();

    // Engine version text, read once after connecting; emptied on disconnect.
    QString ServerVersion() const { return m_serverVersion; }
    QString GetServerVersion();
    // Leading number of the version text, at most two digits (0 when none).
    int ServerMajorVersion();

    // The default transaction.
    bool InTransaction() const { return m_inTransaction; }
    void StartTransaction();
    // A commit the server refuses leaves the transaction rolled back.
    void Commit();
    void Rollback();
    // Rolls back after another failure, which stays the one to raise: returns
    // the rollback's own failure as a line to add to that failure's message,
    // or an empty text when the rollback succeeded.
    QString RollbackAfterFailure();
    // Firebird keeps its transaction across a commit; emulated as commit + start.
    void CommitRetaining();
    void RollbackRetaining();

    // Runs one statement or batch as it stands (no translation, no
    // parameters); an error in any of its results is raised.
    void ExecuteDirect(const QString &sql);
    // Runs a statement as it stands that answers one whole number (none for no
    // row or a null), in the default transaction when one is open, else
    // committing on its own. On Firebird it is prepared once per attachment and
    // text: statements run thousands of times (key draws) cost far less so.
    // Raises NkDbError.
    std::optional<qint64> ReadInteger(const QString &sql);
    // The same for a statement whose answer stays while the attachment lives
    // (the database's creation, say): asked once per attachment.
    std::optional<qint64> ReadIntegerOnce(const QString &sql);

    // A statement prepared in the open transaction and kept for its later runs
    // with other values, with the result columns the server described; the
    // client library ties it to that transaction, so every end of the
    // transaction (and the connection's close) lets go of all of them.
    struct KeptStatement
    {
        QSqlQuery query;
        std::vector<platform::FirebirdColumn> columns;
    };
    const KeptStatement *FindKeptStatement(const QString &text) const;
    KeptStatement *FindKeptStatement(const QString &text);
    void KeepStatement(const QString &text, KeptStatement statement);
    void ForgetKeptStatement(const QString &text);

    // Called with the message of every database error raised on this connection,
    // before the error is thrown (the data module decides whether it is lost).
    std::function<void(TNkAdConnection *, const QString &)> OnError;
    void ReportError(const QString &message);
    // An error said the server no longer knows this connection: closing it
    // then only lets it go, with nothing to roll back, store or detach.
    bool Lost() const { return m_lost; }
    // Whether the server still serves this open connection: a statement of no
    // effect, whose failure is reported like any other (OnError) and not raised.
    bool Answers();

    // Run once the connection is open, and while it is still open just before
    // it closes (also when the connection is destroyed open).
    std::function<void(TNkAdConnection &)> AfterConnect;
    std::function<void(TNkAdConnection &)> BeforeDisconnect;

    QSqlDatabase Database() const;

    // Statements a new session runs before anything else.
    static QStringList SessionSetupStatements(NkDialect dialect);
    // ODBC connection string for SQL Server through FreeTDS.
    static QString OdbcConnectionString(const NkConnectionParams &params);

Q_SIGNALS:
    // The default transaction ended: committed, rolled back, or closed with
    // the connection.
    void TransactionEnded();

private:
    void requireDatabase(const char *operation);
    void requireOwnThread() const;
    bool usesFirebirdClient() const;
    platform::FirebirdScalarStatement &scalarStatement(const QString &sql);
    void removeDatabase();
    // No transaction any more; says so when one was open.
    void endTransaction();
    // Ends the transaction whose commit failed; the rollback's failure, if any.
    QString rollbackRefusedCommit(QSqlDatabase &db);
    // Detaches from the server; the failure, if any.
    QString detach(QSqlDatabase &db);
    static unsigned int firebirdAttachment(const QSqlDatabase &db);

    QString m_driverName = QStringLiteral("IB");
    NkConnectionParams m_params;
    QString m_connectionName;
    QString m_serverVersion;
    bool m_inTransaction = false;
    bool m_lost = false;
    unsigned int m_firebirdTransaction = 0;
    // Qt hands a connection's database only to the thread that added it.
    mutable QThread *m_ownerThread = nullptr;
    // Prepared on the present attachment, freed before it is detached.
    std::map<QString, std::unique_ptr<platform::FirebirdScalarStatement>> m_scalarStatements;
    std::map<QString, KeptStatement> m_keptStatements; // by text, in the open transaction
    std::map<QString, std::optional<qint64>> m_attachmentAnswers; // by text, for the present attachment
};
