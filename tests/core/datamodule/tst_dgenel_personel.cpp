// Users and the rights editor of the shared data module.
#include "core/db/NkAdQuery.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the user dataset Personel_Ds of the data module and checks what happens around posting,
// deleting and scrolling. newUser appends a user, fills the fields and posts, so a refusal by the
// module comes out of it as an NkAbort with the append unfinished. The database tests start their
// own fixture, attach fake forms or a picture store through the module's pointers, then compare
// the dialog texts, the calls the fakes recorded and the rows of PERSONEL. A fake has to be
// attached before the step whose calls are checked. The last test calls YetkiVar directly, without
// a fixture.
void newUser(DataModuleFixture &f, const QString &userName, const QString &password,
             const QHash<QString, QVariant> &values = {}, const QStringList &terminals = {})
{
    TNkAdQuery *ds = f.module->Personel_Ds;
    ds->Append();
    // the rights form shows the new user's (empty) list; the user then picks terminals
    if (auto *rights = dynamic_cast<FakeRightsForm *>(f.module->PersonelYetkiForm))
        rights->terminals = terminals;
    ds->FieldByName(u"ADI"_s).SetAsString(u"Ayşe"_s);
    ds->FieldByName(u"SOYADI"_s).SetAsString(u"Yılmaz"_s);
    ds->FieldByName(u"USERNAME"_s).SetAsString(userName);
    ds->FieldByName(u"USERPWD"_s).SetAsString(password);
    // Written after the fixed fields, so a caller's value wins: {ADI, ""} replaces "Ayşe" and
    // leaves the other three filled.
    for (auto it = values.begin(); it != values.end(); ++it)
        ds->FieldByName(it.key()).SetValue(it.value());
    ds->Post();
}


} // namespace

class TestDGenelPersonel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and before each row of a data-driven one, so
    // rightIsAWholeLine passes through this too, though it opens no fixture.
    void init() { REQUIRE_TEST_DATABASE(); }
    void requiredFieldsWithTheUserForm_data();
    void requiredFieldsWithTheUserForm();
    void userNameIsUnique();
    void passwordIsStoredAsDigest();
    void deletionAsksAndRemovesPictures();
    void rightsFormFollowsTheUser();
    void unsavedRightsAreAskedAboutOnScroll_data();
    void unsavedRightsAreAskedAboutOnScroll();
    void rightIsAWholeLine_data();
    void rightIsAWholeLine();
};

// Each row empties one field and names the caption expected in the message and the control
// expected to get the focus.
void TestDGenelPersonel::requiredFieldsWithTheUserForm_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::newRow("name") << u"ADI"_s << u"Adı"_s << u"EditAdi"_s;
    QTest::newRow("surname") << u"SOYADI"_s << u"Soyadı"_s << u"EditSoyadi"_s;
    QTest::newRow("user name") << u"USERNAME"_s << u"Kullanıcı Adı"_s << u"EditUserName"_s;
    QTest::newRow("password") << u"USERPWD"_s << u"Parola"_s << u"EditPassword"_s;
}

void TestDGenelPersonel::requiredFieldsWithTheUserForm()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    DataModuleFixture f;
    f.start();
    FakeUserForm form;
    f.module->PersonelForm = &form;
    // The abort leaves the new row unsaved in the dataset, which is why the test ends with a
    // Cancel.
    QVERIFY_THROWS_EXCEPTION(NkAbort, newUser(f, u"ayse"_s, u"1"_s, {{field, u""_s}}));
    // Comparing the whole list also proves that one message was shown, not one for each rule.
    QCOMPARE(f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : "_s + caption});
    QCOMPARE(lastFocused(*f.dialogs), control);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 0);
    f.module->Personel_Ds->Cancel();
}

void TestDGenelPersonel::userNameIsUnique()
{
    DataModuleFixture f;
    f.start();
    newUser(f, u"ayse"_s, u"1"_s);
    // Only the user name repeats; the password differs, so the name alone causes the refusal.
    QVERIFY_THROWS_EXCEPTION(NkAbort, newUser(f, u"ayse"_s, u"2"_s));
    QCOMPARE(f.dialogs->texts(), QStringList{u"Bu kullanıcı adı daha önce kaydedilmiş"_s});
    // No user form is attached here, unlike in requiredFieldsWithTheUserForm, and the refusal
    // moves the focus nowhere.
    QVERIFY(f.dialogs->focused().isEmpty());
    f.module->Personel_Ds->Cancel();

    // a quote in the name is a character of the name
    f.dialogs->clear();
    newUser(f, u"o'brien"_s, u"3"_s);
    // Saving the row again under its own name shows that the uniqueness check does not count the
    // row being saved.
    f.module->Personel_Ds->Edit();
    f.module->Personel_Ds->FieldByName(u"SICIL_NO"_s).SetAsString(u"7"_s);
    f.module->Personel_Ds->Post();
    QVERIFY(f.dialogs->texts().isEmpty());
    // The two are ayse and o'brien; the refused second ayse left no row.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 2);
}

