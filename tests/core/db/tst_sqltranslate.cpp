/*
 * Checks nkTranslateSql, which turns SQL in Firebird form, carrying the program's own # and !
 * markers, into text for the engine that the context names. Most tests come in pairs: a _data
 * method lists written and expected texts, and its partner translates each row and compares
 * exactly, spaces and line breaks included. Other tests hold general rules, such as that a second
 * translation changes nothing and that quoted text and comments stay as they are. Only the test of
 * TranslateEnabled changes global state, and it sets it back.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlSegments.h"
#include "core/db/NkSqlTranslate.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The version is handed over as a function, so the translator can ask for it only when it matters.
// The lambda copies major, as the context outlives this call.
NkTranslateContext sqlServerContext(bool unicode = false, bool sequences = false, int major = 10)
{
    NkTranslateContext context;
    context.dialect = NkDialect::SqlServer;
    context.unicode = unicode;
    context.useSequences = sequences;
    context.serverMajorVersion = [major] { return major; };
    return context;
}

NkTranslateContext firebirdContext()
{
    // A default-made context already means Firebird, so nothing needs to be set.
    return NkTranslateContext{};
}

// Both key variables are declared together, even where a statement uses one or none. Expected
// texts start with this line once, however many inserts follow.
const QString Declare = u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\n"_s;

} // namespace

class TestSqlTranslate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlServer_data();
    void sqlServer();
    void firebird_data();
    void firebird();
    void translatedTextIsStable_data();
    void translatedTextIsStable();
    void referenceTakesOnlyDefinitionsWhollyBeforeIt_data();
    void referenceTakesOnlyDefinitionsWhollyBeforeIt();
    void manyStatementsTranslateAsEachAlone_data();
    void manyStatementsTranslateAsEachAlone();
    void firebirdOnlyTextInQueriesAndScripts();
    void hashWithoutDigitBeforeGeneratorIsAnError();
    void versionAskedOnlyWhenSequencesMatter();
    void switchedOffTranslationLeavesTextAlone();
    void quotedTextAndCommentsKeepEveryToken_data();
    void quotedTextAndCommentsKeepEveryToken();
    void wildcardOfPatternsOnly_data();
    void wildcardOfPatternsOnly();
    void segmentsOfStatements_data();
    void segmentsOfStatements();
};

void TestSqlTranslate::sqlServer_data()
{
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<bool>("sequences");
    QTest::addColumn<int>("major");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    // Several rules meet in one statement: FIRST becomes TOP, the PTMP_ prefix becomes ##, and
    // STARTING WITH becomes LIKE with #004 #004 as its %. The #001 pair drops the time of day by
    // counting whole days from day 0 and adding them back. The N prefix comes from unicode being
    // on.
    QTest::newRow("example with markers") << true << false << 10
        << u"SELECT FIRST 1 * FROM PTMP_STOK WHERE #001TARIHI#001>=:T AND KOD STARTING WITH 'CH#004 #004'"_s
        << u"SELECT TOP 1 * FROM ##STOK WHERE DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)>=:T AND KOD LIKE N'CH%'"_s;
    QTest::newRow("substring") << false << false << 10 << u"SUBSTRING(X FROM 2 FOR 3)"_s << u"SUBSTRING(X ,2 ,3)"_s;
    // The FROM to replace stands behind the inner CAST, so the nested brackets have to be stepped
    // over. With no FOR there is no third argument.
    QTest::newRow("substring nested") << false << false << 10
        << u"SUBSTRING(CAST(A AS VARCHAR(9)) FROM 2)"_s << u"SUBSTRING(CAST(A AS VARCHAR(9)) ,2)"_s;
    QTest::newRow("substring with commas untouched") << false << false << 10 << u"SUBSTRING(X, 1, 2)"_s
                                                     << u"SUBSTRING(X, 1, 2)"_s;
    // OUTER APPLY takes no ON condition, so the condition stands between #003 marks and is deleted
    // with them. The space before the first mark stays.
    QTest::newRow("outer apply drops firebird-only text") << false << false << 10
        << u"LEFT JOIN1 F(S.ID) SF #003ON (1=1)#003"_s << u"OUTER APPLY F(S.ID) SF "_s;
    // The whole FROM clause goes, along with the space before it, as SQL Server can select without
    // a table. The function gets both the dbo. prefix and a 1 behind its name.
    QTest::newRow("dual table") << false << false << 10 << u"SELECT SAYIYUVARLA(X,2,0) FROM RDB$DATABASE"_s
                                << u"SELECT dbo.SAYIYUVARLA1(X,2,0)"_s;
    QTest::newRow("functions") << false << false << 10
        << u"TELEFONDUZENLE(A) ANALIZGUNBUL(B) ANALIZGUNBULSIRA(C) MAXMINVAL(D) ENDECRYPT(E) NUMARAURET(F)"_s
        << u"dbo.TELEFONDUZENLE1(A) dbo.ANALIZGUNBUL1(B) dbo.ANALIZGUNBULSIRA1(C) dbo.MAXMINVAL1(D) "
           "dbo.ENDECRYPT1(E) dbo.NUMARAURET1(F)"_s;
    QTest::newRow("concatenation") << false << false << 10 << u"SELECT A||' '||B FROM T"_s
                                   << u"SELECT A+' '+B FROM T"_s;
    // The second WITH RECURSIVE is inside a literal and therefore stays.
    QTest::newRow("first recursive only") << false << false << 10
        << u"WITH RECURSIVE A AS (SELECT 1 X) SELECT 'WITH RECURSIVE ' FROM A"_s
        << u"WITH A AS (SELECT 1 X) SELECT 'WITH RECURSIVE ' FROM A"_s;
    QTest::newRow("position") << false << false << 10 << u"POSITION('a', X)"_s << u"CHARINDEX('a', X)"_s;
    QTest::newRow("procedures and lengths") << false << false << 10
        << u"EXECUTE PROCEDURE P(STRLEN(X), CHAR_LENGTH(Y))"_s << u"EXEC P(LEN(X), LEN(Y))"_s;
    QTest::newRow("timestamp cast") << false << false << 10 << u"CAST(X AS TIMESTAMP)"_s << u"CAST(X AS DATETIME)"_s;
    QTest::newRow("first inside a name") << false << false << 10 << u"SELECT A, FIRSTNAME FROM T"_s
                                         << u"SELECT A, TOPNAME FROM T"_s;
    // YEAR, MONTH and DAY become functions of the same name, while the other parts go through
    // DATEPART. The part is matched in any case, as the lower-case month shows.
    QTest::newRow("extract") << false << false << 10
        << u"SELECT EXTRACT(YEAR FROM TARIHI), EXTRACT(month FROM T2), EXTRACT(DAY FROM T3), "
           "EXTRACT(HOUR FROM T4), EXTRACT(WEEKDAY FROM T5), EXTRACT(MINUTE FROM T6) FROM X"_s
        << u"SELECT YEAR(TARIHI), MONTH(T2), DAY(T3), DATEPART(HOUR, T4), DATEPART(WEEKDAY, T5), "
           "DATEPART(MINUTE, T6) FROM X"_s;
    // A literal that already has its N gets no second one, and the doubled quote in 'it''s'
    // neither ends the literal nor starts a new one that would take a prefix.
    QTest::newRow("unicode literals") << true << false << 10 << u"WHERE A='x' AND B=N'y' AND C='it''s'"_s
                                      << u"WHERE A=N'x' AND B=N'y' AND C=N'it''s'"_s;
    QTest::newRow("literal at the start") << true << false << 10 << u"'a''b' + X"_s << u"N'a''b' + X"_s;
    // Four quotes are one literal holding one quote. Ending it too early or too late would put the
    // later N in the wrong place, which is why a second literal follows.
    QTest::newRow("quote-only literal") << true << false << 10 << u"A='''' OR B='z'"_s << u"A=N'''' OR B=N'z'"_s;
    // Here the two quotes open and close an empty literal; read as a doubled quote, they would
    // swallow the text up to the next one.
    QTest::newRow("empty literal") << true << false << 10 << u"A='' OR B='z'"_s << u"A=N'' OR B=N'z'"_s;
    QTest::newRow("nvarchar") << true << false << 10 << u"CAST(X AS VARCHAR(10))"_s << u"CAST(X AS NVARCHAR(10))"_s;
    QTest::newRow("no unicode, no prefix") << false << false << 10 << u"CAST('x' AS VARCHAR(10))"_s
                                           << u"CAST('x' AS VARCHAR(10))"_s;
    // Sequences are asked for, but version 10 does not use them, so the key is fetched into
    // @GEN_VALUE2 ahead of the insert. The space in "@INCREMENT= 1" is the one written after the
    // comma in GEN_ID(T_GEN, 1).
    QTest::newRow("insert key on 2008") << false << true << 10
        << u"INSERT INTO T (A, B) VALUES (GEN_ID(T_GEN, 1), 2)"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, 2)"_s;
    // From version 11 with sequences on, the insert takes its key from NEXT VALUE FOR. SP_GEN_ID
    // is still called first, but with an increment of 0, and its output variable is not used by
    // the insert.
    QTest::newRow("insert key on 2012 with sequences") << false << true << 11
        << u"INSERT INTO T (A, B) VALUES (GEN_ID(T_GEN, 1), 2)"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN, @INCREMENT=0, @GEN_VALUE = @GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) VALUES (NEXT VALUE FOR T_GEN, 2)"_s;
    // A version that would allow sequences is not enough; with the switch off, the key still comes
    // through the variable.
    QTest::newRow("insert key on 2012 without sequences") << false << false << 12
        << u"INSERT INTO T (A) VALUES (GEN_ID(T_GEN,1))"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A) VALUES (@GEN_VALUE2)"_s;
    // The ! marks an insert fed by a SELECT, where a bare variable would give the same key to
    // every row. Adding the row number makes them differ: with @GEN_VALUE2 at 100 the rows get
    // 101, 102 and so on.
    QTest::newRow("insert of many rows") << false << false << 10
        << u"INSERT INTO T (A, B) SELECT !GEN_ID(T_GEN, 1), X FROM S"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) SELECT ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM "
                     "SYS.DATABASES)) + @GEN_VALUE2, X FROM S"_s;
    // NEXT VALUE FOR yields a new number per row by itself, so no row number is added. The two
    // spaces after SELECT are part of the expected text.
    QTest::newRow("insert of many rows with sequences") << false << true << 11
        << u"INSERT INTO T (A, B) SELECT !GEN_ID(T_GEN, 1), X FROM S"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN, @INCREMENT=0, @GEN_VALUE = @GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) SELECT  NEXT VALUE FOR T_GEN, X FROM S"_s;
    // The digit behind # picks the variable, so #3 fills @GEN_VALUE3 and the two keys do not
    // overwrite each other. The marked generator is fetched before the plain one.
    QTest::newRow("two generators") << false << false << 10
        << u"INSERT INTO T (A, B) VALUES (GEN_ID(A_GEN, 1), #3GEN_ID(B_GEN,1))"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=B_GEN,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE3 OUTPUT\n"
                     "EXECUTE SP_GEN_ID @GEN_NAME=A_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, @GEN_VALUE3)"_s;
    // Each key is fetched right above its own INSERT line. Both use @GEN_VALUE2, which works only
    // because the first insert has consumed its value before the second fetch overwrites it.
    QTest::newRow("insert lines of a batch") << false << false << 10
        << u"INSERT INTO A (K) VALUES (GEN_ID(A_GEN, 1))\nUPDATE B SET X=1\nINSERT INTO C (K) VALUES (GEN_ID(C_GEN, 1))"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=A_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO A (K) VALUES (@GEN_VALUE2)\nUPDATE B SET X=1\n"
                     "EXECUTE SP_GEN_ID @GEN_NAME=C_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO C (K) VALUES (@GEN_VALUE2)"_s;
    QTest::newRow("plain insert is declared too") << false << false << 10 << u"INSERT INTO T (A) VALUES (1)"_s
                                                  << Declare + u"INSERT INTO T (A) VALUES (1)"_s;
    // The written call ends in two closing brackets, and both belong to it: they vanish together
    // when the call becomes @GM_FISNO. The number is fetched in a line of its own before the
    // UPDATE.
    QTest::newRow("voucher number") << false << false << 10 << u"UPDATE F SET FIS_NO=GM_FISNOURET(1)) WHERE ID=5"_s
        << u"DECLARE @GM_FISNO BIGINT;\nEXECUTE FISNO_URET @FISTIPI=1,@FIS_NO=@GM_FISNO OUTPUT\n"
           "UPDATE F SET FIS_NO=@GM_FISNO WHERE ID=5"_s;
    // Added lines end in \n, but the statement's own \r\n must come through unchanged, above all
    // the one inside the literal, where a changed break would alter the stored data.
    QTest::newRow("insert lines keep their breaks") << false << false << 10
        << u"INSERT INTO T (A, B) VALUES (GEN_ID(T_GEN, 1), 'a\r\nb')\r\nUPDATE B SET X=1\r\n"_s
        << Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=T_GEN,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                     "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, 'a\r\nb')\r\nUPDATE B SET X=1\r\n"_s;
    // A lone \r is data as well, and the line handling of inserts must not turn it into a line
    // break.
    QTest::newRow("carriage return in an insert") << false << false << 10 << u"INSERT INTO T (A) VALUES ('a\rb')"_s
                                                  << Declare + u"INSERT INTO T (A) VALUES ('a\rb')"_s;
    QTest::newRow("voucher lines keep their breaks") << false << false << 10
        << u"UPDATE F SET FIS_NO=GM_FISNOURET(1)), AD='a\r\nb' WHERE ID=5\r\n"_s
        << u"DECLARE @GM_FISNO BIGINT;\nEXECUTE FISNO_URET @FISTIPI=1,@FIS_NO=@GM_FISNO OUTPUT\n"
           "UPDATE F SET FIS_NO=@GM_FISNO, AD='a\r\nb' WHERE ID=5\r\n"_s;
    QTest::newRow("time part") << false << false << 10 << u"WHERE #005TARIH#005 > '10:00'"_s
                               << u"WHERE CAST(TARIH AS TIME) > '10:00'"_s;
    // !002!01 opens a definition labelled 01 and !002 closes it; #002#01#002 repeats its text
    // elsewhere. The function is renamed in both places, so SELECT and GROUP BY keep the same
    // expression.
    QTest::newRow("reference form") << false << false << 10
        << u"SELECT !002!01ANALIZGUNBUL(3,VADESI)!002 ANALIZ, SUM(X) FROM T GROUP BY #002#01#002"_s
        << u"SELECT dbo.ANALIZGUNBUL1(3,VADESI) ANALIZ, SUM(X) FROM T GROUP BY dbo.ANALIZGUNBUL1(3,VADESI)"_s;
    QTest::newRow("reference used twice") << false << false << 10
        << u"SELECT !002!01A+B!002 S FROM T GROUP BY #002#01#002 ORDER BY #002#01#002"_s
        << u"SELECT A+B S FROM T GROUP BY A+B ORDER BY A+B"_s;
    // With no definition to insert, the marks go and the label itself remains.
    QTest::newRow("reference without definition") << false << false << 10 << u"GROUP BY #002#07#002"_s
                                                  << u"GROUP BY 07"_s;
}

void TestSqlTranslate::sqlServer()
{
    QFETCH(bool, unicode);
    QFETCH(bool, sequences);
    QFETCH(int, major);
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(nkTranslateSql(written, sqlServerContext(unicode, sequences, major)), expected);
}

void TestSqlTranslate::firebird_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    // The same source as the first SQL Server row. Here the time of day is dropped by casting to
    // DATE and back to TIMESTAMP, and #004 #004 vanishes without a %, since STARTING WITH stays
    // and needs no wildcard.
    QTest::newRow("example with markers")
        << u"SELECT FIRST 1 * FROM PTMP_STOK WHERE #001TARIHI#001>=:T AND KOD STARTING WITH 'CH#004 #004'"_s
        << u"SELECT FIRST 1 * FROM PTMP_STOK WHERE CAST(CAST(TARIHI AS DATE) AS TIMESTAMP)>=:T AND KOD STARTING "
           "WITH 'CH'"_s;
    QTest::newRow("substring unchanged") << u"SUBSTRING(X FROM 2 FOR 3)"_s << u"SUBSTRING(X FROM 2 FOR 3)"_s;
    // The generator's name becomes a quoted string, because SP_GEN_ID receives it as an argument
    // here. The spacing after the comma is kept as written.
    QTest::newRow("generator") << u"SELECT GEN_ID(CARI_GEN, 1) FROM RDB$DATABASE"_s
                               << u"SELECT (SELECT GEN_VALUE FROM SP_GEN_ID('CARI_GEN', 1)) FROM RDB$DATABASE"_s;
    // The digit mark only matters for choosing a variable, so on Firebird both calls become the
    // same kind of subquery and the mark disappears.
    QTest::newRow("marked generators") << u"INSERT INTO T (A, B) VALUES (GEN_ID(A_GEN, 1), #3GEN_ID(B_GEN,1))"_s
        << u"INSERT INTO T (A, B) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('A_GEN', 1)), (SELECT GEN_VALUE FROM "
           "SP_GEN_ID('B_GEN',1)))"_s;
    QTest::newRow("many rows") << u"INSERT INTO T (A) SELECT !GEN_ID(T_GEN, 1) FROM S"_s
                               << u"INSERT INTO T (A) SELECT (SELECT GEN_VALUE FROM SP_GEN_ID('T_GEN', 1)) FROM S"_s;
    // SP_GEN_ID( itself contains GEN_ID(, so text that is already translated needs a stop or it
    // would be wrapped again. Meeting the procedure form first ends the rule for the rest of the
    // text, and GEN_ID(Y, 1) stays as written.
    QTest::newRow("procedure call first stops the rule")
        << u"SELECT GEN_VALUE FROM SP_GEN_ID('X', 1) UNION SELECT GEN_ID(Y, 1) FROM RDB$DATABASE"_s
        << u"SELECT GEN_VALUE FROM SP_GEN_ID('X', 1) UNION SELECT GEN_ID(Y, 1) FROM RDB$DATABASE"_s;
    // This is where the second closing bracket of the written call is needed: it closes the
    // subquery that the rewrite opens.
    QTest::newRow("voucher number") << u"UPDATE F SET FIS_NO=GM_FISNOURET(1)) WHERE ID=5"_s
                                    << u"UPDATE F SET FIS_NO=(SELECT FIS_NO FROM FISNO_URET(1)) WHERE ID=5"_s;
    QTest::newRow("left join") << u"LEFT JOIN1 F(S.ID) SF ON 1=1"_s << u"LEFT JOIN F(S.ID) SF ON 1=1"_s;
    QTest::newRow("reference form")
        << u"SELECT !002!01ANALIZGUNBUL(3,VADESI)!002 ANALIZ FROM T GROUP BY #002#01#002"_s
        << u"SELECT ANALIZGUNBUL(3,VADESI) ANALIZ FROM T GROUP BY ANALIZGUNBUL(3,VADESI)"_s;
    // Label 1 is also the beginning of label 10. Matching it by its beginning alone would take the
    // definition of 10 for that of 1 and leave "0B" behind.
    QTest::newRow("labels sharing a beginning")
        << u"SELECT !002!1A!002, !002!10B!002 FROM T GROUP BY #002#10#002, #002#1#002"_s
        << u"SELECT A, B FROM T GROUP BY B, A"_s;
    QTest::newRow("sql server rules stay off") << u"SELECT A||B, STRLEN(C) FROM PTMP_X"_s
                                               << u"SELECT A||B, STRLEN(C) FROM PTMP_X"_s;
    // A pair needs both marks; a single #001 is no marker and is not removed.
    QTest::newRow("unpaired marker left alone") << u"WHERE #001X > 1"_s << u"WHERE #001X > 1"_s;
}

void TestSqlTranslate::firebird()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(nkTranslateSql(written, firebirdContext()), expected);
}

void TestSqlTranslate::translatedTextIsStable_data()
{
    QTest::addColumn<bool>("onSqlServer");
    QTest::addColumn<QString>("written");
    // Chosen so that translating twice could do damage: added declarations, fetched keys, N
    // prefixes and VARCHAR, which is still found inside NVARCHAR.
    const QStringList texts{
        u"SELECT FIRST 1 * FROM PTMP_STOK WHERE #001TARIHI#001>=:T AND KOD STARTING WITH 'CH#004 #004'"_s,
        u"INSERT INTO T (A, B) VALUES (GEN_ID(A_GEN, 1), #3GEN_ID(B_GEN,1))"_s,
        u"UPDATE F SET FIS_NO=GM_FISNOURET(1)), AD='x' WHERE ID=5"_s,
        u"SELECT CAST(X AS VARCHAR(5)) FROM RDB$DATABASE"_s,
    };
    for (const QString &text : texts) {
        QTest::newRow(qPrintable(u"sql server: "_s + text.left(30))) << true << text;
        QTest::newRow(qPrintable(u"firebird: "_s + text.left(30))) << false << text;
    }
}

void TestSqlTranslate::translatedTextIsStable()
{
    QFETCH(bool, onSqlServer);
    QFETCH(QString, written);
    // Unicode and sequences are both on and the version is above 11, so the N prefix, NVARCHAR and
    // NEXT VALUE FOR all occur in the first result and have to survive the second pass.
    const NkTranslateContext context = onSqlServer ? sqlServerContext(true, true, 12) : firebirdContext();
    const QString once = nkTranslateSql(written, context);
    QCOMPARE(nkTranslateSql(once, context), once);
}

void TestSqlTranslate::referenceTakesOnlyDefinitionsWhollyBeforeIt_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");

    // The first definition is never closed before its references, so they fall back to the bare
    // label 01. Its opening mark stays in the text, as does the unrelated definition 02 at the
    // end.
    QTest::newRow("definition without its closing marker")
        << u"SELECT !002!01A+B #002#01#002 FROM T GROUP BY #002#01#002 !002!02C!002"_s
        << u"SELECT !002!01A+B 01 FROM T GROUP BY 01 !002!02C!002"_s;
    // Both references stand inside the definition they name. Taking its text would put the
    // definition into itself, so they become 01 and the marks around them stay.
    QTest::newRow("definition closed behind its own references")
        << u"SELECT !002!01A+B #002#01#002, #002#01#002 !002 FROM T"_s
        << u"SELECT !002!01A+B 01, 01 !002 FROM T"_s;
    QTest::newRow("definition closed behind the reference") << u"SELECT !002!01A+B #002#01#002 !002 FROM T"_s
                                                            << u"SELECT !002!01A+B 01 !002 FROM T"_s;
    // The definition starts exactly where the reference ends. Touching is not enough; it has to be
    // closed before the reference begins.
    QTest::newRow("definition right behind the reference") << u"GROUP BY #002#01#002!002!01A+B!002"_s
                                                           << u"GROUP BY 01!002!01A+B!002"_s;
    // The inner reference is still too early and becomes 01, but the later one finds the
    // definition closed. It takes the text as it then stands, "A+B 01 " with its last space, which
    // explains the two spaces before S.
    QTest::newRow("later reference behind the closing marker")
        << u"SELECT !002!01A+B #002#01#002 !002 S FROM T GROUP BY #002#01#002"_s
        << u"SELECT A+B 01  S FROM T GROUP BY A+B 01 "_s;
}

void TestSqlTranslate::referenceTakesOnlyDefinitionsWhollyBeforeIt()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(nkTranslateSql(written, firebirdContext()), expected);
    // No row holds a token that differs between the engines, so one expected text serves both.
    QCOMPARE(nkTranslateSql(written, sqlServerContext()), expected);
}

void TestSqlTranslate::manyStatementsTranslateAsEachAlone_data()
{
    QTest::addColumn<bool>("onSqlServer");
    QTest::addColumn<QString>("statement");
    // Puts many markers and rewrites into one line. Its closing line break keeps the repeated
    // statements apart.
    const QString query = u"SELECT FIRST 1 #001T#001, #005T#005, GEN_ID(G, 1), EXTRACT(YEAR FROM T), "
                          "SUBSTRING(K FROM 1 FOR 2) FROM PTMP_X WHERE K STARTING WITH 'A#004 #004' #003AND 1=1#003\n"_s;
    QTest::newRow("query on sql server") << true << query;
    QTest::newRow("query on firebird") << false << query;
    // Mixes \r\n and \n and needs lines added before both statements, so each copy must get its
    // own fetches at the right place.
    QTest::newRow("keys and vouchers on sql server")
        << true << u"INSERT INTO T (A, B) VALUES (GEN_ID(A_GEN, 1), #3GEN_ID(B_GEN, 1))\r\n"
                   "UPDATE F SET FIS_NO=GM_FISNOURET(1)) WHERE ID=5\n"_s;
}

void TestSqlTranslate::manyStatementsTranslateAsEachAlone()
{
    QFETCH(bool, onSqlServer);
    QFETCH(QString, statement);
    const NkTranslateContext context = onSqlServer ? sqlServerContext(true) : firebirdContext();
    // declared already, so that no statement adds a declaration of its own
    const QString script = u"DECLARE @GM_FISNO BIGINT;\n"_s;
    // Cutting off script.size() characters relies on the declaration line coming through unchanged
    // and staying in front.
    const QString alone = nkTranslateSql(script + statement, context).mid(script.size());
    const int count = 1000;
    // A thousand copies must give a thousand times the single result. A position that slips after
    // a replacement, or state carried from one statement to the next, would show up here.
    QCOMPARE(nkTranslateSql(script + statement.repeated(count), context), script + alone.repeated(count));
}

void TestSqlTranslate::firebirdOnlyTextInQueriesAndScripts()
{
    // nkKeepFirebirdOnlyText has to run before nkTranslateSql: the translator deletes the #003
    // marks together with the text between them, and afterwards there is nothing left to keep.
    const QString written = u"LEFT JOIN1 F(S.ID) SF #003ON (1=1)#003"_s;
    // a query deletes the marks first on Firebird, so the text stays
    QCOMPARE(nkTranslateSql(nkKeepFirebirdOnlyText(written), firebirdContext()), u"LEFT JOIN F(S.ID) SF ON (1=1)"_s);
    // a script does not, so the text goes on both engines
    QCOMPARE(nkTranslateSql(written, firebirdContext()), u"LEFT JOIN F(S.ID) SF "_s);
    QCOMPARE(nkTranslateSql(written, sqlServerContext()), u"OUTER APPLY F(S.ID) SF "_s);
}

void TestSqlTranslate::hashWithoutDigitBeforeGeneratorIsAnError()
{
    // The character behind # has to be a digit, as it chooses the variable; #3 means @GEN_VALUE3.
    // For #x there is no variable to choose, so the translation throws NkError.
    QVERIFY_THROWS_EXCEPTION(NkError, nkTranslateSql(u"INSERT INTO T (A) VALUES (#xGEN_ID(G, 1))"_s, sqlServerContext()));
}

void TestSqlTranslate::versionAskedOnlyWhenSequencesMatter()
{
    int asked = 0;
    NkTranslateContext context = sqlServerContext(false, false);
    // Counts the questions through a reference to the local counter, which outlives both
    // translations.
    context.serverMajorVersion = [&asked] { ++asked; return 12; };
    nkTranslateSql(u"INSERT INTO T (A) VALUES (GEN_ID(G, 1))"_s, context);
    QCOMPARE(asked, 0);
    context.useSequences = true;
    nkTranslateSql(u"INSERT INTO T (A, B) VALUES (GEN_ID(G, 1), #3GEN_ID(H, 1))"_s, context);
    // Two generators, but one question: the answer is reused within a translation.
    QCOMPARE(asked, 1);
}

void TestSqlTranslate::switchedOffTranslationLeavesTextAlone()
{
    TNkAdConnection connection;
    // The driver's name is all that TranslateSQLText needs here to choose the SQL Server rules;
    // the test does not open the connection.
    connection.SetDriverName(u"MSSQL"_s);
    const QString written = u"SELECT FIRST 1 A||B FROM PTMP_X WHERE #001T#001 > 0"_s;
    // TranslateEnabled is global. It is switched on again before the first QCOMPARE, since a
    // failing QCOMPARE returns at once and would leave translation off for the tests that follow.
    TranslateEnabled = false;
    const QString untouched = TranslateSQLText(&connection, written);
    TranslateEnabled = true;
    QCOMPARE(untouched, written);
    QCOMPARE(TranslateSQLText(&connection, written),
             u"SELECT TOP 1 A+B FROM ##X WHERE DATEADD(DAY,DATEDIFF(DAY,0,T),0) > 0"_s);
    // Without a connection the Firebird rules apply: FIRST, || and PTMP_ stay, and only the #001
    // pair is rewritten.
    QCOMPARE(TranslateSQLText(nullptr, written), u"SELECT FIRST 1 A||B FROM PTMP_X WHERE "
                                                 "CAST(CAST(T AS DATE) AS TIMESTAMP) > 0"_s);
}

void TestSqlTranslate::quotedTextAndCommentsKeepEveryToken_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("firebird");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("around");

    // Each token stands once in code, rewritten as ever, and once inside the
    // segment `around` builds; the SQL Server form is the one with unicode on.
    struct Token
    {
        const char *name;
        QString code;
        QString firebird;
        QString sqlServer;
    };
    // The lines in front of an insert that fetches one key, shared by the GEN_ID( and !GEN_ID(
    // tokens.
    const QString keyed = Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"_s;
    // Expected forms are whole statements, not just the replaced token, because some rewrites add
    // lines at the top. The #002 token has no definition, so both engines simply drop its marks.
    const QList<Token> tokens{
        {"GEN_ID(", u"INSERT INTO T (A) VALUES (GEN_ID(G, 1))"_s,
         u"INSERT INTO T (A) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('G', 1)))"_s,
         keyed + u"INSERT INTO T (A) VALUES (@GEN_VALUE2)"_s},
        {"!GEN_ID(", u"INSERT INTO T (A) SELECT !GEN_ID(G, 1) FROM S"_s,
         u"INSERT INTO T (A) SELECT (SELECT GEN_VALUE FROM SP_GEN_ID('G', 1)) FROM S"_s,
         keyed + u"INSERT INTO T (A) SELECT ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM "
                 "SYS.DATABASES)) + @GEN_VALUE2 FROM S"_s},
        {"#3GEN_ID(", u"INSERT INTO T (A, B) VALUES (GEN_ID(G, 1), #3GEN_ID(H,1))"_s,
         u"INSERT INTO T (A, B) VALUES ((SELECT GEN_VALUE FROM SP_GEN_ID('G', 1)), (SELECT GEN_VALUE FROM "
         "SP_GEN_ID('H',1)))"_s,
         Declare + u"EXECUTE SP_GEN_ID @GEN_NAME=H,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE3 OUTPUT\n"
                   "EXECUTE SP_GEN_ID @GEN_NAME=G,@INCREMENT= 1,@GEN_VALUE=@GEN_VALUE2 OUTPUT\n"
                   "INSERT INTO T (A, B) VALUES (@GEN_VALUE2, @GEN_VALUE3)"_s},
        {"LEFT JOIN1", u"SELECT * FROM A LEFT JOIN1 F(A.ID) SF ON 1=1"_s,
         u"SELECT * FROM A LEFT JOIN F(A.ID) SF ON 1=1"_s, u"SELECT * FROM A OUTER APPLY F(A.ID) SF ON 1=1"_s},
        {"GM_FISNOURET(", u"UPDATE F SET FIS_NO=GM_FISNOURET(1)) WHERE ID=5"_s,
         u"UPDATE F SET FIS_NO=(SELECT FIS_NO FROM FISNO_URET(1)) WHERE ID=5"_s,
         u"DECLARE @GM_FISNO BIGINT;\nEXECUTE FISNO_URET @FISTIPI=1,@FIS_NO=@GM_FISNO OUTPUT\n"
         "UPDATE F SET FIS_NO=@GM_FISNO WHERE ID=5"_s},
        {"#001", u"WHERE #001T#001 > 0"_s, u"WHERE CAST(CAST(T AS DATE) AS TIMESTAMP) > 0"_s,
         u"WHERE DATEADD(DAY,DATEDIFF(DAY,0,T),0) > 0"_s},
        {"#002", u"WHERE #002T#002 > 0"_s, u"WHERE T > 0"_s, u"WHERE T > 0"_s},
        {"#003", u"WHERE 1=1 #003AND T > 0#003"_s, u"WHERE 1=1 "_s, u"WHERE 1=1 "_s},
        {"#004", u"WHERE K LIKE X#004 #004"_s, u"WHERE K LIKE X"_s, u"WHERE K LIKE X%"_s},
        {"#005", u"WHERE #005T#005 > 0"_s, u"WHERE CAST(T AS TIME) > 0"_s, u"WHERE CAST(T AS TIME) > 0"_s},
        {"reference form", u"SELECT !002!01A+B!002 S FROM T GROUP BY #002#01#002"_s,
         u"SELECT A+B S FROM T GROUP BY A+B"_s, u"SELECT A+B S FROM T GROUP BY A+B"_s},
        {"sql server names",
         u"SELECT FIRST 1 A||B, SAYIYUVARLA(1), TELEFONDUZENLE(2), ANALIZGUNBUL(3), ANALIZGUNBULSIRA(4), "
         "MAXMINVAL(5), ENDECRYPT(6), NUMARAURET(7), POSITION(8), STRLEN(9), CHAR_LENGTH(10), "
         "CAST(X AS TIMESTAMP), CAST(Y AS VARCHAR(5)) FROM PTMP_X WHERE K STARTING WITH Z"_s,
         u"SELECT FIRST 1 A||B, SAYIYUVARLA(1), TELEFONDUZENLE(2), ANALIZGUNBUL(3), ANALIZGUNBULSIRA(4), "
         "MAXMINVAL(5), ENDECRYPT(6), NUMARAURET(7), POSITION(8), STRLEN(9), CHAR_LENGTH(10), "
         "CAST(X AS TIMESTAMP), CAST(Y AS VARCHAR(5)) FROM PTMP_X WHERE K STARTING WITH Z"_s,
         u"SELECT TOP 1 A+B, dbo.SAYIYUVARLA1(1), dbo.TELEFONDUZENLE1(2), dbo.ANALIZGUNBUL1(3), "
         "dbo.ANALIZGUNBULSIRA1(4), dbo.MAXMINVAL1(5), dbo.ENDECRYPT1(6), dbo.NUMARAURET1(7), CHARINDEX(8), "
         "LEN(9), LEN(10), CAST(X AS DATETIME), CAST(Y AS NVARCHAR(5)) FROM ##X WHERE K LIKE Z"_s},
        {"dual table", u"SELECT 1 FROM RDB$DATABASE"_s, u"SELECT 1 FROM RDB$DATABASE"_s, u"SELECT 1"_s},
        {"recursive", u"WITH RECURSIVE A AS (SELECT 1 X) SELECT X FROM A"_s,
         u"WITH RECURSIVE A AS (SELECT 1 X) SELECT X FROM A"_s, u"WITH A AS (SELECT 1 X) SELECT X FROM A"_s},
        {"extract and substring", u"SELECT EXTRACT(YEAR FROM T), SUBSTRING(K FROM 2 FOR 3) FROM X"_s,
         u"SELECT EXTRACT(YEAR FROM T), SUBSTRING(K FROM 2 FOR 3) FROM X"_s,
         u"SELECT YEAR(T), SUBSTRING(K ,2 ,3) FROM X"_s},
        {"procedure", u"EXECUTE PROCEDURE P"_s, u"EXECUTE PROCEDURE P"_s, u"EXEC P"_s},
    };
    // the token's code inside a literal, one with doubled quotes, an identifier and comments
    const QList<std::pair<const char *, QString>> segments{
        {"literal", u"'a %1 b'"_s},
        {"doubled quotes", u"'it''s %1 ''x'''"_s},
        {"identifier", u"\"%1\""_s},
        {"line comment", u"-- %1\n"_s},
        {"block comment", u"/* %1\n */"_s},
    };
    // Every token meets every kind of segment: 16 tokens in 5 segments give 80 rows, named like
    // "#001 in literal".
    for (const Token &token : tokens) {
        for (const auto &[kind, form] : segments) {
            // The token's code must not end the segment it is put in. A quote of the enclosing
            // kind is therefore doubled, and in comments a line break becomes a space, as it would
            // close a line comment and leave the rest as code.
            QString inside = token.code;
            if (form.startsWith(u'"'))
                inside.replace(u'"', u"\"\""_s);
            else if (form.startsWith(u'\''))
                inside.replace(u'\'', u"''"_s);
            else
                inside.replace(u'\n', u' ');
            QTest::addRow("%s in %s", token.name, kind)
                << token.code << token.firebird << token.sqlServer << form.arg(inside);
        }
    }
}

