/*
 * Exercises the structure update that runs at log-in, from its script holders to the database it
 * leaves behind. The holder checks need no server; the other tests make a Firebird database of
 * their own, run nkLoginDatabaseUpdate or nkMigrateRights on it and read the outcome back with
 * SQL. The update goes item by item: the item's lines, then the hook with the versions it goes
 * from and to, then the new version in VERSION_ID_GEN. The tests record the hook's calls as pairs
 * and compare them with that generator, which is what makes a log-in resume at the right item.
 */
#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/LoginUpdate.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/QueryDatabase.h"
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

namespace {

// A company database just created, at version 0, open, with a program folder
// holding the archives and a general component of its settings.
struct FreshCompany
{
    FreshCompany()
    {
        // The archives have to lie in the program folder before the creator runs, because its
        // settings point to that folder.
        writeFirebirdCreationArchive(program.path());
        QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s));
        openFolderToServer(folder, folder);
        const QString file = folder + u"/SIRKET.FDB"_s;
        NkDatabaseCreator(testCreationSettings(program.path()))
            .VeritabaniOlustur(file, {}, {}, u"sirketdb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        connection = TestDatabase::connectionTo(file);
        connection->Open();
        // The same collation and character set as in the creation call above, so that the update
        // works with the settings the database was made with.
        genel.DBCollate = u"PXW_TURK_CI_AI"_s;
        genel.DBCharSet = u"WIN1254"_s;
    }
    ~FreshCompany()
    {
        // The connection goes first because members are destroyed only after this body has run:
        // without the reset the database file would still be open while its folder is removed.
        connection.reset();
        QDir(folder).removeRecursively();
    }

    // A new UUID for each object keeps two companies, or two test runs at once, out of each
    // other's folder.
    const QString folder = TestDatabase::folder() + u"/l_"_s + QUuid::createUuid().toString(QUuid::Id128);
    TempProgramFolder program;
    std::unique_ptr<TNkAdConnection> connection;
    TNkGenelCmp genel;
};

} // namespace

class TestLoginUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every item name is a whole number in ascending order, and each rights
    // item up to the last structure version is passed on the way there on
    // both engines, also one whose number has no structure item there.
    void holdersNameWholeVersions()
    {
        const NkScriptHolder rights = SirketYetki();
        for (const NkScriptHolder &holder : {SirketStr(dbtFirebird), SirketStr(dbtSQLServer), StrDosya(dbtFirebird),
                                             StrDosya(dbtSQLServer), rights}) {
            // Starting at 0 with a strict comparison refuses a version 0, a duplicate and a step
            // back. A name that is no number fails through the flag, not through the value.
            qint64 previous = 0;
            for (const NkScriptItem &item : holder.items) {
                bool number = false;
                const qint64 version = item.Name.toLongLong(&number);
                QVERIFY2(number && version > previous, qPrintable(holder.name + u' ' + item.Name));
                previous = version;
            }
        }
        // Walks the structure items as a log-in would and collects the rights items between each
        // pair of neighbouring versions. With structure items 22 and 24 and a rights item 23, the
        // step from 22 to 24 has to return 23. A skipped item, or one returned by two steps, makes
        // the collected list differ from the expected one.
        for (const TDatabaseType engine : {dbtFirebird, dbtSQLServer}) {
            const NkScriptHolder company = SirketStr(engine);
            QStringList passed;
            qint64 from = 0;
            for (const NkScriptItem &item : company.items) {
                for (const NkScriptItem &each : nkRightsItemsPassed(rights, from, item.Name.toLongLong()))
                    passed << each.Name;
                from = item.Name.toLongLong();
            }
            QStringList expected;
            for (const NkScriptItem &item : rights.items)
                if (item.Name.toLongLong() <= company.lastVersion())
                    expected << item.Name;
            QCOMPARE(passed, expected);
            // Item 10 proves that the lists compared are not both empty; 38 must not be among the
            // items passed on either engine.
            QVERIFY(expected.contains(u"10"_s));
            QVERIFY(!expected.contains(u"38"_s));
        }
    }

    // A migration line reads "conditions|additions", both separated by commas, while the rights
    // held are one code per line, each ended by CR LF. With CARIHAREKET held, "CARIHAREKET|A,B"
    // appends A and B at the end; without it the text stays as it was.
    void rightsMigration_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("condition held") << u"CARIHAREKET\r\nSTOK\r\n"_s << QStringList{u"CARIHAREKET|A,B"_s}
                                        << u"CARIHAREKET\r\nSTOK\r\nA\r\nB\r\n"_s;
        QTest::newRow("condition not held") << u"STOK\r\n"_s << QStringList{u"CARIHAREKET|A"_s} << u"STOK\r\n"_s;
        QTest::newRow("part of a longer code is not the code")
            << u"XCARIHAREKET\r\nCARIHAREKETY\r\n"_s << QStringList{u"CARIHAREKET|A"_s}
            << u"XCARIHAREKET\r\nCARIHAREKETY\r\n"_s;
        QTest::newRow("any of the conditions") << u"B\r\n"_s << QStringList{u"A,B|C"_s} << u"B\r\nC\r\n"_s;
        // C is held already, so only D is appended; a code is not written twice.
        QTest::newRow("held addition once") << u"A\r\nC\r\n"_s << QStringList{u"A|C,D"_s} << u"A\r\nC\r\nD\r\n"_s;
        // Without a "|" the whole line is additions, given whatever is held.
        QTest::newRow("line without condition") << u"A\r\n"_s << QStringList{u"P,Q"_s} << u"A\r\nP\r\nQ\r\n"_s;
        QTest::newRow("empty rights") << QString() << QStringList{u"P"_s} << u"P\r\n"_s;
        // The missing line end has to be supplied before B is appended, otherwise the two codes
        // would merge into "AB".
        QTest::newRow("last line without its end") << u"A"_s << QStringList{u"A|B"_s} << u"A\r\nB\r\n"_s;
        // The second line sees what the first one added: A brings B, and B then brings C within
        // the same run.
        QTest::newRow("lines in order") << u"A\r\n"_s << QStringList{u"A|B"_s, u"B|C"_s} << u"A\r\nB\r\nC\r\n"_s;
    }

    void rightsMigration()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, held);
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QueryDatabase db({u"CREATE TABLE PERSONEL_YETKI (BLKODU INTEGER NOT NULL PRIMARY KEY, YETKILER BLOB SUB_TYPE TEXT)"_s});
        auto insert = db.query(u"INSERT INTO PERSONEL_YETKI VALUES (1, :Y)"_s);
        insert->ParamByName(u"Y"_s).SetAsString(held);
        insert->ExecSQL();
        db.connection->Commit();
        auto rights = db.query(u"SELECT * FROM PERSONEL_YETKI"_s, u"PersonelYetki_Ds"_s);
        // Committing after each post makes the changed row permanent before the test reads it
        // back.
        rights->AfterPost = [&](NkDataSet &) { db.connection->Commit(); };

        const int changed = nkMigrateRights(*rights, lines);
        // The result counts changed rows. The table has a single row, so it is 1 when the text
        // differs from what was held and 0 when nothing had to be added.
        QCOMPARE(changed, held == expected ? 0 : 1);
        QCOMPARE(db.column(u"SELECT YETKILER FROM PERSONEL_YETKI"_s).value(0), expected);
        rights->Close();
        // A second run over the migrated rights must change nothing. The update relies on this,
        // since an interrupted log-in runs the same migration again.
        QCOMPARE(nkMigrateRights(*rights, lines), 0);
    }

    // A freshly created company database: every item applied once without a
    // failing line, each followed by the migration hook, the procedures made;
    // the next log-in applies nothing.
    void freshCompanyDatabaseComesUpWithoutFailures()
    {
        REQUIRE_TEST_DATABASE();
        FreshCompany company;
        auto &connection = company.connection;
        TNkGenelCmp &genel = company.genel;
        const TempProgramFolder &program = company.program;
        auto dialogs = ScriptedDialogs::install();
        const NkScriptHolder holder = SirketStr(dbtFirebird);

        QList<QPair<qint64, qint64>> steps;
        const NkLoginUpdateResult first = nkLoginDatabaseUpdate(
            genel, *connection, holder, u"sirketdb"_s, [&](qint64 from, qint64 to) { steps << qMakePair(from, to); });
        QCOMPARE(first.failures, 0);
        QCOMPARE(first.applied, holder.items.size());
        QCOMPARE(steps.size(), holder.items.size());
        // The database starts at version 0 and the first item is 2, so the first pair is (0, 2)
        // and not (0, 1).
        QCOMPARE(steps.first(), qMakePair(qint64(0), qint64(2)));
        // Each step has to begin where the one before it ended; a gap in the item numbers shows as
        // one longer step, not as a break in the chain.
        for (qsizetype i = 1; i < steps.size(); ++i)
            QCOMPARE(steps[i].first, steps[i - 1].second);
        QCOMPARE(first.logPath, program.path() + u"Settings/Ini/DBUpdate/FB/sirketdb.Log"_s);
        QFile log(first.logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Lines indented by three blanks must report either success or that the object was there
        // already. The file is read without text conversion, so splitting at the line feed leaves
        // the carriage return that both endings include.
        for (const QByteArray &line : log.readAll().split('\n'))
            QVERIFY2(!line.startsWith("   ") || line.endsWith(" : OK...\r") || line.endsWith("mevcut, eklenmedi.\r"),
                     line.constData());
        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        // GEN_ID with an increment of 0 reads the generator without moving it, and RDB$DATABASE
        // has exactly one row to select from.
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s).toInt(),
                 holder.lastVersion());
        QVERIFY(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='SP_GEN_ID'"_s)
                    .toInt() == 1);

        // Cleared so that the check below sees only the second run's steps.
        steps.clear();
        const NkLoginUpdateResult again = nkLoginDatabaseUpdate(
            genel, *connection, holder, u"sirketdb"_s, [&](qint64 from, qint64 to) { steps << qMakePair(from, to); });
        QCOMPARE(again.applied, 0);
        QVERIFY(steps.isEmpty());
        // runs at once (package builds) name a log folder of their own
        const NkLoginUpdateResult own =
            nkLoginDatabaseUpdate(genel, *connection, holder, u"sirketdb"_s, {}, program.path() + u"paket_1/"_s);
        QCOMPARE(own.logPath, program.path() + u"paket_1/sirketdb.Log"_s);
    }

    // A log-in that dies after an item's lines, before its version is
    // written, has not written it: the next log-in runs the item's migration
    // hook again and only then writes the version.
    void killedBeforeTheVersionTheNextLogInMigratesAgain()
    {
        REQUIRE_TEST_DATABASE();
        struct Killed
        {
        };
        FreshCompany company;
        auto dialogs = ScriptedDialogs::install();
        const NkScriptHolder holder = SirketStr(dbtFirebird);
        // The hook throws on the way to 23, after that item's lines and before its version is
        // written. Killed is a type of its own, so an NkError from the update cannot pass for the
        // planned interruption.
        QVERIFY_THROWS_EXCEPTION(Killed, nkLoginDatabaseUpdate(company.genel, *company.connection, holder, u"sirketdb"_s,
                                                               [](qint64, qint64 to) {
                                                                   if (to == 23)
                                                                       throw Killed{};
                                                               }));
        // Reopened so that the version is read over a new connection, as the next log-in would
        // read it.
        company.connection->Close();
        company.connection->Open();
        QCOMPARE(dbScalar(*company.connection, u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s).toInt(), 22);
        QList<QPair<qint64, qint64>> steps;
        nkLoginDatabaseUpdate(company.genel, *company.connection, holder, u"sirketdb"_s,
                              [&](qint64 from, qint64 to) { steps << qMakePair(from, to); });
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first(), qMakePair(qint64(22), qint64(23)));
        QCOMPARE(dbScalar(*company.connection, u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s).toInt(),
                 holder.lastVersion());
    }

    // Without a readable version nothing runs: every item again would repeat
    // its data statements.
    void unreadableVersionStopsTheLogIn()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder program;
        QueryDatabase db({});
        TNkGenelCmp genel;
        bool ran = false;
        QVERIFY_THROWS_EXCEPTION(NkError, nkLoginDatabaseUpdate(genel, *db.connection, SirketStr(dbtFirebird),
                                                                u"sirketdb"_s, [&](qint64, qint64) { ran = true; }));
        QVERIFY(!ran);
        // The hook comes after an item's lines, so an uncalled hook alone would not prove that no
        // line ran; the missing table does.
        QCOMPARE(dbScalar(*db.connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='MAILSMS_KUYRUK'"_s)
                     .toInt(),
                 0);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
MERKAN_TEST_GUILESS_MAIN(TestLoginUpdate)
#include "tst_loginupdate.moc"
