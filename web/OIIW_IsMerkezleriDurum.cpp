// The work-centre page's actions dialog, its operation state dialog and its
// stop-time dialog.
#include "web/OIIW_IsMerkezleriU.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkNumbers.h"
#include "web/NkIWButton.h"
#include "web/NkIWDateEdit.h"
#include "web/NkIWEdit.h"
#include "web/NkIWJQGrid.h"
#include "web/NkIWRegion.h"
#include "web/NkIWTimeEdit.h"
#include "web/OIIWGirisKutusu.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

namespace {

// Kept untranslated, because it is built at program start; eksik translates it at each call.
const QString eksikBilgi = u"Eksik/Geçersiz bilgi girişi : "_s;

// The lead text and the field name are translated separately, so a new field needs an entry for
// its own name, not for the whole sentence.
QString eksik(const QString &alan) { return DilCevir(eksikBilgi) + DilCevir(alan); }

// Finish and quantity entry need a started operation.
bool baslamamis(int durum) { return durum == 0 || durum == 4; }

void simdiyeAyarla(TNkIWDateEdit &date, TNkIWTimeEdit &time)
{
    // One clock reading serves both fields. Two readings around midnight could pair the old date
    // with the new time.
    const QDateTime simdi = QDateTime::currentDateTime();
    date.SetDate(simdi.date());
    time.SetTime(simdi.time());
}

} // namespace

// Makes a date box and a time box side by side and returns them through the two references. The
// part goes into the control names: BAS gives EDITBASTARIH and EDITBASSAAT, an empty part
// EDITTARIH and EDITSAAT. The time box starts 10 to the right of the date box, so left 145 and
// width 122 put it at 277.
void TOIIW_IsMerkezleriF::zamanAlani(NkWebControl *parent, const QString &part, int left, int top, int width,
                                     TNkIWDateEdit *&date, TNkIWTimeEdit *&time)
{
    date = Add<TNkIWDateEdit>(parent, u"EDIT"_s + part + u"TARIH"_s);
    date->SetBounds(left, top, width, 32);
    time = Add<TNkIWTimeEdit>(parent, u"EDIT"_s + part + u"SAAT"_s);
    time->SetBounds(left + width + 10, top, width, 32);
}

TNkIWEdit *TOIIW_IsMerkezleriF::secimKutusu(NkWebControl *parent, const QString &name, int left, int top, int width)
{
    auto *combo = Add<TNkIWEdit>(parent, name);
    combo->ReadOnly = true;
    combo->ShowButton = true;
    combo->SetBounds(left, top, width, 32);
    // The list is sent when the button asks for it, so it is always the current one.
    combo->OnAsyncGetItems = [] {};
    return combo;
}

void TOIIW_IsMerkezleriF::islemleriOlustur()
{
    // Created far off the page to the left; the region comes into view when SIRKETGONDERAsyncClick
    // opens it as a modal dialog.
    IWRegionIslemler = bolge(nullptr, u"IWRegionIslemler"_s, -10000, 80, 330, 340);
    // Start and stop share one handler. Which of the two happens is decided there from the row's
    // stored state, not from the button pressed.
    const auto durdur = [this] { ButtonDurdurAsyncClick(); };
    ButtonBaslat = dugme(IWRegionIslemler, u"ButtonBaslat"_s, u"Başlat"_s, u"baslat.png"_s, 10, 10, 150, 44, durdur);
    ButtonDurdur = dugme(IWRegionIslemler, u"ButtonDurdur"_s, u"Durdur"_s, u"durdur.png"_s, 170, 10, 150, 44, durdur);
    ButtonmGir = dugme(IWRegionIslemler, u"ButtonmGir"_s, u"Miktar Gir"_s, u"miktar.png"_s, 10, 60, 150, 44,
                       [this] { ButtonmGirAsyncClick(); });
    ButtonmBitir = dugme(IWRegionIslemler, u"ButtonmBitir"_s, u"Bitir"_s, u"bitir.png"_s, 170, 60, 150, 44,
                         [this] { ButtonmBitirAsyncClick(); });
    dugme(IWRegionIslemler, u"ButtonmTResim"_s, u"Tek.Resim"_s, u"tresim.png"_s, 10, 120, 100, 44,
          [this] { ButtonmTResimAsyncClick(u"P"_s); });
    dugme(IWRegionIslemler, u"ButtonmHmd"_s, u"Hammadde"_s, u"hammade.png"_s, 115, 120, 100, 44, [this] { ButtonmHmdAsyncClick(); });
    dugme(IWRegionIslemler, u"ButtonmSResim"_s, u"Stk.Resim"_s, u"resim.png"_s, 220, 120, 100, 44,
          [this] { ButtonmTResimAsyncClick(u"S"_s); });
    dugme(IWRegionIslemler, u"ButtonmPerAta"_s, u"Per.Ata"_s, u"personel_ata.png"_s, 10, 170, 100, 44,
          [this] { ButtonmPerAtaAsyncClick(); });
    dugme(IWRegionIslemler, u"ButtonmInc"_s, u"İncele"_s, u"incele.png"_s, 115, 170, 100, 44, [this] { ButtonmIncAsyncClick(); });
    dugme(IWRegionIslemler, u"ButtonmBekleme"_s, u"Beklemede"_s, u"bekleme.png"_s, 220, 170, 100, 44,
          [this] { ButtonmBeklemeAsyncClick(); });
    dugme(IWRegionIslemler, u"ButtonOK"_s, u"Kapat"_s, {}, 10, 280, 310, 40, [this] { ModalBolgeKapat(*IWRegionIslemler); });
}

