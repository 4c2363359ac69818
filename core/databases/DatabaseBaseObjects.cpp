#include "core/databases/DatabaseBaseObjects.h"

#include "core/NkErrors.h"
#include "core/databases/FirebirdFunctions.h"
#include "core/databases/SqlServerFunctions.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkTransactionGuard.h"
#include "core/sql/NkSqlIdentifiers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString ciAi = u"_CI_AI"_s;

// Draws write nothing: the generator answers, so sessions drawing at once never
// meet on a row. A name without a generator gets one on its first draw; the
// creation and that draw run in transactions of their own, so a snapshot caller
// sees the new generator and a rollback keeps it, as any generator value.
// Sessions making generators at once take turns: the server retries a creation
// that meets another session's uncommitted one thousands of times, and such
// clashes have handed the same first value to two sessions. The turn is a
// change to the catalogue row of VERSION_ID_GEN, which every database has (a
// comment on a generator changes nothing else; on the procedure it would reload
// the procedure under its callers), made in a transaction that always ends
// undone: a session waiting for the turn then takes it, whatever its isolation,
// where a committed change would fail its wait. Holding the turn it looks for
// the generator past its own snapshot (GEN_ID finds any committed generator)
// and makes it, in a transaction of its own, only when it is not there. Without
// the right to that row, or while the caller's own transaction holds it, the
// creation goes ahead without a turn.
const QString firebirdSpGenId = uR"(CREATE OR ALTER PROCEDURE SP_GEN_ID(GEN_NAME VARCHAR(64), INCREMENT BIGINT)
RETURNS (GEN_VALUE BIGINT)
AS
DECLARE VARIABLE ADI VARCHAR(140);
DECLARE VARIABLE CEKIS VARCHAR(200);
BEGIN
  ADI = '"' || REPLACE(GEN_NAME, '"', '""') || '"';
  CEKIS = 'SELECT GEN_ID(' || ADI || ', ' || COALESCE(INCREMENT, 0) || ') FROM RDB$DATABASE';
  IF (EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :GEN_NAME)) THEN
    EXECUTE STATEMENT CEKIS INTO :GEN_VALUE;
  ELSE
  BEGIN
    BEGIN
      EXECUTE STATEMENT ('EXECUTE BLOCK (ADI VARCHAR(140) = ?) AS
DECLARE VARIABLE DEGER BIGINT;
BEGIN
  BEGIN
    EXECUTE STATEMENT ''COMMENT ON SEQUENCE VERSION_ID_GEN IS NULL'';
    WHEN ANY DO
    BEGIN
    END
  END
  BEGIN
    EXECUTE STATEMENT ''SELECT GEN_ID('' || ADI || '', 0) FROM RDB$DATABASE'' INTO :DEGER;
    WHEN ANY DO
      EXECUTE STATEMENT ''CREATE SEQUENCE '' || ADI WITH AUTONOMOUS TRANSACTION;
  END
  -- the error undoes the turn
  DEGER = 1 / 0;
END') (ADI) WITH AUTONOMOUS TRANSACTION;
      -- the turn ends here; a name the server refuses fails the draw below
      WHEN ANY DO
      BEGIN
      END
    END
    EXECUTE STATEMENT CEKIS WITH AUTONOMOUS TRANSACTION INTO :GEN_VALUE;
  END
  SUSPEND;
END)"_s;

// The structure version's generator, and on a database made before GEN_IDT was a
// view its table's values handed to the generators (never moving one back; a name
// the table alone held gets a generator); the table then makes way for the view.
const QString firebirdGeneratorsFromTable = uR"(EXECUTE BLOCK AS
DECLARE VARIABLE ADI VARCHAR(64);
DECLARE VARIABLE DEGER BIGINT;
DECLARE VARIABLE SIMDIKI BIGINT;
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GEN_IDT' AND RDB$VIEW_BLR IS NULL)) THEN
    FOR EXECUTE STATEMENT 'SELECT GEN_NAME, GEN_VALUE FROM GEN_IDT WHERE GEN_VALUE IS NOT NULL' INTO :ADI, :DEGER DO
    BEGIN
      SIMDIKI = (SELECT GEN_VALUE FROM SP_GEN_ID(:ADI, 0));
      IF (SIMDIKI < DEGER) THEN
        SIMDIKI = (SELECT GEN_VALUE FROM SP_GEN_ID(:ADI, :DEGER - :SIMDIKI));
    END
  SIMDIKI = (SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0));
END)"_s;

const QString firebirdGenIdtTableDrop = uR"(EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GEN_IDT' AND RDB$VIEW_BLR IS NULL)) THEN
    EXECUTE STATEMENT 'DROP TABLE GEN_IDT';
END)"_s;

// GEN_IDT lists the generators with their values; a condition on the name is
// applied before any value is read.
const QString firebirdGenIdt = uR"(CREATE OR ALTER VIEW GEN_IDT (GEN_NAME, GEN_VALUE) AS
SELECT CAST(TRIM(G.RDB$GENERATOR_NAME) AS VARCHAR(64)), D.GEN_VALUE
FROM RDB$GENERATORS G
LEFT JOIN SP_GEN_ID(TRIM(G.RDB$GENERATOR_NAME), 0) D ON 1 = 1
WHERE G.RDB$SYSTEM_FLAG = 0)"_s;

