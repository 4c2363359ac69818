/*
 * Builds the work-centre page and keeps its operation list in step with the chosen centre and
 * mode. The constructor makes the queries and data sources first, because the grids bind to them,
 * and then fills the picker; the first centre added is listed at once. A change of centre or mode,
 * or a refresh, ends in OperasyonListele, which queries m_liste again. The current row of m_liste
 * is the state shared by the actions: grid clicks move it, and a flag marks it unusable after a
 * refused click. Actions therefore ask seciliOperasyon or listelenenOperasyon before they use the
 * row.
 */
#include "web/OIIW_IsMerkezleriU.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkFloatFormat.h"
#include "web/NkIWButton.h"
#include "web/NkIWDateEdit.h"
#include "web/NkIWDialogBox.h"
#include "web/NkIWEdit.h"
#include "web/NkIWJQGrid.h"
#include "web/NkIWRegion.h"
#include "web/NkIWTimeEdit.h"
#include "web/NkWebSession.h"
#include "web/OIIWHatirlananGiris.h"
#include "web/OIIWLog.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

namespace {

// The operation grid's columns.
const TOIIW_IsMerkezleriF::Sutun listeSutunlari[] = {
    {u"SONUCLANDI", 200, u"İşlem Durumu"},     {u"URETIM_KODU", 125, u"Üretim Kodu"},
    {u"URETIM_ADI", 325, u"Üretim Adı"},       {u"MAKINE_ADI", 200, u"Makine"},
    {u"OPERASYON_TANIMI", 200, u"Operasyon"},  {u"STOKKODU", 100, u"Stok Kodu"},
    {u"STOK_ADI", 300, u"Stok Adı"},           {u"PARTI_NO", 70, u"Parti No"},
    {u"PERSONEL", 200, u"Personel"},           {u"BASLAMA_ZAMANI", 200, u"Başlama Zamanı"},
    {u"BITIS_ZAMANI", 200, u"Bitiş Zamanı"},   {u"BIRIM_SURE", 150, u"Birim İşleme Süresi"},
    {u"URETIM_MIKTARI", 110, u"Üretim Miktarı"}, {u"NET_CALISMA", 125, u"Net Çalışma"},
    {u"MOLA_SURESI", 115, u"Duraklama Süresi"}, {u"KAYIP_ZAMAN", 115, u"Kayıp Zaman"},
    {u"CALISMA_SURESI", 115, u"Çalışma Süresi"}, {u"URETILEN_MIKTAR", 110, u"Üretilen Miktar"},
    {u"ACIKLAMA", 400, u"Açıklama"},
};

// alanMetni turns these fields into duration texts. The names must be in capitals, since
// hucreMetni compares the field name in upper case.
const QStringList sureAlanlari{u"CALISMA_SURESI"_s, u"BIRIM_SURE"_s,     u"KAYIP_ZAMAN"_s, u"NET_CALISMA"_s,
                               u"BIRIM_SURE_YENI"_s, u"BIRIM_SURE_ORT"_s, u"MOLA_SURESI"_s};
// Quantities: OperasyonListele gives them the session's number format, and alanMetni adds the
// row's unit to them.
const QStringList miktarAlanlari{u"URETIM_MIKTARI"_s, u"URETILEN_MIKTAR"_s, u"KK_ONAY_MIKTARI"_s, u"KK_IPTAL_MIKTARI"_s};

// Kept untranslated, because it is set up before any session exists; DilCevir is applied where the
// text is shown.
const QString listelenmemisKayit = u"Listelenmiş kayıt bulunamadı."_s;

} // namespace