// Builds the dialog that start, stop, finish and quantity entry share. It has three stacked parts,
// for time, quantity and question; OperasyonDurumAc shows the ones a command needs and moves the
// rest up. The positions given here are those with all the parts visible.
void TOIIW_IsMerkezleriF::durumDialogunuOlustur()
{
    REGDIALOGOpDurum = bolge(nullptr, u"REGDIALOGOpDurum"_s, -10000, 80, 420, 280);
    LABELBASLIK = etiket(REGDIALOGOpDurum, u"LABELBASLIK"_s, {}, 10, 6, 400);
    REGZAMAN = bolge(REGDIALOGOpDurum, u"REGZAMAN"_s, 0, 34, 420, 42);
    LABELZAMAN = etiket(REGZAMAN, u"LABELZAMAN"_s, u"Başlama Zamanı"_s, 10, 8, 130);
    zamanAlani(REGZAMAN, {}, 145, 4, 122, EDITTARIH, EDITSAAT);
    REGMIKTAR = bolge(REGDIALOGOpDurum, u"REGMIKTAR"_s, 0, 76, 420, 80);
    etiket(REGMIKTAR, u"LABELMIKTAR"_s, u"Üretilen Miktarını Giriniz"_s, 10, 4, 200);
    ComboBoxBirim = secimKutusu(REGMIKTAR, u"ComboBoxBirim"_s, 10, 28, 120);
    // The box then works with a value behind each shown unit name; birimleriDoldur puts the
    // conversion there.
    ComboBoxBirim->UseValues = true;
    EDITMIKTAR = Add<TNkIWEdit>(REGMIKTAR, u"EDITMIKTAR"_s);
    // Disabled because it shows the result in the base unit; the operator types into
    // EDITMIKTARGIRIS.
    EDITMIKTAR->SetEnabled(false);
    EDITMIKTAR->SetBounds(135, 28, 120, 32);
    EDITMIKTARGIRIS = Add<TNkIWEdit>(REGMIKTAR, u"EDITMIKTARGIRIS"_s);
    EDITMIKTARGIRIS->SetBounds(260, 28, 140, 32);
    NkWebControl *rozetler = AddControl(NkWebControl::Kind::Html, u"HTMLMIKTARLAR"_s, REGMIKTAR);
    rozetler->SetBounds(10, 62, 400, 18);
    // The three span ids are the targets of the scripts in OperasyonDurumAc, MiktarHesapla and
    // OperasyonDurumUygula. Changing one here without changing it there leaves its badge empty.
    rozetler->SetText(DilCevir(u"Üretilecek Mik."_s) + u" <span class=\"badge\" id=\"TEXURETILECEKMIK\"></span> "_s +
                      DilCevir(u"Üretilen Mik."_s) + u" <span class=\"badge\" id=\"TEXTURETIMMIK\"></span> "_s +
                      DilCevir(u"T.Üretilen Mik."_s) + u" <span class=\"badge\" id=\"TTEXTTURTMMIK\"></span>"_s);
    IWRegionAciklama = bolge(REGDIALOGOpDurum, u"IWRegionAciklama"_s, 0, 156, 420, 49);
    LABELSORU1 = etiket(IWRegionAciklama, u"LABELSORU1"_s, u"Operasyon Başlatılacaktır."_s, 10, 2, 400);
    LABELSORU2 = etiket(IWRegionAciklama, u"LABELSORU2"_s, u"Devam Etmek İstiyormusunuz ?"_s, 10, 24, 400);
    dugme(REGDIALOGOpDurum, u"IWButton1"_s, u"Kapat"_s, {}, 10, 230, 190, 40, [this] { ModalBolgeKapat(*REGDIALOGOpDurum); });
    dugme(REGDIALOGOpDurum, u"IWButton2"_s, u"Uygula"_s, {}, 210, 230, 190, 40, [this] { IWButton2AsyncClick(); });
    // Choosing a unit, leaving the entry and submitting it all recalculate, so the shown result
    // follows whichever the operator does last.
    ComboBoxBirim->OnAsyncSelectItem = [this] { MiktarHesapla(); };
    EDITMIKTARGIRIS->OnAsyncCommand = [this](const QMap<QString, QString> &) { MiktarHesapla(); };
    EDITMIKTARGIRIS->OnSubmit = [this] { MiktarHesapla(); };
}

