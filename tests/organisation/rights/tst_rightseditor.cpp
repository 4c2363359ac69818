// The rights editor on a company database: the pair it loads and saves, a
// change of user with pending edits, the bulk commands, copying between
// companies and users, sub-users and CRM flags, and the workbook export.
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkDialogService.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/organisation/rights/RightsEditorFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the workbook the export opens, instead of a desktop program.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    // The addresses are kept in the order they arrive and compared as a whole list, so a second
    // open of the same workbook would also show.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this through the meta-object by the name "open", so it has to stay a
    // slot with one QUrl argument. A rename here still compiles, and the handler is then not found
    // at run time.
    void open(const QUrl &url) { urls << url; }
};

// Stores a pair's codes before the form is shown, as if an earlier session had saved them. The
// codes go into the statement between apostrophes, so they must hold none themselves.
void yetkiSatiriEkle(RightsEditorFixture &r, qint64 personel, qint64 sirket, const QString &yetkiler)
{
    // The key is built from the pair: user 3 with company 12 gives 800 + 30 + 2 = 832. One user's
    // rows for two companies stay apart as long as the last digits of the company keys differ.
    r.f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (%1, %2, %3, '%4')"_s
                 .arg(800 + personel * 10 + sirket % 10)
                 .arg(personel)
                 .arg(sirket)
                 .arg(yetkiler));
}

// Each stored code ends with this break, the last one too, so counting the breaks counts the
// codes.
const QString kCrLf = u"\r\n"_s;

// Makes every write of a table that meets the condition fail.
void yazmayiReddet(RightsEditorFixture &r, const QString &tablo, const QString &kosul)
{
    // The exception has to exist before the trigger that names it. Both names are fixed, so a
    // second call on the same database fails at this statement.
    r.f.exec(u"CREATE EXCEPTION E_REDDEDILDI 'refused'"_s);
    // The condition is evaluated per row and can read the NEW columns, so a test can refuse one
    // company's row and let the others through. Deletes are not covered. Both values go into one
    // arg call, so a percent sign in the condition is not taken for a placeholder.
    r.f.exec(u"CREATE TRIGGER T_REDDET FOR %1 BEFORE INSERT OR UPDATE AS BEGIN IF (%2) THEN EXCEPTION E_REDDEDILDI; END"_s
                 .arg(tablo, kosul));
}

} // namespace

// Every test builds its own fixture, seeds rows before the form is shown and then drives the
// form's handlers directly. Answers to dialogs and results of the user search are set on the
// fixture before the call that needs them, since the handlers ask while they run. Results are
// mostly read back with SQL, not from the widgets.
class TestRightsEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void creationPublishesAndShowsTheFirstPair();
    void savesThePairInItsStoredForms();
    void changeOfUserAsksForPendingEdits_data();
    void changeOfUserAsksForPendingEdits();
    void bulkCommandsAndCopyPaste();
    void closingAsksWhileChangesPend();
    void copyToEveryCompanyAndFromAnotherUser();
    void copyFailureLeavesEveryCompany();
    void failedPublicationIsReportedAndTheFormStays();
    void subUsersAndCrmFlags();
    void workbookHoldsTheTreeAndTheMarks();
};