// The order matters: queries, then sources, then the controls bound to them, and the work centres
// last, since adding the first one already fills the grid and the user line.
TOIIW_IsMerkezleriF::TOIIW_IsMerkezleriF(NkWebSession &session) : NkWebPage(session, u"TOIIW_IsMerkezleriF"_s)
{
    TOIIWUserSession &user = oturum();
    // The three queries are children of m_sorgular, which deletes them; the raw pointers here own
    // nothing.
    m_liste = new TNkAdQuery(&m_sorgular);
    m_liste->setObjectName(u"Liste_Q"_s);
    m_liste->SetConnection(user.Pelmar_DB);
    m_personel = new TNkAdQuery(&m_sorgular);
    m_personel->setObjectName(u"Personel_Q"_s);
    // Staff come from a database of their own; operations and raw materials share Pelmar_DB.
    m_personel->SetConnection(user.IKaynak_DB);
    m_hammadde = new TNkAdQuery(&m_sorgular);
    m_hammadde->setObjectName(u"Hammadde_Q"_s);
    m_hammadde->SetConnection(user.Pelmar_DB);
    m_listeKaynak = std::make_unique<NkDataSource>();
    m_listeKaynak->SetDataSet(m_liste);
    m_personelKaynak = std::make_unique<NkDataSource>();
    m_personelKaynak->SetDataSet(m_personel);
    m_hammaddeKaynak = std::make_unique<NkDataSource>();
    m_hammaddeKaynak->SetDataSet(m_hammadde);

    basligiOlustur();
    islemleriOlustur();
    durumDialogunuOlustur();
    kayipZamanDialogunuOlustur();
    panelleriOlustur();

    if (user.BeniHatirla)
        KullaniciAnahtariKaydet();
    else
        KullaniciAnahtariSil();
    WebLogYaz(DilCevir(u"Web Servisi Kullanıcı Adı"_s) + u" : "_s + user.GirisKullaniciAdi + u" ("_s + user.PersonelAdi + u' ' +
              user.PersonelSoyadi + u')');
    // The branch is left out together with its dash when it is empty: year 2024, branch 01 and
    // company ABC give "Şirket : 2024 - 01 - ABC", without a branch "Şirket : 2024 - ABC".
    user.OturumAciklamasi = DilCevir(u"Şirket"_s) + u" : "_s + user.CalismaYili + u" - "_s +
                            (user.SubeKodu.isEmpty() ? QString() : user.SubeKodu + u" - "_s) + user.SirketKodu;
    SayfaHazirla(*this);
    // The name must stay the same as in the click script that IsMerkeziEkle writes, or a choice in
    // the picker reaches no handler.
    RegisterCallback(u"OnIsMerkeziSec"_s, [this](const QMap<QString, QString> &params) { IsMerkeziSec(params); });

    // Read whole first: adding the first centre lists its operations.
    QList<QPair<QString, qint64>> merkezler;
    auto merkez = std::make_unique<TNkAdQuery>();
    merkez->SetConnection(user.Pelmar_DB);
    merkez->SetSQL(u"SELECT IM_TANIMI, IM_KODU, BLKODU, YETKILI_PERSONELLER FROM MRP_IS_MERKEZI ORDER BY IM_KODU"_s);
    merkez->Open();
    for (; !merkez->Eof(); merkez->Next()) {
        // The field holds user names parted by "|", and a whole part has to match, capitals
        // included: "ALI|AYSE" admits AYSE but not AYS.
        if (merkez->FieldByName(u"YETKILI_PERSONELLER"_s).AsString().split(u'|').contains(user.GirisKullaniciAdi))
            merkezler.append({merkez->FieldByName(u"IM_KODU"_s).AsString().trimmed() + u" - "_s +
                                  merkez->FieldByName(u"IM_TANIMI"_s).AsString(),
                              merkez->FieldByName(u"BLKODU"_s).AsLargeInt()});
    }
    for (const auto &[metin, anahtar] : merkezler)
        IsMerkeziEkle(metin, anahtar);
    // With no centre admitted, IsMerkeziEkle was never called, so the user line still has to be
    // written here.
    if (m_isMerkezleri.isEmpty())
        IsMerkeziYenile();

    auto durus = std::make_unique<TNkAdQuery>();
    durus->SetConnection(user.Pelmar_DB);
    durus->SetSQL(u"SELECT ACIKLAMA FROM MRP_DURUS_TANIMLARI"_s);
    durus->Open();
    for (; !durus->Eof(); durus->Next())
        ComboBoxAciklama->ComboItems << durus->Fields(0)->AsString();
    // Added after the stored reasons, so the free-text choice stands at the end of the list.
    ComboBoxAciklama->ComboItems << DilCevir(u"Diğer Açıklama"_s);
    AddScript(u"$(\"#IWREGIONISLGROUP\").css(\"border-radius\",\"7px\");$(\"#SIRKETGONDER\").css(\"border-radius\",\"0px\");"_s);
}

