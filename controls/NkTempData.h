#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"

#include <QStringList>
#include <memory>

// A query whose rows live in a table of a local SQLite database file instead
// of the company database. With fields declared, opening creates the table
// from them when it is missing; without, a missing table leaves the dataset
// closed. Every post and delete commits on the component's own connection.
class TNkTempData : public TNkAdQuery
{
    Q_OBJECT
public:
    explicit TNkTempData(QObject *owner = nullptr);
    ~TNkTempData() override;

    // The database file; a relative name is taken under the program folder,
    // never the current folder ("DATA/Temp.nkdb" until the owner sets another).
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name);
    // The file as opened: absolute, under the program folder for a relative
    // name (one that climbs out of it raises).
    QString DatabaseFile() const;
    // The database file is removed when the component goes.
    bool DatabaseDelete = true;
    // The work table; empty at creation or at an opening, it becomes the
    // class name, "_" and a running number.
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    // An existing table is dropped and made again from the declared fields at opening.
    bool TableDelete = true;
    // The statement that reads the table; empty: "SELECT * FROM " and the table.
    QStringList NK_SQL;

    // Prepares the table, then opens; stays closed when no fields are
    // declared and the table does not exist.
    void Open();
    void SetActive(bool active) { active ? Open() : Close(); }

    // The table's creation statement from the declared fields.
    QString CreateTableStatement() const;

protected:
    void InternalClose() override;
    void ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                     const std::vector<QVariant> &original) override;

private:
    bool tableExists();
    void nameTableWhenEmpty();

    QString m_databaseName;
    QString m_tableName;
    std::unique_ptr<TNkAdConnection> m_connection;
};
