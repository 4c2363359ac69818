/*
 * Gives a query its own SQLite file and work table. Open() resolves the file, opens a private
 * connection, makes the table from the declared fields where needed and reads the rows in a short
 * transaction. Later posts and deletes pass through ApplyRecord, each in its own transaction.
 * Closing the dataset also closes the connection, which is kept for the next opening.
 */
#include "controls/NkTempData.h"

#include "core/NkErrors.h"
#include "core/ProgramFolders.h"
#include "core/db/NkAdConnection.h"
#include "platform/ProgramFolder.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// One counter for the whole program, so generated table names never repeat.
QAtomicInt tableCounter;

// Related field types share a column type, such as SmallInt and Integer. A type without a match
// raises, so no table is created with a guessed column.
QString columnType(NkDataType type)
{
    switch (type) {
    case NkDataType::WideString:
        return u"NVARCHAR"_s;
    case NkDataType::String:
        return u"VARCHAR"_s;
    case NkDataType::SmallInt:
    case NkDataType::Integer:
        return u"INTEGER"_s;
    case NkDataType::LargeInt:
        return u"BIGINT"_s;
    case NkDataType::Boolean:
        return u"BOOLEAN"_s;
    case NkDataType::Float:
    case NkDataType::Currency:
    case NkDataType::BCD:
        return u"FLOAT"_s;
    case NkDataType::Date:
        return u"DATE"_s;
    case NkDataType::Time:
        return u"TIME"_s;
    case NkDataType::DateTime:
        return u"DATETIME"_s;
    case NkDataType::WideMemo:
        return u"NTEXT"_s;
    case NkDataType::Memo:
    case NkDataType::Blob:
        return u"BLOB"_s;
    case NkDataType::Unknown:
        break;
    }
    throw NkError(u"TNkTempData: field type has no column type"_s);
}

// Table and field names stand in DDL text unquoted.
void requireName(const QString &name)
{
    // One letter or underscore plus up to 127 more characters, 128 in all. "Temp_1" passes;
    // "1Temp" and "my table" raise.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]{0,127}$"_s);
    if (!plain.match(name).hasMatch())
        throw NkError(u"TNkTempData: invalid name \"%1\""_s.arg(name));
}

} // namespace

TNkTempData::TNkTempData(QObject *owner) : TNkAdQuery(owner), m_databaseName(u"DATA/Temp.nkdb"_s)
{
    nameTableWhenEmpty();
}

void TNkTempData::nameTableWhenEmpty()
{
    // The first unnamed instance becomes "TNkTempData_1". During construction metaObject() still
    // reports this class, even for a derived object; at an opening it reports the object's real
    // class. The counter advances only when a name is generated.
    if (m_tableName.isEmpty())
        m_tableName = u"%1_%2"_s.arg(QString::fromLatin1(metaObject()->className()))
                          .arg(tableCounter.fetchAndAddOrdered(1) + 1);
}

TNkTempData::~TNkTempData()
{
    Close();
    // The connection is released before the file is removed, because an open file cannot be
    // deleted on Windows. Without a connection this component never opened the file, so it is left
    // alone.
    if (m_connection && DatabaseDelete) {
        m_connection.reset();
        QFile::remove(DatabaseFile());
    }
}

void TNkTempData::SetDatabaseName(const QString &name)
{
    if (name == m_databaseName)
        return;
    m_databaseName = name;
    // An open dataset is closed, and the new file is used from the next opening on.
    if (m_connection) {
        Close();
        m_connection->Params().SetValue(u"Database"_s, DatabaseFile());
    }
}

QString TNkTempData::DatabaseFile() const
{
    const QString name = QString(m_databaseName).replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    const QString folder = QDir::cleanPath(platform::programFolder()) + u'/';
    // cleanPath resolves ".." before the comparison, and the folder's trailing slash keeps
    // similarly named neighbours out. With the program in /opt/app, "../app2/x.nkdb" becomes
    // /opt/app2/x.nkdb, which does not start with "/opt/app/" and raises.
    const QString file = QDir::cleanPath(folder + name);
    if (!file.startsWith(folder))
        throw NkError(u"TNkTempData: \"%1\" lies outside the program folder"_s.arg(m_databaseName));
    return file;
}