void TestSqlTranslate::quotedTextAndCommentsKeepEveryToken()
{
    QFETCH(QString, token);
    QFETCH(QString, firebird);
    QFETCH(QString, sqlServer);
    QFETCH(QString, around);
    // The token comes first as live code, which proves that its rule is active in the very text
    // whose second half must stay unchanged.
    const QString written = token + u' ' + around;
    QCOMPARE(nkTranslateSql(written, firebirdContext()), firebird + u' ' + around);
    // Only the #003 marks in code are removed, while those inside the segment stay. The token is
    // copied because remove() changes the string it is called on.
    QCOMPARE(nkKeepFirebirdOnlyText(written), QString(token).remove(u"#003"_s) + u' ' + around);
    // With unicode on, a literal still gets its N in front though its content is untouched;
    // identifiers and comments get none.
    const QString prefix = around.startsWith(u'\'') ? u"N"_s : QString();
    QCOMPARE(nkTranslateSql(written, sqlServerContext(true)), sqlServer + u' ' + prefix + around);
    // the segment alone is left as it is too
    QCOMPARE(nkTranslateSql(around, firebirdContext()), around);
    // Unicode is off here, so even literals come back exactly as written. The INSERT inside a
    // segment must not bring a declaration with it either.
    QCOMPARE(nkTranslateSql(around, sqlServerContext()), around);
}

