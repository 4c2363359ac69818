/*
 * Connects the main menu to its forms and actions and decides which items are enabled or visible.
 * Tables tie items to form class names, and such an item is enabled only while its form is
 * registered. Work that must not overlap goes through tekCalisma, which disables the items of
 * other runs until it returns. Forms reach back into the main form through callbacks in link
 * structures. A form that needs the session closed sets a flag, and the log-off follows once the
 * run is over, because it closes the company connection and opens the login again.
 */
#include "shell/AnaFormU.h"
#include "ui_AnaFormU.h"
#include "shell/K_OfflineVeriU.h"

#include <QTimer>

#include "controls/NKAlphaControl.h"
#include "controls/NkDBDosya.h"
#include "controls/NkStorage.h"
#include "core/NkTranslation.h"
#include "core/ProgramFolders.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/K_DBTransferU.h"
#include "dblife/K_UpgradeU.h"
#include "dblife/K_DBUpdateU.h"
#include "dblife/K_YedeklemeU.h"
#include "dblife/NKFBUtil.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "formkit/NkAktifKullanicilar.h"
#include "formkit/NkFormRegistry.h"
#include "gateway/NkGatewayServer.h"
#include "shell/DatabaseFileCollector.h"
#include "shell/K_PasswordU.h"
#include "shell/K_SifreDegU.h"
#include "shell/MerkanIniKeys.h"
#include "shell/NKSurumKontrol.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Menu items that only open a form of another folder, found by class name.
struct FormItem
{
    // A pointer to a member of the ui class, not to an action, so the table can be constant and
    // exist before the ui does; ui.get()->*item gives the action.
    QAction *Ui::TAnaF::*item;
    const char *formClass;
    // When set, YetkiliGirisKontrol has to succeed before the form opens.
    bool gated;
    bool run = false; // the form's work is a run (TAnaF::tekCalisma)
};

// An entry added here is connected and enabled without further code. One with run set also belongs
// in the list at the end of KayitliFormlariEtkinlestir; otherwise it stays enabled during another
// run and a click on it does nothing.
constexpr FormItem formItems[] = {
    {&Ui::TAnaF::SirketKayit, "TK_SirketF", true},
    {&Ui::TAnaF::MuhasebeciKayit1, "TK_MuhasebeciF", true},
    {&Ui::TAnaF::OzelAyarlar1, "TK_AyarF", true},
    {&Ui::TAnaF::OtomatikSMSTanimlari1, "TK_SMSTanimF", true},
    {&Ui::TAnaF::MailSMSListesi1, "TF_MailKuyrukF", false},
    {&Ui::TAnaF::ZamanliGorevler1, "TK_ZamanliGorevlerF", true},
    {&Ui::TAnaF::DevirIslemleri1, "TK_SirketDevirF", true, true},
    {&Ui::TAnaF::OfflineAyarlar1, "TK_OfflineAyarF", false},
    {&Ui::TAnaF::KullaniciKayit, "TK_PersonelF", true},
    {&Ui::TAnaF::AktifKullanicilar1, "TK_AktifKullanicilarF", true},
    {&Ui::TAnaF::ZirveAktarim1, "TK_AktarimF", false},
};

// Items of runs that no registration enables.
constexpr QAction *Ui::TAnaF::*runItems[] = {
    &Ui::TAnaF::YedeklemeAyarlari1, &Ui::TAnaF::Yedekleme2, &Ui::TAnaF::GeriYukleme1,
    &Ui::TAnaF::VeritabaniBakimi1,  &Ui::TAnaF::DBUpdate1,
};

// Items whose form another folder registers; disabled until it does.
struct RegisteredItem
{
    // Used for enabling only. The clicks of these items are connected one by one in MenuyuBagla,
    // because their handlers do more than open a form.
    QAction *Ui::TAnaF::*item;
    const char *formClass;
};

constexpr RegisteredItem registeredItems[] = {
    {&Ui::TAnaF::VeriAlGnder1, "TK_OfflineVeriF"},
    {&Ui::TAnaF::KullaniciYetkileri1, "TK_PersonelYetkiF"},
    {&Ui::TAnaF::PelmaraUpgade1, "TK_UpgradeF"},
    {&Ui::TAnaF::DBTransfer1, "TK_DBTransferF"},
};

