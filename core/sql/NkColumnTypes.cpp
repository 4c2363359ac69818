#include "core/sql/NkColumnTypes.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"

#include <QMutexLocker>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs a catalog statement with the table's name bound, row by row.
void eachRow(TNkAdConnection *connection, const QString &sql, const QString &table,
             const std::function<void(TNkAdQuery &)> &row)
{
    TNkAdQuery query;
    query.SetConnection(connection);
    query.SetSQL(sql);
    query.ParamByName(u"P1"_s).SetAsString(table);
    query.Open();
    for (; !query.Eof(); query.Next())
        row(query);
}

// Firebird's relation and the transaction that last wrote its catalog row:
// every change of its columns rewrites that row (an ALTER of the table or of
// a domain it uses, and a column's rename, which leaves the format as it
// was); a table made again is another relation. Transaction numbers take 48
// bits. Asked on every call, so kept prepared on the attachment. A restore
// writes the catalog anew in transactions whose numbers repeat, so the
// database's creation, which stays while an attachment lives, comes first.
QString firebirdVersion(TNkAdConnection *connection, const QString &table)
{
    const std::optional<qint64> version = connection->ReadInteger(
        u"SELECT RDB$RELATION_ID * 281474976710656 + RDB$RECORD_VERSION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME="_s
        + nkSqlQuoted(table));
    if (!version)
        return {};
    const std::optional<qint64> created = connection->ReadIntegerOnce(
        u"SELECT CAST(DATEDIFF(MILLISECOND FROM TIMESTAMP '2000-01-01 00:00:00' TO MON$CREATION_DATE) AS BIGINT) "
        "FROM MON$DATABASE"_s);
    return QString::number(created.value_or(0)) + u'/' + QString::number(*version);
}

NkColumnType firebirdType(TNkAdQuery &q)
{
    enum { Smallint = 7, Integer = 8, Bigint = 16, Char = 14, Varchar = 37 };
    enum { UnicodeFss = 3, Utf8 = 4, Win1254 = 55 };
    const int type = q.Fields(1)->AsInteger();
    const int subType = q.Fields(2)->AsInteger();
    const int scale = q.Fields(3)->AsInteger();
    if (type == Smallint || type == Integer || type == Bigint) {
        if (scale == 0 && subType == 0)
            return {NkColumnType::Integer, type == Smallint ? 2 : type == Integer ? 4 : 8, 0};
        const int precision = q.Fields(4)->AsInteger();
        return precision > 0 ? NkColumnType{NkColumnType::Exact, precision, -scale} : NkColumnType{};
    }
    if ((type == Char || type == Varchar) && !q.Fields(5)->IsNull()) {
        const int charset = q.Fields(6)->AsInteger();
        if (charset == Win1254)
            return {NkColumnType::Text, q.Fields(5)->AsInteger(), 0};
        if (charset == UnicodeFss || charset == Utf8)
            return {NkColumnType::WideText, q.Fields(5)->AsInteger(), 0};
    }
    return {};
}

QString sqlServerVersion(TNkAdConnection *connection, const QString &table)
{
    QString version;
    eachRow(connection, u"SELECT object_id, modify_date FROM sys.objects WHERE object_id=OBJECT_ID(:P1)"_s, table,
            [&](TNkAdQuery &q) {
                version = q.Fields(0)->AsString() + u'/'
                    + q.Fields(1)->Value().toDateTime().toString(Qt::ISODateWithMs);
            });
    return version;
}

NkColumnType sqlServerType(TNkAdQuery &q)
{
    const QString type = q.Fields(1)->AsString().toLower();
    static const QHash<QString, int> integers{
        {u"tinyint"_s, 1}, {u"smallint"_s, 2}, {u"int"_s, 4}, {u"bigint"_s, 8}};
    if (integers.contains(type))
        return {NkColumnType::Integer, integers.value(type), 0};
    if (type == u"numeric"_s || type == u"decimal"_s)
        return {NkColumnType::Exact, q.Fields(3)->AsInteger(), q.Fields(4)->AsInteger()};
    // a MAX length (-1) compares with any literal
    const int length = q.Fields(2)->AsInteger() < 0 ? std::numeric_limits<int>::max() : q.Fields(2)->AsInteger();
    if (type == u"char"_s || type == u"varchar"_s)
        return {NkColumnType::Text, length, 0};
    if (type == u"nchar"_s || type == u"nvarchar"_s)
        return {NkColumnType::WideText, length, 0};
    return {};
}

} // namespace

QHash<QString, NkColumnType> NkColumnTypes::Of(TNkAdConnection *connection, const QString &table)
{
    const bool sqlServer = nkEngineOf(connection) == dbtSQLServer;
    const QString name = sqlServer ? table : table.toUpper();
    const NkConnectionParams &params = connection->Params();
    const QString key = QStringList{connection->DriverName(), params.Value(u"Server"_s), params.Value(u"Port"_s),
                                    params.Value(u"Database"_s), name}
                            .join(u'\n');
    const QString version = sqlServer ? sqlServerVersion(connection, name) : firebirdVersion(connection, name);
    {
        const QMutexLocker lock(&m_lock);
        const auto kept = m_kept.constFind(key);
        if (kept != m_kept.cend() && kept->version == version)
            return kept->columns;
    }
    // read after the version: a change in between only makes the next call read again
    Kept kept{version, {}};
    if (!version.isEmpty()) {
        if (sqlServer)
            eachRow(connection,
                    u"SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE "
                    "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME=:P1"_s,
                    name,
                    [&](TNkAdQuery &q) { kept.columns.insert(q.Fields(0)->AsString().toUpper(), sqlServerType(q)); });
        else
            eachRow(connection,
                    u"SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
                    "F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH, F.RDB$CHARACTER_SET_ID FROM RDB$RELATION_FIELDS RF "
                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME=:P1"_s,
                    name,
                    [&](TNkAdQuery &q) { kept.columns.insert(q.Fields(0)->AsString().trimmed(), firebirdType(q)); });
    }
    const QMutexLocker lock(&m_lock);
    m_kept.insert(key, kept);
    return kept.columns;
}
