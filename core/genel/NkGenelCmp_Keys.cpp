// Keys from generators and record counts of the general component.
#include "core/genel/NkGenelCmp.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkParams.h"
#include "core/db/NkSqlTrace.h"
#include "core/sql/NkKeySql.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlIdentifiers.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

qint64 keyValue(const QVariant &value, const QString &generatorName)
{
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    // Null is tested apart from the conversion because a null variant of a number type can convert
    // to 0 without reporting an error, and 0 would then pass as a key.
    if (value.isNull() || !ok)
        throw NkError(u"The generator %1 gave no value"_s.arg(generatorName));
    return key;
}

// The draws that report failure as -1 log what failed.
template<typename Draw>
qint64 keyOrFailure(const QString &generatorName, Draw draw)
{
    // Only NkError is turned into -1; other exceptions pass on to the caller.
    try {
        return draw();
    } catch (const NkError &error) {
        HataLogYaz(u"%1: %2"_s.arg(generatorName, error.message()));
        return -1;
    }
}

// The name becomes part of the SQL text and cannot be bound as a parameter, so it has to be a
// plain identifier before any statement is built from it.
void checkDraw(const TNkAdConnection *connection, const QString &generatorName)
{
    if (!connection)
        throw NkError(u"The generator %1: no connection"_s.arg(generatorName));
    nkRequirePlainIdentifier(generatorName, u"üreteç adı"_s);
}

qint64 drawnKey(const std::optional<qint64> &value, const QString &generatorName)
{
    if (!value)
        throw NkError(u"The generator %1 gave no value"_s.arg(generatorName));
    return *value;
}

// The statement as it stands, traced, prepared once per connection and text.
qint64 drawPrepared(TNkAdConnection *connection, const QString &sql, const QString &generatorName)
{
    nkTraceStatement(sql, NkParams());
    return drawnKey(connection->ReadInteger(sql), generatorName);
}

// A generator stands outside transactions, so the draw needs no commit.
qint64 drawFromGenerator(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    checkDraw(connection, generatorName);
    if (!connection->Connected())
        connection->Open();
    // The statement is translated for the connection's engine first, which drawFromNativeGenerator
    // leaves out.
    return drawPrepared(connection, TNkAdQuery::TranslateText(connection, nkGeneratorSql(generatorName, step)),
                        generatorName);
}

// SQL Server's answer when a lock time-out expires.
bool isLockTimeout(const NkDbError &error)
{
    // The native code may hold several codes parted by semicolons. Whole entries are compared, so
    // "1222;3621" matches but "11222" does not.
    return error.nativeCode().split(u';').contains(u"1222"_s);
}

// The draw updates GEN_IDT: while the caller's transaction is open it runs on a
// second session and commits at once, never with the caller's pending work. That
// session waits only so long for the generator's row: the caller's own
// transaction may hold it (the same generator drawn earlier in it), and then the
// draw joins that transaction instead of waiting for it.
qint64 drawFromGenIdt(TNkGenelCmp &genel, TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    checkDraw(connection, generatorName);
    if (!connection->Connected())
        connection->Open();
    const QString sql = genel.NewKoduMSSQLText(connection, step, generatorName);
    // the time-out belongs to the second session, never to the caller's
    if (!connection->InTransaction())
        return keyValue(nkReadScalar(connection, sql), generatorName);
    // SQL Server takes -1 as waiting without end, which could block the draw on a lock its own
    // caller holds. Negative settings therefore become 0, which gives up at once; a setting that
    // is no number also yields 0.
    const int lockTimeout = std::max(0, nkSetting(NkSettingKeys::KeyLockTimeout).toInt());
    try {
        return keyValue(nkReadScalarInOwnTransaction(connection, nkLockTimeoutSql(lockTimeout) + sql,
                                                     NkSecondSession::ForTheTransaction),
                        generatorName);
    } catch (const NkDbError &error) {
        // Only the expired lock wait leads to the second attempt. Any other database error goes to
        // the caller instead of being hidden by another draw.
        if (!isLockTimeout(error))
            throw;
    }
    // The caller's session is not blocked by its own lock. A key drawn this way is committed or
    // rolled back together with the caller's transaction.
    return keyValue(nkReadScalar(connection, sql), generatorName);
}

// Sent untranslated, so the native generator answers.
qint64 drawFromNativeGenerator(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    checkDraw(connection, generatorName);
    return drawPrepared(connection, nkGeneratorSql(generatorName, step), generatorName);
}

} // namespace

// Chooses the way to draw by the connection's engine: SQL Server uses GEN_IDT, all others a
// generator. Failures are thrown, so code that must not go on without a key should call this and
// not NewKodu.
qint64 TNkGenelCmp::DrawKey(TNkAdConnection *connection, const QString &generatorName, qint64 step)
{
    if (nkEngineOf(connection) == dbtSQLServer)
        return drawFromGenIdt(*this, connection, step, generatorName);
    return drawFromGenerator(connection, step, generatorName);
}

