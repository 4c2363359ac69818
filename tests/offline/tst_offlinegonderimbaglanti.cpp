/*
 * Tests three things: the connection parameters built from the centre's settings, the SQL
 * fragments and GUIDs used for keys, and the sending of logged changes. The parameter checks are
 * table-driven and compare the result with name=value lists. The log tests script a recording
 * server with canned rows, open a branch and a centre connection, run the sender, then read back
 * the statements and their bound values. Answers and failures must be registered before the sender
 * runs, since it consumes them as it goes.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/NkOfflineGonderim.h"
#include "offline/NkOfflineGuncellemeLogu.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// How a send run reaches the centre's databases from the log-in reply, and
// what it says to SQL Server.
class TestOfflineGonderimBaglanti : public QObject
{
    Q_OBJECT

private:
    static NkOfflineGonderimAyarlari ayarlar(int dbType, const QString &sunucu)
    {
        // One set of settings serves both database types: dbPath shows up only in the Firebird
        // expectations, dbInstance only in the SQL Server ones.
        NkOfflineGonderimAyarlari a;
        a.layout.offline = true;
        a.merkez.dbType = dbType;
        a.merkez.userName = u"merkez"_s;
        a.merkez.password = u"gizli"_s;
        a.merkez.charSet = u"WIN1254"_s;
        a.merkez.dbPath = u"/srv/merkez/Database_FB"_s;
        a.merkez.dbInstance = u"MERKEZ\\SQLEXPRESS"_s;
        a.sunucu = sunucu;
        return a;
    }

private Q_SLOTS:
    void parameters_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<QString>("sunucu");
        QTest::addColumn<QString>("desen");
        // The driver entry must come first in each list, because parameters() skips it when it
        // looks up names.
        QTest::addColumn<QStringList>("expected"); // name=value of the parameters that matter

        // The %s in the pattern becomes dbPath plus a slash, so %sSIRKET.FDB gives
        // /srv/merkez/Database_FB/SIRKET.FDB.
        QTest::newRow("Firebird over the network")
            << 0 << u"10.0.0.5"_s << u"%sSIRKET.FDB"_s
            << QStringList{u"driver=IB"_s, u"Database=/srv/merkez/Database_FB/SIRKET.FDB"_s, u"Server=10.0.0.5"_s,
                           u"Protocol=TCPIP"_s, u"CharacterSet=WIN1254"_s, u"User_Name=merkez"_s,
                           u"Password=gizli"_s};
        // A box holding only blanks counts as empty when the protocol is chosen, giving Local, yet
        // the blanks still reach Server unchanged.
        QTest::newRow("Firebird with an empty server box")
            << 0 << u"  "_s << u"%sDOSYA.FDB"_s
            << QStringList{u"driver=IB"_s, u"Database=/srv/merkez/Database_FB/DOSYA.FDB"_s, u"Server=  "_s,
                           u"Protocol=Local"_s, u"CharacterSet=WIN1254"_s, u"User_Name=merkez"_s,
                           u"Password=gizli"_s};
        // The server box replaces the host part of dbInstance and keeps the instance name: SUBE1
        // with MERKEZ\SQLEXPRESS gives SUBE1\SQLEXPRESS.
        QTest::newRow("SQL Server")
            << 1 << u"SUBE1"_s << u"PELMAR7_SIRKET"_s
            << QStringList{u"driver=MSSQL"_s, u"Database=PELMAR7_SIRKET"_s, u"Server=SUBE1\\SQLEXPRESS"_s,
                           u"OSAuthent=No"_s, u"User_Name=merkez"_s, u"Password=gizli"_s, u"DriverID=MSSQL"_s};
        // With no server given, dbInstance is used whole, host included.
        QTest::newRow("SQL Server with an empty server box")
            << 1 << QString() << u"PELMAR7_DOSYA"_s
            << QStringList{u"driver=MSSQL"_s, u"Database=PELMAR7_DOSYA"_s, u"Server=MERKEZ\\SQLEXPRESS"_s,
                           u"OSAuthent=No"_s, u"User_Name=merkez"_s, u"Password=gizli"_s, u"DriverID=MSSQL"_s};
    }

    void parameters()
    {
        QFETCH(int, dbType);
        QFETCH(QString, sunucu);
        QFETCH(QString, desen);
        QFETCH(QStringList, expected);
        TempProgramFolder program(u"Merkan"_s);
        NkOfflineGonderim run(ayarlar(dbType, sunucu), {});
        TNkAdConnection connection;
        run.MerkezParametreleri(&connection, desen, true);
        // The driver is a property of the connection, not a parameter, so it is added by hand to
        // let one comparison cover everything.
        QStringList actual{u"driver="_s + connection.DriverName()};
        for (const QString &entry : expected.mid(1)) {
            // Only the names listed in the row are looked up, so an extra parameter on the
            // connection does not fail the test.
            const QString name = entry.section(u'=', 0, 0);
            actual << name + u'=' + connection.Params().Value(name);
        }
        QCOMPARE(actual, expected);
    }

    void keyTexts()
    {
        // A positive offline key wins. Zero or NULL falls through to ELSE and yields the row's own
        // BLKODU.
        QCOMPARE(NkOfflineGonderim::YeniCariKoduSQL(u"P"_s, u"NEWBLPZKODU"_s),
                 u"CASE WHEN P.OFFLINEBLCRKODU > 0 THEN P.OFFLINEBLCRKODU ELSE P.BLKODU END AS NEWBLPZKODU"_s);
        QCOMPARE(NkOfflineGonderim::YeniStokKoduSQL(),
                 u"CASE WHEN S.OFFLINEBLSTKODU > 0 THEN S.OFFLINEBLSTKODU ELSE S.BLKODU END AS NEWBLSTKODU"_s);
        const QString guid = NkOfflineGonderim::YeniGuid();
        // Upper-case hex without the braces that QUuid adds by default.
        QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(guid)
                    .hasMatch());
        QVERIFY(NkOfflineGonderim::YeniGuid() != guid);
    }

    // A logged change of an offer on SQL Server: the branch's rows up to the
    // mark, the centre's row by GUID updated without the kept fields, the log
    // rows up to the mark deleted; values bound.
    void loggedChangeOnSqlServer()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT MAX(BLKODU) FROM OFFLINE_UPDATE_LOG"_s, {{7}});
        const QStringList columns{u"BLKODU"_s, u"OFFLINE_GUID"_s, u"ACIKLAMA"_s, u"BLCRKODU"_s, u"OFFLINE_DURUM"_s};
        // The two rows share the GUID but not the key, 5001 against 900, so only the GUID can pair
        // them. BLCRKODU differs too, 99 against 2, which makes a wrongly copied value visible.
        server.answer(u"FROM TEKLIF WHERE BLKODU IN"_s, {{5001, u"G-1"_s, u"yeni"_s, 99, 20}}, columns);
        server.answer(u"FROM TEKLIF WHERE OFFLINE_GUID"_s, {{900, u"G-1"_s, u"eski"_s, 2, 20}}, columns);
        // one row updated
        server.answer(u"UPDATE TEKLIF"_s, {{1}});
        TNkAdConnection sube, merkez;
        for (TNkAdConnection *connection : {&sube, &merkez}) {
            connection->SetDriverName(u"MSSQL"_s);
            connection->Params().SetValue(u"Database"_s, u"PELMAR7_DEMO_2026_PELMAR"_s);
            connection->Open();
        }
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        NkOfflineGuncellemeLogu(genel, &sube, &merkez)
            .GuncellemeLogGonder(u"TEKLIF"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLCRKODU"_s});
        // Both lists are read after the run and are parallel: values[i] belongs to statements[i].
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        const auto bound = [&](const QString &part) {
            for (qsizetype i = 0; i < statements.size(); ++i)
                if (statements[i].contains(part))
                    return values.value(i);
            return QVariantList{u"<none>"_s};
        };
        QVERIFY2(statements.join(u'\n').contains(u"SELECT BLMODULKODU FROM OFFLINE_UPDATE_LOG WHERE MODUL="_s),
                 qPrintable(statements.join(u'\n')));
        QCOMPARE(bound(u"FROM TEKLIF WHERE BLKODU IN"_s), (QVariantList{u"TEKLIF"_s, 7}));
        QCOMPARE(bound(u"FROM TEKLIF WHERE OFFLINE_GUID"_s), QVariantList{u"G-1"_s});
        // QStringList::indexOf needs the expression to match the whole string, hence the trailing
        // .* in the pattern.
        const qsizetype update = statements.indexOf(QRegularExpression(u"^UPDATE TEKLIF SET .*"_s));
        QVERIFY2(update >= 0, qPrintable(statements.join(u'\n')));
        // The equals sign limits the check to an assignment; the column name alone may appear
        // elsewhere.
        QVERIFY2(statements[update].contains(u"ACIKLAMA"_s) && !statements[update].contains(u"BLCRKODU="_s),
                 qPrintable(statements[update]));
        QVERIFY(values[update].contains(u"yeni"_s));
        QVERIFY(!values[update].contains(99));
        // The delete carries the same mark, 7, as the select, so entries logged above it during
        // the run survive.
        QCOMPARE(bound(u"DELETE FROM OFFLINE_UPDATE_LOG"_s), (QVariantList{u"TEKLIF"_s, 7}));
        QVERIFY(!statements.contains(u"ROLLBACK"_s));
    }

    // A failing centre update leaves the log rows for the next run.
    void failedChangeKeepsTheLog()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT MAX(BLKODU) FROM OFFLINE_UPDATE_LOG"_s, {{7}});
        const QStringList columns{u"BLKODU"_s, u"OFFLINE_GUID"_s, u"ACIKLAMA"_s};
        server.answer(u"FROM TEKLIF WHERE BLKODU IN"_s, {{5001, u"G-1"_s, u"yeni"_s}}, columns);
        server.answer(u"FROM TEKLIF WHERE OFFLINE_GUID"_s, {{900, u"G-1"_s, u"eski"_s}}, columns);
        // The reads succeed and only the centre's update fails, so the run gets as far as having a
        // row to write.
        server.fail(u"UPDATE TEKLIF"_s, u"Invalid object name 'TEKLIF'."_s, u"208"_s);
        TNkAdConnection sube, merkez;
        for (TNkAdConnection *connection : {&sube, &merkez}) {
            connection->SetDriverName(u"MSSQL"_s);
            connection->Params().SetValue(u"Database"_s, u"PELMAR7_DEMO_2026_PELMAR"_s);
            connection->Open();
        }
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        // The error must reach the caller as NkError; swallowing it would fail here.
        QVERIFY_THROWS_EXCEPTION(NkError, NkOfflineGuncellemeLogu(genel, &sube, &merkez)
                                              .GuncellemeLogGonder(u"TEKLIF"_s, {u"BLKODU"_s}));
        QVERIFY(!server.statements().join(u'\n').contains(u"DELETE FROM OFFLINE_UPDATE_LOG"_s));
    }
};

// Q_OBJECT is used in a .cpp, so moc's output has to be included after the class.
MERKAN_TEST_GUILESS_MAIN(TestOfflineGonderimBaglanti)
#include "tst_offlinegonderimbaglanti.moc"
