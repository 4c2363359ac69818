/*
 * Drives the upgrade wizard as a user would, filling in its controls and pressing its buttons, and
 * checks the page reached, the messages shown and the lists the form keeps. UpgradeSite supplies
 * the source and target databases and records the message boxes; UpgradeWizard puts the form on
 * top of them. Preparation of the files comes before the forward button or the date check that
 * reads them. The date check is called directly through HataliVeriKontrol, with PanelGoster set to
 * a lambda that plays the user's part in the dialog.
 */
#include "controls/NKAlphaControl.h"
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeRun.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/dblife/UpgradeWizard.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The connection is closed again before returning, so the wizard later meets the file without this
// one still open.
void runOn(const QString &file, const QStringList &statements)
{
    auto database = TestDatabase::connectionTo(file);
    database->Open();
    dbRun(*database, statements);
    database->Close();
}

// A table cell that was never filled has no item and item() returns null; it becomes an empty
// string, so the result has one entry per column whatever the row holds.
QStringList gridRow(QTableWidget *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}

} // namespace

class TestUpgradeForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesItsPagesAndControls()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        // The order matters as well as the names: the other tests recognise the current page by
        // these object names.
        QStringList pages;
        for (int i = 0; i < ui.PageANA->count(); ++i)
            pages << ui.PageANA->widget(i)->objectName();
        QCOMPARE(pages, QStringList({u"TabANA"_s, u"TabVORN_MESAJ"_s, u"TabSIRKET"_s, u"TabUYARI"_s,
                                     u"TabDATE_ERROR"_s, u"TabPROGRESS"_s}));
        // With the tab bar hidden, the user moves between pages with the buttons, which is where
        // the checks of each page are made.
        QVERIFY(!ui.PageANA->tabBar()->isVisible());
        QCOMPARE(ui.GroupDATAYOLU->title(), u"Pelmar6 programının kullandığı \"Database\" klasörünün tam yolu :"_s);
        // The edit may hold the platform's own separators while homePath() uses forward slashes,
        // so the text is converted before comparing.
        QCOMPARE(QDir::fromNativeSeparators(ui.DirectoryEdit1->text()), QDir::homePath() + u"/TORMELIN/Pelmar6/Database"_s);
        QCOMPARE(ui.BtnSTART->text(), u"Upgrade İşl.Başla"_s);
        QCOMPARE(ui.EditUser->text(), u"SYSDBA"_s);
        QVERIFY(!ui.EditUser->isEnabled());
        QVERIFY(!ui.GroupFB->isVisible());
        QVERIFY(!ui.GroupVORN->isVisible());
        // On the first page forward is the only one of the three buttons on view. isVisible() is
        // true only when the parents are shown too, so these checks need the form on screen.
        QVERIFY(ui.BtnILERI->isVisible());
        QVERIFY(!ui.BtnSTART->isVisible());
        QVERIFY(!ui.BtnGERI->isVisible());
        // the wipe is for developers only: no marker here
        QVERIFY(!ui.LabelDB->isVisible());
        QVERIFY(ui.MemoKONTROL->toPlainText().startsWith(u"AKTARIM BİLGİLERİ"_s));
        QCOMPARE(ui.CheckKONTROL->text(), u"Tüm kontrollerimi yaptım"_s);
        nkSaveScreenshot(wizard.form->grab(), u"upgrade_first_page"_s);
        // Choosing a source replaces both the group title and the suggested folder at once,
        // overwriting what the folder edit held.
        ui.RadioKAYNAK1->setChecked(true);
        QCOMPARE(ui.GroupDATAYOLU->title(), u"Quorvane programının kullandığı \"DATA\" klasörünün tam yolu :"_s);
        QCOMPARE(QDir::fromNativeSeparators(ui.DirectoryEdit1->text()), QDir::homePath() + u"/TORMELIN/SEFRANO5/DATA"_s);
        QVERIFY(ui.GroupVORN->isVisible());
        // no routine of the older products yet: their modules stay unticked
        QVERIFY(!ui.CheckOM->isChecked());
        QVERIFY(!ui.CheckGM->isEnabled());
        ui.RadioKAYNAK2->setChecked(true);
        QCOMPARE(QDir::fromNativeSeparators(ui.DirectoryEdit1->text()), QDir::homePath() + u"/TORMELIN/DRAVELLU6/DATA"_s);
    }

    void checksEachPageBeforeLeavingIt()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        // No such folder exists in the source, so SIRKET.FDB is missing: the page stays, the
        // message appears and the focus goes to the folder edit.
        ui.DirectoryEdit1->setText(site.sourceFolder() + u"YOK"_s);
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabANA"_s);
        QCOMPARE(site.dialogs->texts().last(), u"Belirtilen data yolunda SIRKET.FDB dosyası bulunamadı."_s);
        QCOMPARE(site.dialogs->focused().last(), ui.DirectoryEdit1);
        ui.RadioKAYNAK1->setChecked(true);
        // The folder is set after the radio button, because changing the source puts its own
        // default path into the edit. The same order is kept further down.
        ui.DirectoryEdit1->setText(site.sourceFolder());
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabANA"_s);
        // The folder passes this time, but an older product without a routine has no module
        // ticked, so the next check stops the page.
        QCOMPARE(site.dialogs->texts().last(), u"Aktarılacak modüllerden en az bir tanesi seçilmelidir."_s);
        // Enter in the folder is the forward button
        ui.RadioKAYNAK0->setChecked(true);
        ui.DirectoryEdit1->setText(site.sourceFolder());
        QTest::keyClick(ui.DirectoryEdit1, Qt::Key_Return);
        QCOMPARE(wizard.page(), u"TabSIRKET"_s);
        // with every year unticked the company page does not let go
        wizard.form->TumunuSecClick(false);
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabSIRKET"_s);
        QCOMPARE(site.dialogs->texts().last(), u"Aktarılacak şirket kaydı bulunamadı."_s);
        // the start without the warnings ticked only shows the hint
        wizard.form->TumunuSecClick(true);
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabUYARI"_s);
        // The recorded messages are emptied so that the comparison below sees only what the start
        // button brings up.
        site.dialogs->clear();
        wizard.press(ui.BtnSTART);
        QCOMPARE(site.dialogs->texts(), QStringList({u"Lütfen öncelikle uyarıları okuyunuz ve onaylayınız !"_s}));
        QCOMPARE(wizard.page(), u"TabUYARI"_s);
    }

    // Each list holds the starting page followed by the page after every press of the forward
    // button. The older product has the extra page TabVORN_MESAJ between the folder and the
    // companies.
    void walksThePagesOfEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("forward");
        QTest::newRow("previous version") << 0 << QStringList{u"TabANA"_s, u"TabSIRKET"_s, u"TabUYARI"_s};
        QTest::newRow("older product") << 1
                                       << QStringList{u"TabANA"_s, u"TabVORN_MESAJ"_s, u"TabSIRKET"_s};
    }
    void walksThePagesOfEachKind()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, kind);
        QFETCH(QStringList, forward);
        UpgradeSite site(2);
        NkUpgradeFormBaglantilari links;
        // An empty routine for one module is enough to get an older product past the module check;
        // without it the wizard would stay on TabANA.
        links.EskiUrunRutinleri.insert(u"OM"_s, [](NkUpgradeCopy &) {});
        UpgradeWizard wizard(site, std::move(links));
        Ui::TK_UpgradeF &ui = wizard.ui();
        (kind == 0 ? ui.RadioKAYNAK0 : ui.RadioKAYNAK1)->setChecked(true);
        ui.DirectoryEdit1->setText(site.sourceFolder());
        QStringList seen{wizard.page()};
        // Counting starts at 1 because the starting page is already in the list.
        for (int step = 1; step < forward.size(); ++step) {
            wizard.press(ui.BtnILERI);
            seen << wizard.page();
        }
        QCOMPARE(seen, forward);
        QStringList back;
        // The back button disappears on the first page, which ends the loop. The size limit ends
        // it too if the button never hides, so a mistake there fails the comparison instead of
        // hanging the test.
        while (ui.BtnGERI->isVisible() && back.size() < forward.size()) {
            wizard.press(ui.BtnGERI);
            back << wizard.page();
        }
        // The way back is the forward list reversed without the page it starts from: TabANA,
        // TabSIRKET, TabUYARI forward gives TabSIRKET, TabANA back.
        std::reverse(forward.begin(), forward.end());
        QCOMPARE(back, forward.mid(1));
    }

    void offersTheYearsStillToDo()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(3);
        // the first company's newest year is there already (its older one is
        // offered, not ticked), the second is left unticked by a failed run
        dbRun(*site.company, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (1, 'FIRMA1')"_s,
                              u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (101, 1, 2024)"_s});
        // FIRMA1 now has 2023 and 2024 in the source, while only 2024 exists in the target.
        runOn(site.sourceFolder() + u"SIRKET.FDB"_s, {u"INSERT INTO SIRKET_YIL VALUES (901, 1, 2023)"_s});
        // The state file is written before any run has had a chance to create its folder.
        QVERIFY(QDir().mkpath(site.genel.IniDizini()));
        QFile state(site.genel.IniDizini() + NkUpgradeRun::StateFile());
        QVERIFY(state.open(QIODevice::WriteOnly));
        // One line per company and year: 0 leaves the year unticked, -1 leaves it ticked. It has
        // to be on disk before the company page is filled.
        state.write("FIRMA2_2024=0\r\nFIRMA3_2024=-1\r\n");
        state.close();
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        ui.DirectoryEdit1->setText(site.sourceFolder());
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabSIRKET"_s);
        // Years are indented under their company and an X marks a ticked one. 2024 of FIRMA1 is
        // left out because the target already has it.
        QCOMPARE(wizard.tree(), QStringList({u"FIRMA1 / Firma 1"_s, u"  2023"_s, u"FIRMA2 / Firma 2"_s, u"  2024"_s,
                                             u"FIRMA3 / Firma 3"_s, u"  2024 X"_s}));
        // The list holds one entry per offered year, not per company, in the order of the tree:
        // 2023 of FIRMA1, then 2024 of FIRMA2 and of FIRMA3.
        QCOMPARE(wizard.form->VornSIRKET.size(), 3);
        nkSaveScreenshot(wizard.form->grab(), u"upgrade_company_list"_s);
        // a tick in the tree reaches the list when a button is pressed
        ui.JvTreeSIRKET->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
        wizard.press(ui.BtnILERI);
        QCOMPARE(wizard.page(), u"TabUYARI"_s);
        QVERIFY(!wizard.form->VornSIRKET.at(0).aktif);
        QVERIFY(wizard.form->VornSIRKET.at(1).aktif);
        nkSaveScreenshot(wizard.form->grab(), u"upgrade_warnings"_s);
    }

    // Before the start: the dialog of invalid dates comes back until each has
    // a new value; the values are kept for the run, the old file keeps its own.
    void theDateDialogComesUntilEveryDateHasAValue()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        runOn(site.sourceFolder() + u"FIRMA1/2024/PELMAR.FDB"_s,
              {u"INSERT INTO STOKHR VALUES (3, 10, '1800-01-01', NULL, 1, NULL)"_s});
        // Taken after the bad row is inserted, so it records the old file with its date of 1800.
        const auto before = site.sourceSnapshot();
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        ui.DirectoryEdit1->setText(site.sourceFolder());
        // Filling the list directly skips the company page; the date check works from these rows.
        wizard.form->VornSIRKET = site.rows();
        int shown = 0;
        // Called each time the form wants to show the dialog. QVERIFY cannot be used in a lambda
        // that returns a value, so an unexpected grid answers with cancel, which makes
        // HataliVeriKontrol return true and fails the check below.
        wizard.form->PanelGoster = [&](QWidget *panel) {
            ++shown;
            QTableWidget *grid = ui.NKRXDBGridDATE_ERROR;
            if (grid->rowCount() != 1
                || gridRow(grid, 0) != QStringList({u"3"_s, u"STOKHR.TARIHI"_s, u"01.01.1800"_s, QString(),
                                                    u"PELMAR.FDB"_s, u"2024"_s, u"FIRMA1 - Firma 1"_s}))
                return NkMsg::IdCancel;
            if (shown == 1) {
                nkSaveScreenshot(panel->grab(), u"upgrade_date_errors"_s);
                // left empty: nothing is corrected
                wizard.press(ui.sBitBtnNK1);
                return NkMsg::IdOk;
            }
            // Column 3 holds the new value, typed in the same day.month.year form as the old one
            // in column 2.
            grid->item(0, 3)->setText(u"02.02.2024"_s);
            // The colour must have changed by the time setText returns, and it is checked on the
            // first cell although the edit was in the fourth.
            if (grid->item(0, 0)->background().color() != QColor(0xA6, 0xCA, 0xF0))
                return NkMsg::IdCancel;
            wizard.press(ui.sBitBtnNK2);
            return NkMsg::IdOk;
        };
        // False lets the start go on; true, as in the cases further down, stops it.
        QVERIFY(!wizard.form->HataliVeriKontrol(false));
        // Once with the value left empty and once with it filled in. A third showing would mean
        // that the corrected date was still counted as invalid.
        QCOMPARE(shown, 2);
        QCOMPARE(wizard.form->TarihDuzeltmeleri.size(), 1);
        QCOMPARE(wizard.form->TarihDuzeltmeleri.first().newValue.toDate(), QDate(2024, 2, 2));
        QCOMPARE(ui.LabelDATE_ERROR_RECORD->text(), u"Hatalı Kayıt Sayısı : 0"_s);
        QCOMPARE(site.sourceSnapshot(), before);

        // the list emptied with its button: the start stops, the next one scans again
        wizard.form->TarihDuzeltmeleri.clear();
        // With the correction cleared the date of 1800 is invalid again, so the dialog returns.
        // This time its button empties the list and the answer is cancel.
        wizard.form->PanelGoster = [&ui](QWidget *) {
            ui.Button1->click();
            return NkMsg::IdCancel;
        };
        QVERIFY(wizard.form->HataliVeriKontrol(false));
        QVERIFY(wizard.form->DateError_T.isEmpty());
        // The test never walked here with the buttons: stopping the start is what brings up the
        // page of warnings.
        QCOMPARE(wizard.page(), u"TabUYARI"_s);
    }

    // An old company file of an on-disk version this server no longer opens is named on the company page.
    void namesACompanyFileTheServerCannotOpen()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        // The trailing slash matters, because the expected message is built from this text and the
        // file name without adding one.
        const QString folder = site.sourceFolder() + u"ESKI/"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(site.sourceFolder() + u"SIRKET.FDB"_s, folder + u"SIRKET.FDB"_s));
        // The server opens the file under its own user, so the copy needs read and write rights
        // for others as well.
        QVERIFY(QFile::setPermissions(folder + u"SIRKET.FDB"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                   | QFile::WriteGroup | QFile::ReadOther
                                                                   | QFile::WriteOther));
        QFile file(folder + u"SIRKET.FDB"_s);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(18));
        // the on-disk structure of an older server: version 11 with the Firebird flag
        QVERIFY(file.write(QByteArray::fromHex("0b80")) == 2);
        // Closing writes out what QFile still buffers; until then the server could read the former
        // version from the file.
        file.close();
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        ui.DirectoryEdit1->setText(folder);
        wizard.press(ui.BtnILERI);
        // The wizard does move on to the company page, but with nothing to list there, hence the
        // second message.
        QCOMPARE(wizard.page(), u"TabSIRKET"_s);
        const QStringList texts = site.dialogs->texts();
        // The size is tested first because at() needs a valid index. The message naming the file
        // and gbak must come just before the one about missing companies.
        QVERIFY2(texts.size() >= 2 && texts.at(texts.size() - 2).contains(u'"' + folder + u"SIRKET.FDB\""_s)
                     && texts.at(texts.size() - 2).contains(u"gbak"_s),
                 qPrintable(texts.join(u'\n')));
        QCOMPARE(texts.last(), u"Aktarılacak şirket kaydı bulunamadı."_s);
    }

    void aVersionMessageStopsTheStart()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        // the old program never updated this file's structure
        runOn(site.sourceFolder() + u"FIRMA1/2024/PELMAR.FDB"_s, {u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 50"_s});
        UpgradeWizard wizard(site);
        Ui::TK_UpgradeF &ui = wizard.ui();
        ui.DirectoryEdit1->setText(site.sourceFolder());
        wizard.form->VornSIRKET = site.rows();
        // A cancelled dialog would also make the check return true, so the message text compared
        // below is what proves that the version was the reason.
        wizard.form->PanelGoster = [](QWidget *) { return NkMsg::IdCancel; };
        QVERIFY(wizard.form->HataliVeriKontrol(false));
        QVERIFY2(site.dialogs->texts().last().startsWith(u"Upgrade işlemi durduruldu !\r\n\r\n(Pelmar 6) Zezedez Evozad"_s),
                 qPrintable(site.dialogs->texts().join(u'\n')));
        QCOMPARE(wizard.page(), u"TabUYARI"_s);
        nkSaveScreenshot(wizard.form->grab(), u"upgrade_version_message"_s);
    }
};

// As the class is declared here, its moc output is included after it.
MERKAN_TEST_MAIN(TestUpgradeForm)
#include "tst_upgradeform.moc"