// Defined here, where NkDataSource is a complete type, as the unique_ptr members need in order to
// delete their objects.
TOIIW_IsMerkezleriF::~TOIIW_IsMerkezleriF() = default;

// Looks the session up at every call and throws when there is none, so callers can use the
// reference without a null test.
TOIIWUserSession &TOIIW_IsMerkezleriF::oturum()
{
    TOIIWUserSession *session = TOIIWUserSession::Current();
    if (!session)
        throw NkError(u"Oturum yok"_s);
    return *session;
}

TNkIWRegion *TOIIW_IsMerkezleriF::bolge(NkWebControl *parent, const QString &name, int left, int top, int width, int height)
{
    auto *region = Add<TNkIWRegion>(parent, name);
    region->SetBounds(left, top, width, height);
    return region;
}

// The caption is translated here, so callers pass the source text. The request's parameters are
// dropped before onClick is called, and an empty onClick leaves the button without a handler.
TNkIWButton *TOIIW_IsMerkezleriF::dugme(NkWebControl *parent, const QString &name, const QString &caption, const QString &icon,
                                        int left, int top, int width, int height, std::function<void()> onClick)
{
    auto *button = Add<TNkIWButton>(parent, name);
    button->SetText(DilCevir(caption));
    if (!icon.isEmpty()) {
        button->IconPosition = TNkIWIconPosition::nkipLeft;
        button->SetIconFile(icon);
    }
    button->SetBounds(left, top, width, height);
    if (onClick)
        button->OnClick = [onClick = std::move(onClick)](const QMap<QString, QString> &) { onClick(); };
    return button;
}

// Binds the grid to its source and adds the columns in table order. Loaded() is left to the
// caller, so columns can still be adjusted in between, as basligiOlustur does with the fonts. The
// grid gets a plain pointer, so the source must live as long as the grid.
void TOIIW_IsMerkezleriF::listeKur(TNkIWJQGrid &grid, int width, int height, NkDataSource *source, std::span<const Sutun> sutunlar)
{
    grid.SetBounds(0, 0, width, height);
    grid.DataSource = source;
    for (const Sutun &sutun : sutunlar) {
        TNkColumn *column = grid.Columns.Add();
        column->SetDataField(QString::fromUtf16(sutun.field));
        column->Width = sutun.width;
        column->Title.Text = DilCevir(QString::fromUtf16(sutun.title));
    }
}

NkWebControl *TOIIW_IsMerkezleriF::etiket(NkWebControl *parent, const QString &name, const QString &text, int left, int top,
                                          int width)
{
    NkWebControl *label = AddControl(NkWebControl::Kind::Label, name, parent);
    label->SetText(DilCevir(text));
    label->SetBounds(left, top, width, 24);
    return label;
}

// Stacks the visible parts below one another and returns the first free position. From top 50,
// with heights 40 and 60 and a hidden part between them, the parts go to 50 and 90 and the result
// is 150; the hidden one keeps its bounds and takes no room.
int TOIIW_IsMerkezleriF::altAltaDiz(std::initializer_list<TNkIWRegion *> parts, int top)
{
    for (TNkIWRegion *part : parts) {
        if (!part->Visible())
            continue;
        part->SetBounds(part->Left(), top, part->Width(), part->Height());
        top += part->Height();
    }
    return top;
}