// Creating the form is enough to write the catalogue into the settings row; no save is involved.
void TestRightsEditor::creationPublishesAndShowsTheFirstPair()
{
    RightsEditorFixture r;
    r.show();
    const QString blob = r.f.scalar(u"SELECT YETKI_BLOB FROM AYAR"_s).toString();
    // The same 1855 comes back as the number of records in the tree and, with one heading row
    // added, as the rows of the workbook.
    QCOMPARE(blob.count(kCrLf), 1855);
    // A line holds the parent's code, the code and the caption. A root has no parent, so its line
    // starts with the bar.
    QVERIFY(blob.startsWith(u"|PO|ERP\r\n"_s));
    QCOMPARE(r.form->ui.ComboPersonel->count(), 2);
    QCOMPARE(r.form->ui.ComboPersonel->itemText(0), u"Ayşe Test(SİCİL NO YOK)"_s);
    QCOMPARE(r.form->ui.ComboPersonel->itemText(1), u"Mehmet Test(7)"_s);
    QCOMPARE(r.form->ui.ComboSirket->itemText(1), u"Beta"_s);
    QCOMPARE(r.form->ui.ListBoxTerminaller->count(), 3);
    QCOMPARE(r.form->ui.FR_Yetki1->Tag, 0);
    QVERIFY(!r.form->SaveButtonVisible());
    // The module holds the form by its link base. The cast gives the address of that base part,
    // which can differ from the address of the form itself.
    QCOMPARE(r.f.module->PersonelYetkiForm, static_cast<NkRightsFormLink *>(r.form.get()));
    QVERIFY(!nkSaveScreenshot(r.form->grab(), u"rightseditor"_s).isEmpty());
}

void TestRightsEditor::savesThePairInItsStoredForms()
{
    RightsEditorFixture r;
    // ZZ_OTHER has no node in the tree. It stands for a code this catalogue does not know, which
    // loading and saving must carry through untouched.
    yetkiSatiriEkle(r, r.ayse, r.sirketA, u"ZZ_OTHER\r\nCARIKART\r\n"_s);
    r.show();
    QCOMPARE(r.node(u"CARIKART"_s)->checkState(0), Qt::Checked);
    // Only CARIKART was stored, without its ancestors. This click marks CARIKARTGORME and every
    // node above it, which brings PO and CARI_1 into the saved text.
    r.click(u"CARIKARTGORME"_s);
    QVERIFY(r.form->SaveButtonVisible());
    auto *ui = &r.form->ui;
    ui->MemoCARI_YETKI->setPlainText(u"CARI.GRUBU IN ('GENEL')"_s);
    ui->MemoIK_PERSONEL_YETKI->setPlainText(u"PERSONEL.GRUBU IN ('MERKEZ')"_s);
    QCOMPARE(ui->NkChkCalismaYili->count(), 2);
    // Entry 1 is the year 2025. The chosen years are stored as a list with a comma after each,
    // hence "2025," below.
    ui->NkChkCalismaYili->SetChecked(1, true);
    ui->SpinCARI_FILTRE_SAYISI->setValue(500);
    ui->ListBoxTerminaller->setCurrentRow(1);
    r.form->TerminalEkle();
    // The current row is still PC-2, which the call before has just added. The refusal shows its
    // message first and then leaves by NkAbort, so the list keeps a single PC-2.
    QVERIFY_THROWS_EXCEPTION(NkAbort, r.form->TerminalEkle());
    QCOMPARE(r.f.dialogs->texts().last(), u"Bu terminal daha önce eklenmiş."_s);
    r.form->ButtonYetkiKaydetClick();
    QVERIFY(!r.form->SaveButtonVisible());

    // Codes with a node come first, in tree order and not in stored order; the unknown ones follow
    // at the end.
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), u"PO\r\nCARI_1\r\nCARIKART\r\nCARIKARTGORME\r\nZZ_OTHER\r\n"_s);
    // The first arg fills in the column and the second the user. No company is needed in the
    // condition, because this user has just one row here.
    const QString kosul = u"SELECT %1 FROM PERSONEL_YETKI WHERE BLPERSONELKODU=%2"_s;
    QCOMPARE(r.f.scalar(kosul.arg(u"CALISMA_YILI_YETKISI"_s).arg(r.ayse)).toString(), u"2025,"_s);
    QCOMPARE(r.f.scalar(kosul.arg(u"CARI_FILTRE_SAYISI"_s).arg(r.ayse)).toInt(), 500);
    QCOMPARE(r.f.scalar(u"SELECT TERMINALLER FROM PERSONEL WHERE BLKODU=%1"_s.arg(r.ayse)).toString(), u"PC-2\r\n"_s);
    const QString ek = r.f.scalar(kosul.arg(u"EK_YETKILER"_s).arg(r.ayse)).toString();
    // Starting at -1 lets the first part sit at position 0. A missing part also gives -1 and
    // fails, since -1 is not greater than any earlier position.
    qsizetype onceki = -1;
    for (const char *parca : TK_PersonelYetkiF::EkYetkiParcalari()) {
        const qsizetype at = ek.indexOf(u"<["_s + QLatin1StringView(parca) + u"]>"_s);
        QVERIFY2(at > onceki, parca);
        onceki = at;
    }
    QVERIFY(ek.contains(u"CARI.GRUBU IN ('GENEL')"_s));
    QVERIFY(ek.contains(u"PERSONEL.GRUBU IN ('MERKEZ')"_s));

    // no year chosen: every year, stored as nothing
    ui->NkChkCalismaYili->ClearChecks();
    r.form->ButtonYetkiKaydetClick();
    // The column must be null, which an empty text would not satisfy.
    QVERIFY(r.f.scalar(kosul.arg(u"CALISMA_YILI_YETKISI"_s).arg(r.ayse)).isNull());
    // The second save has to update the row of the first one; an insert would make this 2.
    QCOMPARE(r.f.scalar(u"SELECT COUNT(*) FROM PERSONEL_YETKI"_s).toInt(), 1);
}