void showModal(const QString &formClass)
{
    // A QPointer turns null by itself if the form is deleted while FormAc is still at work.
    QPointer<QWidget> form;
    FormAc(formClass, form, true);
}

bool registered(const char *formClass)
{
    return bool(NkFormRegistry::Find(QString::fromLatin1(formClass)));
}

// "Database_FB_OL" counts like "Database_FB": names only have to begin so.
bool folderBeginningWith(const QString &folder, const QString &prefix)
{
    // A folder that does not exist gives an empty list, and so the answer false.
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &name) { return name.startsWith(prefix, Qt::CaseInsensitive); });
}

} // namespace

// To be called once per form: a second call would connect the lambdas again, and one click would
// then open a form twice.
void TAnaF::MenuyuBagla()
{
    for (const FormItem &entry : formItems) {
        connect(ui.get()->*entry.item, &QAction::triggered, this, [this, entry] {
            // Asked before the run begins, so a refused password leaves the other items as they
            // are.
            if (entry.gated && !YetkiliGirisKontrol())
                return;
            // Holds a reference to the entry, which is enough because it is called before this
            // handler returns.
            const auto open = [&entry] { showModal(QString::fromLatin1(entry.formClass)); };
            if (entry.run)
                tekCalisma(open);
            else
                open();
        });
    }
    // Passing the item as sender makes OturumuKapatClick ask for the password; callers inside the
    // program pass the form itself and skip it.
    connect(ui->OturumuKapat, &QAction::triggered, this, [this] { OturumuKapatClick(ui->OturumuKapat); });
    for (QAction *item : {ui->YedeklemeAyarlari1, ui->Yedekleme2, ui->GeriYukleme1})
        connect(item, &QAction::triggered, this, [this, item] { YedeklemeAyarlari1Click(item); });
    // These numbers become the Tag of the backup form and tell it which item was clicked. 5 is
    // taken: YedeklemeAyarlari1Click reads it as the order to run a due backup.
    ui->YedeklemeAyarlari1->setData(1);
    ui->Yedekleme2->setData(2);
    ui->GeriYukleme1->setData(3);
    connect(ui->SifreDegistir1, &QAction::triggered, this, &TAnaF::SifreDegistir1Click);
    connect(ui->DBUpdate1, &QAction::triggered, this, [this] { tekCalisma([this] { DBUpdate1Click(ui->DBUpdate1); }); });
    connect(ui->PelmaraUpgade1, &QAction::triggered, this, &TAnaF::PelmaraUpgade1Click);
    connect(ui->DBTransfer1, &QAction::triggered, this, &TAnaF::DBTransfer1Click);
    connect(ui->VeriAlGnder1, &QAction::triggered, this, &TAnaF::VeriAlGnder1Click);
    connect(ui->VeritabaniBakimi1, &QAction::triggered, this, &TAnaF::VeritabaniBakimi1Click);
    connect(ui->SQLServerFB1, &QAction::triggered, this, &TAnaF::SQLServerFB1Click);
    connect(ui->KullaniciYetkileri1, &QAction::triggered, this, &TAnaF::KullaniciYetkileri1Click);
    connect(ui->Ayarlar1, &QAction::triggered, this, &TAnaF::Ayarlar1Click);
    connect(ui->NkBitBtn1, &TsBitBtnNK::OnClick, this, &TAnaF::NkBitBtn1Click);
    connect(ui->NkBitBtn2, &TsBitBtnNK::OnClick, this, [this] {
        // The panel may sit in a window that is not a dialog; the cast then gives null and the
        // button does nothing.
        if (auto *dialog = qobject_cast<QDialog *>(ui->PanelOIAyar->window()))
            dialog->reject();
    });
    connect(ui->Sistemnizleme1, &QAction::triggered, this, &TAnaF::Sistemnizleme1Click);
    ui->Sistemnizleme1->setEnabled(false); // until the web server runs
    connect(ui->ResimCacheTemizle1, &QAction::triggered, this, &TAnaF::ResimCacheTemizle1Click);
    connect(ui->fRANCHSExmloLUTUR1, &QAction::triggered, this, &TAnaF::fRANCHSExmloLUTUR1Click);
    // Forms can be registered at a later time, so the items are checked again whenever a menu
    // opens. findChildren also reaches the submenus.
    for (QMenu *menu : ui->JvMainMenu1->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &TAnaF::KayitliFormlariEtkinlestir);
    // Sets the first state, since a shortcut can trigger an action before a menu has been opened.
    KayitliFormlariEtkinlestir();
}

