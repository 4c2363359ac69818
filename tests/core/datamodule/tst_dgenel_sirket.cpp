// Companies in the shared data module: defaults, checks and messages, stored
// forms of the passwords, the e-archive and e-ledger switches, and the steps
// that drive the company form.
#include "core/db/NkAdQuery.h"
#include "core/files/NkAdminSwitches.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Fixed start of the missing-field message. The caption follows it directly, so a blank TEL1 gives
// "Eksik/Geçersiz bilgi girişi : Telefon 1".
const QString Eksik = u"Eksik/Geçersiz bilgi girişi : "_s;
// Expected both when the table already holds the code and when just its folder exists, so the text
// alone does not tell which check refused.
const QString AyniKod = u"Bu kodla daha önce bir şirket kaydı yapılmış"_s;
const QString KodBicimi = u"Şirket kodu yalnızca harf, rakam, \"_\" ve \"-\" karakterlerinden oluşabilir."_s;

} // namespace

// Drives the company dataset Sirket_Ds without a real form or real message boxes. Each test starts
// its own DataModuleFixture, whose dialogs record the texts shown and the controls focused and
// hand back the answers queued beforehand. A refused Post throws NkAbort and leaves the dataset in
// Insert or Edit, so a test has to cancel or post again before it goes on.
class TestDGenelSirket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before each test function and each data row, so the requirement is checked
    // again for every row.
    void init() { REQUIRE_TEST_DATABASE(); }
    void newCompanyTakesDefaultsKeyAndFolder();
    void requiredFieldsStopThePost_data();
    void requiredFieldsStopThePost();
    void companyCodeIsCheckedWhereEntered_data();
    void companyCodeIsCheckedWhereEntered();
    void companyCodeIsUnique();
    void passwordsAreStoredEncoded();
    void wrongIdentityNumberIsShownButSaved();
    void eArchiveSwitchAsksAndUpdatesAfterSaving();
    void eLedgerSwitchNormalisesAndAsks_data();
    void eLedgerSwitchNormalisesAndAsks();
    void savedCompanyDrivesTheForm();
    void offlineChangeRebuildsTriggers();
    void lastSendTimeShowsUnknown();
};

void TestDGenelSirket::newCompanyTakesDefaultsKeyAndFolder()
{
    DataModuleFixture f;
    f.start();
    const qint64 key = f.newCompany(u"ABC"_s);
    // The first company of a fresh fixture gets key 1, and the queries on BLKODU=1 further down
    // rely on that.
    QCOMPARE(key, 1);
    QVERIFY(QDir(f.dataFolder() + u"ABC"_s).exists());
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET WHERE SIRKETKODU='ABC'"_s).toInt(), 1);
    // Each entry is a column and its expected value, split at the equals sign. The comparison is
    // made on text, so a column left null reads as an empty string and does not pass for "0".
    const QStringList defaults{u"AKTIF=1"_s, u"MUH_TIPI=1"_s, u"VERIYOLU_KUL=0"_s, u"OFFLINE_KULLAN=0"_s,
                               u"MAIL_PORT=25"_s, u"EFATURA_KULLAN=0"_s, u"EARSIV_KULLAN=0"_s, u"SIRKET_TIPI=1"_s};
    for (const QString &pair : defaults) {
        const QStringList parts = pair.split(u'=');
        QCOMPARE(f.scalar(u"SELECT "_s + parts[0] + u" FROM SIRKET WHERE BLKODU=1"_s).toString(), parts[1]);
    }
    // The registration date carries midnight as its time; a stamp with the time of day would not
    // compare equal.
    QCOMPARE(f.scalar(u"SELECT KAYIT_TARIHI FROM SIRKET WHERE BLKODU=1"_s).toDateTime(),
             QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(f.dialogs->texts().isEmpty());
}

void TestDGenelSirket::requiredFieldsStopThePost_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::newRow("code") << u"SIRKETKODU"_s << QString() << u"Şirket Kodu"_s << u"DBEdit14"_s;
    QTest::newRow("short name") << u"KISA_ADI"_s << QString() << u"Kısa Adı"_s << u"DBEdit1"_s;
    QTest::newRow("trade name") << u"TICARI_UNVANI"_s << QString() << u"Ticari Ünvanı"_s << u"DBEdit4"_s;
    // A value of blanks alone counts as missing, just like the null used in the rows above.
    QTest::newRow("telephone blank") << u"TEL1"_s << u"   "_s << u"Telefon 1"_s << u"DBEdit3"_s;
    QTest::newRow("district blank") << u"ILCESI"_s << u" "_s << u"İlçesi"_s << u"DBEdit31"_s;
    QTest::newRow("province") << u"ILI"_s << QString() << u"İli"_s << u"DBEdit32"_s;
}