// Index 0 is Ayşe, whose pair is edited, and index 1 is Mehmet, to whom the test tries to move.
// Only Cancel leaves the combo box on 0.
void TestRightsEditor::changeOfUserAsksForPendingEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("comboIndex");
    QTest::newRow("yes saves") << int(NkDialogService::Yes) << true << 1;
    QTest::newRow("no drops") << int(NkDialogService::No) << false << 1;
    QTest::newRow("cancel stays") << int(NkDialogService::Cancel) << false << 0;
}

void TestRightsEditor::changeOfUserAsksForPendingEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(int, comboIndex);
    RightsEditorFixture r;
    r.show();
    // without edits no question comes
    r.form->ui.ComboPersonel->setCurrentIndex(1);
    // Going back to the first user matters: the click on KASA below has to change her pair, as the
    // checks on the stored text expect.
    r.form->ui.ComboPersonel->setCurrentIndex(0);
    QVERIFY(r.f.dialogs->shown().isEmpty());

    r.click(u"KASA"_s);
    // The question comes up inside setCurrentIndex, so its answer must be waiting before the index
    // changes.
    r.f.dialogs->answer(answer);
    r.form->ui.ComboPersonel->setCurrentIndex(1);
    // On Cancel the form sets the combo box back to the old user. That second change of index must
    // not raise the question again.
    QCOMPARE(r.f.dialogs->shown().size(), 1);
    // KASA brings its root PO along. Without a save there is no row for the pair, and the text
    // reads as empty.
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), saved ? u"PO\r\nKASA\r\n"_s : QString());
    QCOMPARE(r.form->ui.ComboPersonel->currentIndex(), comboIndex);
    const qint64 gosterilen = comboIndex == 0 ? r.ayse : r.mehmet;
    // The record behind the form has to follow the combo box, also when Cancel turns it back;
    // otherwise the next save would go to the wrong user.
    QCOMPARE(r.f.module->Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt(), gosterilen);
    QCOMPARE(r.form->SaveButtonVisible(), answer == NkDialogService::Cancel);
    // Mehmet has no stored rights, so after Yes or No the mark is gone because his pair was
    // loaded. After Cancel the unsaved mark is still there.
    QCOMPARE(r.node(u"KASA"_s)->checkState(0), answer == NkDialogService::Cancel ? Qt::Checked : Qt::Unchecked);
}