// The order is the rule: registration sets the base state, and the later steps overrule it. During
// a run, a registered DevirIslemleri1 is first enabled by the table and then disabled by the last
// block.
void TAnaF::KayitliFormlariEtkinlestir()
{
    for (const FormItem &entry : formItems)
        (ui.get()->*entry.item)->setEnabled(registered(entry.formClass));
    for (const RegisteredItem &entry : registeredItems)
        (ui.get()->*entry.item)->setEnabled(registered(entry.formClass));
    // not while an automatic exchange runs
    if (m_offlineVeriF)
        ui->VeriAlGnder1->setEnabled(false);
    // No registration counts for these; only a run in progress disables them.
    for (QAction *Ui::TAnaF::*item : runItems)
        (ui.get()->*item)->setEnabled(!m_calismaSuruyor);
    if (m_calismaSuruyor) {
        for (QAction *item : {ui->DevirIslemleri1, ui->PelmaraUpgade1, ui->DBTransfer1, ui->VeriAlGnder1})
            item->setEnabled(false);
    }
}

// Lets one run at a time through. False means calisma was not called because another run is
// active. True means only that it was called and came back, even if the user cancelled inside it.
bool TAnaF::tekCalisma(const std::function<void()> &calisma)
{
    if (m_calismaSuruyor)
        return false;
    // Set before the work starts, because a modal form keeps processing events and another item
    // could be clicked meanwhile.
    m_calismaSuruyor = true;
    KayitliFormlariEtkinlestir();
    // Also runs when calisma throws; otherwise the items would stay disabled until the program
    // ends.
    const auto bitti = qScopeGuard([this] {
        m_calismaSuruyor = false;
        KayitliFormlariEtkinlestir();
    });
    calisma();
    return true;
}

// Most of these items show in one mode only: offline hides the company, transfer and upgrade items
// and shows VeriAlGnder1. MuhasebeciKayit1 needs both the online mode and an installed accounting
// program. The last two menus show in either mode.
void TAnaF::MenuyuModaGoreAyarla(bool offline)
{
    for (QAction *item : {ui->SirketKayit, ui->DevirIslemleri1, ui->KullaniciIslemleri1->menuAction(),
                          ui->Upgrade1->menuAction(), ui->OfflineAyarlar1})
        item->setVisible(!offline);
    ui->MuhasebeciKayit1->setVisible(!offline && ProgramKurulu().MuhasebeVar());
    ui->VeriAlGnder1->setVisible(offline);
    ui->Offline1->menuAction()->setVisible(true);
    ui->RuvoveZuvirediz1->menuAction()->setVisible(true);
}

// Guards the restricted items. With the PWDHAT2 flag set, no password is asked; otherwise the
// result is whatever the password form reports after it closes.
bool TAnaF::YetkiliGirisKontrol()
{
    if (MerkanIni::Flag(*FSAyar, MerkanIni::PWDHAT2))
        return true;
    TK_PasswordF giris(*this, *TD_Genel::First(), this);
    giris.ProgramBasi = false;
    // The login form also serves as a plain password check; these two fields tell it which role it
    // has.
    giris.YetkiliKontrol = true;
    giris.exec();
    return giris.GirisBasarili;
}