void TOIIW_IsMerkezleriF::basligiOlustur()
{
    NkIWRegion1 = bolge(nullptr, u"NkIWRegion1"_s, 0, 0, -1, 56);
    NkIWRegion1->Gradient = true;
    NkIWRegion1->Shadow = true;
    AddStyleRule(u"#NKIWREGION1{left:0;right:0;width:100%;}"_s);
    NkWebControl *LabelTitle = etiket(NkIWRegion1, u"LabelTitle"_s, u"TORMELIN Ruvove Zuvirediz"_s, 10, 4, 300);
    BAGLANTIBILGI = etiket(NkIWRegion1, u"BAGLANTIBILGI"_s, u"Bağlantı Bilgileri"_s, 10, 28, 500);
    // The mode buttons list again only once a work centre has been listed.
    NkIWButtonDEden = dugme(NkIWRegion1, u"NkIWButtonDEden"_s, u"Devam Eden"_s, u"baslat32.png"_s, 0, 6, 130, 44, [this] {
        if (m_listelenenIsMerkezi > 0)
            OperasyonListele(false, m_seciliIsMerkezi);
    });
    NkIWButtonBekleme = dugme(NkIWRegion1, u"NkIWButtonBekleme"_s, u"Bekleme"_s, u"bekelem32.png"_s, 0, 6, 120, 44, [this] {
        if (m_listelenenIsMerkezi > 0)
            OperasyonListele(true, m_seciliIsMerkezi);
    });
    ButtonIMerkezi = dugme(NkIWRegion1, u"ButtonIMerkezi"_s, u"İş Merkezi"_s, u"islem.png"_s, 0, 6, 130, 44, [this] {
        AddScript(u"$(\"#IWREGIONISMERKEZI\").css(\"overflow-x\",\"hidden\");"_s);
        ModalBolgeGoster(*IWRegionIsMerkezi, DilCevir(u"İş Merkezi Seçimi"_s), nullptr, true);
    });
    NkIWButtonCikis =
        dugme(NkIWRegion1, u"NkIWButtonCikis"_s, u"Çıkış"_s, u"cikis.png"_s, 0, 6, 100, 44, [this] { NkIWButtonCikisAsyncClick(); });
    // The header buttons stand at the right end, whatever the width; on a
    // narrow screen they show their pictures only. The title and the user
    // line end short of them.
    constexpr int Narrow = 800;
    constexpr int PictureOnly = 48;
    int right = 10;
    int narrowRight = 10;
    // Runs from the right edge inwards. With widths 100, 130, 120 and 130 and gaps of 6 the
    // buttons stand at right 10, 116, 252 and 378, and the loop ends at 514. On a narrow screen
    // they stand at 10, 64, 118 and 172, ending at 226.
    for (TNkIWButton *button : {NkIWButtonCikis, ButtonIMerkezi, NkIWButtonBekleme, NkIWButtonDEden}) {
        // The bounds gave the button a left of 0; without "!important" that value would win over
        // the rule and pin the button to the left side.
        AddStyleRule(u"#%1{left:auto !important;right:%2px;}"_s.arg(button->HTMLName()).arg(right));
        AddStyleRule(u"@media (max-width:%1px){#%2{right:%3px;width:%4px !important;padding-left:0 !important;font-size:0;"
                     "background-position:center !important;}}"_s.arg(Narrow).arg(button->HTMLName()).arg(narrowRight).arg(PictureOnly));
        right += button->Width() + 6;
        narrowRight += PictureOnly + 6;
    }
    const QString basliklar = u"#%1,#%2"_s.arg(LabelTitle->HTMLName(), BAGLANTIBILGI->HTMLName());
    // The texts stop 4 pixels before the last button, at right 518 or 230 on a narrow screen; a
    // longer text is cut with an ellipsis.
    AddStyleRule(u"%1{width:auto !important;right:%2px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;}"_s.arg(basliklar).arg(right + 4));
    AddStyleRule(u"@media (max-width:%1px){%2{right:%3px;}}"_s.arg(Narrow).arg(basliklar).arg(narrowRight + 4));
    DialogBox = Add<TNkIWDialogBox>(nullptr, u"DialogBox"_s);
    SIRKETGONDER = AddControl(NkWebControl::Kind::Button, u"SIRKETGONDER"_s);
    SIRKETGONDER->SetText(DilCevir(u"İŞLEMLER"_s));
    SIRKETGONDER->SetCss(u"btn btn-info"_s);
    SIRKETGONDER->SetBounds(0, 56, -1, 40);
    AddStyleRule(u"#SIRKETGONDER{left:0;right:0;width:100%;}"_s);
    // Starts at 96, below the header of 56 and the bar of 40. The width and height are starting
    // values only, as the rule below stretches the region over the rest of the window.
    IWRegionGrid = bolge(nullptr, u"IWRegionGrid"_s, 0, 96, 1280, 600);
    IWRegionGrid->Border = false;
    AddStyleRule(u"#IWREGIONGRID{left:0;right:0;bottom:0;width:auto !important;height:auto !important;}"_s);
    NkIWJQGrid1 = Add<TNkIWJQGrid>(IWRegionGrid, u"NkIWJQGrid1"_s);
    listeKur(*NkIWJQGrid1, 1280, 600, m_listeKaynak.get(), listeSutunlari);
    for (int i = 0; i < NkIWJQGrid1->Columns.Count(); ++i) {
        TNkColumn *column = NkIWJQGrid1->Columns.Items(i);
        column->Title.Font.Bold = true;
        column->Font.Size = 14;
    }
    // Used without a null test, so SONUCLANDI has to stay among listeSutunlari.
    TNkColumn *durum = NkIWJQGrid1->ColumnByField(u"SONUCLANDI"_s);
    durum->Font.Bold = true;
    durum->Cursor = NkWebCursor::crHandPoint;
    // Called after the fonts and the cursor are set, so the columns are complete by then.
    NkIWJQGrid1->Loaded();
    NkIWJQGrid1->OnAfterData = [this](NkField &field, QString &data) { hucreMetni(field, data); };
    secimDenetle(*NkIWJQGrid1, *m_liste, m_operasyonSecimiYok);
    // the status cell of the chosen row only
    NkIWJQGrid1->OnCellClick = [this](qint64 row, TNkColumn *column) {
        // The clicked row must also be the accepted one: after a refused click seciliOperasyon
        // gives 0 and the click does nothing. The states 0, 2 and 3 are the ones durumMetni has a
        // text for; a row in another state does not react.
        if (column && column->DataField() == u"SONUCLANDI"_s && row != 0 && row == seciliOperasyon() &&
            QList<int>{0, 2, 3}.contains(m_liste->FieldByName(u"SONUCLANDI"_s).AsInteger()))
            ButtonDurdurAsyncClick();
    };
    // Marks the query's current row after each load, which after a refresh is the row
    // OperasyonListele has found again.
    NkIWJQGrid1->OnLoadComplete = [this](TNkIWJQGrid &grid) {
        if (const qint64 key = seciliOperasyon())
            grid.SelectRow(key);
    };

    IWRegionIsMerkezi = bolge(nullptr, u"IWRegionIsMerkezi"_s, -10000, 80, 420, 400);
    IWISLMERKEZ = AddControl(NkWebControl::Kind::Html, u"IWISLMERKEZ"_s, IWRegionIsMerkezi);
    IWISLMERKEZ->SetBounds(0, 0, 420, 400);
    // The line break matters: IsMerkeziEkle splits this text into lines and puts each entry before
    // the last one, the closing line.
    IWISLMERKEZ->SetText(u"  <div class=\"list-group\">\n  </div>"_s);

    SIRKETGONDER->OnClick = [this](const QMap<QString, QString> &) { SIRKETGONDERAsyncClick(); };
}

