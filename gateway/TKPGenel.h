#pragma once
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

class NkDataSet;
class NkDatabaseLayout;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

// Routines the data service, the document posting and the franchise export share.
class TKPGenel
{
public:
    // Path (Firebird) or name (SQL Server) of a company-year database from a
    // name pattern: kind "S" fills in the company code and year, any other
    // kind is the filler itself. Without a year row the company row carries
    // CALISMA_YILI itself.
    static QString YilVeritabaniYolu(const NkDatabaseLayout &layout, const QString &desen, const NkDataSet &sirket,
                                     const NkDataSet *yil, const QString &mod);

    // The connection is to a SQL Server database.
    static bool SQLServerMi(const TNkAdConnection &connection);
    // A query on the connection with the statement; unidirectional with
    // fetch-all when asked; opened unless the statement is blank.
    static std::unique_ptr<TNkAdQuery> QueryCreate(TNkGenelCmp &genel, TNkAdConnection *connection,
                                                   const QString &sql, bool unidirectional);
    // The first value of the statement's result, committed; the default when
    // it fails or gives NULL.
    static QVariant SQLCalistir(TNkGenelCmp &genel, TNkAdConnection *connection, const QString &sql,
                                const QVariant &defaultValue);
    // "5.Jan.2024 13.4.5" (Firebird; ":" between the time's parts on SQL
    // Server), quoted when asked; the default text for no date.
    static QString SQLTarihCevir(TDatabaseType engine, bool quote, const QString &defaultText, const QDateTime &value);
};