// A sender equal to the form marks a call from inside the program, which needs no password. Other
// senders must pass the check first.
void TAnaF::OturumuKapatClick(QObject *sender)
{
    if (sender != this && !YetkiliGirisKontrol())
        return;
    TD_Genel &data = *TD_Genel::First();
    // Closed before the callback, so that whoever listens already finds the connection down.
    data.Sirket_DB->Close();
    if (SirketBaglantisiDegisti)
        SirketBaglantisiDegisti();
    ui->DisplayMemo->clear();
    // The servers go off before the login shows; the login starts them again itself.
    SunucuAktifAyarla(false);
    GirisFormunuGoster(false);
}

void TAnaF::GirisFormunuGoster(bool programBasi)
{
    // yapiGuncelle reads this flag to leave the servers alone during a login. The guard resets it
    // even if the login throws.
    m_loginOpen = true;
    const auto closeLogin = qScopeGuard([this] { m_loginOpen = false; });
    TK_PasswordF giris(*this, *TD_Genel::First(), this);
    giris.ProgramBasi = programBasi;
    giris.exec();
    // A cancelled login can leave the connection closed, and then there is no change to announce.
    if (SirketBaglantisiDegisti && TD_Genel::First()->Sirket_DB->Connected())
        SirketBaglantisiDegisti();
}

// Opens the backup form for one of three items, then carries out a backup that fell due while it
// was open. The whole of it counts as one run, so no other run starts between the form and the
// backup.
void TAnaF::YedeklemeAyarlari1Click(QAction *item)
{
    if (!YetkiliGirisKontrol())
        return;
    const NkYedekFormBaglantilari links = YedekFormBaglantilari();
    tekCalisma([&] {
        // Outlives the inner block, so the form is gone before the backup starts and its last Tag
        // can still be read.
        int tag = 0;
        {
            TK_YedeklemeF form(*GenelCmp, TD_Genel::First()->Sirket_DB, links, this);
            form.Tag = item->data().toInt();
            // a backup falling due meanwhile waits for the form to close
            YedekFormunaDevret = [&form] {
                form.Tag = 5;
                return true;
            };
            // Declared after the form and so destroyed before it: the hook, which refers to the
            // form, is cleared while the form still exists.
            const auto handOverEnds = qScopeGuard([this] { YedekFormunaDevret = nullptr; });
            form.exec();
            tag = form.Tag;
        }
        if (tag == 5) {
            QAction *menu = ui->Yedekleme1->menuAction();
            // The disabled menu tells TimerYedekTimer that a backup is running, so a tick in the
            // meantime does not start another.
            menu->setEnabled(false);
            const auto enableAgain = qScopeGuard([menu] { menu->setEnabled(true); });
            if (const UnattendedBackup &backup = installedBackup())
                backup(*this);
        }
    });
    // Looked at after tekCalisma has returned, because the log-off opens the login modally and the
    // run would otherwise still count as active. The flag is cleared first so that it works once.
    if (GeriYuklemeOturumKapat) {
        GeriYuklemeOturumKapat = false;
        OturumuKapatClick(this);
    }
}

NkYedekFormBaglantilari TAnaF::YedekFormBaglantilari()
{
    NkYedekFormBaglantilari links;
    // The form gets the address of the live settings, so it sees what a save has loaded again.
    links.Ayarlar = &YedekAyarlari;
    links.AyarlariKaydet = [this](const NkYedekAyarlari &ayar) { YedekAyarKaydet(ayar); };
    links.SonYedekZamani = [this] { return SonYedekZamani(); };
    links.SonYedekZamaniKaydet = [this](const QDateTime &at) { SonYedekZamaniKaydet(at); };
    links.AnaFormBasligi = [this] { return windowTitle(); };
    links.MasaustuUyari = [this](const QString &text) { RxTrayIcon1->showMessage(windowTitle(), text); };
    // Only notes the wish; YedeklemeAyarlari1Click logs off after the form has closed.
    links.OturumuKapat = [this] { GeriYuklemeOturumKapat = true; };
    nkVeriModuluBaglantilari(links, *TD_Genel::First(), NkDBResDosya1);
    return links;
}

