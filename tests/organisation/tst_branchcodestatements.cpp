/*
 * Checks the UPDATE statements that replace one branch code by another, first as text and then by
 * their effect on real rows. The statements come in one neutral form and are translated for the
 * engine in use, so the tests compare the SQL Server wording and run the Firebird wording on a
 * test database. An empty old code links records that have no branch yet, and an empty new code
 * removes the branch. A single code must match exactly, while a list such as "A,B," has one entry
 * replaced and the others kept.
 */
#include "organisation/NkBranchCodeStatements.h"

#include "core/db/NkSqlTranslate.h"
#include "core/sql/NkSqlLiterals.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBranchCodeStatements : public QObject
{
    Q_OBJECT

private:
    // Relies on nkBranchCodeStatements() giving its statements in the order of
    // nkBranchCodeColumns(), one for one. Only the first column of the table is found, and an
    // unknown table gives an empty string.
    static QString statementFor(const QString &table, const QString &eskiKod, const QString &yeniKod)
    {
        const QList<NkBranchCodeColumn> &columns = nkBranchCodeColumns();
        const QStringList statements = nkBranchCodeStatements(eskiKod, yeniKod);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].table == table)
                return statements[i];
        }
        return {};
    }

private Q_SLOTS:
    void everyColumnOnce()
    {
        const QList<NkBranchCodeColumn> &columns = nkBranchCodeColumns();
        QCOMPARE(columns.size(), 77);
        QCOMPARE(nkBranchCodeStatements(u"A"_s, u"B"_s).size(), 77);
        // The set drops duplicates, so 77 distinct names out of 77 entries prove that no column is
        // updated twice.
        QSet<QString> seen;
        for (const NkBranchCodeColumn &c : columns)
            seen.insert(c.table + u'.' + c.column);
        QCOMPARE(seen.size(), 77);
        QCOMPARE(columns.first().table, u"CARI"_s);
        // The positions are pinned because statements are matched to columns by index;
        // sqlServerStatements in the form's test also counts on the price list standing at 58.
        QCOMPARE(columns[8].column, u"TRS_KAYNAK_SUBE"_s);
        QCOMPARE(columns[9].column, u"TRS_HEDEF_SUBE"_s);
        QCOMPARE(columns[58].table, u"STOK_FIYAT_LISTE"_s);
        QVERIFY(columns[58].codeList);
        QCOMPARE(columns.last().table, u"STOK_SAYIM_SONUC"_s);
        QCOMPARE(std::count_if(columns.begin(), columns.end(), [](const auto &c) { return c.codeList; }), 1);
    }

    void sqlServerTexts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("eskiKod");
        QTest::addColumn<QString>("yeniKod");
        QTest::addColumn<QString>("expected");
        // The apostrophe in the new code has to be doubled inside the literal, so B'C becomes
        // 'B''C'.
        QTest::newRow("rename") << u"CARI"_s << u"A"_s << u"B'C"_s
                                << u"UPDATE CARI SET SUBE_KODU=N'B''C' WHERE COALESCE(SUBE_KODU,N'')=N'A'"_s;
        // With an empty old code there is no entry to search for, so the list is handled like a
        // plain column and filled with "A," only where it is NULL or empty.
        QTest::newRow("link") << u"STOK_FIYAT_LISTE"_s << QString() << u"A"_s
                              << u"UPDATE STOK_FIYAT_LISTE SET GECERLI_SUBELER=N'A,' WHERE "
                                 "COALESCE(GECERLI_SUBELER,N'')=N''"_s;
        // A comma is put in front so that the first entry is also enclosed by commas: "A,C,"
        // becomes ",A,C,", then ",B,C,", and SUBSTRING from 2 gives "B,C,".
        QTest::newRow("list rename")
            << u"STOK_FIYAT_LISTE"_s << u"A"_s << u"B"_s
            << u"UPDATE STOK_FIYAT_LISTE SET GECERLI_SUBELER=SUBSTRING(REPLACE(N','+GECERLI_SUBELER,N',A,',N',B,') "
               ",2 ,32000) WHERE CHARINDEX(N',A,',N','+GECERLI_SUBELER)>0"_s;
    }

    void sqlServerTexts()
    {
        QFETCH(QString, table);
        QFETCH(QString, eskiKod);
        QFETCH(QString, yeniKod);
        QFETCH(QString, expected);
        NkTranslateContext context;
        context.dialect = NkDialect::SqlServer;
        // Unicode makes the translation put N before each literal.
        context.unicode = true;
        QCOMPARE(nkTranslateSql(statementFor(table, eskiKod, yeniKod), context), expected);
    }

    // The code columns of two tables rewritten on the server.
    void onFirebird_data()
    {
        QTest::addColumn<QVariant>("liste");
        QTest::addColumn<QVariant>("kod");
        QTest::addColumn<QString>("eskiKod");
        QTest::addColumn<QString>("yeniKod");
        QTest::addColumn<QVariant>("listeSonra");
        QTest::addColumn<QVariant>("kodSonra");
        const QVariant null;
        QTest::newRow("rename middle") << QVariant(u"A,B,C,"_s) << QVariant(u"B"_s) << u"B"_s << u"X"_s
                                       << QVariant(u"A,X,C,"_s) << QVariant(u"X"_s);
        // Searching for ",B," leaves "BB," alone, and the plain code "BB" is not equal to "B", so
        // it stays as well.
        QTest::newRow("rename first") << QVariant(u"B,BB,"_s) << QVariant(u"BB"_s) << u"B"_s << u"X"_s
                                      << QVariant(u"X,BB,"_s) << QVariant(u"BB"_s);
        // ",AB,B," loses "B" but keeps one comma, which leaves "AB," still properly ended.
        QTest::newRow("delete keeps others") << QVariant(u"AB,B,"_s) << QVariant(u"B"_s) << u"B"_s << QString()
                                             << QVariant(u"AB,"_s) << QVariant(QString());
        QTest::newRow("delete only entry") << QVariant(u"B,"_s) << QVariant(u"B"_s) << u"B"_s << QString()
                                           << QVariant(QString()) << QVariant(QString());
        QTest::newRow("link null") << null << null << QString() << u"A"_s << QVariant(u"A,"_s)
                                   << QVariant(u"A"_s);
        QTest::newRow("link empty") << QVariant(QString()) << QVariant(QString()) << QString() << u"A"_s
                                    << QVariant(u"A,"_s) << QVariant(u"A"_s);
        // Linking must not touch a record that already belongs to a branch.
        QTest::newRow("link keeps lists") << QVariant(u"B,"_s) << QVariant(u"B"_s) << QString() << u"A"_s
                                          << QVariant(u"B,"_s) << QVariant(u"B"_s);
        // "A%" would match "AB" under LIKE; here it has to be compared as ordinary text.
        QTest::newRow("no wildcard") << QVariant(u"AB,"_s) << QVariant(u"AB"_s) << u"A%"_s << u"X"_s
                                     << QVariant(u"AB,"_s) << QVariant(u"AB"_s);
        QTest::newRow("quote") << QVariant(u"O'K,"_s) << QVariant(u"O'K"_s) << u"O'K"_s << u"Z"_s
                               << QVariant(u"Z,"_s) << QVariant(u"Z"_s);
    }

    void onFirebird()
    {
        // Asked for here and not in init(), as the other tests only compare text and need no
        // server.
        REQUIRE_TEST_DATABASE();
        QFETCH(QVariant, liste);
        QFETCH(QVariant, kod);
        QFETCH(QString, eskiKod);
        QFETCH(QString, yeniKod);
        QFETCH(QVariant, listeSonra);
        QFETCH(QVariant, kodSonra);

        TestDatabase db;
        db.create();
        auto connection = db.connection();
        connection->Open();
        dbRun(*connection, {u"CREATE TABLE STOK_FIYAT_LISTE (BLKODU INTEGER, GECERLI_SUBELER VARCHAR(250))"_s,
                            u"CREATE TABLE CARI (BLKODU INTEGER, SUBE_KODU VARCHAR(20))"_s});
        // In Qt 6 a QVariant holding a null QString is not itself null, so "link null" is stored
        // as NULL and "link empty" as an empty string.
        auto literal = [](const QVariant &v) { return v.isNull() ? u"NULL"_s : nkSqlQuoted(v.toString()); };
        dbRun(*connection, {u"INSERT INTO STOK_FIYAT_LISTE VALUES (1, %1)"_s.arg(literal(liste)),
                            u"INSERT INTO CARI VALUES (1, %1)"_s.arg(literal(kod))});

        dbRun(*connection, {TranslateSQLText(connection.get(), statementFor(u"STOK_FIYAT_LISTE"_s, eskiKod, yeniKod)),
                            TranslateSQLText(connection.get(), statementFor(u"CARI"_s, eskiKod, yeniKod))});
        // COALESCE folds NULL into the empty string, so the expected values need not tell the two
        // apart.
        QCOMPARE(dbScalar(*connection, u"SELECT COALESCE(GECERLI_SUBELER, '') FROM STOK_FIYAT_LISTE"_s).toString(),
                 listeSonra.toString());
        QCOMPARE(dbScalar(*connection, u"SELECT COALESCE(SUBE_KODU, '') FROM CARI"_s).toString(), kodSonra.toString());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestBranchCodeStatements)
#include "tst_branchcodestatements.moc"