void TestRightsEditor::bulkCommandsAndCopyPaste()
{
    RightsEditorFixture r;
    r.show();
    // Granting everything passes over the codes of certain screens. That leaves 1855 - 22 = 1833
    // marks.
    r.form->TumYetkileriVer();
    QVERIFY(r.form->SaveButtonVisible());
    const QString hepsi = r.form->ui.FR_Yetki1->SeciliYetkileriGetir();
    QCOMPARE(r.node(u"CARIKART"_s)->checkState(0), Qt::Checked);
    QVERIFY(!hepsi.contains(u"ADISYONGARSONEKRANI"_s));
    QVERIFY(!hepsi.contains(u"ADISYONTUMFISLERSONIKISAAT"_s));
    QCOMPARE(hepsi.count(kCrLf), 1855 - 22); // 22 codes hold one of the five screens
    r.form->YetkileriAyarla(u"SIL"_s, false);
    QVERIFY(!r.form->ui.FR_Yetki1->SeciliYetkileriGetir().contains(u"SIL"_s));
    r.form->HideSaveButton();

    // Bu Modüle Tam Yetki Ver: the direct children only
    r.form->YetkileriAyarla({}, false);
    // The module command works on the tree's current item, so the item is set first. CARI_1 itself
    // and its root stay unmarked, and so do the grandchildren: just the three children appear in
    // the result.
    r.form->ui.FR_Yetki1->CheckTree1()->setCurrentItem(r.node(u"CARI_1"_s));
    r.form->BuModuleTamYetkiVer();
    QCOMPARE(r.form->ui.FR_Yetki1->SeciliYetkileriGetir(), u"CARIKART\r\nCARIHAREKET\r\nCARIRAPORLARI\r\n"_s);

    r.form->YetkileriKopyala();
    // Saving first leaves no edit pending when the company changes. The copied codes are held
    // apart from the pair on show, so they outlast both the save and the change.
    r.form->ButtonYetkiKaydetClick();
    r.form->ui.ComboSirket->setCurrentIndex(1);
    // Beta has no row for this user, so loading it clears the tree. What appears after the paste
    // can then only come from the copy.
    QCOMPARE(r.form->ui.FR_Yetki1->SeciliYetkileriGetir(), QString());
    r.form->YetkileriYapistir();
    // A paste counts as an edit and waits for a save like a click does.
    QVERIFY(r.form->SaveButtonVisible());
    QCOMPARE(r.form->ui.FR_Yetki1->SeciliYetkileriGetir(), u"CARIKART\r\nCARIHAREKET\r\nCARIRAPORLARI\r\n"_s);
}

// Two attempts to close share one pending edit. Escape with Cancel keeps both the form and the
// edit; the close with Yes saves it and lets the form go.
void TestRightsEditor::closingAsksWhileChangesPend()
{
    RightsEditorFixture r;
    r.show();
    r.click(u"KASA"_s);
    r.f.dialogs->answer(NkDialogService::Cancel);
    QTest::keyClick(r.form.get(), Qt::Key_Escape);
    QVERIFY(r.form->isVisible());
    r.f.dialogs->answer(NkDialogService::Yes);
    r.form->close();
    QVERIFY(!r.form->isVisible());
    // One question for each attempt. The save inside the second one must not ask once more.
    QCOMPARE(r.f.dialogs->shown().size(), 2);
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), u"PO\r\nKASA\r\n"_s);
}