void TOIIW_IsMerkezleriF::OnRender()
{
    // The scripts are added at each rendering, so the mode buttons also get their colours when the
    // page is drawn anew.
    AddScript(u"$(\"#%1\").css(\"overflow\",\"hidden\");"_s.arg(IWRegionGrid->HTMLName()));
    ModDugmeleriBoya();
}

// The work centre's entry in the picker: its text shown as text, its key a number.
void TOIIW_IsMerkezleriF::IsMerkeziEkle(const QString &text, qint64 key)
{
    const bool ilk = m_isMerkezleri.isEmpty();
    m_isMerkezleri.append({text, key});
    // The first centre becomes the chosen one. This has to precede IsMerkeziYenile below, which
    // looks up the name by this key.
    if (ilk)
        m_seciliIsMerkezi = key;
    // The script goes into an attribute held in double quotes, so its own double quotes are turned
    // into single ones; otherwise the first of them would end the attribute.
    const QString tiklama = u"executeAjaxEvent(\"&DATA=%1\", null,\"OnIsMerkeziSec\", false, null, false);"_s.arg(key).replace(u'"', u'\'');
    QStringList lines = IWISLMERKEZ->Text().split(u'\n');
    // Inserting before the last line keeps the entries inside the list and in the order they were
    // added. Both values go in with one arg call, so a "%1" within a centre's name is left as it
    // is.
    lines.insert(lines.size() - 1, u"<a href=\"#\" class=\"list-group-item\" onclick=\"%1\"><font size=\"2\">%2</font></a>"_s.arg(
                                       tiklama, nkHtmlMetni(text)));
    IWISLMERKEZ->SetText(lines.join(u'\n'));
    if (ilk)
        IsMerkeziYenile();
}

