#include "core/databases/SqlServerRegistry.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSqlServerRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("registered") << nkSqlServerDatabaseCountStatement(u"X_PELMAR7_SIRKET"_s)
                                    << u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE NAME='X_PELMAR7_SIRKET'"_s;
        QTest::newRow("attach") << nkSqlServerAttachStatement(u"PELMAR7_ABC_2024_PELMAR"_s,
                                                              u"C:\\D\\ABC\\2024\\PELMAR.MDF"_s)
                                << u"CREATE DATABASE [PELMAR7_ABC_2024_PELMAR] ON ( FILENAME = "
                                   "N'C:\\D\\ABC\\2024\\PELMAR.MDF'), ( FILENAME = N'C:\\D\\ABC\\2024\\PELMAR_log.ldf') "
                                   "FOR ATTACH; "_s;
        QTest::newRow("attach escapes") << nkSqlServerAttachStatement(u"A]B"_s, u"C:\\O'B\\X.MDF"_s)
                                        << u"CREATE DATABASE [A]]B] ON ( FILENAME = N'C:\\O''B\\X.MDF'), ( FILENAME "
                                           "= N'C:\\O''B\\X_log.ldf') FOR ATTACH; "_s;
        QTest::newRow("files under a folder") << nkSqlServerFolderCountStatement(u"C:\\Database_MSSQL\\ABC\\"_s)
                                              << u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE FILENAME LIKE "
                                                 "'C:\\Database[_]MSSQL\\ABC\\%'"_s;
        QTest::newRow("databases under a folder")
            << nkSqlServerFolderDatabasesStatement(u"D:\\a%[b]'\\"_s)
            << u"SELECT * FROM sys.sysdatabases WHERE FILENAME LIKE 'D:\\a[%][[]b]''\\%'"_s;
        QTest::newRow("detach") << nkSqlServerDetachStatement(u"PELMAR7_DOSYA"_s)
                                << u"EXEC master.dbo.sp_detach_db @dbname = N'PELMAR7_DOSYA', @skipchecks = 'false', "
                                   "@keepfulltextindexfile=N'true'"_s;
    }
    void statements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    void masterConnectionParameters()
    {
        TNkAdConnection connection;
        nkConfigureSqlServerConnection(connection, {u"SRV\\SQLEXPRESS"_s, false, u"sa"_s, u"p;w}d"_s},
                                       u"master"_s);
        QCOMPARE(connection.DriverName(), u"MSSQL"_s);
        QCOMPARE(connection.Params().Value(u"Database"_s), u"master"_s);
        QCOMPARE(connection.Params().Value(u"OSAuthent"_s), u"No"_s);
        // values with separators reach ODBC braced
        QVERIFY(TNkAdConnection::OdbcConnectionString(connection.Params()).contains(u"PWD={p;w}}d}"_s));
    }

    void nothingUnderFirebird()
    {
        NkSqlServerRegistry registry(false, {});
        registry.MSSQLMasterBaglan();
        QVERIFY(!registry.MSSQL_MAS().Connected());
        QVERIFY(!registry.MSSQLVeritabaniVarMi(u"X"_s));
        QVERIFY(!registry.MSSQLDosyaKullaniliyorMu(u"C:\\"_s));
        registry.MSSQLVeritabaniBagla(u"X"_s, u"C:\\X.MDF"_s);
        registry.MSSQLVeritabanlariniAyir(u"C:\\"_s);
        QVERIFY(!registry.MSSQL_MAS().Connected());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlServerRegistry)
#include "tst_sqlserverregistry.moc"