// For an Integer field ID and a String field Code of size 20, the columns are ID INTEGER NOT NULL
// PRIMARY KEY AUTOINCREMENT and Code VARCHAR(20). Calculated fields get no column.
QString TNkTempData::CreateTableStatement() const
{
    requireName(m_tableName);
    QStringList columns;
    for (int i = 0; i < FieldCount(); ++i) {
        const NkField &field = *Fields(i);
        if (field.Calculated())
            continue;
        requireName(field.FieldName());
        QString column = field.FieldName() + u' ' + columnType(field.DataType());
        if (nkIsTextType(field.DataType()) && field.DataType() != NkDataType::Memo
            && field.DataType() != NkDataType::WideMemo)
            column += u'(' + QString::number(field.Size()) + u')';
        // SQLite accepts AUTOINCREMENT only on an INTEGER primary key, so the first field has to
        // be SmallInt or Integer.
        if (field.Index() == 0)
            column += u"  NOT NULL PRIMARY KEY AUTOINCREMENT"_s;
        columns << column;
    }
    return u"CREATE TABLE "_s + m_tableName + u" ("_s + columns.join(u", "_s) + u')';
}

bool TNkTempData::tableExists()
{
    // A plain query on the same connection, so the lookup does not go through this class's own
    // Open() and table creation.
    TNkAdQuery lookup;
    lookup.SetConnection(m_connection.get());
    lookup.SetSQL(u"SELECT * FROM SQLITE_MASTER WHERE NAME=:NAME"_s);
    lookup.ParamByName(u"NAME"_s).SetAsString(m_tableName);
    lookup.Open();
    return !lookup.IsEmpty();
}

void TNkTempData::Open()
{
    // Without this return, a second call could drop the table that is in use.
    if (Active())
        return;
    nameTableWhenEmpty();
    // Checked before the name is joined into the DROP, CREATE and SELECT texts below.
    requireName(m_tableName);
    nkEnsureFolder(QFileInfo(DatabaseFile()).absolutePath());
    if (m_connection) {
        // Closed so that the reopening uses the current Database parameter.
        m_connection->Close();
    } else {
        m_connection = std::make_unique<TNkAdConnection>();
        m_connection->SetDriverName(u"SQLite"_s);
        m_connection->Params().SetValue(u"Database"_s, DatabaseFile());
        m_connection->Params().SetValue(u"DriverId"_s, u"SQLite"_s);
    }
    m_connection->Open();
    SetConnection(m_connection.get());
    if (!HasPersistentFields()) {
        if (!tableExists())
            return;
    } else {
        // Asked once, before the drop. A missing table is created, an existing one is remade when
        // TableDelete is set, and otherwise it is kept with its rows.
        const bool exists = tableExists();
        if (exists && TableDelete)
            m_connection->ExecuteDirect(u"DROP TABLE "_s + m_tableName);
        if (!exists || TableDelete)
            m_connection->ExecuteDirect(CreateTableStatement());
    }
    const QString reading = NK_SQL.join(u'\n').trimmed();
    SetSQL(reading.isEmpty() ? u"SELECT * FROM "_s + m_tableName : reading);
    m_connection->StartTransaction();
    TNkAdQuery::Open();
    // The rows are held in memory now; an open read transaction would keep
    // the other work tables of the same file from being written.
    m_connection->Commit();
}

void TNkTempData::InternalClose()
{
    // The base class closes the dataset while its connection is still open.
    TNkAdQuery::InternalClose();
    if (m_connection)
        m_connection->Close();
}

void TNkTempData::ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                              const std::vector<QVariant> &original)
{
    // each post and delete is committed on its own
    m_connection->StartTransaction();
    // A failed change is rolled back and raised again, so the caller learns of it and the
    // transaction does not stay open.
    try {
        TNkAdQuery::ApplyRecord(kind, values, original);
    } catch (...) {
        m_connection->Rollback();
        throw;
    }
    m_connection->Commit();
}