// The same draw as DrawKey, but an NkError is logged and answered with -1. The caller has to test
// for -1 before using the result as a key.
qint64 TNkGenelCmp::NewKodu(TNkAdConnection *connection, const QString &generatorName, qint64 step)
{
    return keyOrFailure(generatorName, [&] { return DrawKey(connection, generatorName, step); });
}

// Draws from a generator whatever the connection's engine is. The step comes before the name here,
// the other way round from NewKodu.
qint64 TNkGenelCmp::NewKoduFB(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    return keyOrFailure(generatorName, [&] { return drawFromGenerator(connection, step, generatorName); });
}

// Takes the GEN_IDT way without asking for the engine, again with the step before the name.
qint64 TNkGenelCmp::NewKoduMSSQL(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    return keyOrFailure(generatorName, [&] { return drawFromGenIdt(*this, connection, step, generatorName); });
}

// Only builds the statement; no key is used up until it is run.
QString TNkGenelCmp::NewKoduMSSQLText(TNkAdConnection *connection, qint64 step, const QString &generatorName)
{
    return nkGenIdtSql(generatorName, step);
}

qint64 TNkGenelCmp::NewKoduFBIB(TNkAdConnection *connection, const QString &generatorName, qint64 step)
{
    return keyOrFailure(generatorName, [&] { return drawFromNativeGenerator(connection, step, generatorName); });
}

// A field that already has a value keeps it, so a repeated call neither changes the key nor draws
// another. A failed draw throws, and -1 is never stored as a key.
void TNkGenelCmp::NewKoduField(TNkAdConnection *connection, NkField *field, const QString &generatorName)
{
    if (field->IsNull())
        field->SetAsLargeInt(DrawKey(connection, generatorName, 1));
}

// Follows the same rule as NewKoduField, but sends the untranslated generator statement.
void TNkGenelCmp::NewKoduFieldIB(TNkAdConnection *connection, NkField *field, const QString &generatorName)
{
    if (field->IsNull())
        field->SetAsLargeInt(drawFromNativeGenerator(connection, 1, generatorName));
}

// Counts the rows of a query by running a changed copy of its SQL in a separate query, so the
// caller's query is neither reopened nor moved. Returns -1 when the count fails with an NkError or
// gives no row.
qint64 TNkGenelCmp::KayitSayisiAl1(TNkAdQuery *query, const QString &fromText, const QString &countExpression)
{
    try {
        TNkAdQuery counter;
        counter.SetConnection(query->Connection());
        QStringList lines = nkAggregateLines(nkEngineOf(query->Connection()), nkSqlLines(query->SQL()));
        QString from = fromText;
        QString counted = countExpression;
        // With a row limit, the source has to come from the lines after the first, so the given
        // FROM text is dropped and whole rows are counted.
        if (IsSQLFirst(nkSqlText(lines))) {
            from.clear();
            counted = u"*"_s;
        }
        const QString countLine = u"SELECT COUNT("_s + counted + u") FROM "_s + from;
        if (lines.isEmpty())
            lines << countLine;
        else
            lines[0] = countLine;
        counter.SetSQL(nkSqlText(lines));
        // Parameters are matched by name and not by position, because replacing the first line can
        // remove some of them and shift the rest.
        for (NkParam &param : counter.Params()) {
            if (NkParam *source = query->Params().FindParam(param.Name())) {
                param.SetDataType(source->DataType());
                param.SetValue(source->Value());
            }
        }
        counter.Open();
        if (counter.FieldCount() == 0 || counter.IsEmpty())
            return -1;
        return counter.Fields(0)->AsLargeInt();
    } catch (const NkError &error) {
        nkLogFailedStatement(error.message(), query->SQL());
        return -1;
    }
}

// The default is returned when the count is null or not a number; a real count of 0 comes back as
// 0.
qint64 TNkGenelCmp::KayitSayisiAl2(TNkAdConnection *connection, const QString &table, qint64 defaultValue,
                                   const QString &condition, const QString &countExpression)
{
    const QVariant count = SQLCalistir1(connection, nkCountSql(countExpression, table, condition), QVariant(), false);
    bool ok = false;
    const qint64 value = count.toLongLong(&ok);
    return count.isNull() || !ok ? defaultValue : value;
}

bool TNkGenelCmp::IsSQLFirst(const QString &sql)
{
    return nkSqlHasRowLimit(sql);
}

// Replaces the query's own SQL with its aggregate form, using the engine of its connection.
void TNkGenelCmp::QueryMathAyarla(TNkAdQuery *query)
{
    query->SetSQL(nkSqlText(nkAggregateLines(nkEngineOf(query->Connection()), nkSqlLines(query->SQL()))));
}

// Uses the component's DatabaseType because there is no query here to supply an engine.
QString TNkGenelCmp::QueryMathAyarlaBase(const QStringList &lines) const
{
    return nkSqlText(nkAggregateLines(DatabaseType, lines));
}
