#pragma once
#include <QHash>
#include <QMutex>
#include <QString>

class TNkAdConnection;

// What a table's column holds, as far as a literal compared with it is
// concerned.
struct NkColumnType
{
    enum Kind {
        Integer,  // size: bytes (1 is SQL Server's TINYINT, 0 to 255)
        Exact,    // NUMERIC/DECIMAL; size: precision, scale: digits after the point
        Text,     // CHAR/VARCHAR of code page 1254; size: characters
        WideText, // CHAR/VARCHAR of Unicode; size: characters
        Other,    // any other type: a literal compared with it may convert
    };
    Kind kind = Other;
    int size = 0;
    int scale = 0;
    bool operator==(const NkColumnType &) const = default;
};

// The column types of tables, read from the database's own catalog and kept
// per database and table. A kept table is checked on every call against its
// version in the catalog (Firebird's database creation, relation and the last
// change of its catalog row, SQL Server's object and its last change), so a
// table altered, a column renamed, a table dropped or made again, or a
// database restored at the same path is read anew.
// Shared by the threads that serve requests.
class NkColumnTypes
{
public:
    // The columns (upper-case names) of the table on the connection's
    // database; empty for a table the catalog does not hold.
    QHash<QString, NkColumnType> Of(TNkAdConnection *connection, const QString &table);

private:
    struct Kept
    {
        QString version;
        QHash<QString, NkColumnType> columns;
    };
    QMutex m_lock;
    QHash<QString, Kept> m_kept;
};
