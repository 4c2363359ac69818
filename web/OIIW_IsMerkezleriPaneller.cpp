// The work-centre page's side panels: staff, raw materials, pictures,
// details, and the log-out question.
#include "web/OIIW_IsMerkezleriU.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "web/NkIWButton.h"
#include "web/NkIWDialogBox.h"
#include "web/NkIWJQGrid.h"
#include "web/NkIWRegion.h"
#include "web/OIIWResimler.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// ADI_SOYADI is no plain table column: ButtonmPerAtaAsyncClick builds it in its SELECT from the
// trimmed first and last name. A field named here has to appear in that query.
const TOIIW_IsMerkezleriF::Sutun personelSutunlari[] = {
    {u"ADI_SOYADI", 180, u"Adı Soyadı"}, {u"DEPR_ADI", 110, u"Departman"}, {u"GOREVI", 100, u"Görevi"}};
// The fields are read from the query in ButtonmHmdAsyncClick, so a column added here has to be
// added to its SELECT as well.
const TOIIW_IsMerkezleriF::Sutun hammaddeSutunlari[] = {{u"STOKKODU", 100, u"Stok Kodu"},
                                                       {u"STOK_ADI", 250, u"Stok Adı"},
                                                       {u"BIRIMI", 80, u"Birimi"},
                                                       {u"MIKTARI_TOLERANS", 150, u"Toleranslı Miktar"}};

// Caption and field of each line of the detail view.
const std::pair<const char16_t *, const char16_t *> detaySatirlari[] = {
    {u"İşlem Durumu", u"SONUCLANDI_C"},
    {u"Makine", u"MAKINE_ADI"},
    {u"Operasyon", u"OPERASYON_TANIMI"},
    {u"Stok Kodu", u"STOKKODU"},
    {u"Stok Adı", u"STOK_ADI"},
    {u"Üretim Önceliği", u"URETIM_ONCELIGI_STR"},
    {u"Üretim Kodu", u"URETIM_KODU"},
    {u"Üretim Adı", u"URETIM_ADI"},
    {u"Personel", u"PERSONEL"},
    {u"Başlama Zamanı", u"BASLAMA_ZAMANI"},
    {u"Bitiş Zamanı", u"BITIS_ZAMANI"},
    {u"Açıklama", u"ACIKLAMA"},
    {u"Bil. Kodu", u"BLKODU"},
    {u"Op. Bil. Kodu", u"BLOPRKODU"},
    {u"Birim Süresi", u"BIRIM_SURE"},
    {u"Üretim Miktarı", u"URETIM_MIKTARI"},
    {u"Net Çalışma", u"NET_CALISMA"},
    {u"Duraklama", u"MOLA_SURESI"},
    {u"Kayıp Zaman", u"KAYIP_ZAMAN"},
    {u"Net Çalışma", u"NET_CALISMA"},
    {u"Üretilen Miktar", u"URETILEN_MIKTAR"},
    {u"Onay Miktarı", u"KK_ONAY_MIKTARI"},
    {u"İptal Miktarı", u"KK_IPTAL_MIKTARI"},
    {u"Yeni Birim İşlem Süresi", u"BIRIM_SURE_YENI"},
    {u"Ortalama Birim İşlem Süresi", u"BIRIM_SURE_ORT"},
};

} // namespace

