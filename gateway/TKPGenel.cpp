/*
 * Thin helpers over the database layer: they name a year database, run statements with a fallback
 * value and write date literals in the form the connection's engine takes.
 */
#include "gateway/TKPGenel.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"

QString TKPGenel::YilVeritabaniYolu(const NkDatabaseLayout &layout, const QString &desen, const NkDataSet &sirket,
                                    const NkDataSet *yil, const QString &mod)
{
    return layout.VeritabaniYolu(desen, mod, NkCompanyYear::fromDataSets(sirket, yil ? *yil : sirket));
}

bool TKPGenel::SQLServerMi(const TNkAdConnection &connection)
{
    return nkEngineOf(&connection) == dbtSQLServer;
}

std::unique_ptr<TNkAdQuery> TKPGenel::QueryCreate(TNkGenelCmp &genel, TNkAdConnection *connection,
                                                  const QString &sql, bool unidirectional)
{
    return genel.QueryCreate(connection, sql, unidirectional);
}

QVariant TKPGenel::SQLCalistir(TNkGenelCmp &genel, TNkAdConnection *connection, const QString &sql,
                               const QVariant &defaultValue)
{
    const QVariant value = genel.SQLCalistir1(connection, sql, defaultValue, false);
    // A statement that ran but gave NULL needs this second use of the default.
    return value.isNull() ? defaultValue : value;
}

QString TKPGenel::SQLTarihCevir(TDatabaseType engine, bool quote, const QString &defaultText, const QDateTime &value)
{
    // The default goes back unquoted even when quote is set, so "NULL" enters the SQL as the
    // keyword and not as the text 'NULL'.
    if (!nkDateTimeIsSet(value))
        return defaultText;
    const QString text = nkSqlDate(engine, defaultText, false, value);
    return quote ? nkSqlQuoted(text) : text;
}