void TestDGenelSirket::requiredFieldsStopThePost()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    DataModuleFixture f;
    f.start();
    FakeCompanyForm form;
    f.module->SirketForm = &form;
    // A null string from the data row becomes a null QVariant, so the field is left without a
    // value, while the blank rows pass their spaces on. This keeps the two kinds of missing input
    // apart.
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.newCompany(u"ABC"_s, {{field, value.isNull() ? QVariant() : value}}));
    QCOMPARE(f.dialogs->texts(), QStringList{Eksik + caption});
    QCOMPARE(lastFocused(*f.dialogs), control);
    // The refused record stays in Insert, so the user could fill in the field and post again.
    QCOMPARE(f.module->Sirket_Ds->State(), NkDataSetState::Insert);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET"_s).toInt(), 0);
    // The checks have to come before the folder is made. A folder left by a refused company would
    // block its code on the next try, as companyCodeIsUnique shows.
    QVERIFY(!QDir(f.dataFolder() + u"ABC"_s).exists());
    f.module->Sirket_Ds->Cancel();
}

// The code becomes the name of a folder under the data folder, which explains the refused rows:
// ".." would mean the parent folder and "A/B" a folder inside another.
void TestDGenelSirket::companyCodeIsCheckedWhereEntered_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters digits underscore dash") << u"AB_1-x"_s << true;
    // Letters are not limited to ASCII; the Turkish capitals have to work as a folder name too.
    QTest::newRow("Turkish letters") << u"ŞİRKET1"_s << true;
    QTest::newRow("dot") << u"A.B"_s << false;
    QTest::newRow("two dots") << u".."_s << false;
    QTest::newRow("slash") << u"A/B"_s << false;
    QTest::newRow("backslash") << u"A\\B"_s << false;
    QTest::newRow("blank inside") << u"A B"_s << false;
    QTest::newRow("quote") << u"A'B"_s << false;
    QTest::newRow("percent") << u"A%"_s << false;
}

void TestDGenelSirket::companyCodeIsCheckedWhereEntered()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    DataModuleFixture f;
    f.start();
    FakeCompanyForm form;
    f.module->SirketForm = &form;
    f.module->Sirket_Ds->Append();
    if (accepted) {
        // An accepted code passes silently when it is assigned. The record is then dropped and the
        // company made in full, to show that the folder can be created under that code.
        f.module->Sirket_Ds->FieldByName(u"SIRKETKODU"_s).SetAsString(code);
        QVERIFY(f.dialogs->texts().isEmpty());
        f.module->Sirket_Ds->Cancel();
        f.newCompany(code);
        QVERIFY(QDir(f.dataFolder() + code).exists());
        return;
    }
    // The refusal comes from the assignment itself, with no Post involved.
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->FieldByName(u"SIRKETKODU"_s).SetAsString(code));
    QCOMPARE(f.dialogs->texts(), QStringList{KodBicimi});
    QCOMPARE(lastFocused(*f.dialogs), u"DBEdit14"_s);
    // The rejected text does not reach the field, which is as null as it was after Append.
    QVERIFY(f.module->Sirket_Ds->FieldByName(u"SIRKETKODU"_s).IsNull());
    f.module->Sirket_Ds->Cancel();
}