// Builds the four panels once, while the page is constructed. They wait at left -10000, outside
// the visible area, until ModalBolgeGoster shows one. The grids bind to m_personelKaynak and
// m_hammaddeKaynak, so both sources must exist before this runs.
void TOIIW_IsMerkezleriF::panelleriOlustur()
{
    REGPERSONEL = bolge(nullptr, u"REGPERSONEL"_s, -10000, 80, 420, 420);
    GRIDPERSONEL = Add<TNkIWJQGrid>(REGPERSONEL, u"GRIDPERSONEL"_s);
    listeKur(*GRIDPERSONEL, 420, 360, m_personelKaynak.get(), personelSutunlari);
    GRIDPERSONEL->Loaded();
    // Ties the grid's clicks to m_personel and to m_personelSecimiYok, the flag that
    // IWButton3AsyncClick consults before it assigns anyone.
    secimDenetle(*GRIDPERSONEL, *m_personel, m_personelSecimiYok);
    // After a load the grid marks the query's current row, so what the user sees chosen is what
    // "Tamam" will take. A key of 0 means no valid row, and nothing is marked.
    GRIDPERSONEL->OnLoadComplete = [this](TNkIWJQGrid &grid) {
        if (const qint64 key = secilenKayit(*m_personel, m_personelSecimiYok))
            grid.SelectRow(key);
    };
    // "Tamam" and "Temizle" share one handler; its argument tells clearing (true) from assigning
    // (false).
    dugme(REGPERSONEL, u"IWButton3"_s, u"Tamam"_s, {}, 10, 370, 125, 40, [this] { IWButton3AsyncClick(false); });
    dugme(REGPERSONEL, u"IWButton4"_s, u"Temizle"_s, {}, 145, 370, 125, 40, [this] { IWButton3AsyncClick(true); });
    dugme(REGPERSONEL, u"IWButton6"_s, u"Kapat"_s, {}, 280, 370, 125, 40, [this] { ModalBolgeKapat(*REGPERSONEL); });

    REGHAMMADDE = bolge(nullptr, u"REGHAMMADDE"_s, -10000, 80, 600, 420);
    GridHammadde = Add<TNkIWJQGrid>(REGHAMMADDE, u"GridHammadde"_s);
    listeKur(*GridHammadde, 600, 360, m_hammaddeKaynak.get(), hammaddeSutunlari);
    GridHammadde->Loaded();
    dugme(REGHAMMADDE, u"BTNOK2"_s, u"Kapat"_s, {}, 10, 370, 580, 40, [this] { ModalBolgeKapat(*REGHAMMADDE); });

    REGRESIM = bolge(nullptr, u"REGRESIM"_s, -10000, 80, 420, 470);
    NkWebControl *resim = AddControl(NkWebControl::Kind::Html, u"DIVIMAGE1"_s, REGRESIM);
    resim->SetBounds(10, 10, 400, 400);
    // The id IMAGE1 is what the scripts in resimYukle address when they swap the picture; until
    // then the placeholder shows.
    resim->SetText(u"<img id=\"IMAGE1\" class=\"img-thumbnail\" src=\"/Files/images/no_photo.png\" style=\"width: 100%;  height: 100%;\">"_s);
    dugme(REGRESIM, u"NkIWButton2"_s, u"Tamam"_s, u"bitir.png"_s, 10, 420, 95, 40, [this] { ModalBolgeKapat(*REGRESIM); });
    dugme(REGRESIM, u"IWImageFileRECETE"_s, u"Reçete"_s, u"document.png"_s, 110, 420, 95, 40, [this] { resimYukle(u"R"_s); });
    dugme(REGRESIM, u"IWImageFileOZEL"_s, u"Üretim Özel"_s, u"puzzle.png"_s, 210, 420, 105, 40, [this] { resimYukle(u"P"_s); });
    dugme(REGRESIM, u"NkIWButton5"_s, u"Stok"_s, u"resim.png"_s, 320, 420, 90, 40, [this] { resimYukle(u"S"_s); });

    // The height follows the table: its 25 lines give 30 + 25 * 22 + 60 = 640. The last line ends
    // the loop with top at 560, so the button stands at 570 and ends at 610, inside the region.
    REGDETAY = bolge(nullptr, u"REGDETAY"_s, -10000, 40, 520, 30 + int(std::size(detaySatirlari)) * 22 + 60);
    int top = 10;
    int sira = 0;
    for (const auto &[baslik, alan] : detaySatirlari) {
        // The running number keeps the control names unique even when a field is listed twice:
        // NET_CALISMA becomes DETAY17_NET_CALISMA and DETAY20_NET_CALISMA.
        const QString ad = u"DETAY%1_"_s.arg(++sira) + QString::fromUtf16(alan);
        etiket(REGDETAY, u"BASLIK"_s + ad, QString::fromUtf16(baslik), 10, top, 200);
        etiket(REGDETAY, ad, {}, 220, top, 290);
        // Remembers which field belongs to which label; DetayDoldur walks these pairs to fill the
        // texts.
        m_detaylar.append({ad, QString::fromUtf16(alan)});
        top += 22;
    }
    dugme(REGDETAY, u"IWButton7"_s, u"Tamam"_s, {}, 10, top + 10, 500, 40, [this] { ModalBolgeKapat(*REGDETAY); });
}