// Builds one dialog for two uses. Opening a stop needs the start time and the reason; closing one
// needs the end time and the OK button. kayipZamanAc shows one pair and hides the other.
void TOIIW_IsMerkezleriF::kayipZamanDialogunuOlustur()
{
    REGBASBITTAR = bolge(nullptr, u"REGBASBITTAR"_s, -10000, 80, 420, 343);
    REGBAS = bolge(REGBASBITTAR, u"REGBAS"_s, 0, 0, 420, 60);
    etiket(REGBAS, u"LABELBAS"_s, u"Başlama Zamanı"_s, 10, 4, 200);
    zamanAlani(REGBAS, u"BAS"_s, 10, 26, 190, EDITBASTARIH, EDITBASSAAT);
    REGBIT = bolge(REGBASBITTAR, u"REGBIT"_s, 0, 60, 420, 90);
    etiket(REGBIT, u"LABELBIT"_s, u"Bitiş Zamanı"_s, 10, 4, 200);
    LABELACIKLAMA = etiket(REGBIT, u"LABELACIKLAMA"_s, u"Açıklama :"_s, 10, 26, 400);
    zamanAlani(REGBIT, u"BIT"_s, 10, 52, 190, EDITBITTARIH, EDITBITSAAT);
    REGACIKLAMA = bolge(REGBASBITTAR, u"REGACIKLAMA"_s, 0, 150, 420, 143);
    etiket(REGACIKLAMA, u"LABELNEDEN"_s, u"Açıklama"_s, 10, 4, 200);
    ComboBoxAciklama = secimKutusu(REGACIKLAMA, u"ComboBoxAciklama"_s, 10, 26, 390);
    LABELDIGER = etiket(REGACIKLAMA, u"LABELDIGER"_s, u"Diğer Açıklama"_s, 10, 60, 200);
    EditAciklama = Add<TNkIWEdit>(REGACIKLAMA, u"EditAciklama"_s);
    EditAciklama->SetBounds(10, 82, 390, 32);
    // This button and the next one differ in the type they pass on, 0 here and 1 there; both read
    // the same start time and reason.
    dugme(REGACIKLAMA, u"ButtonKayipZaman"_s, u"Kayıp Zaman"_s, u"bekleme.png"_s, 10, 118, 190, 24,
          [this] { NkIWButtonDurakalamAsyncClick(0); });
    dugme(REGACIKLAMA, u"NkIWButtonDurakalam"_s, u"Duraklama"_s, u"durdur.png"_s, 210, 118, 190, 24,
          [this] { NkIWButtonDurakalamAsyncClick(1); });
    IWRegionAltPanel = bolge(REGBASBITTAR, u"IWRegionAltPanel"_s, 0, 293, 420, 50);
    dugme(IWRegionAltPanel, u"ButtonTamam"_s, u"Tamam"_s, {}, 10, 5, 390, 40, [this] { tamamAsyncClick(); });
    ComboBoxAciklama->OnAsyncSelectItem = [this] {
        // The last entry of the list is the one that asks for a text of the operator's own, so the
        // list must keep it at the end. NkIWButtonDurakalamAsyncClick uses the same test.
        const bool diger = ComboBoxAciklama->ItemIndex() == ComboBoxAciklama->ComboItems.size() - 1;
        LABELDIGER->SetEnabled(diger);
        EditAciklama->SetEnabled(diger);
    };
}

