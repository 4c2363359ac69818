#include "core/cipher/NkServiceCipher.h"
#include "core/datamodule/D_Genel.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/genel/NkPelmarGenelCmp.h"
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

            // The service's settings as the login left them.
            QFile settings(f.settingsFile(u"PKSrv_Settings.Ini"_s));
            QVERIFY(settings.open(QIODevice::ReadOnly));
            const QByteArray line = settings.readAll();
            QVERIFY(line.endsWith("\r\n") && line.count('\n') == 1);
            const QByteArray plain = NkServiceCipher::decipher(line.chopped(2), NkServiceCipher::key());
            QVERIFY(plain.startsWith("DATABASETYPE=0\r\nDBUSERNAME=" + TestDatabase::user().toLatin1() + "\r\n"));
            QVERIFY(plain.contains("\r\nPORTNO=3095\r\n"));
            QVERIFY(QFile::exists(f.settingsFile(u"PKSrv_DBVers.Ini"_s)));

            form.resize(640, 420);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"main_form"_s).isEmpty());
        }
        TAnaF::SetLoginForm(previous);
    }
};

MERKAN_TEST_MAIN(TestAnaFormLogin)
#include "tst_anaform_login.moc"