void TestDGenelPersonel::passwordIsStoredAsDigest()
{
    DataModuleFixture f;
    f.start();
    FakeRightsForm rights;
    // Has to come before newUser, which hands the terminals to the attached form and drops them
    // when there is none.
    f.module->PersonelYetkiForm = &rights;
    newUser(f, u"ayse"_s, u"abc"_s, {}, {u"PC-1"_s, u"PC-2"_s});
    const QString digest = u"900150983CD24FB0D6963F7D28E17F72"_s;
    QCOMPARE(f.scalar(u"SELECT USERPWD FROM PERSONEL"_s).toString(), digest);
    // Each terminal is followed by a line break, the last one too: PC-1 and PC-2 give two complete
    // lines.
    QCOMPARE(f.scalar(u"SELECT TERMINALLER FROM PERSONEL"_s).toString(), u"PC-1\r\nPC-2\r\n"_s);
    // newUser does not set AKTIF, so the 1 is what a new user gets by itself.
    QCOMPARE(f.scalar(u"SELECT AKTIF FROM PERSONEL"_s).toInt(), 1);

    TNkAdQuery *ds = f.module->Personel_Ds;
    // An edit that leaves the password alone must keep the stored digest; digesting it a second
    // time would lock the user out.
    ds->Edit();
    ds->FieldByName(u"SICIL_NO"_s).SetAsString(u"12"_s);
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT USERPWD FROM PERSONEL"_s).toString(), digest);

    // A newly typed password is digested again, so the stored value changes.
    ds->Edit();
    ds->FieldByName(u"USERPWD"_s).SetAsString(u"x"_s);
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT USERPWD FROM PERSONEL"_s).toString(), u"9DD4E461268C8034F5C8564E155C67A6"_s);
    // Both values are put together from ADI and SOYADI, joined by one space.
    QCOMPARE(ds->FieldByName(u"ADISOYADI"_s).AsString(), u"Ayşe Yılmaz"_s);
    QCOMPARE(ds->FieldByName(u"YETKI_CAPTION"_s).AsString(), u"Kullanıcı : Ayşe Yılmaz"_s);
}

void TestDGenelPersonel::deletionAsksAndRemovesPictures()
{
    DataModuleFixture f;
    f.start();
    FakeUserForm form;
    FakePictureStore pictures;
    f.module->PersonelForm = &form;
    f.module->ResimDeposu = &pictures;
    newUser(f, u"ayse"_s, u"1"_s);
    // The answer is set before Delete, because the question is asked and answered inside that
    // call.
    f.dialogs->answer(NkDialogService::No);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Personel_Ds->Delete());
    QVERIFY(pictures.calls.filter(u"DosyaSil"_s).isEmpty());
    f.dialogs->answer(NkDialogService::Yes);
    f.module->Personel_Ds->Delete();
    // The store is declared after the fixture and so is destroyed first; the module must not keep
    // its address beyond that.
    f.module->ResimDeposu = nullptr;
    // The names end in the user's key, here 1. Other calls to the store are filtered out.
    QCOMPARE(pictures.calls.filter(u"DosyaSil"_s),
             (QStringList{u"DosyaSil KP_PERSON1_1"_s, u"DosyaSil KP_PERSON2_1"_s}));
    QCOMPARE(f.dialogs->texts(), (QStringList(2, u"Bu kaydı silmek istediğinizden emin misiniz?"_s)));
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM PERSONEL"_s).toInt(), 0);
}