// Offers the staff list for the chosen operation. The list is queried anew at each opening, and
// the panel is shown last, so an empty list ends in the message and not in an empty panel.
void TOIIW_IsMerkezleriF::ButtonmPerAtaAsyncClick()
{
    // Called for its check alone: without a chosen operation the handler stops here, before the
    // menu closes.
    listelenenOperasyon();
    ModalBolgeKapat(*IWRegionIslemler);
    m_personel->Close();
    m_personel->SetSQL(u"SELECT ADI, SOYADI, DEPR_ADI, BLKODU, GOREVI, TRIM(ADI) || ' ' || TRIM(SOYADI) AS ADI_SOYADI FROM PERSONEL"_s);
    m_personel->Open();
    // A refusal from an earlier opening must not carry over to the fresh list, whose current row
    // is a valid choice again.
    m_personelSecimiYok = false;
    m_personel->FieldByName(u"BLKODU"_s).ProviderFlags |= pfInKey;
    MesajGosterExit(m_personel->IsEmpty(), DilCevir(u"Personel kayıdı bulunamadı."_s));
    GRIDPERSONEL->ReloadGrid();
    ModalBolgeGoster(*REGPERSONEL, DilCevir(u"Personel Seçimi"_s), nullptr, true);
}

// Writes the person to the operation, or an empty name when temizle is set. The operation's key is
// taken first, so neither button works without a chosen operation.
void TOIIW_IsMerkezleriF::IWButton3AsyncClick(bool temizle)
{
    const qint64 key = listelenenOperasyon();
    // "Tamam" assigns the chosen person, never the one a refused choice left current
    MesajGosterExit(!temizle && secilenKayit(*m_personel, m_personelSecimiYok) == 0,
                    DilCevir(u"Personel kayıdı bulunamadı."_s));
    // Clearing never reads m_personel, so it works with no person chosen. A name is cut to its
    // first 40 characters.
    const QString personel = temizle ? QString() : m_personel->FieldByName(u"ADI_SOYADI"_s).AsString().left(40);
    // The record is read afresh by key inside the action, not taken from the list on screen. The
    // panel closes and the notice appears only when islem returns true; otherwise the panel stays
    // open for another try.
    if (islem([&] { islemler().PersonelAta(islemler().Oku(key), personel); })) {
        ModalBolgeKapat(*REGPERSONEL);
        NotifyMesaj(*this, DilCevir(temizle ? u"Personel Temizlendi"_s : u"Personel Atandı"_s));
    }
}

