// The rollover wizard offscreen over the data module: its pages, navigation,
// start checks and option handlers, and one run through it on the server.
#include "organisation/K_SirketDevirU.h"
#include "ui_K_SirketDevirU.h"

#include "core/files/InstalledModules.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Wizard
{
    QStringList windows;
    QList<bool> servers;
    NkDevirFormBaglantilari links()
    {
        NkDevirFormBaglantilari l;
        l.SunucuAktifAyarla = [this](bool on) { servers << on; };
        l.SurumKontrolDur = [] { return false; };
        l.AnaFormBasligi = [] { return u"Merkan"_s; };
        l.GelistiriciModu = [] { return false; };
        l.MesajPenceresi = [this](const QStringList &lines) { windows << lines; };
        return l;
    }
};

// Balloons, or message boxes where no balloon component is bound.
QStringList balloons(const ScriptedDialogs &dialogs)
{
    QStringList texts = dialogs.texts();
    texts.removeAll(QStringLiteral("Devir işlemine başlanılsın mı?"));
    for (const auto &balloon : dialogs.balloons())
        texts << balloon.text;
    return texts;
}

} // namespace

class TestRolloverForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    // Every page is there with the ERP program; its tabs are hidden and the
    // buttons move between them.
    void pagesAndNavigation()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, true, true, false};
        f.newCompany(u"ABC"_s);
        f.newYear(2024);
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        QCOMPARE(form.windowTitle(), u"Merkan"_s);
        QVERIFY(ui.PageANA->tabBar()->isHidden());
        QCOMPARE(ui.PageANA->count(), 8);
        QCOMPARE(ui.EditYIL->value(), 2025);
        QCOMPARE(form.Sirket_T.RecordCount(), 1);
        struct Step { QPushButton *button; int page; };
        const QList<Step> steps{{ui.BtnILERI, 1}, {ui.BtnILERI, 2}, {ui.BtnGERI, 1}, {ui.BtnILERI, 2},
                                {ui.BtnILK, 0}};
        for (int page = 0; page < ui.PageANA->count(); ++page) {
            ui.PageANA->setCurrentIndex(page);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_SirketDevirF_"_s + ui.PageANA->currentWidget()->objectName())
                         .isEmpty());
        }
        form.BtnILERIClick(ui.BtnILK);
        for (const Step &step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton);
            QCOMPARE(ui.PageANA->currentIndex(), step.page);
            const bool last = step.page == ui.PageANA->count() - 1;
            QCOMPARE(ui.BtnSTART->isVisible(), last);
            QCOMPARE(ui.BtnILERI->isVisible(), !last);
            QCOMPARE(ui.BtnGERI->isVisible(), step.page > 0);
            QCOMPARE(ui.BtnILK->isVisible(), step.page > 0);
        }
        for (int page = 1; page < ui.PageANA->count(); ++page)
            QTest::mouseClick(ui.BtnILERI, Qt::LeftButton);
        QVERIFY(ui.BtnSTART->isVisible());
        QVERIFY(!ui.BtnILERI->isVisible());
    }

    // Without the ERP program its pages are absent.
    void pagesWithoutErp()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{false, true, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        QCOMPARE(ui.PageANA->count(), 3);
        QCOMPARE(ui.PageANA->indexOf(ui.TabCARI), -1);
        QVERIFY(ui.GroupID->isHidden());
        QVERIFY(!ui.GroupGM->isHidden());
    }

    void startChecks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("balloon");
        QTest::newRow("last date") << u"date"_s << u"Eksik/Geçersiz bilgi girişi : Devir İçin Son İşlem Tarihi"_s;
        QTest::newRow("not confirmed") << u"confirm"_s << u"Lütfen öncelikle uyarıları okuyunuz ve onaylayınız !"_s;
        QTest::newRow("first balance date") << u"first"_s << u"Eksik/Geçersiz bilgi girişi : İlk Bakiye Tarihi"_s;
        QTest::newRow("no company") << u"companies"_s
                                    << u"Eksik/Geçersiz bilgi girişi : Devir İçin Şirket kaydı bulunamadı"_s;
        QTest::newRow("none marked") << u"marked"_s << u"Devir işlemi için en az bir tane şirket seçilmelidir."_s;
    }
    void startChecks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, balloon);
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        if (missing != u"companies"_s) {
            f.newCompany(u"ABC"_s);
            f.newYear(2024);
        }
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        if (missing != u"date"_s)
            ui.DateSON->setText(u"31/12/2024"_s);
        ui.CheckKONTROL->setChecked(missing != u"confirm"_s);
        ui.CheckCRILKBKY->setChecked(missing == u"first"_s);
        if (missing == u"marked"_s)
            QTest::mouseClick(ui.NkWinButton2, Qt::LeftButton);
        f.dialogs->clear();
        f.dialogs->answer(NkDialogService::Yes);
        form.BtnSTARTClick();
        QCOMPARE(balloons(*f.dialogs), QStringList{balloon});
        QVERIFY(w.servers.isEmpty());
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
    }

    // Clearing a balance box warns and leaves it cleared.
    void balanceBoxesWarn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        for (const auto &[box, caption] :
             {std::pair{u"CheckCARIBAKIYE"_s, u"Cari Bakiyelerini Aktar"_s}, {u"CheckSTOKBAKIYE"_s, u"Stok Bakiyelerini Aktar"_s},
              {u"CheckKASABKY"_s, u"Kasa Bakiyelerini Aktar"_s}, {u"CheckBANKABKY"_s, u"Banka Bakiyelerini Aktar"_s},
              {u"CheckKK"_s, u"Kredi Kart Bakiyelerini Aktar"_s}})
            QTest::newRow(qPrintable(box)) << box << caption;
    }
    void balanceBoxesWarn()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto *check = form.findChild<QCheckBox *>(box);
        check->setChecked(true);
        f.dialogs->clear();
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isChecked());
        QCOMPARE(f.dialogs->texts(),
                 QStringList{u"\"%1\" seçeneği kaldırıldığında,\r\nson işlem tarihi öncesindeki hareketler aktarılmayacak ve\r\nson işlem tarihinden sonraki hareketler üzerinde hiçbir işlem yapılmayacaktır!"_s.arg(caption)});
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(f.dialogs->texts().size(), 1);
    }

    void optionHandlers()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        QVERIFY(!ui.ComboSERVIS2->isEnabled());
        TK_SirketDevirF::SiraSec(ui.ComboSERVIS, 1);
        QVERIFY(ui.ComboSERVIS2->isEnabled());
        TK_SirketDevirF::SiraSec(ui.ComboSERVIS, 2);
        QVERIFY(!ui.ComboSERVIS2->isEnabled());
        ui.CheckCRILKBKY->setChecked(true);
        ui.RxDateEdit1->setText(u"01/01/2024"_s);
        TK_SirketDevirF::SiraSec(ui.RadioBAKIYETIPI, 1);
        QVERIFY(!ui.CheckCRILKBKY->isEnabled());
        QVERIFY(!ui.CheckCRILKBKY->isChecked());
        QVERIFY(!form.Secenekler().IlkBakiyeTarihi.isValid());
        TK_SirketDevirF::SiraSec(ui.RadioBAKIYETIPI, 0);
        QVERIFY(ui.CheckCRILKBKY->isEnabled());
        const NkDevirSecenekleri defaults = form.Secenekler();
        QCOMPARE(defaults.STFY, 6);
        QCOMPARE(defaults.CARIVALOR, 1);
        QCOMPARE(defaults.SIPARIS, u"1,5,6"_s);
        QCOMPARE(defaults.TEKLIF, u"1,2"_s);
        QVERIFY(defaults.Yedekle);
        QVERIFY(!ui.CheckBACKUP->isVisibleTo(&form));
        const int year = ui.EditYIL->value();
        QTest::keyClick(ui.EditYIL, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(ui.EditYIL->value(), year - 1);
        QTest::keyClick(ui.EditYIL, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(ui.EditYIL, Qt::Key_5);
        QCOMPARE(ui.EditYIL->value(), year);
    }

    // The company form's filter takes one company and nothing else.
    void companyFilter()
    {
        DataModuleFixture f;
        f.start();
        f.newCompany(u"ABC"_s);
        f.newYear(2023);
        const qint64 def = f.newCompany(u"DEF"_s);
        f.newYear(2024);
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.SirketFiltresi = u"AND BLKODU=%1"_s.arg(def);
        form.show();
        QCOMPARE(form.Sirket_T.RecordCount(), 1);
        QCOMPARE(form.Form().EditYIL->value(), 2025);
        TK_SirketDevirF other(w.links());
        other.SirketFiltresi = u" OR 1=1"_s;
        f.dialogs->clear();
        other.show();
        QCOMPARE(other.Sirket_T.RecordCount(), 0);
    }

    // One company's wizard offers its year's own offer states where the
    // year's structure keeps their definitions, else the program's.
    void offerStates_data()
    {
        QTest::addColumn<QStringList>("definitions");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("no definitions in the structure") << QStringList{} << QStringList{u"Teklifte"_s, u"Onaylandı"_s}
                                                         << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("the year's own definitions")
            << QStringList{u"ALTER TABLE TEKLIF_DURUM_TANIM ADD TANIMI VARCHAR(50), ADD KODU INTEGER"_s,
                           u"INSERT INTO TEKLIF_DURUM_TANIM (BLKODU, TANIMI, KODU) VALUES (1, 'Kapandı', 4)"_s,
                           u"INSERT INTO TEKLIF_DURUM_TANIM (BLKODU, TANIMI, KODU) VALUES (2, 'Açık', 3)"_s}
            << QStringList{u"Açık"_s, u"Kapandı"_s} << QStringList{u"3"_s, u"4"_s};
    }
    void offerStates()
    {
        QFETCH(QStringList, definitions);
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        RolloverSite site(NkInstalledModules{true, false, false, false});
        if (!definitions.isEmpty())
            site.run(site.database(u"DEF"_s, 2024, u"OM"_s), definitions);
        site.f.dialogs->clear();
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.SirketFiltresi =
            u"AND BLKODU="_s + site.f.scalar(u"SELECT BLKODU FROM SIRKET WHERE SIRKETKODU='DEF'"_s).toString();
        form.show();
        QVERIFY2(site.f.dialogs->texts().isEmpty(), qPrintable(site.f.dialogs->texts().join(u'\n')));
        QCOMPARE(form.Form().ComboTEKLIF->NK_Items(), items);
        QCOMPARE(form.Form().ComboTEKLIF->NK_Values(), values);
        QVERIFY(form.Form().ComboTEKLIF->isEnabled());
    }

    // A source year the structure update has not reached keeps the wizard
    // from opening: its message names the company, the year and the update.
    void sourceYearBehindTheStructure()
    {
        RolloverSite site(NkInstalledModules{false, true, false, false});
        site.run(site.database(u"DEF"_s, 2024, u"GM"_s),
                 {u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='VERSION_ID_GEN'"_s});
        site.f.dialogs->clear();
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        QTRY_VERIFY(!form.isVisible());
        const QStringList texts = site.f.dialogs->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(u"\"DEF\" şirketinin 2024 çalışma yılına ait \"GMUHASEBE.FDB\" veritabanı "
                                     "programın yapısına getirilmemiş (yapı sürümü 0, programın 41)."_s)
                     && texts[0].contains(u"\"Veritabanı Güncelle\""_s),
                 qPrintable(texts[0]));
        QVERIFY(w.servers.isEmpty());
    }

    // Through the form: the question, the run and its message.
    void runThroughTheForm()
    {
        RolloverSite site(NkInstalledModules{false, true, false, false});
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        ui.EditYIL->setValue(2025);
        ui.DateSON->setText(u"31/12/2024"_s);
        ui.CheckKONTROL->setChecked(true);
        ui.CheckBACKUP->setChecked(false);
        site.f.dialogs->clear();
        site.f.dialogs->answer(NkDialogService::Yes);
        form.BtnSTARTClick();
        QCOMPARE(site.f.dialogs->texts(),
                 (QStringList{u"Devir işlemine başlanılsın mı?"_s, u"Yeni yıl devir işlemi tamamlandı."_s}));
        QCOMPARE(w.servers, (QList<bool>{false, true}));
        QVERIFY(ui.PanelBTN->isVisible());
        QVERIFY(form.isEnabled());
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 2);
        site.f.dialogs->clear();
        site.f.dialogs->answer(NkDialogService::Yes);
        form.BtnSTARTClick();
        QCOMPARE(w.windows.size(), 2);
        QVERIFY(w.windows[0].contains(u"çalışma yılı veritabanında mevcut."_s));
    }
};

MERKAN_TEST_MAIN(TestRolloverForm)
#include "tst_rolloverform.moc"
