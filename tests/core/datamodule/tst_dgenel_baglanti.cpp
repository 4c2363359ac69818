// The company connection: what follows connecting, lost connections, the
// settings that post directly, and the terminal rows written before closing.
#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills a row in ClientAccess_Ds without giving it a BLCLIENTKODU. The tests below look for the
// row in CLIENTS only after Sirket_DB has been closed, since that close is what writes it.
void cacheTerminal(DataModuleFixture &f, const QString &clientId, const QString &program)
{
    TNkAdQuery *ds = f.module->ClientAccess_Ds;
    ds->Append();
    ds->FieldByName(u"CLIENTID"_s).SetAsString(clientId);
    ds->FieldByName(u"PROGRAM"_s).SetAsString(program);
    ds->Post();
}

} // namespace

// Each test builds its own DataModuleFixture, so nothing carries over from one to the next. Qt
// Test runs init() before every test slot, which puts the database requirement in front of each of
// them.
class TestDGenelBaglanti : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void connectingPreparesMasterAndOpensSettings();
    void loginFormKeepsSettingsClosed();
    void settingsPostDirectlyWithDefaults();
    void subUsersAndCrmRightsPostDirectly();
    void terminalsNotYetStoredAreWrittenAtDisconnect();
    void terminalFlushFailureIsLoggedAndDisconnectGoesOn();
    void lostConnectionEndsTheProgram();
    void reconnectOpensTheSharedDatasets();
};

// AnaForm is set before start() because connecting already calls into the main form. The master
// connection gets its database name and the company connection's user name, yet stays closed until
// something needs it.
void TestDGenelBaglanti::connectingPreparesMasterAndOpensSettings()
{
    DataModuleFixture f;
    FakeMainForm main;
    f.module->AnaForm = &main;
    f.start();
    QCOMPARE(f.module->MSSQL_MAS->Params().Value(u"Database"_s), u"master"_s);
    QCOMPARE(f.module->MSSQL_MAS->Params().Value(u"User_Name"_s), f.module->Sirket_DB->Params().Value(u"User_Name"_s));
    QVERIFY(!f.module->MSSQL_MAS->Connected());
    QVERIFY(f.module->Ayar_Ds->Active());
    QCOMPARE(main.calls, QStringList{u"TimerMAILAyarla"_s});
}

// The counterpart of the test above: the only difference is login = true, and with it the same
// start neither opens Ayar_Ds nor sets the mail timer.
void TestDGenelBaglanti::loginFormKeepsSettingsClosed()
{
    DataModuleFixture f;
    FakeMainForm main;
    main.login = true;
    f.module->AnaForm = &main;
    f.start();
    QVERIFY(!f.module->Ayar_Ds->Active());
    QVERIFY(main.calls.isEmpty());
}

void TestDGenelBaglanti::settingsPostDirectlyWithDefaults()
{
    DataModuleFixture f;
    FakeMainForm main;
    f.module->AnaForm = &main;
    f.start();
    TNkAdQuery *ds = f.module->Ayar_Ds;
    ds->Append();
    // This default is already in the field after Append, before anything is posted.
    QCOMPARE(ds->FieldByName(u"PAROLA_HATIRLAMAYA_IZIN_VER"_s).AsInteger(), 1);
    ds->FieldByName(u"OTOMATIK_SMS_GONDER"_s).SetAsInteger(1);
    ds->Post();
    // Only OTOMATIK_SMS_GONDER was set by hand; the key 1 and the other values are filled in for
    // the new row. Joining with || gives NULL as soon as one part is NULL, so a single missing
    // default would spoil the whole string.
    QCOMPARE(f.scalar(u"SELECT BLKODU || '/' || OTOMATIK_MAIL_GONDER || '/' || OTOMATIK_SMS_GONDER || '/' || "
                      "MAILSMS_INTERVAL || '/' || MAILGOND_SAYISI || '/' || SMM_FATURANO_BASSAYI || '/' || "
                      "SMM_ODEME_KODU || '/' || PAROLA_HATIRLAMAYA_IZIN_VER FROM AYAR"_s)
                 .toString(),
             u"1/0/1/5/0/5/022/1"_s);
    // The first call comes from connecting, the second from the Post above: saving the settings
    // sets the mail timer again.
    QCOMPARE(main.calls, (QStringList{u"TimerMAILAyarla"_s, u"TimerMAILAyarla"_s}));

    ds->Edit();
    // An emptied interval is stored as 5 again, so the default also holds when an existing row is
    // edited, not just for a new one.
    ds->FieldByName(u"MAILSMS_INTERVAL"_s).Clear();
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT MAILSMS_INTERVAL FROM AYAR"_s).toInt(), 5);
}