// Writing a row moves the generator of that name, made when missing, so
// "UPDATE GEN_IDT SET GEN_VALUE=..." sets a generator on both engines. Deleting
// a row leaves the generator: callers empty GEN_IDT only to write it anew.
const QString firebirdGenIdtTrigger = uR"(CREATE OR ALTER TRIGGER GEN_IDT_GENERATOR FOR GEN_IDT
ACTIVE BEFORE INSERT OR UPDATE OR DELETE
AS
DECLARE VARIABLE SIMDIKI BIGINT;
BEGIN
  IF (DELETING OR NEW.GEN_VALUE IS NULL) THEN
    EXIT;
  SIMDIKI = (SELECT GEN_VALUE FROM SP_GEN_ID(NEW.GEN_NAME, 0));
  IF (SIMDIKI <> NEW.GEN_VALUE) THEN
    SIMDIKI = (SELECT GEN_VALUE FROM SP_GEN_ID(NEW.GEN_NAME, NEW.GEN_VALUE - :SIMDIKI));
END)"_s;

const QString sqlServerGenIdt = u"CREATE TABLE GEN_IDT (GEN_NAME VARCHAR(64) NOT NULL PRIMARY KEY, GEN_VALUE BIGINT)"_s;

const QString sqlServerSpGenId = uR"(CREATE PROCEDURE SP_GEN_ID @GEN_NAME VARCHAR(64), @INCREMENT BIGINT, @GEN_VALUE BIGINT OUTPUT
AS
BEGIN
  SET NOCOUNT ON;
  UPDATE GEN_IDT WITH (ROWLOCK) SET @GEN_VALUE = GEN_VALUE = COALESCE(GEN_VALUE, 0) + @INCREMENT WHERE GEN_NAME = @GEN_NAME;
  IF @@ROWCOUNT = 0
  BEGIN
    SET @GEN_VALUE = @INCREMENT;
    INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES (@GEN_NAME, @GEN_VALUE);
  END
END)"_s;

} // namespace

QString nkCollationBase(const QString &collation)
{
    const qsizetype at = collation.indexOf(ciAi);
    return at < 0 ? QString() : collation.left(at);
}

QString nkFirebirdCollationStatement(const QString &charset, const QString &collation)
{
    const QString base = nkCollationBase(collation);
    if (base.isEmpty())
        return {};
    nkRequirePlainIdentifier(charset, u"karakter seti"_s);
    nkRequirePlainIdentifier(collation, u"collation"_s);
    nkRequirePlainIdentifier(base, u"collation"_s);
    return uR"(EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$COLLATIONS C JOIN RDB$CHARACTER_SETS S ON S.RDB$CHARACTER_SET_ID = C.RDB$CHARACTER_SET_ID
                 WHERE C.RDB$COLLATION_NAME = '%2' AND S.RDB$CHARACTER_SET_NAME = '%1')) THEN
    EXECUTE STATEMENT 'CREATE COLLATION %2 FOR %1 FROM %3 CASE INSENSITIVE ACCENT INSENSITIVE';
END)"_s.arg(charset, collation, base);
}

QList<QStringList> nkFirebirdBaseStatements(const QString &charset, const QString &collation)
{
    QList<QStringList> steps;
    const QString collationStatement = nkFirebirdCollationStatement(charset, collation);
    if (!collationStatement.isEmpty())
        steps << QStringList{collationStatement};
    QStringList routines{firebirdSpGenId};
    for (const NkServerFunction &function : nkFirebirdFunctions())
        routines << function.sql;
    steps << routines << QStringList{firebirdGeneratorsFromTable} << QStringList{firebirdGenIdtTableDrop}
          << QStringList{firebirdGenIdt} << QStringList{firebirdGenIdtTrigger};
    return steps;
}

QString nkFirebirdBaseIsqlText(const QString &charset, const QString &collation)
{
    QString text = u"SET TERM ^ ;\n"_s;
    for (const QStringList &step : nkFirebirdBaseStatements(charset, collation))
        text += step.join(u"^\n"_s) + u"^\nCOMMIT^\n"_s;
    return text + u"SET TERM ; ^\n"_s;
}

void nkInstallFirebirdBaseObjects(TNkAdConnection &connection, const QString &charset, const QString &collation)
{
    for (const QStringList &step : nkFirebirdBaseStatements(charset, collation)) {
        NkTransactionGuard transaction(connection);
        for (const QString &statement : step)
            connection.ExecuteDirect(statement);
        transaction.Commit();
    }
}

QStringList nkSqlServerBaseStatements()
{
    QStringList statements{sqlServerGenIdt, sqlServerSpGenId,
                           u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('VERSION_ID_GEN', 0)"_s};
    for (const NkServerFunction &function : nkSqlServerFunctions())
        statements << function.sql;
    return statements;
}


QStringList nkBaseProcedureScript(TDatabaseType engine)
{
    if (engine == dbtSQLServer)
        return {u"IF OBJECT_ID('SP_GEN_ID') IS NOT NULL DROP PROCEDURE SP_GEN_ID"_s, u"GO"_s, sqlServerSpGenId, u"GO"_s};
    return {u"SET TERM ^ ;"_s, firebirdSpGenId + u'^', firebirdGenIdtTrigger + u'^', u"SET TERM ; ^"_s};
}