// Only a work centre of the page's own list can be chosen.
void TOIIW_IsMerkezleriF::IsMerkeziSec(const QMap<QString, QString> &params)
{
    bool sayi = false;
    // Text that is not a number gives key 0 and sayi false, and the choice is ignored. The key
    // comes from the browser, so it is compared with the page's list before it is used.
    const qint64 key = params.value(u"DATA"_s).trimmed().toLongLong(&sayi);
    const bool listede = std::any_of(m_isMerkezleri.begin(), m_isMerkezleri.end(), [key](const auto &entry) { return entry.second == key; });
    if (sayi && listede) {
        m_seciliIsMerkezi = key;
        IsMerkeziYenile();
    }
    // Closes the picker in either case; an ignored choice leaves the previous centre and its list
    // in place.
    ModalBolgeKapat(*IWRegionIsMerkezi);
}

// Writes the user line with the chosen centre's name, then lists its operations in the mode
// already set. Without a chosen centre the name stays empty and no list is queried.
void TOIIW_IsMerkezleriF::IsMerkeziYenile()
{
    TOIIWUserSession &user = oturum();
    QString metin;
    for (const auto &entry : m_isMerkezleri) {
        if (entry.second == m_seciliIsMerkezi) {
            metin = entry.first;
            break;
        }
    }
    BAGLANTIBILGI->SetText(DilCevir(u"Adı Soyadı"_s) +
                           u" : %1 - (%2)"_s.arg((user.PersonelAdi + u' ' + user.PersonelSoyadi).trimmed(), metin));
    if (m_seciliIsMerkezi > 0)
        OperasyonListele(m_bekleyenler, m_seciliIsMerkezi);
}

