#pragma once
#include "core/db/NkColumnValue.h"
#include "dblife/NkIntegerRange.h"
#include "dblife/NkTransferProblem.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>

class TNkAdConnection;
class TNkGenelCmp;

// Copies one database into a new twin on either engine: every table's rows in
// key ranges committed one by one, the custom-field columns before the tables
// that carry them, the generators last. The source is only read. What cannot
// move (a missing table, a value the target cannot hold, a column without a
// writable twin, a bad custom field) is listed and the copy goes on, so the
// list is complete; only a failing connection raises. A number an integer
// column cannot hold keeps its row back, named as the older products' writer
// names it: it is never written as another number.
class NkTransferCopier
{
public:
    // Table name, rows moved so far, rows of the table.
    using Progress = std::function<void(const QString &table, qint64 position, qint64 maximum)>;

    // `genel` describes the target engine (type, Unicode, collation) for the custom-field columns.
    NkTransferCopier(TNkGenelCmp &genel, TNkAdConnection &source, TNkAdConnection &target, int batchSize);

    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    void Copy(const QStringList &excluded);
    const QList<NkTransferProblem> &Problems() const { return m_problems; }

    // `names` followed, on a Firebird target, by the table's columns that cannot be written.
    static QStringList ReadOnlyFields(TNkAdConnection &target, const QString &table, const QStringList &names);
    // The custom-field tables first (groups, then definitions), the rest in their order.
    static QStringList CopyOrder(QStringList tables);
    static QStringList TableNames(TNkAdConnection &connection);
    // Tables whose key the server draws (SQL Server IDENTITY); none elsewhere.
    static QStringList IdentityTables(TNkAdConnection &connection);
    struct Column
    {
        QString name;
        int length = 0; // characters of a text column, else 0
        std::optional<NkIntegerRange> integers; // what an integer column holds
        bool timestamp = false;
        NkColumnKind kind = NkColumnKind::Other;
    };
    // In their order; the table a plain name.
    static QList<Column> Columns(TNkAdConnection &connection, const QString &table);

private:
    struct TablePlan;

    void copyTable(const QString &table);
    bool planTable(const QString &table, TablePlan &plan);
    // Moves up to one batch of the read's rows in one target transaction; the rows it moved.
    qint64 moveBatch(const QString &table, TablePlan &plan, QSqlQuery &read, QVariant *lastKey);
    void copyRows(const QString &table, TablePlan &plan);
    void copyIdentityRows(const QString &table, TablePlan &plan);
    void insertRow(const QString &table, TablePlan &plan, const QSqlQuery &read, const QList<int> &positions,
                   const QList<int> &texts, const QString &key);
    void addCustomFieldColumns();
    void addCustomFieldColumn(const QSqlRecord &definition, const QString &key);
    void syncGenerators();
    QHash<QString, qint64> sourceGenerators();
    static bool hasColumn(TNkAdConnection &connection, const QString &table, const QString &name);
    qint64 highestKey(TNkAdConnection &connection, const QString &table);
    void list(const QString &table, const QString &key, const QString &column, const QString &reason);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_source;
    TNkAdConnection &m_target;
    int m_batchSize;
    Progress m_progress;
    QStringList m_targetTables;
    QStringList m_identityTables;
    QList<NkTransferProblem> m_problems;
};
