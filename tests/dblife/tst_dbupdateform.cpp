#include "controls/NKAlphaControl.h"
#include "controls/NKProgress.h"
#include "core/NkDialogService.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/files/ScriptArchive.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/K_DBUpdateU.h"
#include "dblife/StructureHolders.h"
#include "dblife/UpdateRoutines.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/GaugeSamples.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString collation = u"PXW_TURK_CI_AI"_s;

// Small stand-ins for the module holders: the ERP's engine item has a column
// of a type the server does not know, so each ERP database logs one failed line.
NkScriptHolder holder(const QString &name)
{
    if (name == u"StrON")
        return {name, {{u"2"_s, {u"CREATE TABLE T_ON(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s,
                                 u"ALTER TABLE T_ON ADD A VARCHAR(10) COLLATE ***;"_s}}}};
    if (name == u"StrON_FB")
        return {name, {{u"8"_s, {u"ALTER TABLE T_ON ADD B INTEGER;"_s, u"ALTER TABLE T_ON ADD C NO_SUCH_TYPE;"_s,
                                 u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='T_ON_GEN';"_s}}}};
    if (name == u"StrGM_FB")
        return {name, {{u"6"_s, {u"CREATE TABLE T_GM(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s}}}};
    return {name, {}};
}

QString readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class TestDbUpdateForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_company.create();
        m_company.configure(m_sirketDB);
        m_sirketDB.Open();
        m_genel.DBCollate = collation;
        m_genel.DBCharSet = u"WIN1254"_s;
    }

    void init()
    {
        m_root = TestDatabase::folder() + u"/dbu_"_s + QUuid::createUuid().toString(QUuid::Id128);
        m_program = std::make_unique<TempProgramFolder>();
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"),
                            m_program->filePath(u"mtsFBPRC.azt"_s)));
    }

    void cleanup()
    {
        dbRun(m_sirketDB, {u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s});
        m_program.reset();
        QDir(m_root).removeRecursively();
    }

    void updatesEveryYearOfTheActiveCompanies()
    {
        const QStringList databases = createCompaniesAndDatabases();
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        // the ERP's routine, as the statements, runs off the window's thread on the database in hand
        form.Holder = [](const QString &name) {
            NkScriptHolder held = holder(name);
            if (name == u"StrON_FB")
                held.items.first().Strings << u"CALLPROC=0"_s;
            return held;
        };
        QList<QThread *> routineThreads;
        QStringList routineDatabases;
        form.Rutinler = {[&] {
            routineThreads << QThread::currentThread();
            routineDatabases << QFileInfo(dbScalar(form.Genel_DB, u"SELECT MON$DATABASE_NAME FROM MON$DATABASE"_s)
                                              .toString()
                                              .trimmed())
                                    .canonicalFilePath();
        }};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *gauge = form.findChild<TNKProgress *>(u"NKProgress1"_s);
        const GaugeSamples samples(gauge, [gauge] { return gauge->CurValue(); });
        {
            const Heartbeat heartbeat;
            QTest::mouseClick(form.findChild<TsBitBtnNK *>(u"NkWinButton1"_s), Qt::LeftButton);
            heartbeat.report("update form");
        }
        QCOMPARE(routineDatabases, (QStringList{QFileInfo(databases[0]).canonicalFilePath(),
                                                QFileInfo(databases[1]).canonicalFilePath()}));
        for (QThread *thread : std::as_const(routineThreads))
            QVERIFY(thread != form.thread());

        QCOMPARE(calls, (QStringList{u"users"_s, u"off"_s, u"on"_s}));
        QVERIFY(!form.isVisible());
        const QString logFolder = nkUpdateLogFolder(m_program->path(), dbtFirebird);
        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.last(), nkUpdateFinalMessage(2, logFolder));
        // the final box's lines as lines, no line-break mark left
        QVERIFY(!texts.last().contains(u"^M"_s));
        QCOMPARE(texts.last().split(u"\r\n"_s),
                 (QStringList{u"Veritabanı güncellemesi 2 komut çalıştırılamadan bitti."_s, u"Ayrıntılar: "_s + logFolder}));
        // the gauge moved with the years and their databases, and kept the end in view
        QVERIFY2(samples.grow(4), qPrintable(QDebug::toString(samples.values())));
        QVERIFY(gauge->isVisibleTo(&form));
        QCOMPARE(gauge->Text(), u"Veritabanı güncellemesi 2 komut çalıştırılamadan bitti. %100"_s);

        const QList<int> versions{8, 8, 6, 0};
        for (qsizetype i = 0; i < databases.size(); ++i) {
            auto connection = TestDatabase::connectionTo(databases[i]);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(),
                     versions[i]);
        }
        const QString erpLog = readLog(logFolder + u"ABC_2025_PELMAR.Log"_s);
        QVERIFY(erpLog.contains(u"Update Database Version : 2 ("_s));
        QVERIFY(erpLog.contains(u"   ALTER TABLE T_ON ADD A VARCHAR(10) COLLATE PXW_TURK_CI_AI; : OK..."_s));
        QCOMPARE(erpLog.count(u"   ALTER TABLE T_ON ADD B INTEGER; : OK..."_s), 1);
        QVERIFY(readLog(logFolder + u"ABC_2026_GMUHASEBE.Log"_s).contains(u"Update Database Version : 6 ("_s));
        QVERIFY(!QFile::exists(logFolder + u"PAS_2026_PELMAR.Log"_s));
    }

    // The wizard's run asks nothing, takes only the chosen years and runs
    // only the data statements; the report lists what ran and what did not.
    void upgradeRunsDataStatementsOfChosenYears()
    {
        const QStringList databases = createCompaniesAndDatabases();
        auto dialogs = ScriptedDialogs::install();
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QObject wizard;
        QStringList calls;
        wire(form, calls);
        form.UpgradeWizard = &wizard;
        form.UpgradeYilSecili = [](qint64 yil) { return yil == 11; };
        form.NkWinButton1Click(&wizard);

        QCOMPARE(calls, (QStringList{u"off"_s, u"on"_s}));
        QCOMPARE(dialogs->texts(), QStringList{u"Veritabanı güncellemesi tamamlandı."_s});
        const QList<int> versions{8, 0, 0, 0};
        for (qsizetype i = 0; i < databases.size(); ++i) {
            auto connection = TestDatabase::connectionTo(databases[i]);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(),
                     versions[i]);
        }
        const QStringList report = QString::fromLatin1(m_program->readFile(u"PrgUPDATE.txt"_s)).split(u"\r\n"_s);
        QVERIFY(report.first().startsWith(u"Not : "_s));
        QVERIFY(report.contains(databases[0]));
        QVERIFY(!report.contains(databases[1]));
        QVERIFY(report.contains(u"###\tDbUpDate Versiyon (2)\t--->>\tCREATE TABLE T_ON(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s));
        QVERIFY(report.contains(u"(OK)\tDbUpDate Versiyon (8)\t--->>\tUPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='T_ON_GEN';"_s));
    }

    // A year just created is brought to the structure by an automatic run of
    // its own: only its databases (only those named, when the run names them),
    // whether its company is active or not, with the gauge shown and nothing
    // asked, not even about connected users. The gauge moves through the
    // year's databases and ends full, with the end.
    void oneYearRunTakesOnlyThatYear_data()
    {
        QTest::addColumn<qint64>("year");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QList<int>>("versions");
        QTest::addColumn<int>("gaugeSteps");
        QTest::addColumn<QString>("finalText");
        const QString oneFailed = u"Veritabanı güncellemesi 1 komut çalıştırılamadan bitti. %100"_s;
        QTest::newRow("a year of an active company")
            << qint64(10) << QStringList() << QList<int>{0, 8, 6, 0} << 3 << oneFailed;
        QTest::newRow("a year of an inactive company")
            << qint64(12) << QStringList() << QList<int>{0, 0, 0, 8} << 2 << oneFailed;
        QTest::newRow("the year's general ledger only")
            << qint64(10) << QStringList{u"GMUHASEBEdb"_s} << QList<int>{0, 0, 6, 0} << 2
            << u"Veritabanı güncellemesi tamamlandı. %100"_s;
    }

    void oneYearRunTakesOnlyThatYear()
    {
        QFETCH(qint64, year);
        QFETCH(QStringList, parts);
        QFETCH(QList<int>, versions);
        QFETCH(int, gaugeSteps);
        QFETCH(QString, finalText);
        const QStringList databases = createCompaniesAndDatabases();
        auto dialogs = ScriptedDialogs::install();
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        form.Otomatik = true;
        form.TekYil = year;
        form.TekYilParcalari = parts;
        auto *gauge = form.findChild<TNKProgress *>(u"NKProgress1"_s);
        const GaugeSamples samples(gauge, [gauge] { return gauge->CurValue(); });
        bool gaugeShown = false;
        // the holders are taken while a database is being updated
        form.Holder = [&](const QString &name) {
            gaugeShown = gaugeShown || gauge->isVisible();
            return holder(name);
        };
        form.show();
        QTRY_VERIFY(!form.isVisible());

        QCOMPARE(calls, (QStringList{u"off"_s, u"on"_s}));
        QVERIFY(gaugeShown);
        QVERIFY2(samples.grow(gaugeSteps), qPrintable(QDebug::toString(samples.values())));
        QCOMPARE(gauge->Text(), finalText);
        QCOMPARE(dialogs->texts(), QStringList{});
        for (qsizetype i = 0; i < databases.size(); ++i) {
            auto connection = TestDatabase::connectionTo(databases[i]);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(),
                     versions[i]);
        }
    }

    // A year's database made aside is opened where it was made, the log
    // keeping the year's name; the run names what it brought.
    void oneYearRunOpensADatabaseMadeAside()
    {
        const QStringList databases = createCompaniesAndDatabases();
        const QString aside = m_root + u"/ABC/2026/olusturuluyor.tmp/GMUHASEBE.FDB"_s;
        openFolderToServer(QFileInfo(aside).path(), m_root);
        QVERIFY(QFile::rename(databases[2], aside));
        auto dialogs = ScriptedDialogs::install();
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        form.Otomatik = true;
        form.TekYil = 10;
        form.TekYilParcalari = {u"gmuhasebedb"_s};
        form.TekYilYerleri = {{databases[2], aside}};
        form.show();
        QTRY_VERIFY(!form.isVisible());

        QCOMPARE(form.Getirilenler, QStringList{aside});
        QVERIFY(!QFile::exists(databases[2]));
        auto connection = TestDatabase::connectionTo(aside);
        connection->Open();
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(), 6);
        const QString logFolder = nkUpdateLogFolder(m_program->path(), dbtFirebird);
        QVERIFY(readLog(logFolder + u"ABC_2026_GMUHASEBE.Log"_s).contains(u"Update Database Version : 6 ("_s));
    }

    // The database in view, a year deep in folders, is broken into lines
    // only where a folder ends, each line at most 50 characters.
    void databaseInViewBreaksAtItsFolders()
    {
        const QString folder = m_root + u"/Database_FB/acme"_s;
        const QString database = folder + u"/ACME/2026/GMUHASEBE.FDB"_s;
        dbRun(m_sirketDB, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                           "(1, 'ACME', 1, 1, '%1')"_s.arg(folder),
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2026)"_s});
        writeFirebirdCreationArchive(m_program->path());
        openFolderToServer(QFileInfo(database).path(), m_root);
        NkDatabaseCreator(testCreationSettings(m_program->path()))
            .VeritabaniOlustur(database, {}, {}, u"gmuhasebedb"_s, u"WIN1254"_s, collation, {});
        auto dialogs = ScriptedDialogs::install();
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        form.Otomatik = true;
        form.TekYil = 10;
        auto *label = form.findChild<QLabel *>(u"LabelGDB"_s);
        QString shown;
        QString picture;
        // the holders are taken while the database is in view
        form.Holder = [&](const QString &name) {
            if (label->isVisible() && shown.isEmpty()) {
                shown = label->text();
                picture = nkSaveScreenshot(form.grab(), u"dbupdate_database_in_view"_s);
            }
            return holder(name);
        };
        form.show();
        QTRY_VERIFY(!form.isVisible());

        const QStringList lines = shown.split(u'\n');
        QVERIFY2(lines.size() > 1, qPrintable(shown));
        QCOMPARE(lines.join(QString()), database);
        for (qsizetype n = 0; n < lines.size(); ++n) {
            QVERIFY2(n == lines.size() - 1 || lines[n].endsWith(u'/'), qPrintable(shown));
            QVERIFY2(lines[n].size() <= 50 || lines[n].count(u'/') <= 1, qPrintable(shown));
        }
        QVERIFY(!picture.isEmpty());
    }

    // A database whose creation was cut short, between two of its tables, is
    // neither stamped nor named brought: made aside, the log-in removes it
    // and makes it again; in its place it stays as it is. Each counts in the
    // final text and its log says why.
    void databaseCutShortInItsCreationIsNotStamped()
    {
        const QStringList databases = createCompaniesAndDatabases();
        const QString aside = m_root + u"/ABC/2026/olusturuluyor.tmp/GMUHASEBE.FDB"_s;
        openFolderToServer(QFileInfo(aside).path(), m_root);
        QVERIFY(QFile::remove(databases[1]));
        QVERIFY(QFile::remove(databases[2]));
        for (const QString &file : {databases[1], aside}) {
            const QString part = QFileInfo(file).completeBaseName().toLower() + u"db"_s;
            const QStringList tables = nkModuleBaseTables(part);
            QVERIFY(tables.size() > 2);
            NkCreationSettings cutShort = testCreationSettings(m_program->path());
            // the part's text up to the middle table's generator, which heads that table
            cutShort.archivePart = [middle = tables[tables.size() / 2]](const QString &archive, const QString &name) {
                const QStringList lines = ArsivParcaOku(archive, name);
                return lines.mid(0, lines.indexOf(u"CREATE GENERATOR %1_GEN;"_s.arg(middle)));
            };
            NkDatabaseCreator(cutShort).VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, collation, {});
        }
        auto dialogs = ScriptedDialogs::install();
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        form.Otomatik = true;
        form.TekYil = 10;
        form.TekYilYerleri = {{databases[2], aside}};
        form.show();
        QTRY_VERIFY(!form.isVisible());

        QCOMPARE(form.Getirilenler, QStringList());
        QCOMPARE(form.findChild<TNKProgress *>(u"NKProgress1"_s)->Text(),
                 u"Veritabanı güncellemesi 2 komut çalıştırılamadan bitti. %100"_s);
        const QString logFolder = nkUpdateLogFolder(m_program->path(), dbtFirebird);
        for (const auto &[file, log] : {std::pair{databases[1], u"ABC_2026_PELMAR.Log"_s},
                                        std::pair{aside, u"ABC_2026_GMUHASEBE.Log"_s}}) {
            auto connection = TestDatabase::connectionTo(file);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='VERSION_ID_GEN'"_s).toInt(),
                     0);
            QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                           "('T_ON', 'T_GM')"_s)
                         .toInt(),
                     0);
            // the log names the tables missing
            QVERIFY2(readLog(logFolder + log).contains(u" tablo yok: "_s), qPrintable(readLog(logFolder + log)));
        }
    }

    // A refused question or an empty year table stops the run before or
    // right after the servers go off; the button stays disabled. The
    // automatic run starts by itself once shown and asks nothing.
    void stopsEarly_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<int>("messages");
        const QString noCompany = u"Şirket kaydı yapılmamış"_s;
        QTest::newRow("refused") << false << int(NkDialogService::No) << true << QStringList{u"users"_s}
                                 << u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!.."_s
                                 << 1;
        QTest::newRow("no years") << false << int(NkDialogService::Yes) << false
                                  << QStringList{u"users"_s, u"off"_s, u"on"_s} << noCompany << 3;
        QTest::newRow("automatic") << true << int(NkDialogService::No) << false
                                   << QStringList{u"users"_s, u"off"_s, u"on"_s} << noCompany << 1;
    }

    void stopsEarly()
    {
        QFETCH(bool, automatic);
        QFETCH(int, answer);
        QFETCH(bool, withYear);
        QFETCH(QStringList, calls);
        QFETCH(QString, lastText);
        QFETCH(int, messages);
        if (withYear)
            dbRun(m_sirketDB, {u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2026)"_s});
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(answer);
        dialogs->answer(answer);
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList seen;
        wire(form, seen);
        form.Otomatik = automatic;
        form.show();
        auto *button = form.findChild<TsBitBtnNK *>(u"NkWinButton1"_s);
        if (!automatic)
            QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(seen, calls);
        QVERIFY(!button->isEnabled());
        QVERIFY(form.isVisible());
        QStringList shown = dialogs->texts();
        for (const ScriptedDialogs::Balloon &balloon : dialogs->balloons())
            shown << balloon.text;
        QCOMPARE(shown.size(), messages);
        QVERIFY2(shown.last().contains(lastText), qPrintable(shown.last()));
    }

    // Enter in the hidden field opens the developer run only for the word whose
    // hash the settings keep, and only after the warning is answered Yes.
    void developerEntryNeedsTheWordAndConsent()
    {
        ScriptedSettings settings({{u"DBUPDATE_WORD_HASH"_s, nkDeveloperWordHash(u"abcdefghi"_s)}});
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::No);
        TK_DBUpdateF form(m_genel, m_sirketDB);
        QStringList calls;
        wire(form, calls);
        form.show();
        auto *edit = form.findChild<QLineEdit *>(u"EditPRG"_s);
        QVERIFY(edit->y() >= 1000);
        for (const QString &typed : {u"wrongword"_s, u"ABCDEFGHI"_s}) {
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(dialogs->shown().size(), 1);
        const ScriptedDialogs::Shown &question = dialogs->shown().first();
        QVERIFY(question.text.startsWith(u"Dikkat !!"_s));
        QCOMPARE(question.icon, NkDialogService::Icon::Warning);
        QCOMPARE(question.defaultButton, int(NkDialogService::No));
        QVERIFY(calls.isEmpty());
        QVERIFY(form.findChild<TsBitBtnNK *>(u"NkWinButton1"_s)->isEnabled());
    }

private:
    // Company ABC (active, years 2025 and 2026) and PAS (inactive, 2026) with
    // their databases in a folder of their own; returns the databases made.
    QStringList createCompaniesAndDatabases()
    {
        dbRun(m_sirketDB, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                           "(1, 'ABC', 1, 1, '%1')"_s.arg(m_root),
                           u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES "
                           "(2, 'PAS', 0, 1, '%1')"_s.arg(m_root),
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (10, 1, 2026)"_s,
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (11, 1, 2025)"_s,
                           u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (12, 2, 2026)"_s});
        writeFirebirdCreationArchive(m_program->path());
        const QStringList databases{m_root + u"/ABC/2025/PELMAR.FDB"_s, m_root + u"/ABC/2026/PELMAR.FDB"_s,
                                    m_root + u"/ABC/2026/GMUHASEBE.FDB"_s, m_root + u"/PAS/2026/PELMAR.FDB"_s};
        for (const QString &file : databases) {
            openFolderToServer(QFileInfo(file).path(), m_root);
            const QString part = QFileInfo(file).completeBaseName().toLower() + u"db"_s;
            NkDatabaseCreator(testCreationSettings(m_program->path()))
                .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, collation, {});
        }
        return databases;
    }

    // Three users connected, the active-users window continued; the calls
    // are recorded in order.
    static void wire(TK_DBUpdateF &form, QStringList &calls)
    {
        form.BagliKullaniciSayisi = [] { return 3; };
        form.AktifKullanicilarDevam = [&calls] { calls << u"users"_s; return true; };
        form.SunucuAktifAyarla = [&calls](bool on) { calls << (on ? u"on"_s : u"off"_s); };
        form.Holder = holder;
    }

    QString m_root;
    std::unique_ptr<TempProgramFolder> m_program;
    CompanyDatabase m_company;
    TNkGenelCmp m_genel;
    TNkAdConnection m_sirketDB;
};

MERKAN_TEST_MAIN(TestDbUpdateForm)
#include "tst_dbupdateform.moc"