void TestRightsEditor::copyToEveryCompanyAndFromAnotherUser()
{
    RightsEditorFixture r;
    // ZZ_A and ZZ_M have no node in the tree, so each shows whose stored text ended up in which
    // row.
    yetkiSatiriEkle(r, r.ayse, r.sirketA, u"ZZ_A\r\n"_s);
    yetkiSatiriEkle(r, r.mehmet, r.sirketA, u"KASA\r\nZZ_M\r\n"_s);
    r.show();
    r.click(u"CARIKART"_s);
    // Copies the marks on show to every company, saving the pair itself on the way. ZZ_A stays
    // with company A, where it was stored, and is not carried over to B, which had no row and
    // receives the tree's codes only.
    r.form->Button17Click();
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), u"PO\r\nCARI_1\r\nCARIKART\r\nZZ_A\r\n"_s);
    QCOMPARE(r.yetkiler(r.ayse, r.sirketB), u"PO\r\nCARI_1\r\nCARIKART\r\n"_s);
    QVERIFY(!r.form->SaveButtonVisible());

    // The user search is answered from this field. Here it returns the user already being edited,
    // which the copy refuses before it changes a row.
    r.aramaSonucu = r.ayse;
    QVERIFY_THROWS_EXCEPTION(NkAbort, r.form->Button18Click());
    QCOMPARE(r.f.dialogs->texts().last(), u"Personelin kendi yetkileri kopyalanamaz. Başka bir personel seçiniz."_s);
    r.aramaSonucu = r.mehmet;
    r.form->Button18Click();
    // This direction takes over the stored text as it is: ZZ_M comes along, ZZ_A is gone and no PO
    // is added above KASA.
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), u"KASA\r\nZZ_M\r\n"_s);
    // Mehmet has no row for company B, so Ayşe's rights there become empty instead of keeping what
    // the first copy wrote. The count below shows that she still has a row for each company.
    QCOMPARE(r.yetkiler(r.ayse, r.sirketB), QString());
    // The form has to load the pair again after the copy. Old marks left on show would overwrite
    // the copied rights at the next save.
    QCOMPARE(r.node(u"KASA"_s)->checkState(0), Qt::Checked);
    QCOMPARE(r.f.scalar(u"SELECT COUNT(*) FROM PERSONEL_YETKI WHERE BLPERSONELKODU=%1"_s.arg(r.ayse)).toInt(), 2);
}

void TestRightsEditor::copyFailureLeavesEveryCompany()
{
    RightsEditorFixture r;
    yetkiSatiriEkle(r, r.ayse, r.sirketA, u"ZZ_A\r\n"_s);
    // Only company B's row is refused. The write for company A can succeed, so the test shows
    // whether the copy takes it back when a later company fails.
    yazmayiReddet(r, u"PERSONEL_YETKI"_s, u"NEW.BLSIRKETKODU = %1"_s.arg(r.sirketB));
    r.show();
    r.click(u"CARIKART"_s);
    QVERIFY_THROWS_EXCEPTION(NkError, r.form->Button17Click());
    // nothing waits in the connection's transaction for the next save to commit it
    r.f.genel.TrsCommit(r.f.module->Sirket_DB);
    // The commit above would have made a leftover write permanent, so the old text here means that
    // the failed copy was rolled back as a whole.
    QCOMPARE(r.yetkiler(r.ayse, r.sirketA), u"ZZ_A\r\n"_s);
    QCOMPARE(r.f.scalar(u"SELECT COUNT(*) FROM PERSONEL_YETKI"_s).toInt(), 1);
}

void TestRightsEditor::failedPublicationIsReportedAndTheFormStays()
{
    RightsEditorFixture r;
    // The condition holds for every row, so neither an insert nor an update of the settings gets
    // through.
    yazmayiReddet(r, u"AYAR"_s, u"1 = 1"_s);
    QStringList raporlar;
    // The reporter writes into a local list by reference. The guard on the next line is destroyed
    // before that list and before the fixture with its form, so the earlier reporter is back by
    // the time they go.
    const auto onceki = nkInstallErrorReporter([&](const NkErrorReport &rapor) { raporlar << rapor.message; });
    const auto geriAl = qScopeGuard([&] { nkInstallErrorReporter(onceki); });
    // The form is created directly, without the fixture's show, so that the reporter is in place
    // first and creation alone is observed. The constructor must report the error and not let it
    // out.
    r.form = std::make_unique<TK_PersonelYetkiF>();
    QCOMPARE(raporlar.size(), 1);
    QVERIFY(raporlar.first().contains(u"refused"_s));
    // The tree is built from the catalogue in memory and is complete even though the settings row
    // could not be written.
    QCOMPARE(int(r.form->ui.FR_Yetki1->Kayitlar().size()), 1855);
    // The refused post must not leave the dataset in an insert or edit state, where a later use
    // would trip over the half-finished row.
    QCOMPARE(r.f.module->Ayar_Ds->State(), NkDataSetState::Browse);
    QCOMPARE(r.f.scalar(u"SELECT COUNT(*) FROM AYAR"_s).toInt(), 0);
}

