// The import's SQL Server side through the recording driver: the connection
// strings, every statement it sends the vendor's server, and the INSERT
// scripts a SQL Server target receives.
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkAktarimYili.h"
#include "organisation/NkZirveKaynagi.h"
#include "tests/organisation/ImportSource.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The result is compared as a whole, so the order of the parts counts as well as their content.
// uid and pwd have to come in already quoted, since nothing is quoted here. APP is the file name
// of the running test program.
QString expectedConnectionString(const QString &server, const QString &database, const QString &uid,
                                 const QString &pwd)
{
    return QStringList{u"DRIVER={FreeTDS}"_s,
                       u"SERVER="_s + server,
                       u"DATABASE="_s + database,
                       u"TDS_Version=7.4"_s,
                       u"ClientCharset=UTF-8"_s,
                       u"APP="_s + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                       u"UID="_s + uid,
                       u"PWD="_s + pwd}
        .join(u';');
}

// Statements between the "SET NOCOUNT ON" that opens each script, counted by kind.
QStringList scriptShapes(const QStringList &statements)
{
    // Each entry reads accounts/vouchers/lines, so 0/50/50 is a script with 50 vouchers and 50
    // lines.
    QStringList shapes;
    int vouchers = 0, lines = 0, accounts = 0;
    // Nothing is noted while the counts are 0, so the first opening and a script without these
    // inserts leave no entry.
    auto flush = [&] {
        if (vouchers + lines + accounts > 0)
            shapes << u"%1/%2/%3"_s.arg(accounts).arg(vouchers).arg(lines);
        vouchers = lines = accounts = 0;
    };
    for (const QString &statement : statements) {
        if (statement.startsWith(u"SET NOCOUNT ON"_s))
            flush();
        else if (statement.contains(u"INSERT INTO YEVMIYEHR "_s))
            ++lines;
        else if (statement.contains(u"INSERT INTO YEVMIYE "_s))
            ++vouchers;
        else if (statement.contains(u"INSERT INTO HESAP_PLANI "_s))
            ++accounts;
    }
    // The last script has no opening after it, so its counts are noted here.
    flush();
    return shapes;
}

} // namespace