void TestDGenelPersonel::rightsFormFollowsTheUser()
{
    DataModuleFixture f;
    f.start();
    const qint64 company = f.newCompany(u"ABC"_s);
    // No rights form is attached yet, so TERMINALLER goes to the table as given.
    newUser(f, u"ayse"_s, u"1"_s, {{u"TERMINALLER"_s, u"PC-9"_s}});
    newUser(f, u"veli"_s, u"1"_s);
    // The two rights are separate lines, joined in SQL by the characters 13 and 10; the marked
    // text below must come back the same.
    f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (1, 1, %1, "
           "'DEPO' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'CARI')"_s.arg(company));
    f.exec(u"INSERT INTO ALTPERSONEL (BLKODU, BLPERSONELKODU, BLALTPERSONELKODU) VALUES (1, 1, 2)"_s);

    FakeRightsForm rights;
    FakePictureStore pictures;
    FakeUserForm userForm;
    f.module->PersonelYetkiForm = &rights;
    f.module->ResimDeposu = &pictures;
    f.module->PersonelForm = &userForm;
    f.module->SirketYetki_Q->Open();
    // The cursor stands on veli, the last user added, so First is a real move and makes the
    // attached forms follow to ayse.
    f.module->Personel_Ds->First();

    QCOMPARE(rights.marked, u"DEPO\r\nCARI"_s);
    QCOMPARE(rights.terminals, QStringList{u"PC-9"_s});
    QVERIFY(rights.calls.contains(u"SubUserButtons(1,1)"_s));
    QVERIFY(rights.calls.contains(u"CrmButtons(1,0)"_s));
    // Only the four calls from the first Tag0 on are compared, and their order counts.
    const QStringList tail = rights.calls.mid(rights.calls.indexOf(u"Tag0"_s));
    QCOMPARE(tail.mid(0, 4), (QStringList{u"Tag0"_s, u"CalismaYillariAc"_s, u"EkYetkileriYukle"_s,
                                          u"CalismaYiliListesiYukle"_s}));
    // veli is the sub-user, and newUser gives both users the first name Ayşe.
    QCOMPARE(f.module->AltPersonel_Q->FieldByName(u"ADI"_s).AsString(), u"Ayşe"_s);
    QVERIFY(pictures.calls.contains(u"KP_PERSON1_1 -> ImagePER"_s));
    QVERIFY(pictures.calls.contains(u"KP_PERSON2_1 -> ImageIMZA"_s));
    QCOMPARE(f.module->SirketYetki_Q->FieldByName(u"YETKI_CAPTION"_s).AsString(), u"Şirket : ABC Kısa"_s);

    f.module->Personel_Ds->Next();
    // veli has no PERSONEL_YETKI row, so the marks of ayse must be gone.
    QCOMPARE(rights.marked, QString());
    // The second number was 1 for ayse, who has a sub-user, and is 0 for veli, who has none.
    QVERIFY(rights.calls.contains(u"SubUserButtons(1,0)"_s));
}

// An empty call stands for the answer that aborts the move; the record number is where the cursor
// must be afterwards.
void TestDGenelPersonel::unsavedRightsAreAskedAboutOnScroll_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("recNo");
    QTest::newRow("yes saves") << int(NkDialogService::Yes) << u"ButtonYetkiKaydetClick"_s << 2;
    QTest::newRow("no drops") << int(NkDialogService::No) << u"HideSaveButton"_s << 2;
    QTest::newRow("cancel stays") << int(NkDialogService::Cancel) << QString() << 1;
}

void TestDGenelPersonel::unsavedRightsAreAskedAboutOnScroll()
{
    QFETCH(int, answer);
    QFETCH(QString, call);
    QFETCH(int, recNo);
    DataModuleFixture f;
    f.start();
    newUser(f, u"ayse"_s, u"1"_s);
    newUser(f, u"veli"_s, u"1"_s);
    FakeRightsForm rights;
    f.module->PersonelYetkiForm = &rights;
    f.module->Personel_Ds->First();
    // First has already recorded calls; without the clearing, the first call checked at the end
    // would be one of those.
    rights.calls.clear();
    rights.saveVisible = true;
    f.dialogs->answer(answer);
    if (call.isEmpty())
        QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Personel_Ds->Next());
    else
        f.module->Personel_Ds->Next();
    QCOMPARE(f.dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
    QCOMPARE(f.module->Personel_Ds->RecNo(), recNo);
    // The answer is acted on before the form is loaded for the next user, so its call is the first
    // recorded.
    if (!call.isEmpty())
        QCOMPARE(rights.calls.first(), call);
}

// A right is held only as a complete line: PO is found in DEPO, PO but not in DEPO, CARI, although
// DEPO contains it. Either kind of line break separates, letter case does not matter, and an empty
// code is not held even where an empty line exists.
void TestDGenelPersonel::rightIsAWholeLine_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("held");
    QTest::newRow("own line") << u"DEPO\r\nPO"_s << u"PO"_s << true;
    QTest::newRow("inside another code") << u"DEPO\r\nCARI"_s << u"PO"_s << false;
    QTest::newRow("start of another code") << u"CARIHR"_s << u"CARI"_s << false;
    QTest::newRow("bare line feeds") << u"A\nB\nC"_s << u"B"_s << true;
    QTest::newRow("empty code") << u"A\r\n\r\nB"_s << QString() << false;
    QTest::newRow("letter case") << u"depo"_s << u"DEPO"_s << true;
}

void TestDGenelPersonel::rightIsAWholeLine()
{
    QFETCH(QString, rights);
    QFETCH(QString, code);
    QFETCH(bool, held);
    QCOMPARE(TD_Genel::YetkiVar(rights, code), held);
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelPersonel)
#include "tst_dgenel_personel.moc"