void TestRightsEditor::subUsersAndCrmFlags()
{
    RightsEditorFixture r;
    r.show();
    r.aramaSonucu = r.mehmet;
    // The selection includes the user being edited. She is passed over without a message, and the
    // other two are still added, as the list in the database shows.
    r.aramaSecilenler = {r.mehmet, r.ayse, r.pasif};
    r.form->ButtonaltPersonelEkleClick();
    // The inner query fixes the order by key before LIST joins the values with commas, so the
    // result can be compared as one text.
    const QString altlar = u"SELECT LIST(BLALTPERSONELKODU) FROM (SELECT BLALTPERSONELKODU FROM ALTPERSONEL "
                           "WHERE BLPERSONELKODU=%1 ORDER BY BLKODU)"_s.arg(r.ayse);
    QCOMPARE(r.f.scalar(altlar).toString(), u"%1,%2"_s.arg(r.mehmet).arg(r.pasif));
    // Unlike the user's own entry, a sub-user already in the list stops the command with a
    // message.
    r.aramaSecilenler = {r.mehmet};
    QVERIFY_THROWS_EXCEPTION(NkAbort, r.form->ButtonaltPersonelEkleClick());
    QCOMPARE(r.f.dialogs->texts().last(), u"Bu personel daha önce eklenmiş."_s);
    r.aramaSecilenler = {};
    QVERIFY_THROWS_EXCEPTION(NkAbort, r.form->ButtonaltPersonelEkleClick());
    QCOMPARE(r.f.dialogs->texts().last(), u"Bu işlemi uygulamak için en az bir kayıt seçmelisiniz."_s);
    QVERIFY(r.form->ui.ButtonaltPersonelSil->isEnabled());
    // Deleting asks first. One of the two sub-users goes, the other stays.
    r.f.dialogs->answer(NkDialogService::Yes);
    r.form->ButtonaltPersonelSilClick();
    QCOMPARE(r.f.scalar(u"SELECT COUNT(*) FROM ALTPERSONEL"_s).toInt(), 1);

    r.aramaSecilenler = {r.mehmet};
    r.form->ButtonCrmPersonelEkleClick();
    // A null flag reads as -1 here. Without COALESCE, toInt would give 0 for null as well, and a
    // flag never set could not be told from one switched off.
    const QString bayrak = u"SELECT COALESCE(GORME, -1) FROM CRM_YETKI WHERE BLPERSONELKODU=%1"_s.arg(r.ayse);
    QCOMPARE(r.f.scalar(bayrak).toInt(), -1);
    // The double click gets the name of the column. On GORME_STR the flag goes from null to 1 and
    // at the next one to 0; on ADI, which has no flag, nothing changes.
    r.form->DbGridCrmYetkiDblClick(u"GORME_STR"_s);
    QCOMPARE(r.f.scalar(bayrak).toInt(), 1);
    r.form->DbGridCrmYetkiDblClick(u"ADI"_s);
    QCOMPARE(r.f.scalar(bayrak).toInt(), 1);
    r.form->DbGridCrmYetkiDblClick(u"GORME_STR"_s);
    QCOMPARE(r.f.scalar(bayrak).toInt(), 0);
    // Writing the flag must leave the grid's query on the row that was clicked.
    QCOMPARE(r.f.module->CRMYetki_Q->FieldByName(u"BLALTPERSONELKODU"_s).AsLargeInt(), r.mehmet);
}

