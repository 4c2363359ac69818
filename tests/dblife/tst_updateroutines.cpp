/*
 * Checks four helpers of the update routines as plain functions, without a database: table markers
 * in mail templates, the users holding a right, the developer word's hash, and the marker file
 * that switches safety checks off.
 */
#include "dblife/UpdateRoutines.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestUpdateRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mailMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two tables") << u"Sn #CARI#, #FATURA# no #FATURA#"_s << u"Sn TABLE(CARI), TABLE(FATURA) no TABLE(FATURA)"_s;
        QTest::newRow("unknown kept") << u"#ADI# ve #CARIHR#"_s << u"#ADI# ve TABLE(CARIHR)"_s;
        // The lone # after 100 opens no marker, so the scan must not pair it with the # that
        // starts #SIRKET#.
        QTest::newRow("odd marker") << u"100# indirim #SIRKET#"_s << u"100# indirim TABLE(SIRKET)"_s;
        QTest::newRow("none") << u"düz metin"_s << u"düz metin"_s;
    }

    void mailMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(nkMailTemplateMarkers(text), expected);
    }

    void rightsByWholeLine()
    {
        // Rights are CRLF-separated lines. The names of veli and ayse only contain the asked one,
        // with a suffix or a prefix, so a substring search would list them too.
        const QList<QPair<QString, QString>> rows{{u"ali"_s, u"STOK\r\nSIPARIS_TRANSFERTALEP_KNT\r\n"_s},
                                                  {u"veli"_s, u"SIPARIS_TRANSFERTALEP_KNT_ESKI\r\n"_s},
                                                  {u"ayse"_s, u"XSIPARIS_TRANSFERTALEP_KNT\r\nSIPARIS\r\n"_s}};
        QCOMPARE(nkUsersHoldingRight(rows, u"SIPARIS_TRANSFERTALEP_KNT"_s), QStringList{u"ali"_s});
        QCOMPARE(nkUsersHoldingRight(rows, u"SIPARIS"_s), QStringList{u"ayse"_s});
    }

    void developerWord()
    {
        const QString hash = nkDeveloperWordHash(u"gizlisöz"_s);
        // Letter case does not count, not even for the ö.
        QVERIFY(nkDeveloperWordMatches(u"GizliSöz"_s, hash));
        QVERIFY(!nkDeveloperWordMatches(u"gizli"_s, hash));
        QVERIFY(!nkDeveloperWordMatches(QString(), QString()));
        QVERIFY(!hash.contains(u"gizli"_s));
    }

    void markerFileOnlyInDeveloperBuilds()
    {
        TempProgramFolder program;
        // The marker lies one level above the folder that is asked about.
        const QString inside = program.path() + u"bin/"_s;
        QVERIFY(QDir().mkpath(inside));
        program.writeFile(u"programci_dil_dosyasi.txt"_s, {});
#ifdef MERKAN_DEVELOPER_BUILD
        QVERIFY(nkSafetyChecksSkipped(inside));
#else
        QVERIFY(!nkSafetyChecksSkipped(inside));
#endif
    }
};

MERKAN_TEST_GUILESS_MAIN(TestUpdateRoutines)
#include "tst_updateroutines.moc"