void TestSqlTranslate::wildcardOfPatternsOnly_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("firebird");
    QTest::addColumn<QString>("sqlServer");

    // the trailing "#004 #004" the program writes into its own LIKE and STARTING WITH patterns
    QTest::newRow("starting with") << u"K STARTING WITH 'CH#004 #004'"_s << u"K STARTING WITH 'CH'"_s
                                   << u"K LIKE 'CH%'"_s;
    // The doubled quote belongs to the pattern, so its end is the last quote, where the marker
    // stands. NOT has to stay in front of the rewritten LIKE.
    QTest::newRow("not starting with") << u"(K NOT STARTING WITH 'a''b#004 #004' OR K IS NULL)"_s
                                       << u"(K NOT STARTING WITH 'a''b' OR K IS NULL)"_s
                                       << u"(K NOT LIKE 'a''b%' OR K IS NULL)"_s;
    // The pattern's own % is kept and the marker adds a second one on SQL Server.
    QTest::newRow("like") << u"K LIKE 'x%#004 #004' "_s << u"K LIKE 'x%' "_s << u"K LIKE 'x%%' "_s;
    // Only the marker at the very end is the program's. The same characters earlier in the pattern
    // are text to search for and stay on both engines.
    QTest::newRow("typed marker inside a pattern") << u"K LIKE 'x#004 #004%#004 #004'"_s
                                                   << u"K LIKE 'x#004 #004%'"_s << u"K LIKE 'x#004 #004%%'"_s;
    // Behind an equals sign the literal is a value, not a pattern, so the same ending is left
    // alone.
    QTest::newRow("not a pattern") << u"K = 'x#004 #004'"_s << u"K = 'x#004 #004'"_s << u"K = 'x#004 #004'"_s;
    // Here the marker is followed by an x, so it does not end the pattern and counts as text.
    QTest::newRow("not at the end") << u"K LIKE '#004 #004x'"_s << u"K LIKE '#004 #004x'"_s
                                    << u"K LIKE '#004 #004x'"_s;
    // LIKE has to be a word of its own; the ending of UNLIKE does not make the literal a pattern.
    QTest::newRow("a name ending in like") << u"UNLIKE 'x#004 #004'"_s << u"UNLIKE 'x#004 #004'"_s
                                           << u"UNLIKE 'x#004 #004'"_s;
}