void TestDGenelBaglanti::subUsersAndCrmRightsPostDirectly()
{
    DataModuleFixture f;
    f.start();
    // The joined view further down takes SICIL_NO 'S2' from this person, reached through
    // BLALTPERSONELKODU = 2.
    f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, SICIL_NO, USERNAME, USERPWD) VALUES (2, 'Veli', 'Kaya', "
           "'S2', 'veli', 'x')"_s);
    TNkAdQuery *sub = f.module->AltPersonel_Ds;
    sub->Open();
    sub->Append();
    sub->FieldByName(u"BLPERSONELKODU"_s).SetAsLargeInt(1);
    sub->FieldByName(u"BLALTPERSONELKODU"_s).SetAsLargeInt(2);
    sub->Post();
    // The test never sets BLKODU; the first row gets 1 while posting, and the row is in the table
    // with no further step.
    QCOMPARE(f.scalar(u"SELECT BLKODU FROM ALTPERSONEL"_s).toLongLong(), 1);

    TNkAdQuery *crm = f.module->CrmYetki_DS;
    crm->Open();
    crm->Append();
    crm->FieldByName(u"BLPERSONELKODU"_s).SetAsLargeInt(1);
    crm->FieldByName(u"BLALTPERSONELKODU"_s).SetAsLargeInt(2);
    crm->FieldByName(u"GORME"_s).SetAsInteger(1);
    crm->FieldByName(u"SILME"_s).SetAsInteger(0);
    crm->Post();
    QCOMPARE(f.scalar(u"SELECT BLKODU FROM CRM_YETKI"_s).toLongLong(), 1);

    // the joined view edits CRM_YETKI alone
    TNkAdQuery *view = f.module->CRMYetki_Q;
    f.genel.SQLCalistir2(view, u"SELECT * FROM CRM_YETKI CY  LEFT JOIN PERSONEL PR ON (PR.BLKODU = "
                               "CY.BLALTPERSONELKODU) WHERE BLPERSONELKODU=1"_s);
    QCOMPARE(view->FieldByName(u"SICIL_NO"_s).AsString(), u"S2"_s);
    // The _STR fields show a right as a mark: GORME = 1 gives X, SILME = 0 gives an empty text.
    QCOMPARE(view->FieldByName(u"GORME_STR"_s).DisplayText(), u"X"_s);
    QCOMPARE(view->FieldByName(u"SILME_STR"_s).DisplayText(), QString());
    view->Edit();
    view->FieldByName(u"SILME"_s).SetAsInteger(1);
    view->Post();
    QCOMPARE(f.scalar(u"SELECT SILME FROM CRM_YETKI"_s).toInt(), 1);
    // The mark follows the edited SILME at once, without the view being opened again.
    QCOMPARE(view->FieldByName(u"SILME_STR"_s).DisplayText(), u"X"_s);
}

