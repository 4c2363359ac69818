#include "controls/NKProgress.h"
#include "controls/NkFiltreEdit.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/databases/DatabaseCreation.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "core/text/NkTextUtils.h"
#include "core/files/CommonRoutines.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/NkTransferJournal.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TKPHttp.h"
#include "platform/FirebirdServices.h"
#include "formkit/NkFormRegistry.h"
#include "shell/AnaFormU.h"
#include "shell/K_PasswordU.h"
#include "tests/shell/LoginFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestCreation.h"
#include "tests/support/GaugeWatch.h"
#include "tests/support/KilledChild.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"
#include "ui_AnaFormU.h"
#include "ui_K_PasswordU.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int CreationTimeoutMs = 180'000;

// Types the password (and ticks "remember" when asked) into the login form
// once it shows, and logs in; as long as the returned watch lives.
[[nodiscard]] std::unique_ptr<QTimer> typeAndLogIn(const QString &password, bool remember)
{
    return whenModalShown(u"TK_PasswordF"_s, [password, remember](QWidget *modal) {
        auto *login = static_cast<TK_PasswordF *>(modal);
        login->Form().EditPass->setText(password);
        login->Form().CheckBox1->setChecked(remember);
        nkSaveScreenshot(login->grab(), u"login_form"_s);
        QTest::mouseClick(login->Form().Button1, Qt::LeftButton);
    });
}

int structureVersion(const QString &file)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    return dbScalar(*connection, u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s).toInt();
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the windows of that object name shown while it lives.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(const QString &objectName) : m_objectName(objectName) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_objectName)
            ++count;
        return false;
    }

private:
    QString m_objectName;
};

// A later start that logs in by itself finds the company and file databases
// made, at the base structure; the company database's path.
QString companyAndFileDatabases(const LoginFixture &f)
{
    f.setSettings({{MerkanIni::PWDHAT, u"True"_s}, {MerkanIni::ADMINPWD, TestDatabase::password()},
                   {MerkanIni::DB_CHARSET, u"WIN1254"_s}, {MerkanIni::DB_COLLATE, u"PXW_TURK_CI_AI"_s}});
    const QString company = f.dataFolder() + u"SIRKET.FDB"_s;
    NkDatabaseCreator creator(testCreationSettings(f.folder.path()));
    creator.VeritabaniOlustur(company, {}, {}, u"sirketdb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
    creator.VeritabaniOlustur(f.dataFolder() + u"DOSYA.FDB"_s, {}, {}, u"dosyadb"_s, u"WIN1254"_s,
                              u"PXW_TURK_CI_AI"_s, {});
    return company;
}

// Starts the program, which logs in by itself, and waits until it has started up.
void startAndLogIn(const LoginFixture &f, TD_Genel &data)
{
    TAnaF form;
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
    QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
    QVERIFY(form.WSocketServer1->isListening());
    data.Sirket_DB->Close();
}

} // namespace

class TestAnaFormLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        REQUIRE_TEST_DATABASE();
    }

    // First start on an empty data folder: both databases are created and
    // brought to the program's version, the main form starts up and the
    // settings are kept; the next start logs in by itself with the
    // remembered password and creates nothing.
    void firstRunCreatesTheDatabasesAndTheNextStartLogsInByItself()
    {
        LoginFixture f;
        TD_Genel data;
        {
            TAnaF form;
            const auto loggingIn = typeAndLogIn(TestDatabase::password(), true);
            // what the form shows while it makes the databases and brings them to the structure
            const GaugeWatch making(
                []() -> QWidget * { return qobject_cast<TK_PasswordF *>(QApplication::activeModalWidget()); },
                u"login_form_making_"_s);
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
            // the log-in showed each database it made under the gauge, at its folders
            const QString gauge = u"Veritabanları kontrol ediliyor ve oluşturuluyor. %"_s;
            QVERIFY2(making.seen.size() >= 2, qPrintable(making.seen.join(u'\n')));
            QCOMPARE(making.seen.first(), gauge + u"0 | "_s + NkText::PathLines(f.dataFolder() + u"SIRKET.FDB"_s, 50));
            QVERIFY2(making.seen.contains(gauge + u"50 | "_s
                                          + NkText::PathLines(f.dataFolder() + u"DOSYA.FDB"_s, 50)),
                     qPrintable(making.seen.join(u'\n')));
            QVERIFY(!making.pictures.contains(QString()));
            QVERIFY(!making.squeezed);
            // then it brought each to the structure, the gauge moving with the items and painted while
            // the work ran
            const QString updating = u"Veritabanı güncelleniyor. %"_s;
            const QStringList updates = making.seen.filter(updating);
            QVERIFY2(updates.size() >= 4, qPrintable(making.seen.join(u'\n')));
            QCOMPARE(updates.first(), updating + u"0 | "_s + NkText::PathLines(f.dataFolder() + u"SIRKET.FDB"_s, 50));
            QVERIFY2(updates.last().endsWith(u" | "_s + NkText::PathLines(f.dataFolder() + u"DOSYA.FDB"_s, 50)),
                     qPrintable(updates.join(u'\n')));
            QVERIFY2(std::is_sorted(updates.cbegin(), updates.cend(),
                                    [](const QString &a, const QString &b) { return gaugePercentage(a) < gaugePercentage(b); }),
                     qPrintable(updates.join(u'\n')));
            QVERIFY(gaugePercentage(updates.last()) > 50);
            QVERIFY(making.paintsWhile(updating) >= updates.size());
            QVERIFY(data.Sirket_DB->Connected());
            QVERIFY(form.WSocketServer1->isListening());
            QVERIFY(form.TimerGENEL->isActive());
            const QString memo = form.Form().DisplayMemo->toPlainText();
            QVERIFY(!memo.contains(u"Yetki listesi oluşturuldu."_s)); // no rights editor registered
            for (const QString &line : {u"Veritabanı : Firebird"_s, u"Veritabanı Karakter Seti : WIN1254"_s,
                                        u"Veritabanı Sıralama Biçimi : PXW_TURK_CI_AI"_s, u"----------ERP----------"_s,
                                        u"ERP Versiyon : 7.32.01.5"_s, u"İnsan Kaynakları Yüklü Değil"_s})
                QVERIFY2(memo.contains(line), qPrintable(line));
            QVERIFY(QFile::exists(f.settingsFile(u"PKSrv_Settings.Ini"_s)));
            form.resize(640, 420);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"main_form"_s).isEmpty());
            data.Sirket_DB->Close();
        }
        QCOMPARE(structureVersion(f.dataFolder() + u"SIRKET.FDB"_s), SirketStr(dbtFirebird).lastVersion());
        QCOMPARE(structureVersion(f.dataFolder() + u"DOSYA.FDB"_s), StrDosya(dbtFirebird).lastVersion());
        const QString ini = QString::fromUtf8(f.folder.readFile(u"Settings/Ini/merkan.ini"_s));
        for (const QString &line : {u"PWDHAT=True"_s, u"DB_USERNAME=SYSDBA"_s, u"DB_CHARSET=WIN1254"_s,
                                    u"DB_COLLATE=PXW_TURK_CI_AI"_s})
            QVERIFY2(ini.contains(line), qPrintable(line));
        {
            // The remembered password is sealed for the user.
            TNkStorage store(MerkanIni::StoredValues());
            store.SetFileName(f.settingsFile(u"merkan.ini"_s));
            store.RestoreValues();
            QVERIFY(MerkanIni::Text(store, MerkanIni::ADMINPWD) != TestDatabase::password());
            QCOMPARE(MerkanIni::ProtectedText(store, MerkanIni::ADMINPWD), TestDatabase::password());
        }

        const QByteArray creations = fileContent(f.settingsFile(u"MetaCreateResult.Ini"_s));
        {
            // the rights editor is made hidden and logged before the servers' line
            int rightsEditors = 0;
            NkFormRegistry::Register(u"TK_PersonelYetkiF"_s, [&rightsEditors] {
                ++rightsEditors;
                return new QWidget;
            });
            const auto unregister = qScopeGuard([] { NkFormRegistry::Register(u"TK_PersonelYetkiF"_s, {}); });
            TAnaF form;
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
            QCOMPARE(rightsEditors, 1);
            const QStringList memo = form.Form().DisplayMemo->toPlainText().split(u'\n');
            const qsizetype rightsLine = memo.indexOf(u"Yetki listesi oluşturuldu."_s);
            QVERIFY(rightsLine >= 0);
            QVERIFY(rightsLine < memo.indexOf(QRegularExpression(u".*Server başlatıldı\\.\\.\\.$"_s)));

            // The data service's object, made after the login for the administrator it knows.
            QVERIFY(form.KPHttp);
            QCOMPARE(form.KPHttp->SirketDB, data.Sirket_DB);
            QCOMPARE(form.KPHttp->PelmarDBAdi, u"%sPELMAR.FDB"_s);
            QVERIFY(form.KPHttp->Giris(TestDatabase::user().toLower(), NkText::Md5Metni(TestDatabase::password()),
                                       60, nullptr)
                        .startsWith(u"1&"_s));
            data.Sirket_DB->Close();
        }
        QCOMPARE(fileContent(f.settingsFile(u"MetaCreateResult.Ini"_s)), creations);
    }

    // After a new installation the structure update runs once by itself, and
    // only for an installation that has companies.
    void newInstallationRunsTheStructureUpdate_data()
    {
        QTest::addColumn<bool>("companies");
        QTest::newRow("with a company") << true;
        QTest::newRow("without companies") << false;
    }
    void newInstallationRunsTheStructureUpdate()
    {
        QFETCH(bool, companies);
        LoginFixture f;
        f.setSettings({{MerkanIni::PWDHAT, u"True"_s}, {MerkanIni::ADMINPWD, TestDatabase::password()}});
        TD_Genel data;
        {
            TAnaF form;
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            if (companies)
                dbRun(*data.Sirket_DB, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (1, 'ABC', 'ABC', 1)"_s,
                                        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2026)"_s});
            data.Sirket_DB->Close();
        }
        f.folder.writeFile(u"newInstallation.txt"_s, {});
        int updates = 0;
        const auto watch = whenModalShown(u"TK_DBUpdateF"_s, [&](QWidget *) { ++updates; });
        TAnaF form;
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(form) && !QFile::exists(f.folder.filePath(u"newInstallation.txt"_s)),
                                 CreationTimeoutMs);
        QTRY_COMPARE(updates, companies ? 1 : 0);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
        QVERIFY(form.WSocketServer1->isListening());
        data.Sirket_DB->Close();
    }

    // The databases a log-in makes for the working years, a module's missing
    // one of a year that has the others and all of a year whose folder holds
    // none, are brought to the program's structure before the main form starts
    // up, each year by its own run of the structure update; the databases the
    // log-in found stay as they were.
    void logInBringsTheDatabasesItMakesToTheStructure()
    {
        LoginFixture f;
        f.installProgram(u"genelmuhasebe"_s, u"pfledger7.exe"_s, u"7.14.02.1"_s);
        const QString company = companyAndFileDatabases(f);
        const auto runOn = [](const QString &database, const QStringList &statements) {
            auto connection = TestDatabase::connectionTo(database);
            connection->Open();
            dbRun(*connection, statements);
        };
        runOn(company, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF) VALUES (1, 'ABC', 'ABC', 1)"_s,
                        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2025)"_s});
        TD_Genel data;
        startAndLogIn(f, data);
        const QString year2025 = f.dataFolder() + u"ABC/2025/"_s;
        const QString year2026 = f.dataFolder() + u"ABC/2026/"_s;
        const QString erp2025 = year2025 + u"PELMAR.FDB"_s;
        QCOMPARE(structureVersion(erp2025), OnMuhasebeDBSurum.toInt());

        // a procedure of its own: a run of the structure update on the database would drop it
        runOn(erp2025, {u"CREATE PROCEDURE KENDI_YORDAMI AS BEGIN END"_s});
        const QString logFolder = nkUpdateLogFolder(f.folder.path(), dbtFirebird);
        const QByteArray erpLog = fileContent(logFolder + u"ABC_2025_PELMAR.Log"_s);
        QVERIFY(!erpLog.isEmpty());
        QVERIFY(QFile::remove(year2025 + u"GMUHASEBE.FDB"_s));
        runOn(company, {u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2026)"_s});

        ShowCounter updateRuns(u"TK_DBUpdateF"_s);
        startAndLogIn(f, data);
        QCOMPARE(updateRuns.count, 2);
        const QList<QPair<QString, int>> made{{year2025 + u"GMUHASEBE.FDB"_s, GMuhasebeDBSurum.toInt()},
                                              {year2026 + u"PELMAR.FDB"_s, OnMuhasebeDBSurum.toInt()},
                                              {year2026 + u"GMUHASEBE.FDB"_s, GMuhasebeDBSurum.toInt()},
                                              {year2026 + u"DOSYA_2.FDB"_s, Dosya2DBSurum.toInt()}};
        for (const auto &[file, version] : made)
            QCOMPARE(structureVersion(file), version);
        QCOMPARE(structureVersion(erp2025), OnMuhasebeDBSurum.toInt());
        QCOMPARE(fileContent(logFolder + u"ABC_2025_PELMAR.Log"_s), erpLog);
        auto erp = TestDatabase::connectionTo(erp2025);
        erp->Open();
        QCOMPARE(dbScalar(*erp, u"SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='KENDI_YORDAMI'"_s)
                     .toInt(),
                 1);
        QCOMPARE(QDir(year2025).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"DOSYA_2.FDB"_s, u"GMUHASEBE.FDB"_s, u"PELMAR.FDB"_s}));
        QCOMPARE(QDir(year2026).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"DOSYA_2.FDB"_s, u"GMUHASEBE.FDB"_s, u"PELMAR.FDB"_s}));
    }

    // A maintenance killed while it held the company database shut: the next
    // log-in brings it back into use before it looks for it or opens it.
    void killedMaintenanceIsUndoneBeforeTheLogIn()
    {
        LoginFixture f;
        const QString company = companyAndFileDatabases(f);
        const QString journal = f.folder.path() + u"Settings/BakimGunlugu_olen.txt"_s;
        NkTransferJournal(journal).Enter(company + u".kapali.tmp"_s, false);
        platform::FirebirdServiceConnection service(TestDatabase::server(), TestDatabase::user(),
                                                    TestDatabase::password());
        QVERIFY(service.shutDown(company));
        TD_Genel data;
        {
            TAnaF form;
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
            QVERIFY(form.Form().DisplayMemo->toPlainText().contains(u"Yarım kalan veritabanı bakımı geri alındı."_s));
            data.Sirket_DB->Close();
        }
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(!QFileInfo::exists(company + u".kapali.tmp"_s));
    }

    // A rollover killed while it held its source year shut left its journal:
    // the log-in brings the source back into use with its rows and leaves
    // the journal to the wizard's undo; a rollover still going (its hold
    // taken) keeps its source shut.
    void killedRolloversHoldIsUndoneByTheLogIn_data()
    {
        QTest::addColumn<bool>("stillGoing");
        QTest::newRow("killed") << false;
        QTest::newRow("still going") << true;
    }
    void killedRolloversHoldIsUndoneByTheLogIn()
    {
        QFETCH(bool, stillGoing);
        LoginFixture f;
        companyAndFileDatabases(f);
        const QString yearFolder = f.dataFolder() + u"ABC/2026"_s;
        QDir().mkpath(yearFolder);
        openFolderToServer(yearFolder, f.folder.suitePath());
        TestDatabase source(yearFolder + u"/PELMAR.FDB"_s);
        source.create();
        {
            auto connection = source.connection();
            connection->Open();
            dbCreateNames(*connection, {u"fatura"_s, u"irsaliye"_s});
        }
        const QString hold = source.path() + u".kapali.tmp"_s;
        const QString journal = f.folder.path() + u"DevirGunlugu_1_2027.txt"_s;
        NkTransferJournal(journal).Enter(f.dataFolder() + u"ABC/2027"_s, false);
        NkTransferJournal(journal).Enter(hold, false);
        QLockFile running(hold);
        if (stillGoing)
            QVERIFY(running.tryLock(0));
        platform::FirebirdServiceConnection service(TestDatabase::server(), TestDatabase::user(),
                                                    TestDatabase::password());
        QVERIFY(service.shutDown(source.path()));
        TD_Genel data;
        {
            TAnaF form;
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
            QCOMPARE(form.Form().DisplayMemo->toPlainText().contains(
                         u"Yarım kalan devrin kapattığı veritabanları yeniden kullanıma açıldı."_s),
                     !stillGoing);
            data.Sirket_DB->Close();
        }
        QVERIFY(QFileInfo::exists(journal));
        const QString commit = otherProgramCommits(source.path(), u"UPDATE KAYIT SET AD = AD;"_s);
        if (stillGoing) {
            QVERIFY2(commit.contains(u"shutdown"_s), qPrintable(commit));
            QVERIFY(service.bringOnline(source.path()));
        } else {
            QVERIFY2(commit.isEmpty(), qPrintable(commit));
        }
        auto connection = source.connection();
        connection->Open();
        QCOMPARE(dbNames(*connection), (QStringList{u"fatura"_s, u"irsaliye"_s}));
    }

    // A log-in killed once an item's lines are applied, where it migrates
    // the users' rights: the item's version is not written yet, so the next
    // log-in migrates them; users holding the item's condition codes get its
    // new rights, the others nothing of it.
    void killedLogInsRightsComeWithTheNextLogIn()
    {
        LoginFixture f;
        const QString company = companyAndFileDatabases(f);
        const auto rights = [](int key, const QString &codes) {
            return u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (%1, %1, 1, "
                   "REPLACE('%2', '|', ASCII_CHAR(13) || ASCII_CHAR(10)))"_s.arg(key).arg(codes);
        };
        {
            auto connection = TestDatabase::connectionTo(company);
            connection->Open();
            dbRun(*connection, {u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (1, 'AYSE', '')"_s,
                                u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (2, 'MEHMET', '')"_s,
                                u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (3, 'ALI', '')"_s,
                                rights(1, u"CARI|SATISFATURAGORME|"_s), rights(2, u"ALISFATURAGORME|"_s),
                                rights(3, u"STOK|"_s)});
        }
        // item 23 brings new rights to the holders of the sales and purchase invoice views
        const ChildRun run = runAndKill(QStringLiteral(MERKAN_LOGIN_UPDATE_CHILD), {company, u"23"_s}, 1);
        QVERIFY2(run.killed && run.printed == QStringList{u"stopped"_s}, qPrintable(run.printed.join(u'\n')));
        QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(company), 0, WorkWaitMs);
        QCOMPARE(structureVersion(company), 22);

        TD_Genel data;
        {
            TAnaF form;
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
            QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
            data.Sirket_DB->Close();
        }
        QCOMPARE(structureVersion(company), SirketStr(dbtFirebird).lastVersion());
        auto connection = TestDatabase::connectionTo(company);
        connection->Open();
        const auto held = [&](int key) {
            return dbScalar(*connection, u"SELECT YETKILER FROM PERSONEL_YETKI WHERE BLKODU=%1"_s.arg(key))
                .toString()
                .split(u"\r\n"_s, Qt::SkipEmptyParts);
        };
        for (const QString &code : {u"SATISFATURAGORME_YISF"_s, u"SATISFATURAGORME_YDSF"_s, u"SATISFATURAGORME_AIF"_s})
            QVERIFY2(held(1).contains(code) && !held(2).contains(code) && !held(3).contains(code), qPrintable(code));
        for (const QString &code : {u"ALISFATURAGORME_AF"_s, u"ALISFATURAGORME_YISI"_s, u"ALISFATURAGORME_YDSI"_s})
            QVERIFY2(held(2).contains(code) && !held(1).contains(code) && !held(3).contains(code), qPrintable(code));
    }

    // With OI on the web server starts once the log-in has brought the company
    // connection up, after the start-up's other steps.
    void webServerStartsAfterTheLogInWithOI()
    {
        LoginFixture f;
        f.setSettings({{MerkanIni::PWDHAT, u"True"_s}, {MerkanIni::ADMINPWD, TestDatabase::password()},
                       {MerkanIni::OI, u"True"_s}});
        TD_Genel data;
        TAnaF form;
        QList<bool> startedConnected;
        form.WebSunucusuBaslat = [&] {
            startedConnected << data.Sirket_DB->Connected();
            return TAnaF::WebBaslatmaSonucu{8888};
        };
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), CreationTimeoutMs);
        QCOMPARE(startedConnected, QList<bool>{true});
        const QString memo = form.Form().DisplayMemo->toPlainText();
        QVERIFY2(memo.indexOf(u"Server başlatıldı..."_s) < memo.indexOf(u"Web servisi başlatıldı..."_s), qPrintable(memo));
        data.Sirket_DB->Close();
    }

    // A password the server rejects: its message, the form stays, nothing is
    // created or saved; a remembered one is not tried again by itself.
    void rejectedPasswordShowsTheMessage_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("typed") << false;
        QTest::newRow("remembered") << true;
    }
    void rejectedPasswordShowsTheMessage()
    {
        QFETCH(bool, remembered);
        LoginFixture f;
        if (remembered)
            f.setSettings({{MerkanIni::PWDHAT, u"True"_s}, {MerkanIni::ADMINPWD, u"not-the-password"_s}});
        const QByteArray ini = f.folder.readFile(u"Settings/Ini/merkan.ini"_s);
        TD_Genel data;
        TAnaF form;
        bool stayed = false;
        bool retryArmed = true;
        const auto watch = whenModalShown(u"TK_PasswordF"_s, [&, remembered](QWidget *modal) {
            auto *login = static_cast<TK_PasswordF *>(modal);
            if (!remembered) {
                login->Form().EditPass->setText(u"not-the-password"_s);
                QTest::mouseClick(login->Form().Button1, Qt::LeftButton);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->shown().isEmpty(), WorkWaitMs);
            stayed = login->isVisible();
            retryArmed = login->Timer1->isActive();
            login->KapatilabilirMi = true;
            login->close();
        });
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.LoginFormOpen() && !f.dialogs->shown().isEmpty(), WorkWaitMs);
        QVERIFY(stayed);
        QVERIFY(!retryArmed);
        QCOMPARE(f.dialogs->shown().size(), 1);
        QVERIFY2(f.dialogs->shown().first().text.contains(u"Geçersiz kullanıcı adı veya parolası"_s),
                 qPrintable(f.dialogs->texts().join(u'\n')));
        QVERIFY(!data.Sirket_DB->Connected());
        QVERIFY(!QFile::exists(f.dataFolder() + u"SIRKET.FDB"_s));
        QCOMPARE(f.folder.readFile(u"Settings/Ini/merkan.ini"_s), ini);
    }

    // At the first log-in a database the server cannot open yet is tried
    // again every five seconds, without a message.
    void failingConnectionIsTriedAgainQuietly()
    {
        LoginFixture f;
        QFile notADatabase(f.dataFolder() + u"SIRKET.FDB"_s);
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        notADatabase.write(QByteArray(4096, 'x'));
        notADatabase.setPermissions(QFileDevice::Permissions(0x6666));
        notADatabase.close();
        TD_Genel data;
        TAnaF form;
        int interval = 0;
        const auto watch = whenModalShown(u"TK_PasswordF"_s, [&](QWidget *modal) {
            auto *login = static_cast<TK_PasswordF *>(modal);
            login->Form().EditPass->setText(TestDatabase::password());
            QTest::mouseClick(login->Form().Button1, Qt::LeftButton);
            interval = login->Timer1->isActive() ? login->Timer1->interval() : 0;
            login->Timer1->stop();
            login->KapatilabilirMi = true;
            login->close();
        });
        form.show();
        QTRY_VERIFY(!form.LoginFormOpen() && interval != 0);
        QCOMPARE(interval, TK_PasswordF::TekrarAraligiMs);
        QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
        QVERIFY(!data.Sirket_DB->Connected());
    }

    // SQL Server: a company database of that name that belongs to another
    // installation stops the first run and asks for an alias; the
    // installation's own goes on to the log-in.
    void sqlServerDatabaseOfAnotherInstallationAsksForAnAlias()
    {
        LoginFixture f;
        f.setSettings({{MerkanIni::DB_TYPE, u"1"_s}, {MerkanIni::DB_INSTANCE, u"SUNUCU\\SQLEXPRESS"_s}});
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(*) FROM SYS.SYSDATABASES"_s, {{1}});
        server.answer(u"SELECT FILENAME FROM SYS.SYSDATABASES"_s, {{u"D:\\Baska\\SIRKET.MDF"_s}});
        TD_Genel data;
        TAnaF form;
        bool aliasShown = false;
        const auto watch = whenModalShown(u"TK_PasswordF"_s, [&](QWidget *modal) {
            auto *login = static_cast<TK_PasswordF *>(modal);
            login->Form().EditPass->setText(u"sa-parola"_s);
            QTest::mouseClick(login->Form().Button1, Qt::LeftButton);
            aliasShown = !login->Form().EditALIAS->isHidden() && !login->Form().LabelALIAS->isHidden();
            login->KapatilabilirMi = true;
            login->close();
        });
        form.show();
        QTRY_VERIFY(!form.LoginFormOpen() && !f.dialogs->shown().isEmpty());
        QVERIFY(aliasShown);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Dikkat : MSSQL Server veritabanı sistemine daha önce pelmar "
                                                 "kaydedilmiş.\r\nYeni bir bağlantı için isim giriniz."_s});
        const QStringList statements = server.statements();
        QVERIFY2(statements.contains(u"SELECT FILENAME FROM SYS.SYSDATABASES WHERE NAME='PELMAR7_SIRKET'"_s),
                 qPrintable(statements.join(u'\n')));
        QVERIFY(!statements.join(u'\n').contains(u"CREATE DATABASE"_s));
    }

    // "-g": the restore page opens only for credentials the server accepts,
    // then the program ends; nothing is connected, created or saved.
    void restorePageOnlyAfterTheCredentials_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("wrong password") << false;
        QTest::newRow("right password") << true;
    }
    void restorePageOnlyAfterTheCredentials()
    {
        QFETCH(bool, right);
        LoginFixture f;
        const QByteArray ini = f.folder.readFile(u"Settings/Ini/merkan.ini"_s);
        TD_Genel data;
        TAnaF form;
        int restorePages = 0;
        form.GeriYuklemeSayfasi = [&] { ++restorePages; };
        const auto watch = whenModalShown(u"TK_PasswordF"_s, [&, right](QWidget *modal) {
            auto *login = static_cast<TK_PasswordF *>(modal);
            login->GeriYukleme = true;
            login->Form().EditPass->setText(right ? TestDatabase::password() : u"not-the-password"_s);
            QTest::mouseClick(login->Form().Button1, Qt::LeftButton);
            if (login->isVisible()) {
                login->KapatilabilirMi = true;
                login->close();
            }
        });
        form.show();
        if (right) {
            QTRY_COMPARE(f.exitCodes, QList<int>{0});
            QVERIFY(f.dialogs->shown().isEmpty());
        } else {
            QTRY_VERIFY(!form.LoginFormOpen() && !f.dialogs->shown().isEmpty());
            QVERIFY(f.exitCodes.isEmpty());
        }
        QCOMPARE(restorePages, right ? 1 : 0);
        QVERIFY(!data.Sirket_DB->Connected());
        QVERIFY(!QFile::exists(f.dataFolder() + u"SIRKET.FDB"_s));
        QCOMPARE(f.folder.readFile(u"Settings/Ini/merkan.ini"_s), ini);
    }
};

MERKAN_TEST_MAIN(TestAnaFormLogin)
#include "tst_anaform_login.moc"