// Made at the first call and kept for the page. It takes the number of quantity decimals in force
// at that moment, so the session's formats must be loaded before the first use.
TIsMerkeziIslemleri &TOIIW_IsMerkezleriF::islemler()
{
    if (!m_islemler) {
        TOIIWUserSession &user = oturum();
        m_islemler = std::make_unique<TIsMerkeziIslemleri>(*user.NkGenelCmp, *user.Pelmar_DB, user.MiktarHassasiyeti.Ondalik);
    }
    return *m_islemler;
}

// The current row as stored now; none listed ends the action with the message.
TOperasyonSatiri TOIIW_IsMerkezleriF::satirOku() { return islemler().Oku(listelenenOperasyon()); }

// Runs a change and refreshes the list whether it succeeded or failed with an error. True means
// that both the action and the refresh went through; on false the operator has already been shown
// the message, so callers just decide what happens to their dialog.
bool TOIIW_IsMerkezleriF::islem(const std::function<void()> &action)
{
    try {
        action();
        // Inside the try block, so an error while refreshing is reported in the same way and also
        // gives false.
        listeYenile();
        return true;
    } catch (const NkAbort &) {
        // A silent abort passes through to end the whole handler; whoever raised it is responsible
        // for the message. This clause has to stay ahead of the broader ones, which could
        // otherwise take the abort for an error. The list is not refreshed on this path.
        throw;
    } catch (const NkError &error) {
        MesajGoster(error.message());
    } catch (const std::exception &error) {
        MesajGoster(QString::fromUtf8(error.what()));
    }
    listeYenile();
    return false;
}

void TOIIW_IsMerkezleriF::SIRKETGONDERAsyncClick()
{
    // Called for its check, and the key it returns is not needed: without a listed operation the
    // action ends here, before the row is read.
    listelenenOperasyon();
    const int durum = m_liste->FieldByName(u"SONUCLANDI"_s).AsInteger();
    // The state comes from the list, which may be older than the database. The start, stop and
    // finish handlers therefore read the row again and decide from that.
    ButtonBaslat->SetEnabled(durum == 0 || durum == 3);
    ButtonDurdur->SetEnabled(durum == 2);
    ButtonmBitir->SetEnabled(durum == 2);
    ModalBolgeGoster(*IWRegionIslemler, DilCevir(u"İşlemler"_s), nullptr, true);
}

void TOIIW_IsMerkezleriF::durumSor(int komut, const QString &soru, bool zamanGoster, double miktar, bool miktarGoster)
{
    // The actions dialog is closed before the state dialog opens, so the two are not stacked.
    ModalBolgeKapat(*IWRegionIslemler);
    // An empty question also leaves out the line asking whether to go on. Quantity entry uses
    // this.
    OperasyonDurumAc(komut, soru.isEmpty() ? QString() : DilCevir(soru),
                     soru.isEmpty() ? QString() : DilCevir(u"Devam etmek istiyor musunuz?"_s), zamanGoster, miktar, miktarGoster);
}

void TOIIW_IsMerkezleriF::ButtonDurdurAsyncClick()
{
    // The stored row is kept in m_satir, and the dialogs that follow work from that copy until it
    // is read again.
    m_satir = satirOku();
    switch (m_satir.Sonuclandi) {
    case TIsMerkeziIslemleri::Beklemede:
    case TIsMerkeziIslemleri::Durduruldu:
        // A work centre runs one operation at a time. If another one is already going on at this
        // machine, the start ends here with a message and no dialog opens.
        MesajGosterExit(islemler().MakinedeDurumSayisi(TIsMerkeziIslemleri::DevamEdiyor, m_satir.BlMakineKodu) > 0,
                        DilCevir(u"İş Merkezinde Devam Eden Operasyon Var."_s));
        // The time part is shown just for a waiting row that already has a start time. A first
        // start, or a restart after a stop, does not ask for one in this dialog.
        durumSor(kBaslat, u"Aktif Operasyon Başlatılacaktır."_s,
                 m_satir.Sonuclandi == TIsMerkeziIslemleri::Beklemede && m_satir.BaslamaZamani.isValid(), 0, false);
        break;
    case TIsMerkeziIslemleri::DevamEdiyor: durumSor(kDurdur, u"Operasyon Durdurulacaktır."_s, false, 0, false); break;
    // In the remaining states there is nothing to start or stop, so the click has no effect.
    default: break;
    }
}