void TestDGenelSirket::companyCodeIsUnique()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);

    // another company's code, in any letter case, even when its folder is gone
    QDir(f.dataFolder() + u"ABC"_s).removeRecursively();
    // With the folder of ABC gone, the table alone can give the clash, and "abc" has to match
    // "ABC" there.
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.newCompany(u"abc"_s));
    QCOMPARE(f.dialogs->texts(), QStringList{AyniKod});
    f.module->Sirket_Ds->Cancel();

    // a folder left from an earlier company of the same code
    f.dialogs->clear();
    // The reverse case: a folder without a company row is enough to refuse the code.
    QDir().mkpath(f.dataFolder() + u"XYZ"_s);
    QVERIFY_THROWS_EXCEPTION(NkAbort, f.newCompany(u"XYZ"_s));
    QCOMPARE(f.dialogs->texts(), QStringList{AyniKod});
    f.module->Sirket_Ds->Cancel();

    // a code that merely starts like another one is a code of its own
    f.dialogs->clear();
    // AB is the beginning of the stored ABC, so a check by prefix instead of by the whole code
    // would refuse it.
    f.newCompany(u"AB"_s);
    QVERIFY(f.dialogs->texts().isEmpty());

    // editing a company never runs the folder test
    QVERIFY(f.module->Sirket_Ds->Locate(u"SIRKETKODU"_s, u"AB"_s));
    f.module->Sirket_Ds->Edit();
    f.module->Sirket_Ds->FieldByName(u"KISA_ADI"_s).SetAsString(u"Yeni ad"_s);
    // The folder of AB exists by now, so a folder test on this Post would find it and refuse the
    // edit.
    f.module->Sirket_Ds->Post();
    QVERIFY(f.dialogs->texts().isEmpty());
    QCOMPARE(f.scalar(u"SELECT KISA_ADI FROM SIRKET WHERE SIRKETKODU='AB'"_s).toString(), u"Yeni ad"_s);
}

// The two passwords are stored differently: the mail password as Base64 of its bytes, the other as
// a fixed-length upper-case hexadecimal value. Both are encoded on saving, and the test covers
// insert, an unrelated edit and a change.
void TestDGenelSirket::passwordsAreStoredEncoded()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s, {{u"MAIL_KUL_PAROLASI"_s, u"şifre"_s}, {u"FC_KULLANICI_PAROLA"_s, u"abc"_s}});
    // The mail password is encoded from its single-byte Turkish form, where "ş" is the byte FE.
    // UTF-8 would give two bytes for that letter and other Base64 text. The hex escape ends before
    // "i", which is no hexadecimal digit.
    const QString base64 = QString::fromLatin1(QByteArray("\xfeifre").toBase64());
    QCOMPARE(f.scalar(u"SELECT MAIL_KUL_PAROLASI FROM SIRKET"_s).toString(), base64);
    QCOMPARE(f.scalar(u"SELECT FC_KULLANICI_PAROLA FROM SIRKET"_s).toString(), u"900150983CD24FB0D6963F7D28E17F72"_s);

    TNkAdQuery *ds = f.module->Sirket_Ds;
    ds->Edit();
    ds->FieldByName(u"KISA_ADI"_s).SetAsString(u"Başka"_s);
    ds->Post();
    // Neither password was assigned in this edit, so the stored forms must stay as they are;
    // encoding them once more would change both.
    QCOMPARE(f.scalar(u"SELECT MAIL_KUL_PAROLASI FROM SIRKET"_s).toString(), base64);
    QCOMPARE(f.scalar(u"SELECT FC_KULLANICI_PAROLA FROM SIRKET"_s).toString(), u"900150983CD24FB0D6963F7D28E17F72"_s);

    ds->Edit();
    ds->FieldByName(u"MAIL_KUL_PAROLASI"_s).SetAsString(u"yeni"_s);
    ds->FieldByName(u"FC_KULLANICI_PAROLA"_s).SetAsString(u"x"_s);
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT MAIL_KUL_PAROLASI FROM SIRKET"_s).toString(), u"eWVuaQ=="_s);
    QCOMPARE(f.scalar(u"SELECT FC_KULLANICI_PAROLA FROM SIRKET"_s).toString(), u"9DD4E461268C8034F5C8564E155C67A6"_s);
}

