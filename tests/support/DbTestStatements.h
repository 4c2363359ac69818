#pragma once
#include "core/db/NkAdConnection.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// Small helpers of the database tests: one value of a query, and statements
// each run and committed on their own.
inline QVariant dbScalar(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    if (!query.exec(sql) || !query.next())
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    return query.value(0);
}

inline void dbRun(TNkAdConnection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        connection.StartTransaction();
        connection.ExecuteDirect(statement);
        connection.Commit();
    }
}

// A table KAYIT (ID, AD) in a database, with one row per name.
inline void dbCreateNames(TNkAdConnection &connection, const QStringList &names)
{
    QStringList statements{QStringLiteral("CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))")};
    for (qsizetype i = 0; i < names.size(); ++i)
        statements << QStringLiteral("INSERT INTO KAYIT VALUES (%1, '%2')").arg(i + 1).arg(names[i]);
    dbRun(connection, statements);
}

// The first column of every row of a statement.
inline QStringList dbColumn(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    if (!query.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

// The names of KAYIT in their order.
inline QStringList dbNames(TNkAdConnection &connection)
{
    return dbColumn(connection, QStringLiteral("SELECT AD FROM KAYIT ORDER BY ID"));
}

// Every row of a table as text, in a fixed order: equal tables give equal lists.
inline QStringList dbTableRows(TNkAdConnection &connection, const QString &table)
{
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
        throw std::runtime_error(query.lastError().text().toStdString());
    QStringList rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QStringList values;
        for (int i = 0; i < record.count(); ++i) {
            const QVariant value = record.value(i);
            values << record.fieldName(i) + u'='
                          + (value.isNull() ? QStringLiteral("<null>")
                             : value.typeId() == QMetaType::QByteArray
                                 ? QString::fromLatin1(QCryptographicHash::hash(value.toByteArray(),
                                                                                QCryptographicHash::Md5).toHex())
                                 : value.toString());
        }
        values.sort();
        rows << values.join(u'|');
    }
    rows.sort();
    return rows;
}