void TOIIW_IsMerkezleriF::ButtonmBitirAsyncClick()
{
    m_satir = satirOku();
    MesajGosterExit(baslamamis(m_satir.Sonuclandi), DilCevir(u"Başlamayan Operasyon Bitirilemez."_s));
    // Finishing asks for both the end time and the quantity. The amount passed is what has been
    // produced so far, for the badges; the entry itself starts at 1.
    durumSor(kBitir, u"Operasyon Tamamlanacaktır."_s, true, m_satir.UretilenMiktar, true);
}

void TOIIW_IsMerkezleriF::ButtonmGirAsyncClick()
{
    m_satir = satirOku();
    MesajGosterExit(baslamamis(m_satir.Sonuclandi), DilCevir(u"Başlamayan Operasyona Miktar Girilemez."_s));
    // No question is passed, because the quantity part takes the place of the question part in the
    // dialog.
    durumSor(kMiktar, {}, false, m_satir.UretilenMiktar, true);
}

void TOIIW_IsMerkezleriF::ButtonmBeklemeAsyncClick()
{
    const qint64 key = seciliOperasyon();
    // Without a selected operation the click is ignored, with no message.
    if (key == 0)
        return;
    // The row is read inside the action, so a failure to read it is reported like a failure to
    // write it. The dialog closes on success only.
    if (islem([&] { islemler().BeklemeyeAl(islemler().Oku(key)); })) {
        ModalBolgeKapat(*IWRegionIslemler);
        NotifyMesaj(*this, DilCevir(u"Beklemeye Alındı"_s));
    }
}

void TOIIW_IsMerkezleriF::OperasyonDurumAc(int komut, const QString &soru1, const QString &soru2, bool zamanGoster, double miktar,
                                           bool miktarGoster)
{
    // Remembered for the Apply button, which learns from it what to do with the entries. m_satir
    // must have been read by the calling handler.
    m_komut = komut;
    LABELBASLIK->SetText(m_satir.UretimKodu + u' ' + m_satir.UretimAdi);
    LABELZAMAN->SetText(DilCevir(komut == kBitir ? u"Bitiş Zamanı"_s : u"Başlama Zamanı"_s));
    EDITMIKTAR->SetText(u"1"_s);
    EDITMIKTARGIRIS->SetText(u"1"_s);
    // The units must be in place before MiktarHesapla runs below, because it converts the entry
    // with the selected one.
    birimleriDoldur(m_satir.BlStKodu);
    REGZAMAN->SetVisible(zamanGoster);
    REGMIKTAR->SetVisible(miktarGoster);
    // Question and quantity exclude each other: exactly one of the two parts is visible.
    IWRegionAciklama->SetVisible(!miktarGoster);
    // Set even when the time part is hidden, since OperasyonDurumUygula falls back on these fields
    // for the start time.
    simdiyeAyarla(*EDITTARIH, *EDITSAAT);
    LABELSORU1->SetText(soru1);
    LABELSORU2->SetText(soru2);
    if (miktarGoster) {
        const QString uretilen = QString::number(miktar);
        // %1 stands for the produced amount and appears twice, so the produced badge and the total
        // badge first get the same number.
        AddScript(u"$(\"#TEXTURETIMMIK\").text(%1);$(\"#TEXURETILECEKMIK\").text(%2);$(\"#TTEXTTURTMMIK\").text(%1);"_s.arg(
            JSDizgi(uretilen), JSDizgi(QString::number(m_satir.UretimMiktari))));
    }
    // Has to follow the script above, which gives the total badge the produced amount alone. With
    // 5 produced and an entry of 1 in the base unit, the badge then ends at 6.
    MiktarHesapla();
    // Hidden parts take no room; the button bar stays at the bottom.
    const int alt = altAltaDiz({REGZAMAN, REGMIKTAR, IWRegionAciklama}, 34);
    // These two buttons are not kept in members, so they are found by the names that
    // durumDialogunuOlustur gave them.
    for (const QString &button : {u"IWButton1"_s, u"IWButton2"_s}) {
        NkWebControl *dugme = Control(button);
        dugme->SetBounds(dugme->Left(), alt + 25, dugme->Width(), dugme->Height());
    }
    // The buttons are 40 high and start at alt + 25, which leaves 10 below them. With all three
    // parts visible alt would be 34 + 42 + 80 + 49 = 205, giving the 230 and 280 used when the
    // dialog was built.
    REGDIALOGOpDurum->SetBounds(REGDIALOGOpDurum->Left(), REGDIALOGOpDurum->Top(), REGDIALOGOpDurum->Width(), alt + 75);
    ModalBolgeGoster(*REGDIALOGOpDurum, DilCevir(u"Operasyon Durum Ayarlama"_s), EDITMIKTARGIRIS, true);
}