void TestDGenelSirket::wrongIdentityNumberIsShownButSaved()
{
    DataModuleFixture f;
    f.start();
    FakeCompanyForm form;
    f.module->SirketForm = &form;
    // By the public checksum of these numbers the tenth digit is seven times the sum of digits 1,
    // 3, 5, 7 and 9, less digits 2, 4, 6 and 8, modulo 10. Here 25 * 7 - 20 = 155 gives 5, but the
    // tenth digit is 0. The message is a warning, so newCompany returns without NkAbort.
    f.newCompany(u"ABC"_s, {{u"TC_KIMLIK_NO"_s, u"12345678901"_s}});
    QCOMPARE(f.dialogs->texts(), QStringList{u"Girilen TC No geçerli değildir.\r\n(Bu kontrol internet üzerinde "
                                             "yapılmamıştır.)"_s});
    // The first focused control is read because saving moves the focus on afterwards, to the year
    // grid.
    QCOMPARE(f.dialogs->focused().first()->objectName(), u"NkDBBtnEdit1"_s);
    QCOMPARE(f.scalar(u"SELECT TC_KIMLIK_NO FROM SIRKET"_s).toString(), u"12345678901"_s);

    f.dialogs->clear();
    // This number passes: 2 * 7 - 0 = 14 gives the tenth digit 4, and the first ten digits add up
    // to 6, the last digit.
    f.newCompany(u"ABD"_s, {{u"TC_KIMLIK_NO"_s, u"10000000146"_s}});
    QVERIFY(f.dialogs->texts().isEmpty());
}

void TestDGenelSirket::eArchiveSwitchAsksAndUpdatesAfterSaving()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    // The switch also concerns the customer cards in a year's ERP database, so the company needs a
    // working year.
    f.newYear(2024);
    const QString notice = u"Dikkat : E-Arşiv sistemini kullanmaya başladıktan sonra matbu Fatura kesilemez!"_s;
    const QString question =
        u"Dikkat : Cari E-Fatura Kullan seçeneği \"E-Arşiv\" olarak ayarlanacaktır (E-Fatura kullanıcıları hariç)!"
        "\r\nDevam etmek istiyor musunuz?"_s;
    TNkAdQuery *ds = f.module->Sirket_Ds;

    // No keeps the company in edit, nothing saved
    f.dialogs->clear();
    // Answers are used in the order they are queued: Ok closes the notice, No refuses the
    // question.
    f.dialogs->answer(NkDialogService::Ok);
    f.dialogs->answer(NkDialogService::No);
    ds->Edit();
    ds->FieldByName(u"EARSIV_KULLAN"_s).SetAsInteger(1);
    QVERIFY_THROWS_EXCEPTION(NkAbort, ds->Post());
    QCOMPARE(f.dialogs->texts(), (QStringList{notice, question}));
    QCOMPARE(ds->State(), NkDataSetState::Edit);
    QCOMPARE(f.scalar(u"SELECT EARSIV_KULLAN FROM SIRKET"_s).toInt(), 0);

    // Yes saves the company first; the year's ERP database is missing, which
    // is reported without undoing the saved company
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Ok);
    f.dialogs->answer(NkDialogService::Yes);
    // The dataset is still in Edit with the switch set to 1, so a plain second Post repeats both
    // messages without a new assignment.
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT EARSIV_KULLAN FROM SIRKET"_s).toInt(), 1);
    // The notice, the question and then the failure report.
    QCOMPARE(f.dialogs->texts().size(), 3);
    QVERIFY2(f.dialogs->texts().last().startsWith(u"Cari kartlar E-Arşiv olarak ayarlanamadı.\r\n"_s),
             qPrintable(f.dialogs->texts().last()));
    // The failed update must not leave the year's connection open.
    QVERIFY(!f.module->GConnection->Connected());

    // already on: no notice, no question
    f.dialogs->clear();
    // The stored value is already 1; the messages belong to the change from 0 to 1, not to the
    // value.
    ds->Edit();
    ds->FieldByName(u"KISA_ADI"_s).SetAsString(u"X"_s);
    ds->Post();
    QVERIFY(f.dialogs->texts().isEmpty());
}