void TAnaF::SifreDegistir1Click()
{
    // The previous dialog is kept after it closes and freed at the next click; deleting a null
    // pointer does nothing.
    delete m_sifreDegF;
    m_sifreDegF = new TK_SifreDegF(*GenelCmp, *TD_Genel::First(), this);
    m_sifreDegF->exec();
    if (m_sifreDegF->Degisti)
        OturumuKapatClick(this);
}

void TAnaF::DBUpdate1Click(QObject *sender)
{
    // With the form as sender the update runs in automatic mode without a password; a menu click
    // needs the password.
    if (sender != this && !YetkiliGirisKontrol())
        return;
    yapiGuncelle(sender == this, 0);
}

QStringList TAnaF::YilYapisiniGuncelle(qint64 yilBlKodu, const QStringList &parcalar,
                                      const QHash<QString, QString> &yerleri)
{
    return yapiGuncelle(true, yilBlKodu, parcalar, yerleri);
}

// Shared by the menu item and YilYapisiniGuncelle. The form is modal and local, so its callbacks
// may refer to locals of this method; none of them may be kept after exec returns.
QStringList TAnaF::yapiGuncelle(bool otomatik, qint64 tekYil, const QStringList &parcalar,
                                const QHash<QString, QString> &yerleri)
{
    TD_Genel &data = *TD_Genel::First();
    TK_DBUpdateF guncelle(*GenelCmp, *data.Sirket_DB, this);
    guncelle.Otomatik = otomatik;
    guncelle.TekYil = tekYil;
    guncelle.TekYilParcalari = parcalar;
    guncelle.TekYilYerleri = yerleri;
    // the login keeps the servers off until it starts them itself
    if (!m_loginOpen)
        guncelle.SunucuAktifAyarla = [this](bool active) { SunucuAktifAyarla(active); };
    guncelle.BagliKullaniciSayisi = [this] { return BagliKullaniciSayisi(); };
    guncelle.AktifKullanicilarDevam = [&guncelle] {
        const auto &devam = NkAktifKullanicilar::Instance().DevamEdilsinMi;
        // With no DevamEdilsinMi set, the answer is false.
        return devam && devam(&guncelle);
    };
    guncelle.AnaFormBasligi = [this] { return windowTitle(); };
    guncelle.MSSQLVeritabaniVarMi = [&data](const QString &ad) { return data.MSSQLVeritabaniVarMi(ad); };
    guncelle.exec();
    return guncelle.Getirilenler;
}

// A registered counter takes precedence; without one, the clients connected to the gateway server
// are counted.
int TAnaF::BagliKullaniciSayisi() const
{
    const auto &sayi = NkAktifKullanicilar::Instance().BagliKullaniciSayisi;
    return sayi ? sayi() : WSocketServer1->ClientCount();
}

void TAnaF::PelmaraUpgade1Click()
{
    if (!YetkiliGirisKontrol())
        return;
    tekCalisma([this] {
        m_upgradeOpen = true;
        const auto upgradeClosed = qScopeGuard([this] { m_upgradeOpen = false; });
        showModal(u"TK_UpgradeF"_s);
    });
    // Runs after the upgrade has ended, and does nothing unless the form asked for a log-off
    // through OturumuKapatIste.
    OturumKapatilacaksaKapat();
}

void TAnaF::OturumKapatilacaksaKapat()
{
    if (!OturumKapatilacak)
        return;
    // Cleared before the log-off, which stays in the login dialog for a while; a second pass
    // during that time must not log off again.
    OturumKapatilacak = false;
    OturumuKapatClick(this);
}

void TAnaF::DBTransfer1Click()
{
    const QString suite = NkDatabaseLayout::SuiteDizini();
    // Folders of both engines side by side show that a transfer has been made: Database_FB_OL
    // together with Database_MSSQL is enough to refuse. While an engine transfer is under way the
    // test is skipped, so that it can go on.
    if (!m_motorTransferi && folderBeginningWith(suite, u"Database_FB"_s)
        && folderBeginningWith(suite, u"Database_MSSQL"_s)) {
        GenelCmp->MesajBilgi(GenelCmp->_(u"Daha önce veritabanı transfer işlemi yapılmıştır !"_s) + u"\r\n"_s
                                 + GenelCmp->_(u"Transfer işlemini 1 kez gerçekleştirebilirsiniz."_s),
                             1);
        return;
    }
    if (YetkiliGirisKontrol()) {
        tekCalisma([this] {
            m_transferOpen = true;
            const auto transferClosed = qScopeGuard([this] { m_transferOpen = false; });
            showModal(u"TK_DBTransferF"_s);
        });
    }
    OturumKapatilacaksaKapat();
}

