// The programmer's item "Franchise XML Oluştur" of the main form over a
// company with franchise settings and its working year.
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/TKPFranchise.h"
#include "shell/AnaFormU.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"
#include "ui_AnaFormU.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

// One slot triggers the item twice: the first build must reach the office, the second must fail on
// its output path. The second half relies on what the first left behind, namely the written file,
// one recorded request and no dialog.
class TestAnaFormFranchise : public QObject
{
    Q_OBJECT

    struct FranchiseForm
    {
        StartupFixture f;
        CompanyDatabase company;
        // Id128 gives 32 hex digits without braces or dashes, so two runs side by side get
        // different folders.
        QString data = TestDatabase::folder() + u"/af_"_s + QUuid::createUuid().toString(QUuid::Id128);
        // Members are destroyed in reverse order, so the form goes before the office it posts to.
        FakeHttpServer office{"200 OK", "DURUM=OK"};
        TD_Genel genelData;
        TAnaF form;

        FranchiseForm()
        {
            company.create();
            openFolderToServer(data + u"/ABC/2024"_s, data);
            auto connection = company.database().connection();
            connection->Open();
            // The folder <data>/ABC/2024 matches the SIRKETKODU and CALISMA_YILI of these rows.
            // Both arguments are put in by one arg call, so a % sign in the path can't be taken
            // for a place marker. 'bayi' and 'p' come back in the posted body.
            dbRun(*connection,
                  {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU, FC_SUNUCU_ADI, "
                   "FC_KULLANICI_ADI, FC_KULLANICI_PAROLA) VALUES (1, 'ABC', 'Abc', 1, 1, '%1', '%2', 'bayi', 'p')"_s
                       .arg(data, u"http://127.0.0.1:%1"_s.arg(office.serverPort())),
                   u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s});
            erpVersionedDatabase(data + u"/ABC/2024/PELMAR.FDB"_s, f.folder.path(), *form.GenelCmp, *connection, 1);
            auto year = TestDatabase::connectionTo(data + u"/ABC/2024/PELMAR.FDB"_s);
            year->Open();
            dbRun(*year, {u"INSERT INTO STOK (BLKODU, STOKKODU, ANA_STOK, AKTIF) VALUES (1, 'S1', 0, 1)"_s});
            company.configure(*genelData.Sirket_DB);
            genelData.Sirket_DB->Open();
            form.GenelCmp->DBUserName = TestDatabase::user();
            form.GenelCmp->DBPassword = TestDatabase::password();
            form.DBAdlariniAyarla();
            // Comes last, when the settings rows, the open company connection and the credentials
            // are in place.
            form.FranchiseKur();
        }
        ~FranchiseForm() { QDir(data).removeRecursively(); }
    };

private Q_SLOTS:
    void hiddenItemRunsOneBuild()
    {
        REQUIRE_TEST_DATABASE();
        FranchiseForm x;
        const auto &dialogs = x.f.dialogs;
        QVERIFY(x.form.Franchise);
        QVERIFY(x.form.Franchise->Timer() && x.form.Franchise->Timer()->isActive());
        // wait() returns true for a signal that arrives while it waits, so the second wait below
        // needs a new Bitti and isn't satisfied by the first build's.
        QSignalSpy ended(x.form.Franchise, &TKPFranchise::Bitti);
        x.form.Form().fRANCHSExmloLUTUR1->trigger();
        QVERIFY(ended.wait(WorkWaitMs));
        QCOMPARE(x.office.requests.size(), 1);
        QVERIFY(x.office.requests[0].body.startsWith("komut=stoksatis&username=bayi&password=p&xmldata="));
        const QString memo = x.form.Form().DisplayMemo->toPlainText();
        QVERIFY2(memo.contains(u"Franchise sunucuya veriler gönderiliyor."_s)
                     && memo.contains(u"Franchise sunucuya veriler gönderildi."_s),
                 qPrintable(memo));
        QVERIFY(dialogs->texts().isEmpty());
        QVERIFY(!nkSaveScreenshot(x.form.grab(), u"anaform_franchise"_s).isEmpty());

        // a build that fails says so once, through the dialog service
        QVERIFY(QFile::remove(x.form.Franchise->DosyaYolu()));
        // A folder now holds the file's path, so the build can't open it for writing. The remove
        // before it also proves that the first build wrote the file.
        QVERIFY(QDir().mkpath(x.form.Franchise->DosyaYolu()));
        x.form.Form().fRANCHSExmloLUTUR1->trigger();
        QVERIFY(ended.wait(WorkWaitMs));
        QTRY_COMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->texts()[0].contains(u"FCTransfer.XML"_s), qPrintable(dialogs->texts()[0]));
        // Still the first build's request: the failed one sent nothing.
        QCOMPARE(x.office.requests.size(), 1);
    }
};

MERKAN_TEST_MAIN(TestAnaFormFranchise)
#include "tst_anaform_franchise.moc"