void TestDGenelSirket::eLedgerSwitchNormalisesAndAsks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("storedCode");
    QTest::addColumn<QString>("storedName");
    // The code is padded with zeros to four digits, 7 to 0007, and a name without the branch word
    // gets " Şubesi" added.
    QTest::newRow("one digit, plain name") << u"7"_s << u"Merkez"_s << u"0007"_s << u"Merkez Şubesi"_s;
    QTest::newRow("name already a branch") << u"12"_s << u"ANKARA ŞUBESİ"_s << u"0012"_s << u"ANKARA ŞUBESİ"_s;
    // Turkish upper case turns "şubesi" into "ŞUBESİ", which is recognised. With a plain "I" it
    // would not be, and the word would be added twice. The outer blanks are kept.
    QTest::newRow("lower-case branch word") << u"1234"_s << u" izmir şubesi "_s << u"1234"_s << u" izmir şubesi "_s;
    // Without a branch code the name has no meaning, so the entered "Merkez" is dropped.
    QTest::newRow("no code clears the name") << QString() << u"Merkez"_s << QString() << QString();
}

void TestDGenelSirket::eLedgerSwitchNormalisesAndAsks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, storedCode);
    QFETCH(QString, storedName);
    DataModuleFixture f;
    f.start();
    // the branch word is recognised by the Turkish upper case
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The default locale belongs to the whole process, so it is put back even when a comparison
    // returns early.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    FakeCompanyForm form;
    f.module->SirketForm = &form;
    f.newCompany(u"ABC"_s);
    f.dialogs->clear();
    TNkAdQuery *ds = f.module->Sirket_Ds;
    ds->Edit();
    ds->FieldByName(u"EDEFTER_KULLAN"_s).SetAsInteger(1);
    ds->FieldByName(u"EDEFTER_BASLANGIC_YIL"_s).SetAsInteger(2025);
    ds->FieldByName(u"EDEFTER_SUBEKODU"_s).SetAsString(code);
    ds->FieldByName(u"EDEFTER_SUBEADI"_s).SetAsString(name);
    f.dialogs->answer(NkDialogService::Yes);
    ds->Post();
    QCOMPARE(f.scalar(u"SELECT EDEFTER_SUBEKODU FROM SIRKET"_s).toString(), storedCode);
    QCOMPARE(f.scalar(u"SELECT EDEFTER_SUBEADI FROM SIRKET"_s).toString(), storedName);
    QString question = u"Dikkat : Bu şirket için E-Defter kullanılacaktır ve\r\naşağıdaki girilen bilgiler daha "
                       "sonra değiştirelemeyecektir.\r\n\r\nBaşlangıç Yılı : 2025\r\nBaşlangıç Ayı : Ocak\r\n"_s;
    // The question quotes the stored forms, so the values must be normalised before it is asked. A
    // line for an empty value is left out altogether.
    if (!storedCode.isEmpty())
        question += u"Şube No : "_s + storedCode + u"\r\n"_s;
    if (!storedName.isEmpty())
        question += u"Şube Adı : "_s + storedName + u"\r\n"_s;
    question += u"\r\nDevam etmek istiyor musunuz?"_s;
    QCOMPARE(f.dialogs->texts(), QStringList{question});
    QVERIFY(!form.eDefterEnabled); // saved e-ledger use locks its controls
}