// Only whole-number keys of the memo are read; all bound.
void TOIIW_IsMerkezleriF::ButtonmHmdAsyncClick()
{
    // The row is copied into m_satir, which supplies the keys and the stock texts used below.
    m_satir = satirOku();
    ModalBolgeKapat(*IWRegionIslemler);
    const QList<qint64> anahtarlar = TIsMerkeziIslemleri::HammaddeAnahtarlari(m_satir.HammaddeBlKodu);
    m_hammadde->Close();
    // Without keys the SQL would end in an empty "IN ()", which is no valid statement. The query
    // is then left closed, and the check after this block reports that nothing was found.
    if (!anahtarlar.isEmpty()) {
        QStringList isaretler;
        // One named parameter for each key: three keys give "IN (:K0, :K1, :K2)", and the second
        // loop binds the values under the same names.
        for (int i = 0; i < anahtarlar.size(); ++i)
            isaretler << u":K%1"_s.arg(i);
        m_hammadde->SetSQL(u"SELECT BLKODU, BLSTKODU, STOK_ADI, STOKKODU, BIRIMI, MIKTARI_TOPLAM, MIKTARI_TOLERANS "
                           "FROM MRP_EMIRLERI_DETAY WHERE BLKODU IN ("_s +
                           isaretler.join(u", "_s) + u')');
        for (int i = 0; i < anahtarlar.size(); ++i)
            m_hammadde->ParamByName(u"K%1"_s.arg(i)).SetAsInteger(anahtarlar[i]);
        m_hammadde->Open();
        m_hammadde->FieldByName(u"BLKODU"_s).ProviderFlags |= pfInKey;
        const THassasiyet &miktar = oturum().MiktarHassasiyeti;
        TNkGenelCmp::FieldHassAyarla({m_hammadde->FindField(u"MIKTARI_TOPLAM"_s), m_hammadde->FindField(u"MIKTARI_TOLERANS"_s)},
                                     miktar.GosterimFormati, miktar.DuzenlemeFormati);
    }
    // Active() is asked first because the query is still closed when there were no keys; IsEmpty()
    // is then not evaluated.
    MesajGosterExit(!m_hammadde->Active() || m_hammadde->IsEmpty(),
                    DilCevir(u"%s operasyonuna ait hammadde bulunamadı"_s)
                        .replace(u"%s"_s, m_satir.StokKodu + u"\r\n"_s + m_satir.StokAdi + u"\r\n\r\n"_s));
    GridHammadde->ReloadGrid();
    ModalBolgeGoster(*REGHAMMADDE, u"\""_s + m_satir.StokKodu + u' ' + m_satir.StokAdi + u"\" "_s + DilCevir(u"Hammaddeler"_s),
                     nullptr, true);
}

// The key serves both as the lookup value in the picture query and as the cache file's name. With
// company 1, operation 5 and stock 77, "R" gives PO_MRPOPR_1_R_5_77; "P" with blOprKodu 9 gives
// PO_MRPOPR_1_P_9; any other tur falls through to the stock picture, PO_STLOGO_1_77.
QString TOIIW_IsMerkezleriF::ResimAnahtariOlustur(const QString &tur, qint64 sirketBlKodu, qint64 blOperasyonKodu, qint64 blStKodu,
                                                  qint64 blOprKodu)
{
    if (tur == u"R"_s)
        return u"PO_MRPOPR_%1_R_%2_%3"_s.arg(sirketBlKodu).arg(blOperasyonKodu).arg(blStKodu);
    if (tur == u"P"_s)
        return u"PO_MRPOPR_%1_P_%2"_s.arg(sirketBlKodu).arg(blOprKodu);
    return u"PO_STLOGO_%1_%2"_s.arg(sirketBlKodu).arg(blStKodu);
}

QString TOIIW_IsMerkezleriF::PencereBasligi(const QString &tur)
{
    // Anything but "R" and "P" counts as stock, the same fallback as in ResimAnahtariOlustur, so
    // title and picture agree.
    const QString kind = tur == u"R"_s ? u"Reçete"_s : (tur == u"P"_s ? u"Üretim Özel"_s : u"Stok"_s);
    return u"%1 - (%2)"_s.arg(DilCevir(u"Teknik Resim"_s), DilCevir(kind));
}

void TOIIW_IsMerkezleriF::ButtonmTResimAsyncClick(const QString &tur)
{
    // m_satir has to hold the chosen row before resimYukle runs, since that method compares it
    // with the list and takes two parts of the key from it.
    m_satir = satirOku();
    ModalBolgeKapat(*IWRegionIslemler);
    ModalBolgeGoster(*REGRESIM, DilCevir(u"Teknik Resim"_s), nullptr, true);
    resimYukle(tur);
}

