/*
 * Checks the SQL text that the offline package is built with, the table copy between two SQL
 * Server databases, and the data module that owns the connections and queries. The text tests call
 * functions that return SQL fragments and compare the result, with no server involved. The copy
 * tests open the data module's W connections on a recording server, run one copy and read back
 * what was sent. The last test looks at the numbered query pool, which exists only after it has
 * been asked for.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflinePaketKopyaci.h"
#include "offline/NkOfflinePaketSql.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Sql = NkOfflinePaketSql;

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". The class has
// no fields, so the slots share no state and can run in any order.
class TestOfflinePaketSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A user's name matches whole "|" items of a list column, never inside
    // another name, and its wildcards are plain characters.
    void userPattern_data()
    {
        // The user is the raw name and the list is the column's value, in which each name is
        // followed by "|".
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("matches");
        QTest::newRow("first item") << u"ali"_s << u"ali|veli|"_s << true;
        QTest::newRow("later item") << u"veli"_s << u"ali|veli|"_s << true;
        // "li" ends "ali" and "veli", but the pattern asks for a "|" on both sides, and "|li|"
        // does not occur.
        QTest::newRow("inside another name") << u"li"_s << u"ali|veli|"_s << false;
        QTest::newRow("start of another name") << u"al"_s << u"ali|"_s << false;
        QTest::newRow("percent is a character") << u"%"_s << u"ali|"_s << false;
        // Left as a wildcard, "_" would stand for the "i" and "al_" would match "ali".
        QTest::newRow("underscore is a character") << u"al_"_s << u"ali|"_s << false;
        QTest::newRow("underscore itself") << u"a_b"_s << u"a_b|"_s << true;
        QTest::newRow("backslash itself") << u"a\\b"_s << u"a\\b|"_s << true;
    }

    // Turns the LIKE pattern into a regular expression, so that matching can be tested without a
    // server.
    void userPattern()
    {
        QFETCH(QString, user);
        QFETCH(QString, list);
        QFETCH(bool, matches);
        // LIKE with "\" as escape, as the server reads the bound pattern
        QString pattern = Sql::KullaniciDeseni(user);
        QString regex;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            // An escape and the character after it are read as one: ++i takes the second, which
            // then counts literally. "\_" becomes a plain "_", not the "." that a bare "_" gives.
            if (c == u'\\' && i + 1 < pattern.size())
                regex += QRegularExpression::escape(QString(pattern.at(++i)));
            else if (c == u'%')
                regex += u".*"_s;
            else if (c == u'_')
                regex += u'.';
            else
                regex += QRegularExpression::escape(QString(c));
        }
        // The "|" put before the list gives the first name a separator on both sides too:
        // "ali|veli|" is tested as "|ali|veli|". The anchors are needed because LIKE has to match
        // the whole value.
        QCOMPARE(QRegularExpression(u"^"_s + regex + u"$"_s).match(u'|' + list).hasMatch(), matches);
        // The name must reach the query through the :KULLANICI parameter and not stand in its
        // text. An empty name is excepted because contains() is true for an empty string.
        QVERIFY(!Sql::DepoSorgusu().contains(user) || user.isEmpty());
        QVERIFY(Sql::DepoSorgusu().contains(u":KULLANICI"_s));
    }

    void cariRights_data()
    {
        // The condition is free text from a user's rights; the result is either empty or a
        // complete " AND (...)" to append to a query.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QString() << QString() << QString();
        // Blanks alone count as no condition, since " AND (  )" would not be valid SQL.
        QTest::newRow("blank") << u"  "_s << QString() << QString();
        QTest::newRow("plain") << u"CARI.GRUBU='A'"_s << QString() << u" AND (CARI.GRUBU='A')"_s;
        // A leading "and", in either case, is removed before the function adds its own; otherwise
        // the query would hold two in a row.
        QTest::newRow("with and") << u"and CARI.GRUBU='A'"_s << QString() << u" AND (CARI.GRUBU='A')"_s;
        // Both "CARI." prefixes become "C.". The brackets keep the OR inside this condition, so
        // that it cannot loosen the rest of the WHERE.
        QTest::newRow("with AND and alias") << u" AND CARI.GRUBU='A' OR CARI.AKTIF=1"_s << u"C"_s
                                            << u" AND (C.GRUBU='A' OR C.AKTIF=1)"_s;
        // Only the whole word is removed, so a column name that starts with the same letters stays
        // intact.
        QTest::newRow("a word beginning with and") << u"ANDAC=1"_s << QString() << u" AND (ANDAC=1)"_s;
    }

    void cariRights()
    {
        QFETCH(QString, condition);
        QFETCH(QString, alias);
        QFETCH(QString, expected);
        QCOMPARE(Sql::CariYetkiFiltresi(condition, alias), expected);
    }

    // The condition goes into the statement as text and cannot be bound, so one that holds a
    // statement end or a comment mark is refused with NkError instead of being repaired.
    void cariRightsRefused_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("second statement") << u"1=1; DELETE FROM CARI"_s;
        QTest::newRow("line comment") << u"1=1 --"_s;
        QTest::newRow("block comment") << u"1=1 /* x"_s;
        QTest::newRow("block end") << u"x */ 1=1"_s;
    }

    void cariRightsRefused()
    {
        QFETCH(QString, condition);
        QVERIFY_THROWS_EXCEPTION(NkError, Sql::CariYetkiFiltresi(condition, u"C"_s));
    }

    void branchList_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        // An empty IN () is a syntax error, so a list without usable codes becomes '-1'.
        QTest::newRow("none") << QStringList{} << u"'-1'"_s;
        QTest::newRow("only empty") << QStringList{QString()} << u"'-1'"_s;
        // The second S1 and the empty code are dropped, and the quote in S'2 is doubled, which
        // leaves two codes from four.
        QTest::newRow("distinct, quoted") << QStringList{u"S1"_s, u"S'2"_s, u"S1"_s, QString()} << u"'S1','S''2'"_s;
    }

    void branchList()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        QCOMPARE(Sql::SubeListesiMetni(codes), expected);
    }

    void branchListHasAtMost1300Codes()
    {
        QStringList codes;
        for (int i = 0; i < 1400; ++i)
            codes << QString::number(i);
        // The 1400 codes are distinct and contain no commas, so 1299 commas mean that exactly 1300
        // were kept.
        QCOMPARE(Sql::SubeListesiMetni(codes).count(u','), 1299);
    }

    void filters()
    {
        // Without an alias the column stands bare; with one it gets the prefix. An empty branch
        // list adds no filter.
        QCOMPARE(Sql::SubeFiltresi({}, u"'S1'"_s), u" AND SUBE_KODU IN ('S1')"_s);
        QCOMPARE(Sql::SubeFiltresi(u"C"_s, u"'S1','S2'"_s), u" AND C.SUBE_KODU IN ('S1','S2')"_s);
        QCOMPARE(Sql::SubeFiltresi(u"C"_s, {}), QString());
        // With no second alias and 1, shared accounts are counted in a subselect; with H and 2,
        // the column of H is tested directly. In both, a bank of another branch can still pass
        // through a shared account.
        QCOMPARE(Sql::BankaSubeFiltresi(u"B"_s, {}, 1, u"'S1'"_s),
                 u" AND (B.SUBE_KODU IN ('S1') OR (SELECT COUNT(*) FROM BANKA_HESAP WHERE BLBNKODU=B.BLKODU AND "
                 "SUBE_ORTAK_KULLAN>0) > 0) "_s);
        QCOMPARE(Sql::BankaSubeFiltresi(u"B"_s, u"H"_s, 2, u"'S1'"_s),
                 u" AND (B.SUBE_KODU IN ('S1') OR H.SUBE_ORTAK_KULLAN IN (1,2,3))"_s);
        // Each code of the list gets its own LIKE. The comma put before the column and those round
        // the code keep S1 from matching S10: ",S10," does not contain ",S1,".
        QCOMPARE(Sql::FiyatListesiFiltresi(u"'S1','-1'"_s, u"L"_s),
                 u"  AND (',' || L.GECERLI_SUBELER LIKE '%,' || 'S1' || ',%'  OR ',' || L.GECERLI_SUBELER LIKE '%,' || "
                 "'-1' || ',%' ) AND L.DURUMU IN (2,1) AND (#001CURRENT_TIMESTAMP#001>=#001L.BSL_TARIHI#001 OR "
                 "L.BSL_TARIHI IS NULL) AND (#001CURRENT_TIMESTAMP#001<=#001L.BTS_TARIHI#001 OR L.BTS_TARIHI IS NULL)"_s);
    }

    void companyList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<bool>("restricted");
        // A key that is not a number becomes NULL as a whole, so "7 OR 1=1" is not cut down to 7.
        // In standard SQL a comparison with NULL is not true for any row.
        QTest::newRow("user") << u"7"_s << false << u"BLPERSONELKODU=7"_s << true;
        QTest::newRow("administrator") << QString() << true << u"BLPERSONELKODU=NULL"_s << false;
        QTest::newRow("no log-in") << QString() << false << u"BLPERSONELKODU=NULL"_s << true;
        QTest::newRow("key not a number") << u"7 OR 1=1"_s << false << u"BLPERSONELKODU=NULL"_s << true;
    }

    void companyList()
    {
        QFETCH(QString, key);
        QFETCH(bool, isAdmin);
        QFETCH(QString, keyText);
        QFETCH(bool, restricted);
        const QString sql = Sql::SirketListesi(key, isAdmin);
        QVERIFY(sql.contains(keyText));
        QVERIFY(!sql.contains(u"1=1"_s));
        QCOMPARE(sql.contains(u"OFFLINE_KULLAN=1"_s), restricted);
        // The CR LF after PO keeps a longer right that merely begins with PO from matching.
        QCOMPARE(sql.contains(u"YETKILER LIKE '%PO\r\n%'"_s), restricted);
        QVERIFY(sql.contains(u"ORDER BY CALISMA_YILI DESC"_s));
    }

    void counters()
    {
        // True as the second argument lifts the limit to the user's own counters, and with it the
        // :KULLANICI parameter.
        QVERIFY(Sql::SayacSorgusu({}, false).contains(u":KULLANICI"_s));
        QVERIFY(!Sql::SayacSorgusu({}, true).contains(u":KULLANICI"_s));
        // The escape makes the "_" after PELMAR a real underscore; as a wildcard it would also
        // shut out names with some other character there.
        QVERIFY(Sql::SayacSorgusu({}, true).endsWith(u" AND SAYACKODU NOT LIKE 'PELMAR\\_%' ESCAPE '\\'"_s));
        QCOMPARE(Sql::DepoKosulu(true), QString());
    }

    // SQL Server copies a whole table in one statement across databases,
    // without the computed columns and OFFLINE_GUID, then marks the rows.
    void sqlServerCopy()
    {
        RecordingSqlServer server;
        // OFFLINE_GUID is in the answer on purpose, so that its absence from the INSERT below
        // proves that the copy left it out.
        server.answer(u"INFORMATION_SCHEMA.COLUMNS"_s,
                      {{u"BLKODU"_s}, {u"CARIKODU"_s}, {u"OFFLINE_GUID"_s}, {u"OFFLINE_DURUM"_s}}, {u"FIELD_NAME"_s});
        TD_Offline dm;
        dm.SourceW_DB->SetDriverName(u"MSSQL"_s);
        // The source's Database value ends up in the INSERT, where the table is written as
        // database.dbo.table; the statement itself runs on the target.
        dm.SourceW_DB->Params().SetValue(u"Database"_s, u"PELMAR7_DEMO_2026_PELMAR"_s);
        dm.DestW_DB->SetDriverName(u"MSSQL"_s);
        dm.DestW_DB->Params().SetValue(u"Database"_s, u"X_PELMAR7_DEMO_2026_PELMAR"_s);
        dm.SourceW_DB->Open();
        dm.DestW_DB->Open();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        NkOfflinePaketIstegi istek;
        NkOfflineSirket sirket;
        QStringList lines;
        NkOfflinePaketKopyaci kopyaci(dbtSQLServer, istek, sirket, dm, genel,
                                      [&lines](const QString &name, const QString &value) { lines << name + u'=' + value; });
        // SRCTABLE in the condition is replaced by the full name of the source table, as the
        // EXISTS part of the expected INSERT shows.
        kopyaci.PaketTabloAktarMSSQL(u"CARI"_s, u" WHERE BLKODU>0 AND EXISTS(SELECT 1 FROM SRCTABLE)"_s,
                                     *dm.SourceW_DB, *dm.DestW_DB);
        QStringList statements = server.statements();
        // Transaction statements are left out of the count, which leaves three: reading the
        // columns, the INSERT and the marking.
        statements.removeAll(u"BEGIN TRANSACTION"_s);
        statements.removeAll(u"COMMIT"_s);
        QCOMPARE(statements.size(), 3);
        QVERIFY(statements[0].contains(u"WHERE C.TABLE_NAME='CARI' AND COALESCE(A.IS_COMPUTED,0)=0"_s));
        // after the dialect's declarations
        QVERIFY2(statements[1].endsWith(u"\nINSERT INTO CARI(BLKODU,CARIKODU,OFFLINE_DURUM) SELECT BLKODU,CARIKODU,"
                                        "OFFLINE_DURUM FROM PELMAR7_DEMO_2026_PELMAR.dbo.CARI  WHERE BLKODU>0 AND "
                                        "EXISTS(SELECT 1 FROM PELMAR7_DEMO_2026_PELMAR.dbo.CARI)"_s),
                 qPrintable(statements[1]));
        QVERIFY2(statements[2].endsWith(u"UPDATE CARI SET OFFLINE_DURUM=10"_s), qPrintable(statements[2]));
        // A successful copy reports nothing through the callback.
        QVERIFY(lines.isEmpty());
    }

    // A failing bulk copy ends the build; the marking after it may fail.
    void sqlServerCopyFailureRaises()
    {
        RecordingSqlServer server;
        server.answer(u"INFORMATION_SCHEMA.COLUMNS"_s, {{u"BLKODU"_s}}, {u"FIELD_NAME"_s});
        // The column query is still answered, so the copy gets as far as the INSERT before it
        // fails.
        server.fail(u"INSERT INTO CARI"_s, u"disk full"_s);
        TD_Offline dm;
        for (TNkAdConnection *connection : {dm.SourceW_DB, dm.DestW_DB}) {
            connection->SetDriverName(u"MSSQL"_s);
            connection->Params().SetValue(u"Database"_s, u"DB"_s);
            connection->Open();
        }
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        NkOfflinePaketIstegi istek;
        NkOfflineSirket sirket;
        NkOfflinePaketKopyaci kopyaci(dbtSQLServer, istek, sirket, dm, genel, [](const QString &, const QString &) {});
        QVERIFY_THROWS_EXCEPTION(NkError, kopyaci.PaketTabloAktarMSSQL(u"CARI"_s, {}, *dm.SourceW_DB, *dm.DestW_DB));
    }

    // Checks that the pool is created on request, belongs to one module and ties each query to the
    // right connection.
    void dataModule()
    {
        TD_Offline a;
        TD_Offline b;
        QVERIFY(a.objectName().startsWith(u"D_Offline_"_s));
        QVERIFY(!a.SorguHavuzuVar());
        // Before the pool exists a query number gives null, so callers must create the pool first.
        QVERIFY(!a.KaynakSorgusu(1));
        a.SorguHavuzuOlustur();
        QVERIFY(a.SorguHavuzuVar());
        // Numbers start at 1. Up to 16 the queries belong to the W connections, from 17 to
        // PoolSize to the GM ones; 19 is out of range and gives null.
        for (int number = 1; number <= TD_Offline::PoolSize; ++number) {
            QCOMPARE(a.KaynakSorgusu(number)->Connection(), number <= 16 ? a.SourceW_DB : a.SourceGM_DB);
            QCOMPARE(a.MerkezSorgusu(number)->Connection(), number <= 16 ? a.DestW_DB : a.DestGM_DB);
            // Source queries read forward only, while target queries hold their changes until
            // these are applied.
            QVERIFY(a.KaynakSorgusu(number)->Unidirectional);
            QVERIFY(a.MerkezSorgusu(number)->CachedUpdates());
        }
        QVERIFY(!a.KaynakSorgusu(19));
        QCOMPARE(a.DestW_Q->SQL(), u"SELECT * FROM CARI"_s);
        QCOMPARE(a.Source_Q->Connection(), a.Source_DB);
        QCOMPARE(a.SrSource2_Q->Connection(), a.Source_DB);
        QCOMPARE(a.DestD1_Q->Connection(), a.DestD1_DB);
        // Creating the pool in one module must leave the other without one.
        QVERIFY(!b.SorguHavuzuVar());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflinePaketSql)
#include "tst_offlinepaketsql.moc"