void TestDGenelSirket::savedCompanyDrivesTheForm()
{
    DataModuleFixture f;
    f.start();
    FakeCompanyForm form;
    FakePictureStore pictures;
    f.module->SirketForm = &form;
    f.module->ResimDeposu = &pictures;

    f.module->Sirket_Ds->Append();
    QVERIFY(form.kodEnabled);
    f.module->Sirket_Ds->Cancel();
    const qint64 key = f.newCompany(u"ABC"_s);
    // The code can be entered for a new company only; after saving, its control is locked.
    QVERIFY(!form.kodEnabled);
    QVERIFY(form.eDefterEnabled);
    QVERIFY(form.calls.contains(u"IQGrap1Click"_s));
    QVERIFY(form.calls.contains(u"DBCheckEFATClick"_s));
    QVERIFY(form.calls.contains(u"DBCheckOFFLINEClick"_s));
    // A newly saved company leads on to its working years, so the focus ends on the year grid.
    QCOMPARE(lastFocused(*f.dialogs), u"DBGridYIL"_s);
    QCOMPARE(pictures.calls.last(), u"KP_SRLG_%1 -> Image1"_s.arg(key));

    // an edited company starts no working-year creation
    form.calls.clear();
    f.module->Sirket_Ds->Edit();
    f.module->Sirket_Ds->Post();
    QVERIFY(!form.calls.contains(u"IQGrap1Click"_s));

    // saved e-ledger use stays editable only with the administrator switch
    f.exec(u"UPDATE SIRKET SET EDEFTER_KULLAN=1"_s);
    // The update went past the dataset, which has to be opened again to see the new value.
    f.module->Sirket_Ds->Close();
    f.module->Sirket_Ds->Open();
    QVERIFY(!form.eDefterEnabled);
    // The switch is shared by the whole process, so it is on just for the move to the first
    // record, which sets the form's state again.
    nkAdminSwitches().EDefterDuzenle = true;
    f.module->Sirket_Ds->First();
    nkAdminSwitches().EDefterDuzenle = false;
    QVERIFY(form.eDefterEnabled);
}

void TestDGenelSirket::offlineChangeRebuildsTriggers()
{
    DataModuleFixture f;
    f.start();
    QList<qint64> rebuilt;
    f.module->OfflineTriggerAyarla = [&](qint64 company) { rebuilt << company; };
    const qint64 key = f.newCompany(u"ABC"_s);
    // A new company has offline use off by default, so there is nothing to rebuild.
    QVERIFY(rebuilt.isEmpty());
    TNkAdQuery *ds = f.module->Sirket_Ds;
    ds->Edit();
    ds->FieldByName(u"OFFLINE_KULLAN"_s).SetAsInteger(1);
    ds->Post();
    QCOMPARE(rebuilt, QList<qint64>{key});
    ds->Edit();
    ds->FieldByName(u"KISA_ADI"_s).SetAsString(u"X"_s);
    ds->Post();
    // Still a single entry: a Post that leaves OFFLINE_KULLAN alone must not rebuild the triggers
    // again.
    QCOMPARE(rebuilt, QList<qint64>{key});
    QVERIFY(!f.module->OfflineDegisti);
}

void TestDGenelSirket::lastSendTimeShowsUnknown()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    NkField &field = f.module->Sirket_Ds->FieldByName(u"FC_SONGOND_ZAMANI"_s);
    // A null time is shown as a word instead of an empty text.
    QCOMPARE(field.DisplayText(), u"Bilinmiyor"_s);
    f.module->Sirket_Ds->Edit();
    field.SetAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(13, 4)));
    // The expected text is built with the default locale, so the test does not depend on one date
    // format.
    const QLocale locale;
    QCOMPARE(field.DisplayText(), locale.toString(QDate(2024, 1, 5), QLocale::ShortFormat) + u' '
                                      + locale.toString(QTime(13, 4), QLocale::ShortFormat));
    f.module->Sirket_Ds->Cancel();
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelSirket)
#include "tst_dgenel_sirket.moc"