// During an engine transfer the user name and password come from the kept settings of the old
// engine, otherwise from the current store.
NkTransferFormBaglantilari TAnaF::TransferFormBaglantilari()
{
    NkTransferFormBaglantilari links;
    links.MotorTransferiSuruyor = m_motorTransferi;
    links.EskiAyarlar = m_eskiMotorAyarlari;
    links.KullaniciAdi = m_motorTransferi ? MerkanIni::Text(m_eskiMotorAyarlari, MerkanIni::DB_USERNAME)
                                          : MerkanIni::Text(*FSAyar, MerkanIni::DB_USERNAME);
    links.Parola = m_motorTransferi ? MerkanIni::ProtectedText(m_eskiMotorAyarlari, MerkanIni::ADMINPWD)
                                    : MerkanIni::ProtectedText(*FSAyar, MerkanIni::ADMINPWD);
    links.ParolaKaydet = [this](const QString &parola) {
        // Written to the current store in both cases, even when the password was read from the old
        // settings.
        MerkanIni::SetProtected(*FSAyar, MerkanIni::ADMINPWD, parola);
        FSAyar->SaveValues();
    };
    links.SurumKontrolDur = [this] { return GuncelSurumKontrol(*GenelCmp, *this); };
    links.SunucuAktifAyarla = [this](bool active) { SunucuAktifAyarla(active); };
    links.ProgramdanCik = [this] { ProgramdanCik1Click(); };
    links.ProgramiYenidenBaslat = [this] { ProgramiYenidenBaslat(); };
    links.OturumuKapatIste = [this] { OturumKapatilacak = true; };
    links.MotorTransferiBitti = [this] {
        // The state is reset before the record is finished, so later links are built from the
        // current store again.
        m_motorTransferi = false;
        m_eskiMotorAyarlari.clear();
        TransferKaydiniBitir();
    };
    links.DosyaDeposunuKapat = [this] { NkDBResDosya1->Close(); };
    links.AnaFormBasligi = [this] { return windowTitle(); };
    return links;
}

void TAnaF::TransferFormunuKaydet(TD_Genel &data)
{
    // The links are built each time a form is created, not at registration, so they follow the
    // current state of the transfer. The lambda refers to the data module, which must live as long
    // as the registration is used.
    NkFormRegistry::Register(u"TK_DBTransferF"_s, [this, &data] {
        return new TK_DBTransferF(*GenelCmp, data, TransferFormBaglantilari());
    });
}

void TAnaF::UpgradeFormunuKaydet(TD_Genel &data)
{
    // As with the transfer form, the links are filled when the form is created, so Unicode is the
    // value at that moment.
    NkFormRegistry::Register(u"TK_UpgradeF"_s, [this, &data] {
        NkUpgradeFormBaglantilari links;
        links.AnaFormBasligi = [this] { return windowTitle(); };
        links.SunucuAktifAyarla = [this](bool active) { SunucuAktifAyarla(active); };
        links.OturumuKapatIste = [this] { OturumKapatilacak = true; };
        links.SurumKontrolDur = [this] { return GuncelSurumKontrol(*GenelCmp, *this); };
        links.Unicode = GenelCmp->DBIsUnicode();
        links.EskiUrunRutinleri = NkUpgradeOlderRoutines::Modules();
        return new TK_UpgradeF(*GenelCmp, data, std::move(links));
    });
}

void TAnaF::VeriAlGnder1Click()
{
    // Stopped before the first dialog, since timers go on ticking while a modal form is open.
    if (m_timerOffline)
        m_timerOffline->stop();
    if (!YetkiliGirisKontrol())
        return;
    tekCalisma([] { showModal(u"TK_OfflineVeriF"_s); });
    // the exchange may have replaced the databases whatever it reports
    OturumuKapatClick(this);
}