// A RecordingSqlServer takes the server's place: answer() ties a reply to a piece of statement
// text, and statements() and boundValues() give back what was sent. The cases that use a
// connection create the recorder first, so it outlives the connection. Most statement texts are
// compared in full, so a reworded query fails here even if it would return the same rows.
class TestImportSqlServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A value is put in braces when it holds a semicolon or a brace, and a closing brace inside is
    // doubled: p}q becomes {p}}q}. An equals sign alone needs no braces, so a=b stays as it is,
    // and an opening brace is not doubled.
    void connectionStrings_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pwd");
        QTest::newRow("plain") << u"sa"_s << u"gizli"_s << u"sa"_s << u"gizli"_s;
        QTest::newRow("semicolon") << u"zirve;admin"_s << u"a;b"_s << u"{zirve;admin}"_s << u"{a;b}"_s;
        QTest::newRow("closing brace") << u"sa"_s << u"p}q"_s << u"sa"_s << u"{p}}q}"_s;
        QTest::newRow("equals sign") << u"a=b"_s << u"x=y;"_s << u"a=b"_s << u"{x=y;}"_s;
        QTest::newRow("opening brace") << u"{sa"_s << u"{"_s << u"{{sa}"_s << u"{{}"_s;
        QTest::newRow("empty login and password") << QString() << QString() << QString() << QString();
    }
    void connectionStrings()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, uid);
        QFETCH(QString, pwd);
        RecordingSqlServer server;
        TNkAdConnection connection;
        ZirveBaglan(connection, {u"SRV\\ZIRVE"_s, user, password}, u"zirvegenel"_s);
        QVERIFY(connection.Connected());
        QCOMPARE(connection.DriverName(), u"MSSQL"_s);
        // The rows expect a login by name and password, the one with an empty login too, not a
        // switch to the operating system's account.
        QCOMPARE(connection.Params().Value(u"OSAuthent"_s), u"No"_s);
        QCOMPARE(connection.Params().Value(u"DriverID"_s), u"MSSQL"_s);
        // empty ones are left out of the parameters
        QCOMPARE(connection.Params().Contains(u"User_Name"_s), !user.isEmpty());
        QCOMPARE(connection.Params().Contains(u"Password"_s), !password.isEmpty());
        QCOMPARE(TNkAdConnection::OdbcConnectionString(connection.Params()),
                 expectedConnectionString(u"SRV\\ZIRVE"_s, u"zirvegenel"_s, uid, pwd));
    }

    // The pattern matches what lies below one folder. In a LIKE pattern %, _ and [ have a meaning
    // of their own, so each gets a ! in front, as does ! itself. Unescaped, A_B would also match a
    // folder AXB. The quote stays single, since the pattern is sent as a bound value.
    void folderPatterns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << u"c:\\zirvenet\\zirvedata\\ABC"_s << u"c:\\zirvenet\\zirvedata\\ABC\\%"_s;
        QTest::newRow("underscore") << u"c:\\zirve_data\\A_B"_s << u"c:\\zirve!_data\\A!_B\\%"_s;
        QTest::newRow("percent") << u"c:\\d\\A%B"_s << u"c:\\d\\A!%B\\%"_s;
        QTest::newRow("bracket") << u"c:\\[d]\\AB"_s << u"c:\\![d]\\AB\\%"_s;
        QTest::newRow("escape character") << u"c:\\d!\\AB"_s << u"c:\\d!!\\AB\\%"_s;
        QTest::newRow("quote") << u"c:\\d'\\AB"_s << u"c:\\d'\\AB\\%"_s;
    }
    void folderPatterns()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QCOMPARE(nkZirveKlasorDeseni(folder), pattern);
    }

    void sourceStatements()
    {
        RecordingSqlServer server;
        server.answer(u"FirmalarListesi"_s,
                      {{u"A_1"_s, u"Öz"_s, u"Gıda"_s, u"Kadıköy"_s, u"1"_s, u"034"_s, u"0216"_s, u"5550000"_s, u""_s,
                        u""_s, u""_s, u""_s, u"Moda"_s, u"İstanbul"_s, u"Kadıköy"_s, u""_s, u""_s}},
                      {u"klavuz"_s, u"Edit2"_s, u"Adi"_s, u"vergidairesi"_s, u"vergino"_s, u"vdk"_s, u"alankodu"_s,
                       u"tel"_s, u"tel2"_s, u"tel3"_s, u"alankodufax"_s, u"fax"_s, u"adres"_s, u"sehir"_s, u"semt"_s,
                       u"Edit3"_s, u"mmvd"_s});
        server.answer(u"sysdatabases"_s, {{u"A_12015"_s, u"c:\\zirve_data\\A_1\\2015.mdf"_s}},
                      {u"name"_s, u"filename"_s});
        server.answer(u"hesplan"_s, {{u"100"_s, u"KASA"_s}}, {u"Kod"_s, u"Aciklama"_s});
        server.answer(u"fisbil"_s, {{7, QDateTime(QDate(2015, 1, 2), QTime(0, 0)), 1, u"3"_s, 4, 10.0, 10.0}},
                      {u"refno"_s, u"Fistar"_s, u"Fistur"_s, u"Fisno"_s, u"Yevno"_s, u"Btop"_s, u"Atop"_s});
        server.answer(u"yevmiye"_s, {{u"100"_s, 10.0, 0.0, u"Nakit"_s, u"E1"_s, 0.0}},
                      {u"Gmkod"_s, u"Borclu"_s, u"Alacakli"_s, u"Aciklama"_s, u"Evrakno"_s, u"Miktar"_s});

        NkZirveKaynagi source({u"SRV"_s, u"sa"_s, u"gizli"_s});
        const QList<NkZirveFirma> companies = source.Firmalar();
        QCOMPARE(companies.size(), 1);
        QCOMPARE(companies[0].klavuz, u"A_1"_s);
        QCOMPARE(companies[0].sehir, u"İstanbul"_s);
        const QList<NkZirveVeritabani> databases = source.YilVeritabanlari(u"c:\\zirve_data\\A_1"_s);
        QCOMPARE(databases.size(), 1);
        QCOMPARE(databases[0].filename, u"c:\\zirve_data\\A_1\\2015.mdf"_s);
        source.YilAc(u"A_12015"_s);
        QCOMPARE(source.HesapPlani().size(), 1);
        const QList<NkZirveFis> vouchers = source.Fisler();
        QCOMPARE(vouchers.size(), 1);
        QCOMPARE(vouchers[0].Btop, 10.0);
        QCOMPARE(source.FisSatirlari(vouchers[0].refno).size(), 1);
        // The same reply serves for voucher 8. The second call shows that the number is bound
        // anew, 7 and then 8, while the statement text stays the same.
        QCOMPARE(source.FisSatirlari(8).size(), 1);
        source.YilKapat();

        QStringList statements = server.statements();
        statements.removeAll(u"ROLLBACK"_s);
        QCOMPARE(statements, (QStringList{u"select * from FirmalarListesi"_s,
                                          u"SELECT name, filename FROM sysdatabases WHERE filename LIKE ? ESCAPE '!'"_s,
                                          u"SELECT * FROM hesplan"_s, u"SELECT * FROM fisbil"_s,
                                          u"SELECT * FROM yevmiye WHERE refno = ? ORDER BY Refno2"_s,
                                          u"SELECT * FROM yevmiye WHERE refno = ? ORDER BY Refno2"_s}));
        const QList<QVariantList> values = server.boundValues();
        // The underscores of the folder arrive escaped, and the pattern is bound in place of the
        // question mark, not written into the statement.
        QCOMPARE(values[1], (QVariantList{u"c:\\zirve!_data\\A!_1\\%"_s}));
        QCOMPARE(values[4].value(0).toInt(), 7);
        QCOMPARE(values[5].value(0).toInt(), 8);
    }

    // 120 vouchers of one line each reach a SQL Server target as three
    // scripts: 100 statements, 100 statements and the last 40, with the
    // chart's rows before them and no commit in between.
    void sqlServerTargetScripts()
    {
        RecordingSqlServer server;
        // Each draw of keys answers 500, while the first keys expected below are 401: the answer
        // is taken as the end of a block of 100.
        server.answer(u"SP_GEN_ID"_s, {{500}});
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        genel.DBUserName = u"sa"_s;
        TNkAdConnection target;
        target.SetDriverName(u"MSSQL"_s);
        target.Params().SetValue(u"Server"_s, u"SRV"_s);
        target.Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2015_GMUHASEBE"_s);
        target.Open();
        target.StartTransaction();

        MemoryImportSource source;
        MemoryImportSource::Year &year = source.years[u"Y"_s];
        // The blanks around 100 have to be gone from the stored code, while the quote in O'Neil
        // arrives unchanged because the name is a bound value.
        year.chart = {{u" 100 "_s, u"KASA"_s}, {u"100 01"_s, u"O'Neil Kasası"_s}};
        for (int no = 1; no <= 120; ++no) {
            year.vouchers << NkZirveFis{no, QDateTime(QDate(2015, 1, 2), QTime(0, 0)), 1, QString::number(no),
                                        no, 10.0, 0.0};
            year.lines[QString::number(no)] = {{u"100 01"_s, 10.0, 0.0, u"Tahsilat"_s, u"E-%1"_s.arg(no), 2.0}};
        }
        source.YilAc(u"Y"_s);
        // Drops what was recorded so far, so the lists read below start with the copy.
        server.clear();
        NkAktarimYili copy(genel, target, source, NkMuhasebeKodlari::Metinden(u"HESAPKODU=100|AKPS=A|BILANCO=1|BAS=B"_s),
                           {});
        // The chart goes first, since the INSERT of a voucher line looks up its account's name and
        // parent in HESAP_PLANI.
        copy.HesapPlaniAktar();
        copy.YevmiyeAktar();

        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        // keys come from a session of their own, which commits each draw at once;
        // the chart's rows go through one INSERT, their values bound as read
        const QString chartInsert = u"INSERT INTO HESAP_PLANI (BLKODU, HESAP_KODU, HESAP_ADI, UST_HESAP_KODU, AKPS, "
                                    "BILANCO_DURUM, BAS) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
        QStringList sent;
        QList<QVariantList> chart;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // A draw of keys is three statements in a row: begin, SP_GEN_ID, commit. They are
            // skipped together, two by the step below and one by the loop, so their commits don't
            // spoil the check that the copy itself commits nothing. The size test comes before the
            // look ahead and keeps it inside the list.
            if (statements[i] == u"BEGIN TRANSACTION"_s && i + 2 < statements.size()
                && statements[i + 1].contains(u"SP_GEN_ID"_s) && statements[i + 2] == u"COMMIT"_s) {
                i += 2;
                continue;
            }
            if (statements[i] == chartInsert)
                chart << values[i];
            else
                sent << statements[i];
        }
        // 100 01 has no entry of its own among the main accounts and takes the values of 100. The
        // parent of 100 is 10, by the rule for three characters; that of 100 01 is the part before
        // the blank.
        QCOMPARE(chart, (QList<QVariantList>{{qint64(401), u"100"_s, u"KASA"_s, u"10"_s, u"A"_s, u"1"_s, u"B"_s},
                                             {qint64(402), u"100 01"_s, u"O'Neil Kasası"_s, u"100"_s, u"A"_s, u"1"_s,
                                              u"B"_s}}));
        QVERIFY(!sent.contains(u"COMMIT"_s));
        QVERIFY(!sent.contains(u"ROLLBACK"_s));
        // A voucher makes two statements here, one for itself and one for its line, so 100
        // statements hold 50 vouchers and the last 40 hold 20. The accounts are 0 because their
        // INSERTs were sorted out above.
        QCOMPARE(scriptShapes(sent), (QStringList{u"0/50/50"_s, u"0/50/50"_s, u"0/20/20"_s}));
        const auto first = [&sent](const QString &part) {
            for (const QString &statement : sent)
                if (statement.contains(part))
                    return statement;
            return QString();
        };
        // The blank behind YEVMIYE keeps the search from matching YEVMIYEHR. The voucher has a
        // debit of 10 and no credit, hence NULL for TOPLAM_ALACAK, a balance of 10 and Borç.
        QCOMPARE(first(u"INSERT INTO YEVMIYE "_s),
                 u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\n"
                 "INSERT INTO YEVMIYE (BLKODU,TARIHI,FIS_TIPI,FIS_NO,MADDE_NO,TOPLAM_BORC,TOPLAM_ALACAK,"
                 "TOPLAM_BAKIYE,TOPLAM_BTR,ZAMANLANMIS,IPTAL,SILINDI,KAYDEDEN) "
                 "VALUES(401,'2.Jan.2015 0:0:0',1,1,1,'10',NULL,'10','Borç',0,0,0,'sa')"_s);
        // The line is a debit with a quantity of 2, so MIKTAR_G gets 2, MIKTAR_C is NULL and SIRA
        // is 1, as in the lineQuantities rows.
        QCOMPARE(first(u"INSERT INTO YEVMIYEHR "_s),
                 u"INSERT INTO YEVMIYEHR (BLKODU,BLMASKODU,SIRA_NO,HESAP_KODU,HESAP_ADI,UST_HESAP_KODU,BORC,ALACAK,"
                 "ACIKLAMA,EVRAK_NO,MIKTARI,BFORMU_TIPI,MIKTAR_G,MIKTAR_C,SIRA) "
                 "VALUES(401,401,1,'100 01',(SELECT HESAP_ADI FROM HESAP_PLANI WHERE HESAP_KODU='100 01'),"
                 "(SELECT UST_HESAP_KODU FROM HESAP_PLANI WHERE HESAP_KODU='100 01'),'10',NULL,'Tahsilat','E-1','2',0,"
                 "'2',NULL,1)"_s);
    }
};

MERKAN_TEST_MAIN(TestImportSqlServer)
#include "tst_importsqlserver.moc"
