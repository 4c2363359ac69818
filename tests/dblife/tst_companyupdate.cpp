#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StoredProcedures.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

class TestCompanyUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void bringsNewDatabasesToTheProgramsVersion_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("createdTables");
        QTest::newRow("company") << u"sirketdb"_s
                                 << QStringList{u"MAILSMS_KUYRUK"_s, u"SMM_TANIM"_s, u"SMM_FATURA"_s, u"KIRA"_s,
                                                u"KIRA_DT"_s, u"SIRKET_BEYANNAME"_s, u"BELGE_TURU"_s, u"EDEFTER"_s,
                                                u"EDEFTER_DETAY"_s, u"OFFLINE_VERIGOND"_s, u"MAIL_SMS_TANIM"_s,
                                                u"OFFLINE_LOG"_s, u"ZAMANLI_GOREV"_s};
        QTest::newRow("file") << u"dosyadb"_s << QStringList{u"OFFLINE_UPDATE_LOG"_s};
    }

    void bringsNewDatabasesToTheProgramsVersion()
    {
        QFETCH(QString, part);
        QFETCH(QStringList, createdTables);
        const QString folder = TestDatabase::folder() + u"/u_"_s + QUuid::createUuid().toString(QUuid::Id128);
        TempProgramFolder program;
        writeFirebirdCreationArchive(program.path());
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s)));
        openFolderToServer(folder, folder);
        const QString file = folder + (part == u"sirketdb" ? u"/SIRKET.FDB"_s : u"/DOSYA.FDB"_s);
        NkDatabaseCreator(testCreationSettings(program.path()))
            .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        auto connection = TestDatabase::connectionTo(file);
        connection->Open();
        // an old installation's declaration of a library function
        dbRun(*connection, {u"DROP FUNCTION SLEEP"_s});
        dbRun(*connection, {u"DECLARE EXTERNAL FUNCTION SLEEP INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'Sleep' "
                            "MODULE_NAME 'VadavaRUZ7'"_s});

        const NkScriptHolder holder = part == u"sirketdb" ? SirketStr(dbtFirebird) : StrDosya(dbtFirebird);
        const NkApplySettings settings{{dbtFirebird, u"PXW_TURK_CI_AI"_s, false, {}}, NkUpdateMode::Normal,
                                       program.filePath(u"update.Log"_s)};
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s);
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME='SLEEP' AND "
                                        "RDB$LEGACY_FLAG=0"_s).toInt(), 1);
        NkScriptApplier applier(genel, *connection, settings);
        QCOMPARE(applier.ScriptUygula(holder, false), holder.items.size());
        QCOMPARE(applier.structureVersion(), holder.lastVersion());
        for (const QString &table : createdTables)
            QVERIFY2(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(table))
                         .toInt() == 1, qPrintable(table));
        // The created base already has some columns the items add to its own
        // tables; those additions are passed over, and nothing fails.
        const QString log = [&] { QFile f(settings.logPath); f.open(QIODevice::ReadOnly); return QString::fromLatin1(f.readAll()); }();
        QStringList failed;
        int present = 0;
        for (const QString &line : log.split(u"\r\n"_s)) {
            if (line.endsWith(u"mevcut, eklenmedi."_s))
                ++present;
            else if (line.startsWith(u"   "_s) && !line.endsWith(u" : OK..."_s))
                failed << line;
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
        QCOMPARE(applier.failures(), 0);
        QCOMPARE(present > 0, part == u"sirketdb");

        QStringList scripts;
        NkProcedureSettings procedures;
        procedures.collation = u"PXW_TURK_CI_AI"_s;
        procedures.charset = u"WIN1254"_s;
        procedures.programDizini = program.path();
        RecreateStoredProcedures(genel, scripts, *connection, part, procedures);
        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(),
                 holder.lastVersion());

        NkScriptApplier again(genel, *connection, settings);
        QCOMPARE(again.ScriptUygula(holder, false), 0);
        QCOMPARE(again.failures(), 0);
        connection.reset();
        QDir(folder).removeRecursively();
    }
};

MERKAN_TEST_GUILESS_MAIN(TestCompanyUpdate)
#include "tst_companyupdate.moc"