// Permissions need at least one company and one staff record. With both tables empty the company
// message appears and the staff table is not asked.
void TAnaF::KullaniciYetkileri1Click()
{
    if (!YetkiliGirisKontrol())
        return;
    TNkAdConnection *db = TD_Genel::First()->Sirket_DB;
    if (GenelCmp->SQLCalistir1(db, u"SELECT COUNT(*) FROM SIRKET"_s, 0, true).toInt() <= 0) {
        GenelCmp->MesajBilgi(GenelCmp->_(u"Öncelikle şirket kaydı yapınız."_s), 1);
        return;
    }
    if (GenelCmp->SQLCalistir1(db, u"SELECT COUNT(*) FROM PERSONEL"_s, 0, true).toInt() <= 0) {
        GenelCmp->MesajBilgi(GenelCmp->_(u"Öncelikle personel kaydı yapınız."_s), 1);
        return;
    }
    showModal(u"TK_PersonelYetkiF"_s);
}

void TAnaF::VeritabaniBakimi1Click()
{
    // The maintenance closes the company connection, so a log-off has to follow. If another run
    // was active, nothing was closed and the session stays.
    if (tekCalisma([this] { veritabaniBakimi(); }))
        OturumuKapatClick(this);
}

// Collects the company folders from the database, closes the connection and the file store, then
// lets TNKFBUtil work through the files.
void TAnaF::veritabaniBakimi()
{
    TD_Genel &data = *TD_Genel::First();
    const QString root = NkDatabaseLayout(layoutSettings()).VeritabaniDizini();
    QStringList companyFolders;
    {
        // The inner block ends the query before its connection is closed further down.
        auto query = GenelCmp->QueryCreate(data.Sirket_DB,
                                           u"SELECT SIRKETKODU, VERIYOLU_KUL, VERIYOLU FROM SIRKET"_s, true);
        for (; !query->Eof(); query->Next()) {
            const QString code = query->FieldByName(u"SIRKETKODU"_s).AsString();
            // Only the value 1 selects the company's own path; otherwise the common root is used.
            const bool ownPath = query->FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1;
            QString folder = ownPath ? query->FieldByName(u"VERIYOLU"_s).AsString() : root;
            // Brings both kinds of path to one form: "/data" with code "001" and "/data/" with
            // code "001" both give "/data/001".
            if (!folder.endsWith(u'/'))
                folder += u'/';
            companyFolders << folder + code;
        }
    }
    const QStringList files = nkBakimDosyalari(companyFolders, root);
    // Closed only after the folders have been read, and before the utility runs, so that this
    // program does not hold the files during the work.
    data.Sirket_DB->Close();
    NkDBResDosya1->Close();
    TNKFBUtil util(this);
    util.setObjectName(u"NKFBUtil1"_s);
    util.Database = data.Sirket_DB;
    util.GenelCmp = GenelCmp;
    // The log name is joined without a slash, so this relies on root ending in one.
    util.Execute(root, root + u"DBRepair.Log"_s, &files, this);
}

void TAnaF::SQLServerFB1Click()
{
    const QString folder = AyarDizini();
    const bool sqlServer = GenelCmp->DatabaseType == dbtSQLServer;
    const QString current = sqlServer ? u"merkan_MS.ini"_s : u"merkan_FB.ini"_s;
    const QString other = sqlServer ? u"merkan_FB.ini"_s : u"merkan_MS.ini"_s;
    // QFile::rename does not overwrite an existing file, so the older copy has to go first.
    QFile::remove(folder + current);
    QFile::rename(folder + u"merkan.ini"_s, folder + current);
    // Possible only after the previous step has freed the name merkan.ini.
    QFile::rename(folder + other, folder + u"merkan.ini"_s);
    // The program is closed and started again so that it comes up with the other settings file.
    ProgramdanCik1Click();
    ProgramiYenidenBaslat();
}
