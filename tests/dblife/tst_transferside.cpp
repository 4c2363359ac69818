/*
 * Checks how elapsed seconds become text, and how one side of a transfer, built from old settings
 * lines and a login, yields database names and connection parameters. The same side type serves
 * both engines: DB_TYPE decides whether a name is a file path or an SQL Server database name. The
 * tests open no connection themselves; they only read back what was computed.
 */
#include "core/db/NkAdConnection.h"
#include "dblife/NkTransferElapsed.h"
#include "dblife/NkTransferSide.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTransferSide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elapsedTimeTexts()
    {
        // Units that are zero are left out and each part brings its own leading space, so 0 gives
        // empty text. Hours are the largest unit: 90061 = 25 * 3600 + 60 + 1, which stays 25
        // hours.
        const QList<QPair<qint64, QString>> cases{
            {0, u""_s},
            {1, u" 1 saniye"_s},
            {59, u" 59 saniye"_s},
            {60, u" 1 dakika"_s},
            {61, u" 1 dakika 1 saniye"_s},
            {3600, u" 1 saat"_s},
            {3601, u" 1 saat 1 saniye"_s},
            {3660, u" 1 saat 1 dakika"_s},
            {90061, u" 25 saat 1 dakika 1 saniye"_s},
        };
        for (const auto &[seconds, text] : cases)
            QCOMPARE(nkTransferElapsedText(seconds), text);
    }

    void namesEveryKindOnBothEngines()
    {
        TempProgramFolder program(u"Merkan"_s);
        const NkTransferSide firebird = NkTransferSide::FromOldSettings(
            {u"DB_TYPE=0"_s, u"DBPATH_ADDITION=_ESKI"_s, u"DB_CHARSET=WIN1254"_s}, u"SYSDBA"_s, u"gizli"_s);
        // The blanks around MRK must be trimmed before it becomes the "MRK_" prefix. The instance
        // does not show up in the database name.
        const NkTransferSide sqlServer = NkTransferSide::FromOldSettings(
            {u"DB_TYPE=1"_s, u"DBALIAS_ADDITION= MRK "_s, u"DB_INSTANCE=.\\SQLEXPRESS"_s}, u"sa"_s, u"gizli"_s);
        const QString data = program.suitePath() + u"Database_FB_ESKI/"_s;
        // The ş tells the engines apart: Firebird paths keep "şirket1" as written, while SQL
        // Server names turn it into "SIRKET1".
        const NkCompanyYear year{u"şirket1"_s, u"2025"_s, false, {}};
        // A year with its own folder replaces the data folder as root, but company and year are
        // still appended: /srv/abc/ABC/2024.
        const NkCompanyYear ownFolder{u"ABC"_s, u"2024"_s, true, u"/srv/abc"_s};

        struct Case
        {
            NkTransferKind kind;
            NkCompanyYear year;
            QString firebird;
            QString sqlServer;
        };
        // SRK and D1 belong to no working year, so an empty year must do for them.
        const QList<Case> cases{
            {NkTransferKind::PO, year, data + u"şirket1/2025/PELMAR.FDB"_s, u"MRK_PELMAR7_SIRKET1_2025_PELMAR"_s},
            {NkTransferKind::GM, year, data + u"şirket1/2025/GMUHASEBE.FDB"_s, u"MRK_PELMAR7_SIRKET1_2025_GMUHASEBE"_s},
            {NkTransferKind::ID, year, data + u"şirket1/2025/IMUHASEBE.FDB"_s, u"MRK_PELMAR7_SIRKET1_2025_IMUHASEBE"_s},
            {NkTransferKind::IK, year, data + u"şirket1/2025/IKAYNAK.FDB"_s, u"MRK_PELMAR7_SIRKET1_2025_IKAYNAK"_s},
            {NkTransferKind::D2, ownFolder, u"/srv/abc/ABC/2024/DOSYA_2.FDB"_s, u"MRK_PELMAR7_ABC_2024_DOSYA_2"_s},
            {NkTransferKind::SRK, {}, data + u"SIRKET.FDB"_s, u"MRK_PELMAR7_SIRKET"_s},
            {NkTransferKind::D1, {}, data + u"DOSYA.FDB"_s, u"MRK_PELMAR7_DOSYA"_s},
        };
        for (const Case &c : cases) {
            QCOMPARE(firebird.DatabaseName(c.kind, c.year), c.firebird);
            QCOMPARE(sqlServer.DatabaseName(c.kind, c.year), c.sqlServer);
        }
    }

    void configuresTheConnection()
    {
        TempProgramFolder program(u"Merkan"_s);
        NkTransferSide sqlServer = NkTransferSide::FromOldSettings({u"DB_TYPE=1"_s}, u"sa"_s, {});
        sqlServer.application = u"Merkan"_s;
        TNkAdConnection connection;
        // Left over on purpose: the expected set below has no Protocol, so Configure must drop old
        // parameters and not merely add its own.
        connection.Params().SetValue(u"Protocol"_s, u"TCPIP"_s);
        sqlServer.Configure(connection, NkTransferKind::SRK);
        QCOMPARE(connection.DriverName(), u"MSSQL"_s);
        NkConnectionParams expected;
        expected.SetValue(u"Database"_s, u"PELMAR7_SIRKET"_s);
        expected.SetValue(u"OSAuthent"_s, u"No"_s);
        expected.SetValue(u"User_Name"_s, u"sa"_s);
        expected.SetValue(u"App"_s, u"Merkan"_s);
        // The whole set is compared, so an empty password must leave no Password entry at all.
        QVERIFY(connection.Params() == expected);

        // Without a DB_TYPE line the side counts as Firebird. The connection used for SQL Server
        // is configured again, so the driver has to change as well.
        const NkTransferSide firebird =
            NkTransferSide::FromOldSettings({u"DB_CHARSET=UTF8"_s}, u"SYSDBA"_s, u"gizli"_s);
        firebird.Configure(connection, NkTransferKind::D1);
        QCOMPARE(connection.DriverName(), u"IB"_s);
        QCOMPARE(connection.Params().Value(u"Database"_s), program.suitePath() + u"Database_FB/DOSYA.FDB"_s);
        QCOMPARE(connection.Params().Value(u"Server"_s), u"127.0.0.1"_s);
        QCOMPARE(connection.Params().Value(u"Protocol"_s), u"TCPIP"_s);
        QCOMPARE(connection.Params().Value(u"CharacterSet"_s), u"UTF8"_s);
        QCOMPARE(connection.Params().Value(u"Password"_s), u"gizli"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestTransferSide)
#include "tst_transferside.moc"