// Queries the operations of one centre anew, the waiting ones or those in progress, and tries to
// stay on the row that was current.
void TOIIW_IsMerkezleriF::OperasyonListele(bool bekleyenler, qint64 key)
{
    TOIIWUserSession &user = oturum();
    m_bekleyenler = bekleyenler;
    // the new list's current row is the one the grid selects when it loads
    m_operasyonSecimiYok = false;
    // Must be read before Close(), after which the old row is gone; 0 means there was none to
    // return to.
    const qint64 onceki = m_liste->Active() && !m_liste->IsEmpty() ? m_liste->FieldByName(u"BLKODU"_s).AsLargeInt() : 0;
    m_liste->Close();
    m_liste->SetSQL(TIsMerkeziIslemleri::ListeSorgusu(bekleyenler, user.AnaDurum().DatabaseType, ListeKayitSayisi()));
    // Without a centre the list stays closed, and seciliOperasyon then gives 0, so the actions
    // find no row to work on.
    if (key <= 0)
        return;
    m_liste->ParamByName(u"PARAM1"_s).SetAsInteger(key);
    // The two state parameters: the waiting list passes 0 and -1, the other one 2 and 3. These are
    // the numbers durumMetni names, except -1, which stands for none of them.
    m_liste->ParamByName(u"PARAM2"_s).SetAsInteger(bekleyenler ? 0 : 2);
    m_liste->ParamByName(u"PARAM3"_s).SetAsInteger(bekleyenler ? -1 : 3);
    m_liste->ParamByName(u"PARAM4"_s).SetAsString(user.PersonelAdi + u' ' + user.PersonelSoyadi);
    m_liste->ParamByName(u"PARAM5"_s).SetAsInteger(OperatorYetkisi() ? 1 : 0);
    m_liste->Open();
    m_liste->FieldByName(u"BLKODU"_s).ProviderFlags |= pfInKey;
    QList<NkField *> miktarlar;
    for (const QString &name : miktarAlanlari)
        miktarlar << m_liste->FindField(name);
    TNkGenelCmp::FieldHassAyarla(miktarlar, user.MiktarHassasiyeti.GosterimFormati, user.MiktarHassasiyeti.DuzenlemeFormati);
    NkIWJQGrid1->ReloadGrid();
    // An operation that has left the list, such as one that changed its state, is simply not
    // found. The flag stays false, as this is no refused click.
    if (onceki > 0)
        m_liste->Locate(u"BLKODU"_s, onceki);
    // Set only once the query has opened; the mode buttons do nothing while this is not above 0.
    m_listelenenIsMerkezi = key;
    ModDugmeleriBoya();
}

void TOIIW_IsMerkezleriF::ModDugmeleriBoya()
{
    NkIWButtonDEden->SetCss(m_bekleyenler ? u"nkbtn nkbtn-default"_s : u"nkbtn nkbtn-success"_s);
    NkIWButtonBekleme->SetCss(m_bekleyenler ? u"nkbtn nkbtn-warning"_s : u"nkbtn nkbtn-default"_s);
}

// Names the states 0, 2 and 3. Any other number gives an empty text, so the cell and the detail
// line stay blank.
QString TOIIW_IsMerkezleriF::durumMetni(int durum) const
{
    switch (durum) {
    case 0: return DilCevir(u"Beklemede"_s);
    case 2: return DilCevir(u"Devam Ediyor"_s);
    case 3: return DilCevir(u"Durduruldu"_s);
    default: return {};
    }
}

// The display text of a field of the current row: states, durations and
// quantities as the list shows them.
QString TOIIW_IsMerkezleriF::alanMetni(const QString &name)
{
    // SONUCLANDI_C and URETIM_ONCELIGI_STR are names served by this method itself, so they are
    // handled before the field lookup, which would otherwise decide what they show.
    if (name == u"SONUCLANDI_C"_s)
        return durumMetni(m_liste->FieldByName(u"SONUCLANDI"_s).AsInteger());
    if (name == u"URETIM_ONCELIGI_STR"_s) {
        // Gives the number of orders with DURUMU 2 and then this row's priority, for example "12 /
        // 3". It runs a query at every call; the detail view asks for it, the grid's cells do not.
        auto sayac = std::make_unique<TNkAdQuery>();
        sayac->SetConnection(m_liste->Connection());
        sayac->SetSQL(u"SELECT COUNT(*) FROM MRP_EMIRLERI WHERE DURUMU=2"_s);
        sayac->Open();
        return sayac->Fields(0)->AsString() + u" / "_s + m_liste->FieldByName(u"URETIM_ONCELIGI"_s).AsString();
    }
    NkField *field = m_liste->FindField(name);
    // A field the list's query does not deliver gives an empty text and no error.
    if (!field)
        return {};
    // The duration text starts with a blank.
    if (sureAlanlari.contains(name))
        return field->AsFloat() > 0 ? SureMetni(field->AsFloat()).trimmed() : u"0"_s;
    // The number in the field's own display format, then the unit of the same row, so BIRIMI has
    // to be part of the list's query.
    if (miktarAlanlari.contains(name))
        return nkFormatFloat(field->DisplayFormat, field->AsFloat()) + u' ' + m_liste->FieldByName(u"BIRIMI"_s).AsString().trimmed();
    return field->DisplayText();
}

