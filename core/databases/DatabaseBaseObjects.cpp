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

const QString firebirdGenIdt = u"CREATE TABLE GEN_IDT (GEN_NAME VARCHAR(64) NOT NULL PRIMARY KEY, GEN_VALUE BIGINT)"_s;

// A row written by anyone but SP_GEN_ID moves the native generator of that name.
const QString firebirdGenIdtTrigger = uR"(CREATE OR ALTER TRIGGER GEN_IDT_GENERATOR FOR GEN_IDT
ACTIVE AFTER INSERT OR UPDATE
AS
DECLARE VARIABLE SIMDIKI BIGINT;
DECLARE VARIABLE ADI VARCHAR(70);
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SP_GEN_ID') IS NOT NULL OR NEW.GEN_VALUE IS NULL) THEN
    EXIT;
  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = NEW.GEN_NAME)) THEN
    EXIT;
  ADI = '"' || REPLACE(NEW.GEN_NAME, '"', '""') || '"';
  EXECUTE STATEMENT 'SELECT GEN_ID(' || ADI || ', 0) FROM RDB$DATABASE' INTO :SIMDIKI;
  IF (SIMDIKI <> NEW.GEN_VALUE) THEN
    EXECUTE STATEMENT 'SELECT GEN_ID(' || ADI || ', ' || (NEW.GEN_VALUE - SIMDIKI) || ') FROM RDB$DATABASE' INTO :SIMDIKI;
END)"_s;

// Draws outside the caller's transaction, as a generator does.
const QString firebirdSpGenId = uR"(CREATE OR ALTER PROCEDURE SP_GEN_ID(GEN_NAME VARCHAR(64), INCREMENT BIGINT)
RETURNS (GEN_VALUE BIGINT)
AS
BEGIN
  IF (INCREMENT IS NULL) THEN
    INCREMENT = 0;
  IF (EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :GEN_NAME)) THEN
  BEGIN
    EXECUTE STATEMENT 'SELECT GEN_ID("' || REPLACE(GEN_NAME, '"', '""') || '", ' || INCREMENT || ') FROM RDB$DATABASE'
      INTO :GEN_VALUE;
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      RDB$SET_CONTEXT('USER_TRANSACTION', 'SP_GEN_ID', '1');
      UPDATE GEN_IDT SET GEN_VALUE = :GEN_VALUE
        WHERE GEN_NAME = :GEN_NAME AND (GEN_VALUE IS NULL OR GEN_VALUE < :GEN_VALUE OR :INCREMENT = 0);
      IF (ROW_COUNT = 0 AND NOT EXISTS(SELECT 1 FROM GEN_IDT WHERE GEN_NAME = :GEN_NAME)) THEN
        INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES (:GEN_NAME, :GEN_VALUE);
    END
  END
  ELSE
  BEGIN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      UPDATE GEN_IDT SET GEN_VALUE = COALESCE(GEN_VALUE, 0) + :INCREMENT WHERE GEN_NAME = :GEN_NAME
        RETURNING GEN_VALUE INTO :GEN_VALUE;
      IF (ROW_COUNT = 0) THEN
      BEGIN
        GEN_VALUE = INCREMENT;
        INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES (:GEN_NAME, :GEN_VALUE);
      END
    END
  END
  SUSPEND;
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
    steps << QStringList{firebirdGenIdt, u"CREATE GENERATOR VERSION_ID_GEN"_s};
    QStringList routines{firebirdGenIdtTrigger, firebirdSpGenId};
    for (const NkServerFunction &function : nkFirebirdFunctions())
        routines << function.sql;
    steps << routines << QStringList{u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('VERSION_ID_GEN', 0)"_s};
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