void TestRightsEditor::workbookHoldsTheTreeAndTheMarks()
{
    RightsEditorFixture r;
    // Exactly three codes, so exactly three marks are expected in this user's column.
    yetkiSatiriEkle(r, r.ayse, r.sirketA, u"PO\r\nCARI_1\r\nCARIKART\r\n"_s);
    r.show();
    OpenedFiles opened;
    // The handler is registered for the whole process. The guard is declared after the receiver
    // and so runs before it is destroyed, which keeps the handler from pointing at a dead object.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
    r.form->YetkiAktifPers1Click(true);
    const QString dosya = NkGenelCmp()->TempDizini() + u"Yetkiler.XLS"_s;
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(dosya)});
    // The file lists people's rights and lies in a temporary folder, so neither the group nor
    // other accounts may read it.
    QCOMPARE(QFile::permissions(dosya) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(XLS_READBACK_SCRIPT), u"cells"_s, dosya, u"100000"_s});
    QVERIFY(python.waitForFinished(60000));
    // If the script prints no valid JSON, this object is empty and the heading check below fails.
    const QJsonObject sayfa = QJsonDocument::fromJson(python.readAllStandardOutput())["sheets"][0].toObject();
    // Cells are looked up by row and column, both counted from 0. An absent cell gives an empty
    // object, whose value reads as an empty text.
    QHash<QPair<int, int>, QJsonObject> hucreler;
    auto hucre = [&](int satir, int sutun) { return hucreler.value(qMakePair(satir, sutun)); };
    for (const QJsonValue &h : sayfa["cells"].toArray())
        hucreler.insert({h["row"].toInt(), h["col"].toInt()}, h.toObject());
    QCOMPARE(hucre(0, 0)["value"].toString(), u"Yetkiler"_s);
    QCOMPARE(hucre(0, 1)["value"].toString(), u"Ayşe Test"_s);
    QVERIFY(hucre(0, 1)["bold"].toBool());
    QCOMPARE(hucre(0, 2)["value"].toString(), u"Mehmet Test"_s);
    // One heading row and 1855 codes.
    QCOMPARE(sayfa["nrows"].toInt(), 1856);
    // tree order: PO, PO_ADMIN ...; CARIKART two levels below its root
    QCOMPARE(hucre(1, 0)["value"].toString(), u"ERP"_s);
    // Three spaces stand for each level below the root: three here, and six for Cari Kart further
    // down.
    QCOMPARE(hucre(2, 0)["value"].toString(), u"   Yetkili Düzeyi"_s);
    int isaretler = 0, mehmetIsaretleri = 0;
    for (auto it = hucreler.begin(); it != hucreler.end(); ++it) {
        isaretler += it.key().second == 1 && it->value("value").toString() == u"X"_s;
        // Any cell below the heading counts for this user, whatever its text, so the column has to
        // be really empty and not merely free of X.
        mehmetIsaretleri += it.key().second == 2 && it.key().first > 0;
    }
    QCOMPARE(isaretler, 3);
    QCOMPARE(mehmetIsaretleri, 0);
    // Dereferencing a hash iterator gives the value alone, so the lambda sees the cell. The
    // iterator found still knows its key, and that gives the row in which to look for the mark.
    const auto satir = std::find_if(hucreler.begin(), hucreler.end(), [](const QJsonObject &h) {
        return h["value"].toString() == u"      Cari Kart"_s;
    });
    QVERIFY(satir != hucreler.end());
    QCOMPARE(hucre(satir.key().first, 1)["value"].toString(), u"X"_s);
}

MERKAN_TEST_MAIN(TestRightsEditor)
#include "tst_rightseditor.moc"