// "Temel Birim" first; then the stock's units, each as factor=operation.
void TOIIW_IsMerkezleriF::birimleriDoldur(qint64 blStKodu)
{
    ComboBoxBirim->ComboItems = {DilCevir(u"Temel Birim"_s)};
    // The base unit has an empty value, which girilenMiktar takes as no conversion. Names and
    // values are parallel lists, so each unit must add one entry to both.
    ComboBoxBirim->ComboValues = {QString()};
    auto stok = std::make_unique<TNkAdQuery>();
    stok->SetConnection(oturum().Pelmar_DB);
    stok->SetSQL(u"SELECT STOK.BIRIMLER, STOK.BIRIMI_2 FROM STOK WHERE STOK.BLKODU = :K"_s);
    stok->ParamByName(u"K"_s).SetAsInteger(blStKodu);
    stok->Open();
    int secili = 0;
    // A stock that is not found gives empty texts, which leaves the base unit as the sole choice.
    const QString birimler = stok->Eof() ? QString() : stok->Fields(0)->AsString();
    const QString tercih = stok->Eof() ? QString() : stok->Fields(1)->AsString().trimmed();
    // A text of three characters or fewer can't hold a unit line and is treated as no units.
    if (birimler.trimmed().size() > 3) {
        for (const QString &line : birimler.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList items = line.trimmed().split(u'|');
            // Takes what follows the first equals sign in part i, or an empty text if the part is
            // missing. A line such as A=KOLI|B=12|C=1 gives the unit KOLI with the value 12=1.
            const auto value = [&items](int i) { return items.value(i).section(u'=', 1); };
            ComboBoxBirim->ComboItems << value(0);
            ComboBoxBirim->ComboValues << u"%1=%2"_s.arg(value(1), value(2));
            // The stock's second unit, if it is in the list, is selected beforehand; otherwise the
            // selection stays on the base unit at index 0.
            if (!tercih.isEmpty() && value(0) == tercih)
                secili = int(ComboBoxBirim->ComboItems.size()) - 1;
        }
    }
    ComboBoxBirim->SetItemIndex(secili);
}

// The quantity the entry gives in the stock's base unit; 0 when it is not one.
double TOIIW_IsMerkezleriF::girilenMiktar(double *yuvarlanmamis)
{
    bool sayi = false;
    // A comma counts as the decimal point, so 2,5 is read as 2.5. An entry with a thousands point,
    // such as 1.234,5, becomes 1.234.5, which is not a number and gives 0.
    const double girilen = QString(EDITMIKTARGIRIS->Text()).replace(u',', u'.').trimmed().toDouble(&sayi);
    double miktar = 0;
    const QString deger = ComboBoxBirim->ComboValues.value(ComboBoxBirim->ItemIndex());
    if (!sayi) {
        miktar = 0;
    } else if (deger.isEmpty()) {
        // In the base unit whole numbers alone are accepted; 2.5 gives 0, which
        // IWButton2AsyncClick refuses for quantity entry.
        miktar = girilen == std::trunc(girilen) ? girilen : 0;
    } else {
        bool carpanSayi = false;
        // Operation 1 multiplies and 2 divides: an entry of 3 gives 36 with 12=1 and 0.25 with
        // 12=2. A factor that is not a number, a division by zero or another operation leaves the
        // quantity at 0.
        const double carpan = deger.section(u'=', 0, 0).trimmed().replace(u',', u'.').toDouble(&carpanSayi);
        const QString islem = deger.section(u'=', 1).trimmed();
        if (carpanSayi && islem == u"1"_s)
            miktar = girilen * carpan;
        else if (carpanSayi && carpan != 0 && islem == u"2"_s)
            miktar = girilen / carpan;
    }
    // The caller may pass null when it has no use for the value before rounding.
    if (yuvarlanmamis)
        *yuvarlanmamis = miktar;
    return NkNumbers::SayiYuvarla(NkNumbers::RoundHalfUp, oturum().MiktarHassasiyeti.Ondalik, miktar);
}