void TestSqlTranslate::wildcardOfPatternsOnly()
{
    QFETCH(QString, written);
    QFETCH(QString, firebird);
    QFETCH(QString, sqlServer);
    QCOMPARE(nkTranslateSql(written, firebirdContext()), firebird);
    QCOMPARE(nkTranslateSql(written, sqlServerContext()), sqlServer);
}

void TestSqlTranslate::segmentsOfStatements_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("segments"); // each segment's kind letter and text

    QTest::newRow("code only") << u"SELECT 1"_s << QStringList{u"cSELECT 1"_s};
    // The doubled quote does not split the literal: 'it''s' is one segment, with the code before
    // and after it as two more.
    QTest::newRow("literal with doubled quotes") << u"A='it''s' B"_s
                                                 << QStringList{u"cA="_s, u"l'it''s'"_s, u"c B"_s};
    QTest::newRow("identifier") << u"\"a\"\"b\".X"_s << QStringList{u"i\"a\"\"b\""_s, u"c.X"_s};
    // A line comment ends before its line break, which opens the next code segment. The quotes
    // inside both comments start nothing.
    QTest::newRow("comments") << u"A -- x'\nB /* '\" */C"_s
                              << QStringList{u"cA "_s, u"m-- x'"_s, u"c\nB "_s, u"m/* '\" */"_s, u"cC"_s};
    QTest::newRow("quote in a comment, comment sign in a literal")
        << u"'--' /*'*/ '/*'"_s << QStringList{u"l'--'"_s, u"c "_s, u"m/*'*/"_s, u"c "_s, u"l'/*'"_s};
    // The last two quotes are a doubled one, so the literal never closes and runs to the end of
    // the text.
    QTest::newRow("unclosed literal") << u"A 'b''"_s << QStringList{u"cA "_s, u"l'b''"_s};
    QTest::newRow("unclosed comment") << u"A /* b"_s << QStringList{u"cA "_s, u"m/* b"_s};
    QTest::newRow("single minus and slash") << u"A-1/2"_s << QStringList{u"cA-1/2"_s};
}

void TestSqlTranslate::segmentsOfStatements()
{
    QFETCH(QString, written);
    QFETCH(QStringList, segments);
    QStringList found;
    // The pieces are rebuilt from the positions alone. In each row they join up to the written
    // text again, so a gap or an overlap between segments makes the comparison fail.
    for (const NkSqlSegment &segment : nkSqlSegments(written)) {
        const QChar kind = segment.kind == NkSqlSegmentKind::Code         ? u'c'
                           : segment.kind == NkSqlSegmentKind::Literal    ? u'l'
                           : segment.kind == NkSqlSegmentKind::Identifier ? u'i'
                                                                      : u'm';
        // The end position lies just behind the segment, so end minus start is its length.
        found << kind + written.mid(segment.start, segment.end - segment.start);
    }
    QCOMPARE(found, segments);
}

MERKAN_TEST_GUILESS_MAIN(TestSqlTranslate)
#include "tst_sqltranslate.moc"
