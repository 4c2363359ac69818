#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/TKPHttp.h"
#include "shell/AnaFormU.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_AnaFormU.h"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>

using namespace Qt::StringLiterals;

// The start-up after a login on a real company database.
class TestAnaFormLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loginFinishesTheStartUp()
    {
        REQUIRE_TEST_DATABASE();
        StartupFixture f;
        CompanyDatabase company;
        company.create();
        TD_Genel data;
        // The login of the program start, scripted: it connects the company
        // database with the administrator's credentials.
        const TAnaF::LoginForm previous = TAnaF::SetLoginForm([&](TAnaF &form) {
            company.configure(*data.Sirket_DB);
            data.Sirket_DB->Open();
            data.ClientAccess_Ds->Open();
            form.GenelCmp->DBUserName = TestDatabase::user();
            form.GenelCmp->DBPassword = TestDatabase::password();
            form.LogEkle(u"Yetkili girişi yapıldı."_s, true);
        });
        {
            TAnaF form;
            form.show();
            QTRY_VERIFY(form.Form().DisplayMemo->toPlainText().contains(u"Server başlatıldı..."_s));
            QVERIFY(!form.IlkGiris);
            QVERIFY(form.HotKey->isEnabled());
            QVERIFY(QFile::exists(f.folder.filePath(u"startup.txt"_s)));
            QCOMPARE(form.Form().DBTransfer1->text(), u"MSSQL Server Veritabanına Transfer"_s);

            // The data service's object, made after the login for the administrator it knows.
            QVERIFY(form.KPHttp);
            QCOMPARE(form.KPHttp->SirketDB, data.Sirket_DB);
            QCOMPARE(form.KPHttp->PelmarDBAdi, u"%sPELMAR.FDB"_s);
            QVERIFY(form.KPHttp->Giris(TestDatabase::user().toLower(), NkText::Md5Metni(TestDatabase::password()),
                                       60, nullptr)
                        .startsWith(u"1&"_s));

            // The service's settings as the login left them.
            QFile settings(f.settingsFile(u"PKSrv_Settings.Ini"_s));
            QVERIFY(settings.open(QIODevice::ReadOnly));
            const QByteArray line = settings.readAll();
            QVERIFY(line.endsWith("\r\n") && line.count('\n') == 1);
            const QByteArray plain = NkServiceCipher::decipher(line.chopped(2), NkServiceCipher::key());
            QVERIFY(plain.startsWith("DATABASETYPE=0\r\nDBUSERNAME=" + TestDatabase::user().toLatin1() + "\r\n"));
            QVERIFY(plain.contains("\r\nPORTNO=3095\r\n"));
            QVERIFY(QFile::exists(f.settingsFile(u"PKSrv_DBVers.Ini"_s)));

            // A terminal the gateway cached is stored when the session ends.
            data.ClientAccess_Ds->Append();
            data.ClientAccess_Ds->FieldByName(u"CLIENTID"_s).SetAsString(u"PC-1"_s);
            data.ClientAccess_Ds->FieldByName(u"PROGRAM"_s).SetAsString(u"ERP"_s);
            data.ClientAccess_Ds->Post();
            form.WMEndSession();
            auto check = TestDatabase::connectionTo(company.database().path());
            check->Open();
            QCOMPARE(form.GenelCmp->SQLCalistir1(check.get(), u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='PC-1'"_s,
                                                 0, true)
                         .toInt(),
                     1);
            check->Close();

            form.resize(640, 420);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"main_form"_s).isEmpty());

            // A database file's I/O error disconnects before its message.
            nkReportException(std::make_exception_ptr(NkError(u"I/O error for file \"x.fdb\""_s)));
            QVERIFY(!data.Sirket_DB->Connected());
            QCOMPARE(f.dialogs->shown().size(), 1);
        }
        TAnaF::SetLoginForm(previous);
    }
};

MERKAN_TEST_MAIN(TestAnaFormLogin)
#include "tst_anaform_login.moc"