// Replaces the text of state, duration and quantity cells; data of other fields stays as the grid
// made it. alanMetni reads the current row of m_liste and not the field passed in, so the grid
// must stand on the row it is drawing.
void TOIIW_IsMerkezleriF::hucreMetni(NkField &field, QString &data)
{
    const QString name = field.FieldName().toUpper();
    if (name == u"SONUCLANDI"_s) {
        static const QMap<int, QString> ikonlar{{0, u"bekleme.png"_s}, {2, u"durdur.png"_s}, {3, u"baslat.png"_s}};
        const int durum = field.AsInteger();
        // The text is escaped before the icon is put in front; the other way round the icon's
        // markup would show as text.
        data = nkHtmlMetni(durumMetni(durum));
        if (ikonlar.contains(durum))
            data.prepend(u"<img src='/Files/images/icons/"_s + ikonlar.value(durum) +
                         u"' style='margin-right: 6px;margin-top: -3px;height: 24px;width: 25px;'>"_s);
    } else if (sureAlanlari.contains(name) || miktarAlanlari.contains(name)) {
        data = nkHtmlMetni(alanMetni(name));
    }
}

// Decides whether a clicked row can be taken, and records a refusal in the caller's flag. The
// handler keeps references to the grid, the query and the flag, so all three must live as long as
// the grid can call it.
void TOIIW_IsMerkezleriF::secimDenetle(TNkIWJQGrid &grid, TNkAdQuery &liste, bool &secimYok)
{
    // the grid would leave the previous row current, for the next action to take
    grid.OnLocateData = [&grid, &liste, &secimYok](qint64 key, bool &locate) {
        // A closed list counts as a refusal too, and Locate is not called on it. A successful
        // click clears the flag again, so one refusal does not block later choices.
        locate = liste.Active() && liste.Locate(u"BLKODU"_s, key);
        secimYok = !locate;
        if (!secimYok)
            return;
        grid.SelectRow(0);
        MesajGoster(DilCevir(listelenmemisKayit));
    };
}

// Gives the key of the accepted row, or 0 for none. The flag outweighs the query's position: if
// row 7 is current and a click on 9 was refused, the result is 0 and not 7, so no action falls on
// a row the user did not mean.
qint64 TOIIW_IsMerkezleriF::secilenKayit(const TNkAdQuery &liste, bool secimYok)
{
    if (secimYok || !liste.Active() || liste.IsEmpty())
        return 0;
    return liste.FieldByName(u"BLKODU"_s).AsLargeInt();
}

qint64 TOIIW_IsMerkezleriF::seciliOperasyon() { return secilenKayit(*m_liste, m_operasyonSecimiYok); }

// The entry check of the actions: returns the chosen operation's key, or stops the action with a
// message, so callers need no test for 0.
qint64 TOIIW_IsMerkezleriF::listelenenOperasyon()
{
    const qint64 key = seciliOperasyon();
    MesajGosterExit(key == 0, DilCevir(listelenmemisKayit));
    return key;
}

// For panels that stay open while the list can move on: if m_satir was read from operation 7 and
// the list now stands on 9, the action stops with the message.
void TOIIW_IsMerkezleriF::acikSatirSecili()
{
    MesajGosterExit(listelenenOperasyon() != m_satir.BlKodu, DilCevir(listelenmemisKayit));
}

// Lists the same centre in the same mode again, and OperasyonListele looks for the row that was
// current. Use it after a change to the stored operations.
void TOIIW_IsMerkezleriF::listeYenile() { OperasyonListele(m_bekleyenler, m_seciliIsMerkezi); }
