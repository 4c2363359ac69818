/*
 * Checks the offline settings dialog from its controls down to the databases. Edits gather in the
 * Ayar_Ds dataset until NkWinButton2 saves them or Kapat drops them, and stored() then reads the
 * AYAR row as one text. A save can be refused with a message, and it can rebuild the change-log
 * triggers, which triggers() lists and dropTriggers() removes. init() resets the AYAR row and the
 * triggers before each case, while the companies, users and history from initTestCase() serve the
 * whole run, so a test that changes those has to put them back.
 */
#include "controls/NkDbCheckListBox.h"
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/InstalledModules.h"
#include "core/files/NkAdminStore.h"
#include "shell/AnaFormU.h"
#include "shell/K_OfflineAyarU.h"
#include "tests/shell/MailSmsFormData.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"
#include "ui_K_OfflineAyarU.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// The offline settings of the AYAR row on a real company database with one
// offline company ("C1") whose 2026 ERP database takes the change-log triggers.
class TestOfflineAyarForm : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;
    // A copy of the program-wide module flags as they were found, which cleanupTestCase() puts
    // back.
    NkInstalledModules m_modules;
    // An empty database standing for the installation's file database.
    TestDatabase m_dosya;

    // The triggers' rebuild reaches the file database of the form's data folder too.
    void fileDatabaseIn(const TempProgramFolder &program)
    {
        const QString folder = NkDatabaseLayout(NkLayoutSettings::fromSettings(dbtFirebird)).VeritabaniDizini();
        openFolderToServer(folder, program.suitePath());
        // QFile::copy() does not overwrite and fails if the target exists, so an earlier copy has
        // to go first.
        QFile::remove(folder + u"DOSYA.FDB"_s);
        QVERIFY(QFile::copy(m_dosya.path(), folder + u"DOSYA.FDB"_s));
        // Gives read and write access to owner, group and others, so a database server running
        // under another account can open the copy.
        QFile::setPermissions(folder + u"DOSYA.FDB"_s, QFileDevice::Permissions(0x6666));
    }

    struct Form
    {
        explicit Form(const MailQueueDatabases &db)
        {
            // The connection has to be set and opened before the dialog is built, because the
            // dialog receives data in its constructor.
            TestDatabase::configure(*data.Sirket_DB, db.companyFile());
            data.Sirket_DB->Open();
            ayar = std::make_unique<TK_OfflineAyarF>(*ana.GenelCmp, data);
        }
        Ui::TK_OfflineAyarF &ui() { return ayar->Form(); }
        TNkDbCheckListBox &liste() { return *ui().DBCheckListTB; }
        void setPeriod(const QString &minutes)
        {
            QLineEdit *edit = ui().DBEditOFFLINE_VERIGOND_SURESI;
            edit->setFocus();
            // Selecting the old value makes the typed digits replace it: 30 becomes 10 instead of
            // gaining two digits.
            edit->selectAll();
            QTest::keyClicks(edit, minutes);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        // Clicks the item's check box as a user does.
        void click(int index)
        {
            QListWidgetItem *item = liste().item(index);
            // Flips the state, so two calls on the same index end where they began.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        // The order of these members matters. The fixture with its folder and dialogs is built
        // first, and ayar, which is built from ana's GenelCmp and data, is destroyed before them.
        StartupFixture f;
        TD_Genel data;
        TAnaF ana;
        std::unique_ptr<TK_OfflineAyarF> ayar;
    };

    // Joins switch, period and table list with '|', so 1, 20 and |OM_CARI| give 1|20||OM_CARI|. In
    // SQL one NULL would make the whole text NULL, hence the COALESCE calls; a null list reads as
    // <null> and so differs from an empty one.
    QString stored()
    {
        return MailSmsFormData::stored(m_db, u"SELECT COALESCE(OFFLINE_OTM_VERIALMA, 0) || '|' || "
                                             "COALESCE(OFFLINE_VERIGOND_SURESI, 0) || '|' || "
                                             "COALESCE(OFFLINE_OTM_TABLOLAR, '<null>') FROM AYAR"_s)
            .toString();
    }

    // Has no WHERE because init() leaves a single AYAR row. Call it before building a Form, so
    // that the dialog opens on these values.
    void setAyar(int otomatik, int sure, const QString &tablolar)
    {
        dbRun(m_db.company(), {u"UPDATE AYAR SET OFFLINE_OTM_VERIALMA=%1, OFFLINE_VERIGOND_SURESI=%2, "
                               "OFFLINE_OTM_TABLOLAR='%3'"_s.arg(otomatik)
                                   .arg(sure)
                                   .arg(tablolar)});
    }

    // The change-log triggers of the company's ERP database.
    QStringList triggers()
    {
        // The path follows the fixture: company code C1 and the working year 2026 from SIRKET_YIL.
        auto year = TestDatabase::connectionTo(m_db.folder() + u"/C1/2026/PELMAR.FDB"_s);
        year->Open();
        TNkAdQuery q;
        q.SetConnection(year.get());
        // Firebird pads its system names with blanks, and without TRIM a lookup of OFLNTRG_CARI in
        // the list would fail.
        q.SetSQL(u"SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'OFLNTRG_' "
                 "ORDER BY 1"_s);
        q.Open();
        QStringList names;
        for (q.First(); !q.Eof(); q.Next())
            names << q.Fields(0)->AsString();
        return names;
    }

    void dropTriggers()
    {
        auto year = TestDatabase::connectionTo(m_db.folder() + u"/C1/2026/PELMAR.FDB"_s);
        year->Open();
        // Builds one statement per name found, such as DROP TRIGGER OFLNTRG_CARI; with no triggers
        // the list stays empty.
        QStringList drops;
        for (const QString &name : triggers())
            drops << u"DROP TRIGGER "_s + name;
        dbRun(*year, drops);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // The copy is taken before the flag below changes; the other way round, the changed set
        // would be put back at the end.
        m_modules = nkInstalledModules();
        nkInstalledModules().OnMuhasebeYuklu = true;
        m_db.create();
        m_dosya.create();
        try {
        // C1 and C2 are offline companies and C3 is not; neither offline company sends stock
        // pictures. YETKILER holds one right per line: ALI and CAN have OFFLINE for company 1,
        // EMRE has only PO there but OFFLINE for company 2. Only ALI has a history row.
        dbRun(m_db.company(),
              {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, OFFLINE_KULLAN, OFFLINE_STOKRESIM, VERIYOLU_KUL, "
               "VERIYOLU) VALUES (1, 'C1', 'Merkez', 1, 1, 0, 1, '%1')"_s.arg(m_db.folder()),
               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, OFFLINE_KULLAN, OFFLINE_STOKRESIM) "
               "VALUES (2, 'C2', 'Depo', 1, 1, 0)"_s,
               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, OFFLINE_KULLAN) VALUES (3, 'C3', 'Eski', 1, 0)"_s,
               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2026)"_s,
               u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, ADI, SOYADI, AKTIF) VALUES (7, 'ALI', 'x', 'Ali', 'Kaya', 1)"_s,
               u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, ADI, SOYADI, AKTIF) VALUES (8, 'CAN', 'x', 'Can', 'Ak', 1)"_s,
               u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, ADI, SOYADI, AKTIF) VALUES (9, 'EMRE', 'x', 'Emre', 'Su', 1)"_s,
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
               "VALUES (1, 7, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'OFFLINE' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
               "VALUES (2, 8, 1, 'OFFLINE' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
               "VALUES (3, 9, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
               u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
               "VALUES (4, 9, 2, 'OFFLINE' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
               u"INSERT INTO OFFLINE_VERIGOND (BLKODU, BLSIRKETKODU, BLPERSKODU, IP_ADRESI, SON_GONDERIM_ZAMANI, "
               "SON_VERIALMA_ZAMANI) VALUES (1, 1, 7, '10.0.0.7', '2026-12-01 10:00:00', '2026-12-02 11:00:00')"_s});
        } catch (const NkError &error) {
            // Turns a failed insert into a test failure that shows the error's message.
            QFAIL(qPrintable(error.message()));
        }
    }

    void cleanupTestCase() { nkInstalledModules() = m_modules; }

    void init()
    {
        // Leaves exactly one row with the switch off and period 0. The UPDATE in setAyar() and the
        // single text from stored() rely on that.
        dbRun(m_db.company(), {u"DELETE FROM AYAR"_s, u"INSERT INTO AYAR (BLKODU, OFFLINE_OTM_VERIALMA, "
                                                      "OFFLINE_VERIGOND_SURESI, OFFLINE_OTM_TABLOLAR) VALUES (1, 0, 0, '')"_s});
        dropTriggers();
    }

    // The check list and the stored text: values between separators only,
    // nothing checked stores an empty text.
    void checkListFollowsTheField_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("after");
        // OM_CARI is item 0, so this click clears the only checked value.
        QTest::newRow("nothing checked") << u"|OM_CARI|"_s << QList<int>{0} << QList<int>{} << QString();
        // Item 2 is clicked before item 0, yet OM_CARI is stored first: the text follows the order
        // of the items, not of the clicks.
        QTest::newRow("two values") << QString() << QList<int>{2, 0} << QList<int>{0, 2} << u"|OM_CARI|OM_STOK|"_s;
        // OM_STOKX contains OM_STOK, but item 2 stays unchecked since a piece must match in full.
        // The unknown piece stays in the text because nothing is clicked.
        QTest::newRow("whole pieces only") << u"|OM_CARI|OM_STOKX|"_s << QList<int>{} << QList<int>{0}
                                           << u"|OM_CARI|OM_STOKX|"_s;
        // The stored value is item 8. Checking item 4 puts D1_STOK_RESIM ahead of it.
        QTest::newRow("item order") << u"|GM_HESAP_PLANI|"_s << QList<int>{4} << QList<int>{4, 8}
                                    << u"|D1_STOK_RESIM|GM_HESAP_PLANI|"_s;
    }
    void checkListFollowsTheField()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, checked);
        QFETCH(QString, after);
        Form f(m_db);
        f.ayar->show();
        f.data.Ayar_Ds->Edit();
        // Writes to the field behind the list's back, so the list has to pick up the new text from
        // the dataset.
        f.data.Ayar_Ds->FieldByName(u"OFFLINE_OTM_TABLOLAR"_s).SetAsString(before);
        for (int index : clicks)
            f.click(index);
        QList<int> shown;
        for (int i = 0; i < f.liste().count(); ++i)
            if (f.liste().Checked(i))
                shown << i;
        QCOMPARE(shown, checked);
        // The field is compared before any save, so each click must reach the dataset at once.
        QCOMPARE(f.data.Ayar_Ds->FieldByName(u"OFFLINE_OTM_TABLOLAR"_s).AsString(), after);
        QCOMPARE(f.liste().Captions().size(), 9);
        QCOMPARE(f.liste().Captions().at(4), u"Stok Resimleri"_s);
    }

    // Unbound or closed, the list checks nothing and writes nothing.
    void checkListWithoutAField()
    {
        TNkDbCheckListBox liste;
        liste.SetItems({u"A"_s, u"B"_s});
        liste.SetValues({u"A"_s, u"B"_s});
        liste.item(0)->setCheckState(Qt::Checked);
        // The item was checked just above, yet Checked() has to answer false as long as no field
        // is bound.
        QVERIFY(!liste.Checked(0));
        QVERIFY(!liste.AlanBagli());
        QCOMPARE(liste.Separator(), u'|');
    }

    void refusals_data()
    {
        // An empty message stands for an accepted save. The limit of 15 is inclusive: 10 is
        // refused, 15 passes, and an administrator may go below it.
        QTest::addColumn<int>("otomatik");
        QTest::addColumn<QString>("sure");
        QTest::addColumn<QString>("tablolar");
        QTest::addColumn<bool>("adminModu");
        QTest::addColumn<QString>("message");
        QTest::newRow("no period") << 1 << u"0"_s << u"|OM_CARI|"_s << false
                                   << u"Eksik/Geçersiz bilgi girişi : Veri Kontrol Süresi"_s;
        QTest::newRow("ten minutes") << 1 << u"10"_s << u"|OM_CARI|"_s << false
                                     << u"Otomatik kontrol süresi minimum 15 dakika olabilir!"_s;
        QTest::newRow("ten minutes, administrator") << 1 << u"10"_s << u"|OM_CARI|"_s << true << QString();
        QTest::newRow("fifteen minutes") << 1 << u"15"_s << u"|OM_CARI|"_s << false << QString();
        // The period of 20 passes its own check, so the refusal comes from the picture list alone.
        QTest::newRow("pictures nobody sends")
            << 1 << u"20"_s << u"|OM_CARI|D1_STOK_RESIM|"_s << false
            << u"Şirket kaydından \"Stok resimlerini gönder\" seçeneğini işaretlemeden \"Stok Resimleri\" güncellemesi "
               "kullanılamaz!"_s;
        // With the switch off, neither the period of 0 nor the picture list is refused.
        QTest::newRow("receive off") << 0 << u"0"_s << u"|D1_STOK_RESIM|"_s << false << QString();
    }
    void refusals()
    {
        QFETCH(int, otomatik);
        QFETCH(QString, sure);
        QFETCH(QString, tablolar);
        QFETCH(bool, adminModu);
        QFETCH(QString, message);
        // The stored period starts at 30, a value no case types, so 30 still in the row proves
        // that a refused save wrote nothing. Switch and list stay as stored, so the accepted cases
        // change only the period and need no file database.
        setAyar(otomatik, 30, tablolar);
        Form f(m_db);
        TNkAdminStore store;
        // Replaces the list opener with an empty one, so OpenList() puts the store in its opened
        // state without a real list.
        store.ListOpener = [](TNkAdminStore &) {};
        if (adminModu)
            store.OpenList();
        f.ana.GenelCmp->AdminStore = &store;
        f.ayar->show();
        f.setPeriod(sure);
        f.ui().NkWinButton2->click();
        // The store is declared after f and is destroyed before it, so the pointer must be cleared
        // first. It happens ahead of the checks because a failing check returns from the test at
        // once.
        f.ana.GenelCmp->AdminStore = nullptr;
        if (message.isEmpty()) {
            QVERIFY2(f.f.dialogs->texts().isEmpty(), qPrintable(f.f.dialogs->texts().join(u'\n')));
            QCOMPARE(f.ayar->result(), int(QDialog::Accepted));
            QCOMPARE(stored(), u"%1|%2|%3"_s.arg(otomatik).arg(sure, tablolar));
        } else {
            QCOMPARE(f.f.dialogs->texts(), QStringList{message});
            QVERIFY(f.ayar->isVisible());
            QCOMPARE(stored(), u"%1|30|%2"_s.arg(otomatik).arg(tablolar));
        }
    }

    // Triggers are rebuilt when the switch or the list changes, not for the period.
    void triggersOnlyForTheSwitchOrTheList()
    {
        {
            Form f(m_db);
            // Has to be in place before the save below, which changes the switch and the list and
            // so rebuilds the triggers.
            fileDatabaseIn(f.f.folder);
            f.ayar->show();
            f.ui().DBCheckOFFLINE_OTM_VERIALMA->click();
            f.setPeriod(u"20"_s);
            f.click(0);
            nkSaveScreenshot(f.ayar->grab(), u"offline_settings_form"_s);
            f.ui().NkWinButton2->click();
            QVERIFY2(f.f.dialogs->texts().isEmpty(), qPrintable(f.f.dialogs->texts().join(u'\n')));
        }
        QCOMPARE(stored(), u"1|20|%1"_s.arg(u"|OM_CARI|"_s));
        const QStringList built = triggers();
        QVERIFY2(built.contains(u"OFLNTRG_CARI"_s), qPrintable(built.join(u',')));

        // With the triggers gone, any that are found after the next save must come from a new
        // rebuild.
        dropTriggers();
        {
            Form f(m_db);
            f.ayar->show();
            f.setPeriod(u"30"_s);
            f.ui().NkWinButton2->click();
        }
        QCOMPARE(stored(), u"1|30|%1"_s.arg(u"|OM_CARI|"_s));
        QCOMPARE(triggers(), QStringList());
        {
            Form f(m_db);
            f.ayar->show();
            // Two clicks take the list from |OM_CARI| to empty and back. The final text equals the
            // stored one, so the save must not count this as a change.
            f.click(0);
            f.click(0);
            f.ui().NkWinButton2->click();
        }
        QCOMPARE(triggers(), QStringList());
        {
            Form f(m_db);
            fileDatabaseIn(f.f.folder);
            f.ayar->show();
            f.click(2);
            f.ui().NkWinButton2->click();
        }
        QCOMPARE(stored(), u"1|30|%1"_s.arg(u"|OM_CARI|OM_STOK|"_s));
        // OM_CARI was already in the list, but its trigger had been dropped. Finding both shows
        // that a rebuild covers the whole list and not just the added value.
        const QStringList again = triggers();
        QVERIFY2(again.contains(u"OFLNTRG_CARI"_s) && again.contains(u"OFLNTRG_STOK"_s), qPrintable(again.join(u',')));
    }

    void kapatDropsTheEdit()
    {
        Form f(m_db);
        f.ayar->show();
        // The click alone puts the dataset into Edit, as the next check shows.
        f.click(1);
        QCOMPARE(f.data.Ayar_Ds->State(), NkDataSetState::Edit);
        f.ui().Kapat->trigger();
        QCOMPARE(f.ayar->result(), int(QDialog::Rejected));
        QCOMPARE(f.data.Ayar_Ds->State(), NkDataSetState::Browse);
        QCOMPARE(stored(), u"0|0|"_s);
    }

    // The history of the chosen offline company's users holding the right.
    void historyPerCompany()
    {
        Form f(m_db);
        f.ayar->show();
        // C3 does not use offline work, so only C1 and C2 are offered.
        QCOMPARE(f.ui().ComboSIRKET->count(), 2);
        QCOMPARE(f.ui().ComboSIRKET->itemText(0), u"C1 - Merkez"_s);
        TNkAdQuery *q = f.ayar->OfflineQ();
        QVERIFY(q->Active());
        QStringList users;
        for (q->First(); !q->Eof(); q->Next())
            users << q->FieldByName(u"USERNAME"_s).AsString() + u'|' + q->FieldByName(u"IP_ADRESI"_s).AsString();
        users.sort();
        // CAN holds the right but has no history row, so he is listed with an empty address. EMRE
        // has no OFFLINE right for C1 and is missing.
        QCOMPARE(users, (QStringList{u"ALI|10.0.0.7"_s, u"CAN|"_s}));
        f.ui().ComboSIRKET->setCurrentIndex(1);
        // setCurrentIndex() does not emit the combo's activated signal, which a user's choice
        // does, so the handler is called directly.
        f.ayar->ComboSIRKETChange();
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(u"USERNAME"_s).AsString(), u"EMRE"_s);
    }

    void noOfflineCompanyLeavesTheHistoryClosed()
    {
        dbRun(m_db.company(), {u"UPDATE SIRKET SET OFFLINE_KULLAN=0"_s});
        Form f(m_db);
        f.ayar->show();
        // Restored as soon as the dialog has loaded and before the checks, since a failing check
        // would return and leave the companies changed for later tests. C3 is left out because it
        // was 0 from the start.
        dbRun(m_db.company(), {u"UPDATE SIRKET SET OFFLINE_KULLAN=1 WHERE BLKODU IN (1, 2)"_s});
        QCOMPARE(f.ui().ComboSIRKET->count(), 0);
        QVERIFY(!f.ayar->OfflineQ()->Active());
    }
};

MERKAN_TEST_MAIN(TestOfflineAyarForm)
#include "tst_offlineayarform.moc"
