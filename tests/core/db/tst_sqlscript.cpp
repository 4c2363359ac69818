/*
 * Feeds small scripts to nkSplitScript and checks the commands that come back: how many there are,
 * their text without the terminator, their kind and their starting line. Every test builds its own
 * script and names a dialect, since GO lines cut only on SQL Server. The count is compared first
 * because QCOMPARE leaves the test on a mismatch, so the indexing after it stays within the list.
 */
#include "core/db/NkSqlScript.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = NkScriptCommand::Kind;

class TestSqlScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsAtTerminatorOutsideQuotesAndComments();
    void setTermChangesTheTerminator();
    void transactionCommandsAndIsqlSettings();
    void goLinesOnSqlServerOnly();
    void commandLines();
};

void TestSqlScript::splitsAtTerminatorOutsideQuotesAndComments()
{
    // Four semicolons here must not cut: in the literal, the line comment, the quoted identifier
    // and the block comment. The line comment before UPDATE is dropped, but the block comment
    // ahead of the terminator stays in the command's text.
    const auto commands = nkSplitScript(u"INSERT INTO T VALUES ('a;b');\n-- note; here\n"
                                        "UPDATE T SET A = \"x;y\" /* c; */;\n  \nSELECT 1 FROM RDB$DATABASE"_s,
                                        NkDialect::Firebird);
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands[0].text, u"INSERT INTO T VALUES ('a;b')"_s);
    QCOMPARE(commands[1].text, u"UPDATE T SET A = \"x;y\" /* c; */"_s);
    QCOMPARE(commands[2].text, u"SELECT 1 FROM RDB$DATABASE"_s);
}

void TestSqlScript::setTermChangesTheTerminator()
{
    // While ^ is the terminator, the semicolons in the procedure body are plain text. The SET TERM
    // lines yield no command.
    const QString script = u"SET TERM ^ ;\nCREATE PROCEDURE P AS\nDECLARE X INT;\nBEGIN\n  X = 1;\nEND^\n"
                           "SET TERM ; ^\nCOMMIT;\nGRANT EXECUTE ON PROCEDURE P TO PUBLIC;"_s;
    const auto commands = nkSplitScript(script, NkDialect::Firebird);
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands[0].text, u"CREATE PROCEDURE P AS\nDECLARE X INT;\nBEGIN\n  X = 1;\nEND"_s);
    QCOMPARE(commands[1].kind, Kind::Commit);
    QCOMPARE(commands[2].text, u"GRANT EXECUTE ON PROCEDURE P TO PUBLIC"_s);
}

void TestSqlScript::transactionCommandsAndIsqlSettings()
{
    // The three SET lines yield no command, and the lower-case "commit work" still counts as a
    // commit.
    const auto commands = nkSplitScript(
        u"SET SQL DIALECT 3;\nSET NAMES UTF8;\nSET AUTODDL ON;\nCREATE TABLE T (A INT);\ncommit work;\nROLLBACK;"_s,
        NkDialect::Firebird);
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands[0].text, u"CREATE TABLE T (A INT)"_s);
    QCOMPARE(commands[1].kind, Kind::Commit);
    QCOMPARE(commands[2].kind, Kind::Rollback);
}

void TestSqlScript::goLinesOnSqlServerOnly()
{
    // " go " cuts despite its case and spaces; the GO inside the literal does not.
    const QString script = u"CREATE TABLE T (A INT)\nGO\nCREATE VIEW V AS SELECT A FROM T\n go \nSELECT 'GO' "_s;
    const auto onSqlServer = nkSplitScript(script, NkDialect::SqlServer);
    QCOMPARE(onSqlServer.size(), 3);
    QCOMPARE(onSqlServer[1].text, u"CREATE VIEW V AS SELECT A FROM T"_s);
    QCOMPARE(onSqlServer[2].text, u"SELECT 'GO'"_s);
    QCOMPARE(nkSplitScript(script, NkDialect::Firebird).size(), 1);
}

void TestSqlScript::commandLines()
{
    const auto commands = nkSplitScript(u"\n\nA;\n/* lead */\nB\nC;"_s, NkDialect::Firebird);
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0].line, 3);
    QCOMPARE(commands[1].line, 5);
    QCOMPARE(commands[1].text, u"B\nC"_s);
}

MERKAN_TEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
