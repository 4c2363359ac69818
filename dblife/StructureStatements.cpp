/*
 * Turns holder lines into statements for one engine and decides which of them a run mode executes.
 * nkStructureStatement does the splicing in a fixed order, with SQLTokenCevir as its optional
 * middle step; nkStatementRunsIn sorts statements by their first word.
 */
#include "dblife/StructureStatements.h"

#include "core/databases/DatabaseCreation.h"
#include "core/sql/NkSqlIdentifiers.h"

using namespace Qt::StringLiterals;

// The two numbered tokens are opposites, each a word on one engine and nothing on the other.
// "ALTER TABLE T ALTER |001 X |002 INTEGER" becomes "ALTER COLUMN X INTEGER" on SQL Server and
// "ALTER X TYPE INTEGER" on Firebird, apart from doubled blanks.
QString SQLTokenCevir(const QString &line, TDatabaseType engine)
{
    const bool sqlServer = engine == dbtSQLServer;
    QString text = line;
    text.replace(u"|001"_s, sqlServer ? u"COLUMN"_s : QString());
    if (sqlServer) {
        text.replace(u"NKTIMESTAMP"_s, u"DATETIME"_s);
        text.replace(u"BLOB SUB_TYPE 1 SEGMENT SIZE 80"_s, u"TEXT"_s);
    }
    text.replace(u"|002"_s, sqlServer ? QString() : u"TYPE"_s);
    return text;
}

QString nkStructureStatement(const QString &line, const NkStatementSettings &settings, bool withTokens)
{
    QString statement = line;
    // The collation is checked just when a line uses it, so other lines work with none set.
    if (statement.contains(u"***"_s)) {
        // SQL Server collation names are mixed case; the check is on the letters.
        nkRequirePlainIdentifier(settings.collation.toUpper(), u"collation"_s);
        statement.replace(u"***"_s, settings.collation);
    }
    if (withTokens)
        statement = SQLTokenCevir(statement, settings.engine);
    if (settings.engine == dbtSQLServer) {
        const QString utilsToken = u"[UTILSPATH]"_s;
        const qsizetype at = statement.indexOf(utilsToken);
        if (at >= 0)
            statement.replace(at, utilsToken.size(), settings.utilsDizini);
        // Runs last, so that it also sees the types the tokens were turned into.
        if (settings.unicode)
            statement = nkUnicodeTypes(statement);
    }
    return statement;
}

bool nkIsDataStatement(const QString &statement)
{
    const QString head = statement.trimmed().left(6).toLower();
    return head == u"update" || head == u"delete" || head == u"insert";
}

// Developer and Upgrade complement each other: a given statement runs in exactly one of them.
// Anything not starting with the three data words, such as EXECUTE BLOCK, counts as structure.
bool nkStatementRunsIn(NkUpdateMode mode, const QString &statement)
{
    switch (mode) {
    case NkUpdateMode::Developer:
        return !nkIsDataStatement(statement);
    case NkUpdateMode::Upgrade:
        return nkIsDataStatement(statement);
    case NkUpdateMode::Normal:
        break;
    }
    return true;
}