// Brings the stored result, the result box and the total badge in line with the entry and the
// unit. The rounded amount is the one kept for writing; the badge adds the unrounded one to what
// has been produced.
void TOIIW_IsMerkezleriF::MiktarHesapla()
{
    double yuvarlanmamis = 0;
    m_hesaplananMiktar = girilenMiktar(&yuvarlanmamis);
    EDITMIKTAR->SetText(QString::number(m_hesaplananMiktar));
    AddScript(u"$(\"#TTEXTTURTMMIK\").text(%1);"_s.arg(JSDizgi(QString::number(m_satir.UretilenMiktar + yuvarlanmamis))));
}

// The date and time the operator entered, read as dd.MM.yyyy and HH:mm[:ss].
QDateTime TOIIW_IsMerkezleriF::girilenZaman(TNkIWDateEdit &date, TNkIWTimeEdit &time, const QString &fieldName)
{
    const QDate gun = date.Date();
    const QTime saat = time.GetTime();
    // Ends the handler with a message on an empty or unreadable field, so a caller that gets a
    // value back can rely on both parts having been valid. The field name says which entry is
    // meant.
    MesajGosterExit(date.Text().trimmed().isEmpty() || !gun.isValid() || !saat.isValid(), eksik(fieldName));
    return nkMoment(gun, saat);
}

void TOIIW_IsMerkezleriF::IWButton2AsyncClick()
{
    acikSatirSecili();
    // Calculated again with the values of this click, so the quantity written does not depend on
    // an earlier event having run.
    MiktarHesapla();
    QDateTime zaman;
    // The time is read and checked only if the operator could see it. Otherwise zaman stays
    // invalid, and OperasyonDurumUygula takes that as the sign to use its fallback.
    if (REGZAMAN->Visible())
        zaman = girilenZaman(*EDITTARIH, *EDITSAAT, m_komut == kBitir ? u"Bitiş Tarihi"_s : u"Başlama Tarihi"_s);
    // Quantity entry needs an amount other than 0. Finishing may go through with 0.
    MesajGosterExit(m_komut != kBitir && REGMIKTAR->Visible() && m_hesaplananMiktar == 0, eksik(u"Üretim Miktarı"_s));
    // Stopping an operation, or restarting one that was stopped, goes through the stop-time dialog
    // and is written there. What goes on to OperasyonDurumUygula is the start of a waiting row, a
    // quantity or a finish.
    if (m_satir.Sonuclandi != TIsMerkeziIslemleri::Beklemede && (m_komut == kBaslat || m_komut == kDurdur)) {
        ModalBolgeKapat(*REGDIALOGOpDurum);
        kayipZamanAc();
        return;
    }
    OperasyonDurumUygula(zaman);
}

void TOIIW_IsMerkezleriF::OperasyonDurumUygula(const QDateTime &zaman)
{
    // Local copies, because islem refreshes the list after the action: the steps after it then
    // still refer to the row and command that were applied.
    const TOperasyonSatiri satir = m_satir;
    const int komut = m_komut;
    const double miktar = m_hesaplananMiktar;
    QString uyari;
    const bool yazildi = islem([&] {
        switch (komut) {
        case kMiktar: islemler().MiktarGir(satir, miktar); break;
        case kBitir: islemler().Bitir(satir, zaman, miktar); break;
        case kBaslat:
            // hidden or not, the edits hold the time the dialog was opened at
            uyari = islemler().Baslat(satir, zaman.isValid() ? zaman : nkMoment(EDITTARIH->Date(), EDITSAAT->GetTime()));
            break;
        default: break;
        }
    });
    // Baslat can return a warning without failing, so this message is independent of the result
    // tested below.
    if (!uyari.isEmpty())
        MesajGoster(uyari);
    // A refused action leaves the dialog open to be corrected.
    if (!yazildi)
        return;
    // After a quantity the dialog stays open for the next one: the row is read again for its new
    // total, the entry goes back to 1 and gets the focus. The other commands close the dialog.
    if (komut == kMiktar) {
        m_satir = islemler().Oku(satir.BlKodu);
        EDITMIKTARGIRIS->SetText(u"1"_s);
        MiktarHesapla();
        const QString uretilen = JSDizgi(QString::number(m_satir.UretilenMiktar));
        AddScript(u"$(\"#TEXTURETIMMIK\").text(%1);$(\"#TTEXTTURTMMIK\").text(%1);"_s.arg(uretilen));
        NotifyMesaj(*this, DilCevir(u"Miktar Girişi Uygulandı"_s));
        OdakVer(*EDITMIKTARGIRIS);
        return;
    }
    ModalBolgeKapat(*REGDIALOGOpDurum);
}

