#include "core/db/NkAdConnection.h"
#include "offline/NkOfflineGonderim.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// How a send run reaches the centre's databases from the log-in reply.
class TestOfflineGonderimBaglanti : public QObject
{
    Q_OBJECT

private:
    static NkOfflineGonderimAyarlari ayarlar(int dbType, const QString &sunucu)
    {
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
        QTest::addColumn<QStringList>("expected"); // name=value of the parameters that matter

        QTest::newRow("Firebird over the network")
            << 0 << u"10.0.0.5"_s << u"%sSIRKET.FDB"_s
            << QStringList{u"driver=IB"_s, u"Database=/srv/merkez/Database_FB/SIRKET.FDB"_s, u"Server=10.0.0.5"_s,
                           u"Protocol=TCPIP"_s, u"CharacterSet=WIN1254"_s, u"User_Name=merkez"_s,
                           u"Password=gizli"_s};
        QTest::newRow("Firebird with an empty server box")
            << 0 << u"  "_s << u"%sDOSYA.FDB"_s
            << QStringList{u"driver=IB"_s, u"Database=/srv/merkez/Database_FB/DOSYA.FDB"_s, u"Server=  "_s,
                           u"Protocol=Local"_s, u"CharacterSet=WIN1254"_s, u"User_Name=merkez"_s,
                           u"Password=gizli"_s};
        QTest::newRow("SQL Server")
            << 1 << u"SUBE1"_s << u"PELMAR7_SIRKET"_s
            << QStringList{u"driver=MSSQL"_s, u"Database=PELMAR7_SIRKET"_s, u"Server=SUBE1\\SQLEXPRESS"_s,
                           u"OSAuthent=No"_s, u"User_Name=merkez"_s, u"Password=gizli"_s, u"DriverID=MSSQL"_s};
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
        QStringList actual{u"driver="_s + connection.DriverName()};
        for (const QString &entry : expected.mid(1)) {
            const QString name = entry.section(u'=', 0, 0);
            actual << name + u'=' + connection.Params().Value(name);
        }
        QCOMPARE(actual, expected);
    }

    void keyTexts()
    {
        QCOMPARE(NkOfflineGonderim::YeniCariKoduSQL(u"P"_s, u"NEWBLPZKODU"_s),
                 u"CASE WHEN P.OFFLINEBLCRKODU > 0 THEN P.OFFLINEBLCRKODU ELSE P.BLKODU END AS NEWBLPZKODU"_s);
        QCOMPARE(NkOfflineGonderim::YeniStokKoduSQL(),
                 u"CASE WHEN S.OFFLINEBLSTKODU > 0 THEN S.OFFLINEBLSTKODU ELSE S.BLKODU END AS NEWBLSTKODU"_s);
        const QString guid = NkOfflineGonderim::YeniGuid();
        QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(guid)
                    .hasMatch());
        QVERIFY(NkOfflineGonderim::YeniGuid() != guid);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineGonderimBaglanti)
#include "tst_offlinegonderimbaglanti.moc"
