// Branches and accountants in the shared data module.
#include "core/db/NkAdQuery.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shows the branches of one company. The key is a query parameter, so the dataset is closed, given
// the new key and opened again; until then it keeps the previous company's branches.
void openBranches(DataModuleFixture &f, qint64 company)
{
    f.module->Sube_Ds->Close();
    f.module->Sube_Ds->ParamByName(u"PARAM1"_s).SetValue(company);
    f.module->Sube_Ds->Open();
}

// Adds a branch to the company openBranches chose. When Post refuses, NkAbort leaves the dataset
// in Insert and the caller has to cancel.
void newBranch(DataModuleFixture &f, const QString &code, const QString &name)
{
    TNkAdQuery *ds = f.module->Sube_Ds;
    ds->Append();
    ds->FieldByName(u"SUBE_KODU"_s).SetAsString(code);
    ds->FieldByName(u"SUBE_ADI"_s).SetAsString(name);
    ds->Post();
}

} // namespace

// Covers Sube_Ds, which depends on a saved company and on openBranches, and Muhasebeci_Ds, which
// stands alone. The fake branch form records what the module asks of it.
class TestDGenelSube : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void requiredFields_data();
    void requiredFields();
    void branchCodeIsUniqueInItsCompany();
    void branchBelongsToTheCompany();
    void deletionClearsTheCodeInTheYears();
    void accountants();
};

void TestDGenelSube::requiredFields_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    QTest::newRow("code blank") << u"  "_s << u"Merkez"_s << u"Eksik/Geçersiz bilgi girişi : Şube Kodu"_s
                                << u"EditSUBEKODU"_s;
    QTest::newRow("name blank") << u"M"_s << u" "_s << u"Eksik/Geçersiz bilgi girişi : Şube Adı"_s << u"DBEdit1"_s;
}

void TestDGenelSube::requiredFields()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, control);
    DataModuleFixture f;
    f.start();
    openBranches(f, f.newCompany(u"ABC"_s));
    FakeBranchForm form;
    f.module->SubeForm = &form;
    // Messages from making the company are dropped, so the exact comparison sees the branch's
    // message alone.
    f.dialogs->clear();
    QVERIFY_THROWS_EXCEPTION(NkAbort, newBranch(f, code, name));
    QCOMPARE(f.dialogs->texts(), QStringList{message});
    QCOMPARE(f.dialogs->focused().last()->objectName(), control);
    f.module->Sube_Ds->Cancel();
}

void TestDGenelSube::branchCodeIsUniqueInItsCompany()
{
    DataModuleFixture f;
    f.start();
    const qint64 other = f.newCompany(u"ABD"_s);
    openBranches(f, other);
    newBranch(f, u"M1"_s, u"Merkez"_s);
    const qint64 company = f.newCompany(u"ABC"_s);
    openBranches(f, company);
    // The other company already has an M1, so this passes only if the check is limited to the open
    // company.
    newBranch(f, u"M1"_s, u"Merkez"_s); // another company's code
    f.dialogs->clear();
    QVERIFY_THROWS_EXCEPTION(NkAbort, newBranch(f, u"M1"_s, u"İkinci"_s));
    QCOMPARE(f.dialogs->texts(), QStringList{u"Bu şube kodu daha önce kaydedilmiş.\r\n"_s});
    f.module->Sube_Ds->Cancel();

    // saving the same branch again is no clash with itself
    f.dialogs->clear();
    // The refused insert is cancelled, and First brings back the saved M1 for editing.
    f.module->Sube_Ds->First();
    f.module->Sube_Ds->Edit();
    f.module->Sube_Ds->FieldByName(u"SUBE_ADI"_s).SetAsString(u"Merkez Şube"_s);
    f.module->Sube_Ds->Post();
    QVERIFY(f.dialogs->texts().isEmpty());
    // One M1 for each company; the refused second one left no row.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SUBE"_s).toInt(), 2);
}

void TestDGenelSube::branchBelongsToTheCompany()
{
    DataModuleFixture f;
    f.start();
    const qint64 company = f.newCompany(u"ABC"_s, {{u"YNOKC_KULLAN"_s, 1}});
    openBranches(f, company);
    FakeBranchForm form;
    f.module->SubeForm = &form;
    f.module->Sube_Ds->Append();
    QVERIFY(form.kodEnabled);
    // Append copies this setting from the company, which was made with 1, before the user enters
    // anything.
    QCOMPARE(f.module->Sube_Ds->FieldByName(u"YNOKC_KULLAN"_s).AsInteger(), 1);
    f.module->Sube_Ds->Cancel();
    newBranch(f, u"M1"_s, u"Merkez"_s);
    QVERIFY(!form.kodEnabled);
    // The link to the company is filled in by the module; newBranch sets just the code and the
    // name.
    QCOMPARE(f.scalar(u"SELECT BLSRKODU FROM SUBE"_s).toLongLong(), company);
    QCOMPARE(f.scalar(u"SELECT BLKODU FROM SUBE"_s).toLongLong(), 1);
}

void TestDGenelSube::deletionClearsTheCodeInTheYears()
{
    DataModuleFixture f;
    f.start();
    openBranches(f, f.newCompany(u"ABC"_s));
    newBranch(f, u"M1"_s, u"Merkez"_s);
    FakeBranchForm form;
    f.module->SubeForm = &form;
    f.dialogs->answer(NkDialogService::No);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sube_Ds->Delete());
    // After No the form must not have been called, or the years would lose a code that is still in
    // use.
    QVERIFY(form.calls.isEmpty());
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Sube_Ds->Delete();
    // The form is given the old code M1 and an empty new code, which clears it in the years.
    QCOMPARE(form.calls, QStringList{u"SubeKoduDegistir(M1,,false)"_s});
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SUBE"_s).toInt(), 0);
}

void TestDGenelSube::accountants()
{
    DataModuleFixture f;
    f.start();
    TNkAdQuery *ds = f.module->Muhasebeci_Ds;
    ds->Open();
    ds->Append();
    ds->FieldByName(u"ADI_SOYADI"_s).SetAsString(u"  "_s);
    // The refused record stays in Insert, so the name can be corrected and posted below without a
    // new Append.
    QVERIFY_THROWS_EXCEPTION(NkAbort, ds->Post());
    QCOMPARE(f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Adı Soyadı"_s});
    // No form is attached here, so the message comes without a control to focus.
    QVERIFY(f.dialogs->focused().isEmpty());
    ds->FieldByName(u"ADI_SOYADI"_s).SetAsString(u"Mali Müşavir"_s);
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT BLKODU FROM MUHASEBECI"_s).toLongLong(), 1);
    f.dialogs->answer(NkDialogService::Yes);
    ds->Delete();
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM MUHASEBECI"_s).toInt(), 0);
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelSube)
#include "tst_dgenel_sube.moc"