// Which part shows depends on the row's open stop, not on the command.
void TOIIW_IsMerkezleriF::kayipZamanAc()
{
    // Clears what an earlier use of the dialog left behind. With no reason selected, the free text
    // stays disabled until the last entry of the list is chosen.
    EditAciklama->SetText({});
    ComboBoxAciklama->SetItemIndex(-1);
    LABELDIGER->SetEnabled(false);
    EditAciklama->SetEnabled(false);
    // A key of 1 or more is the row's open stop, which has to be closed; anything lower means that
    // a new one is to be opened.
    const bool acik = m_satir.BlMkzKodu >= 1;
    REGBAS->SetVisible(!acik);
    REGACIKLAMA->SetVisible(!acik);
    REGBIT->SetVisible(acik);
    IWRegionAltPanel->SetVisible(acik);
    if (acik) {
        // The reason given when the stop was opened is shown for reading, so the operator sees
        // which stop is being ended.
        LABELACIKLAMA->SetText(DilCevir(u"Açıklama"_s) + u" : "_s + islemler().KayipZamanAciklamasi(m_satir.BlMkzKodu));
        simdiyeAyarla(*EDITBITTARIH, *EDITBITSAAT);
    } else {
        simdiyeAyarla(*EDITBASTARIH, *EDITBASSAAT);
    }
    // The height follows the visible parts. By the sizes given at creation, opening a stop needs
    // 60 + 143 = 203 and closing one 90 + 50 = 140.
    REGBASBITTAR->SetBounds(REGBASBITTAR->Left(), REGBASBITTAR->Top(), REGBASBITTAR->Width(),
                            altAltaDiz({REGBAS, REGBIT, REGACIKLAMA, IWRegionAltPanel}, 0));
    ModalBolgeGoster(*REGBASBITTAR, DilCevir(u"Operasyon Zaman Ayarı"_s), nullptr, true);
}

void TOIIW_IsMerkezleriF::NkIWButtonDurakalamAsyncClick(int islemTipi)
{
    acikSatirSecili();
    // A row that already has an open stop can't get a second one here; tamamAsyncClick makes the
    // opposite test.
    MesajGosterExit(m_satir.BlMkzKodu >= 1, DilCevir(u"Listelenmiş kayıt bulunamadı."_s));
    const QDateTime baslama = girilenZaman(*EDITBASTARIH, *EDITBASSAAT, u"Başlama Tarihi"_s);
    const int secim = ComboBoxAciklama->ItemIndex();
    const bool diger = secim == ComboBoxAciklama->ComboItems.size() - 1;
    MesajGosterExit(diger && EditAciklama->Text().trimmed().isEmpty(), eksik(u"Açıklama"_s));
    // Nothing chosen in the list. A reason is required for both types of stop.
    MesajGosterExit(secim < 0, eksik(u"Açıklama"_s));
    const QString madde = ComboBoxAciklama->ComboItems.value(secim);
    // The operator's own text is put after the list entry in brackets: an entry Diğer with the
    // text elektrik gives (Diğer) elektrik. Other entries are stored as they stand.
    const QString aciklama = diger ? u"("_s + madde + u") "_s + EditAciklama->Text() : madde;
    const TOperasyonSatiri satir = m_satir;
    const int komut = m_komut;
    // The command goes along with the stop, so the operation's change and the stop record are
    // handled in one call. The result is not looked at: after an error islem has shown the
    // message, and the dialog closes in either case.
    islem([&] { islemler().KayipZamanAc(satir, komut, baslama, aciklama, islemTipi); });
    ModalBolgeKapat(*REGBASBITTAR);
}

void TOIIW_IsMerkezleriF::tamamAsyncClick()
{
    acikSatirSecili();
    // Closing needs an open stop on the row as it was last read; without one the handler ends with
    // the message.
    MesajGosterExit(m_satir.BlMkzKodu < 1, DilCevir(u"Listelenmiş kayıt bulunamadı."_s));
    const QDateTime bitis = girilenZaman(*EDITBITTARIH, *EDITBITSAAT, u"Bitiş Tarihi"_s);
    const TOperasyonSatiri satir = m_satir;
    const int komut = m_komut;
    // On failure the dialog stays open with the focus on the end date, so the time can be
    // corrected and sent again.
    if (islem([&] { islemler().KayipZamanKapat(satir, komut, bitis); }))
        ModalBolgeKapat(*REGBASBITTAR);
    else
        OdakVer(*EDITBITTARIH);
}