void TestDGenelBaglanti::terminalsNotYetStoredAreWrittenAtDisconnect()
{
    DataModuleFixture f;
    f.start();
    cacheTerminal(f, u"PC-1"_s, u"ERP"_s);
    cacheTerminal(f, u"PC-2"_s, u"ERP"_s);
    // PC-1 comes a second time with another program. It counts as a terminal row of its own, since
    // CLIENTID and PROGRAM together tell rows apart.
    cacheTerminal(f, u"PC-1"_s, u"GMUH"_s);
    // The apostrophe has to reach the table unchanged and must not break the statement that writes
    // the row.
    cacheTerminal(f, u"PC-'3"_s, u"ERP"_s);
    // written meanwhile by the service program
    f.exec(u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (GEN_ID(CLIENTS_GEN, 1), 'PC-2', 'ERP')"_s);

    f.module->Sirket_DB->Close();
    QVERIFY(!f.module->ClientAccess_Ds->Active());
    // Four cached rows and one inserted directly would make five; PC-2 with ERP is already stored
    // and is not written again, which leaves four.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM CLIENTS"_s).toInt(), 4);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='PC-2'"_s).toInt(), 1);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='PC-''3'"_s).toInt(), 1);
    // The cached rows had no key of their own, so each must get a new one that also differs from
    // the key the direct insert drew from CLIENTS_GEN.
    QCOMPARE(f.scalar(u"SELECT COUNT(DISTINCT BLCLIENTKODU) FROM CLIENTS"_s).toInt(), 4);

    // nothing new at the next disconnect
    f.module->Sirket_DB->Open();
    // The shared dataset is opened again with the stored rows in it; the close that follows must
    // not take them for new ones.
    f.module->ClientAccess_Ds->Open();
    f.module->Sirket_DB->Close();
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM CLIENTS"_s).toInt(), 4);
}

void TestDGenelBaglanti::terminalFlushFailureIsLoggedAndDisconnectGoesOn()
{
    DataModuleFixture f;
    f.start();
    const QString logPath = f.programFolder.filePath(u"Error_Stack.Ini"_s);
    // The log has to be open before the close that fails to write, and is closed again before the
    // file is read below.
    HataLogAc(logPath);
    // Makes the write fail inside the database: the check allows fewer than 4 characters, and
    // UZUN_PROGRAM has 12.
    f.exec(u"ALTER TABLE CLIENTS ADD CONSTRAINT KISA_PROGRAM CHECK (CHAR_LENGTH(PROGRAM) < 4)"_s);
    cacheTerminal(f, u"PC-1"_s, u"UZUN_PROGRAM"_s);
    f.module->Sirket_DB->Close();
    HataLogKapat();
    QVERIFY(!f.module->Sirket_DB->Connected());
    QVERIFY(!f.module->ClientAccess_Ds->Active());
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM CLIENTS"_s).toInt(), 0);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The entry names the table and carries the database's own message, recognised by the name of
    // the broken constraint.
    QVERIFY2(text.contains(u"CLIENTS : "_s) && text.contains(u"KISA_PROGRAM"_s), qPrintable(text));
}

void TestDGenelBaglanti::lostConnectionEndsTheProgram()
{
    DataModuleFixture f;
    f.start();
    // No connection is really cut; the error text alone is handed in, and the decision to end the
    // program rests on it. The fixture collects the exit code, so the test process lives on.
    f.module->Sirket_DB->ReportError(u"Error writing data to the connection. Unable to complete network request"_s);
    QCOMPARE(f.exitCodes, QList<int>{ExitCodeConnectionLost});
    QCOMPARE(f.dialogs->texts(),
             QStringList{u"Dikkat : Veritabanı bağlantısı koptu!.\r\nŞimdi program kapatılacaktır."_s});

    // Emptied so that the last check sees only what the second error brings up.
    f.dialogs->clear();
    // An ordinary database error must not end the program: the exit list keeps its one entry from
    // the first error and no box appears.
    f.module->Sirket_DB->ReportError(u"violation of PRIMARY or UNIQUE KEY constraint"_s);
    QCOMPARE(f.exitCodes.size(), 1);
    QVERIFY(f.dialogs->texts().isEmpty());
}

void TestDGenelBaglanti::reconnectOpensTheSharedDatasets()
{
    DataModuleFixture f;
    f.start();
    FakePictureStore pictures;
    // Set only after start(), so the single ReOpen counted below belongs to the reconnect and not
    // to the first connection.
    f.module->ResimDeposu = &pictures;
    f.module->Sirket_DB->Close();
    f.module->SirketDBBaglan();
    QVERIFY(f.module->Sirket_DB->Connected());
    QVERIFY(f.module->Sirket_Ds->Active());
    QVERIFY(f.module->Personel_Ds->Active());
    QVERIFY(f.module->ClientAccess_Ds->Active());
    QCOMPARE(pictures.calls, QStringList{u"ReOpen"_s});
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelBaglanti)
#include "tst_dgenel_baglanti.moc"
