#pragma once
#include "core/db/DatabaseType.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkParams.h"
#include "platform/FirebirdDescribe.h"

#include <QMetaObject>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TNkAdConnection;
class QSqlRecord;

// The program's query: Firebird-flavoured SQL with ":NAME" parameters,
// translated for the connection's engine just before it runs. Parameter values
// are bound as they are, never translated. Keeps the last database error text.
// Opening fetches every row into the dataset; changes are written to the
// updating table by generated statements keyed on the key fields (BLKODU
// unless other fields are marked), at once or through cached updates.
class TNkAdQuery : public NkDataSet
{
    Q_OBJECT
public:
    explicit TNkAdQuery(QObject *parent = nullptr);
    ~TNkAdQuery() override;

    TNkAdConnection *Connection() const { return m_connection; }
    void SetConnection(TNkAdConnection *connection) { m_connection = connection; }

    QString SQL() const { return m_sql; }
    // Sets the text; parameters are rebuilt from it, keeping values of names that stay.
    void SetSQL(const QString &sql);
    // SQL as this query sends it over the connection: Firebird-only parts kept
    // or dropped by engine, then the dialect translation. Also for SQL texts
    // that travel as parameter values.
    static QString TranslateText(TNkAdConnection *connection, const QString &sql);

    NkParams &Params() { return m_params; }
    NkParam &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // Rows are only ever read forwards; the dataset still holds all of them.
    bool Unidirectional = false;
    // False for direct client statements: the text reaches the server as written.
    bool Translated = true;
    // A statement with parameters that runs again and again with other values
    // in one transaction is prepared once: the connection keeps it until the
    // transaction ends.
    bool KeepPrepared = false;

    void ExecSQL();
    // Runs the statement and fetches its first result row, if any, and drops
    // it: a selectable procedure does its work as its rows are fetched.
    void ExecSQLFirstRow();
    qint64 RowsAffected() const { return m_rowsAffected; }
    // The error of a statement that was to change one row and found none.
    static QString NoRowMessage(const QString &statement);

    QString GetLastError() const { return m_lastError; }
    void SetLastError(const QString &text) { m_lastError = text; }

    // Table aliases replaced in the SQL ("old=new" a line).
    QStringList &AliasList() { return m_aliases; }

    // Name of the first key field, or empty.
    QString GetPrimaryKey() const;

    // Table that generated statements write, by its stored name; by default
    // the table of the statement's main FROM.
    QString UpdateTableName() const;
    void SetUpdateTableName(const QString &table) { m_updateTable = table; }

    // Master/detail: parameters named like fields of the master's dataset take
    // their values from its current row, and the query re-opens when they change.
    // The master's browse-mode check posts the detail's edit first; while the
    // detail holds unsaved changes it is not re-opened and the master's scroll
    // is refused.
    NkDataSource *MasterSource() const { return m_master; }
    void SetMasterSource(NkDataSource *master);

protected:
    void InternalOpen() override;
    void InternalRefresh() override;
    void DoBeforeRefresh() override;
    void ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                     const std::vector<QVariant> &original) override;
    void DoBeforeApplyUpdates() override;
    void BeginApply() override;
    void EndApply() override;
    void OnUpdateFailed(const NkError &error) override;

private:
    // Translation and trace; the translated text replaces the SQL.
    void prepareStatement();
    QSqlQuery execute();
    void fail(const QSqlQuery &query, const QString &statement);
    std::vector<int> bindFields(const QSqlRecord &record);
    // The next row; a fetch that fails is raised as the query's error.
    bool nextRow(QSqlQuery &query, const QString &statement);
    using RowTaker = std::function<void(std::vector<QVariant> &&)>;
    void fetchRows(QSqlQuery &query, const std::vector<int> &slots, const RowTaker &take);
    void takeMasterValues();
    void masterChanged();
    // Opens the connection when closed.
    std::unique_ptr<QSqlQuery> preparedStatement(const QString &text);
    // What the statements generated for changes need of the updating table
    // and the fields; found once for a whole apply.
    struct UpdateTarget
    {
        QString table;    // by its stored name; empty when the query has none
        QString sqlTable; // as the engine reads it
        // per field: the column it writes, as the engine reads it; empty for none
        std::vector<QString> columns;
        // per field: a change of it cannot be written (another table's column, or one not updated)
        std::vector<bool> outside;
        std::vector<int> keys; // the fields that find the row
        QStringList keyColumns;
        bool returnsKey = false;
    };
    // A generated statement by the kind of change and the fields it writes.
    struct UpdateStatement
    {
        NkUpdateKind kind;
        std::vector<int> written;
        QString text; // with "?" for each bound value
        std::unique_ptr<QSqlQuery> query;
    };
    UpdateTarget updateTarget() const;
    // The fields a change writes, in field order; none when an edit leaves
    // the record as it was. Raises when the change cannot be written.
    std::optional<std::vector<int>> writtenFields(const UpdateTarget &target, NkUpdateKind kind,
                                                  const std::vector<QVariant> &values,
                                                  const std::vector<QVariant> &original) const;
    static QString updateText(const UpdateTarget &target, NkUpdateKind kind, const std::vector<int> &written);
    const UpdateStatement &updateStatement(NkUpdateKind kind, std::vector<int> written);
    void forgetStatements();
    bool returnsKey() const;
    NkDialect dialect() const;

    QPointer<TNkAdConnection> m_connection;
    QString m_sql;
    NkParams m_params;
    QString m_lastError;
    QStringList m_aliases;
    qint64 m_rowsAffected = -1;
    QString m_updateTable;
    QPointer<NkDataSource> m_master;
    QList<QMetaObject::Connection> m_masterLinks;
    QVariantList m_masterValues;
    bool m_applying = false;
    // While applying: kept until the apply ends or a change fails, since a
    // handler of the failure may change the fields or the table, or close
    // the connection.
    std::optional<UpdateTarget> m_updateTarget;
    std::vector<UpdateStatement> m_updateStatements;
    // Result columns of the last statement run, as the Firebird server described them.
    std::vector<platform::FirebirdColumn> m_describedColumns;
};