// From the picture cache; a picture not cached yet is made there from the
// one stored row of its key, else the placeholder shows. Paths from the root:
// the page itself lies under "/$/", the files are served from "/Files/".
void TOIIW_IsMerkezleriF::resimYukle(const QString &tur)
{
    // The panel's own buttons come here later, when the list may stand on another row. The key
    // below mixes BLOPERASYONKODU of the list's current row with fields of m_satir, so both must
    // be the same operation.
    acikSatirSecili();
    TOIIWUserSession &user = oturum();
    AddScript(u"$(\".bootstrap-dialog-title\").text(%1);"_s.arg(JSDizgi(PencereBasligi(tur))));
    // 0 stands in when the list is closed or its query has no such field; only the "R" key uses
    // this value.
    const qint64 blOperasyonKodu = m_liste->Active() && m_liste->FindField(u"BLOPERASYONKODU"_s)
                                       ? m_liste->FieldByName(u"BLOPERASYONKODU"_s).AsLargeInt()
                                       : 0;
    const QString anahtar = ResimAnahtariOlustur(tur, user.SirketBlKodu, blOperasyonKodu, m_satir.BlStKodu, m_satir.BlOprKodu);
    const QString dosya = ResimCacheDizini() + anahtar + u".jpg"_s;
    // A file already in the cache is shown without asking the database, so a picture replaced
    // there later does not appear while the old file exists.
    if (!QFile::exists(dosya)) {
        TNkAdQuery *query = tur == u"S"_s ? user.ResimFiltreQuery2 : user.ResimFiltreQuery;
        user.NkGenelCmp->DataSetAcInt(query, {anahtar});
        // No row or several rows both lead to the placeholder. Nothing is written to the cache
        // then, so the next call asks the database again.
        if (query->RecordCount() != 1) {
            query->Close();
            AddScript(u"$(\"#IMAGE1\").attr(\"src\",\"/Files/images/no_photo.png\");"_s);
            return;
        }
        ResimDosyasiOlustur(query->FieldByName(u"FILEDATA"_s).Value().toByteArray(), query->FieldByName(u"DOSYAADI"_s).AsString(),
                            350, 350, dosya);
        query->Close();
    }
    AddScript(u"$(\"#IMAGE1\").attr(\"src\",%1);"_s.arg(JSDizgi(u"/Files/ResimCache/"_s + anahtar + u".jpg"_s)));
}

void TOIIW_IsMerkezleriF::ButtonmIncAsyncClick()
{
    listelenenOperasyon();
    ModalBolgeKapat(*IWRegionIslemler);
    // The labels are filled before the panel is shown, and only after the check above has made
    // sure that there is a row to read.
    DetayDoldur();
    ModalBolgeGoster(*REGDETAY, DilCevir(u"İnceleme"_s), nullptr, true);
}

// Takes the texts from the current row of m_liste through alanMetni, so the details read like the
// list. A label that cannot be found is skipped.
void TOIIW_IsMerkezleriF::DetayDoldur()
{
    for (const auto &[kontrol, alan] : m_detaylar) {
        if (NkWebControl *label = Control(kontrol))
            label->SetText(alanMetni(alan));
    }
}

void TOIIW_IsMerkezleriF::NkIWButtonCikisAsyncClick()
{
    // The answer arrives later, in the callback, which therefore captures nothing of the page and
    // asks for the session again. Any answer but Evet leaves the session as it is.
    DialogBox->Goster(DilCevir(u"Oturumu Kapatmak İstediğinizden Eminmisiniz ?"_s), true, 2, [](int cevap) {
        if (cevap != TNkIWDialogBox::Evet)
            return;
        TOIIWUserSession &user = oturum();
        // The session's four connections are closed before the login page opens.
        for (TNkAdConnection *connection : {user.Pelmar_DB, user.IKaynak_DB, user.Dosya_DB, user.Dosya2_DB})
            connection->Close();
        SayfaAc(TOIIWServerController::LoginPage);
    });
}
