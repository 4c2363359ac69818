/*
 * Logs a user in to one company, its working year and, where there are any, a branch. It works in
 * two stages: BUTTONGONDERClick, or HatirlananGiris from a cookie, establishes who the user is and
 * hands over to Onaylandi, which unlocks the choices; SIRKETGONDERClick then checks them through
 * girisYap, connects the company's databases and opens the work-centre page. Both stages share the
 * TOIIWUserSession: its approval flag, the row open on AktifPersonel_Q and the rights in
 * NkGenelCmp. Choosing a company refills the years and branches, so the company has to be set
 * before the other two.
 */
#include "web/OIIW_LoginU.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/IniFile.h"
#include "core/files/InstalledModules.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/NkDataServiceRights.h"
#include "web/NkIWEdit.h"
#include "web/OIIWHatirlananGiris.h"
#include "web/OIIWLog.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Throws when there is no session, so callers can use the reference without a null check.
TOIIWUserSession &user()
{
    TOIIWUserSession *session = TOIIWUserSession::Current();
    if (!session)
        throw NkError(u"Oturum yok"_s);
    return *session;
}

// A user name names the user's own settings folder: it must be one plain
// path component.
bool duzKullaniciAdi(const QString &name)
{
    static const QRegularExpression control(u"[\\x00-\\x1f\\x7f]"_s);
    // A ".." is refused anywhere in the name, not only as the whole of it: "a.b" passes, "a..b"
    // does not.
    return !name.isEmpty() && name != u"."_s && !name.contains(u".."_s) && !name.contains(u'/') && !name.contains(u'\\') &&
           !control.match(name).hasMatch();
}

// Splits a YETKILER text into its lines, whichever line ending it uses, and drops blank ones:
// "A\r\n\r\nB" gives A and B, and an empty text gives an empty list.
QStringList yetkiSatirlari(const QString &text)
{
    static const QRegularExpression lineEnd(u"\r?\n|\r"_s);
    return text.split(lineEnd, Qt::SkipEmptyParts);
}

// The box starts disabled and without items; Onaylandi enables it once the user is approved.
TNkIWEdit *secimKutusu(NkWebPage &page, const QString &name, const QString &placeHolder, NkWebControl *parent, int top)
{
    auto *edit = page.Add<TNkIWEdit>(parent, name);
    edit->PlaceHolder = placeHolder;
    edit->ReadOnly = true;
    edit->UseValues = true;
    edit->ShowButton = true;
    edit->SetEnabled(false);
    edit->SetBounds(40, top, 301, 34);
    // The list is sent when the button asks for it, so it is always the current one.
    edit->OnAsyncGetItems = [] {};
    return edit;
}

NkWebControl *dugme(NkWebPage &page, const QString &name, const QString &caption, const QString &css, NkWebControl *parent,
                    int left, int top, int width)
{
    NkWebControl *button = page.AddControl(NkWebControl::Kind::Button, name, parent);
    button->SetText(caption);
    button->SetCss(css);
    button->SetBounds(left, top, width, 36);
    return button;
}

} // namespace

TOIIW_LoginF::TOIIW_LoginF(NkWebSession &session) : NkWebPage(session, u"TOIIW_LoginF"_s), Kutu(*this)
{
    // Taller than the administrator's box: the choices are in it too.
    Kutu.IWRegion1->SetBounds(0, 0, 381, 430);
    BUTTONGONDER = dugme(*this, u"BUTTONGONDER"_s, u"Onayla"_s, u"btn btn-default"_s, Kutu.IWRegion1, 40, 164, 146);
    USERCHANGE = dugme(*this, u"USERCHANGE"_s, u"Değiştir"_s, u"btn btn-default"_s, Kutu.IWRegion1, 195, 164, 146);
    USERCHANGE->SetEnabled(false);
    COMBOSIRKET = secimKutusu(*this, u"COMBOSIRKET"_s, u"Şirket"_s, Kutu.IWRegion1, 214);
    // The company list is filled only on approval, while the year and branch lists change with
    // each company chosen; this box goes without the handler those two keep.
    COMBOSIRKET->OnAsyncGetItems = nullptr;
    COMBOYIL = secimKutusu(*this, u"COMBOYIL"_s, u"Yıl"_s, Kutu.IWRegion1, 256);
    COMBOSUBE = secimKutusu(*this, u"COMBOSUBE"_s, u"Şube"_s, Kutu.IWRegion1, 298);
    SIRKETGONDER = dugme(*this, u"SIRKETGONDER"_s, u"Giriş Yap"_s, u"btn btn-success"_s, Kutu.IWRegion1, 40, 342, 301);
    CheckBoxHatirla = AddControl(NkWebControl::Kind::CheckBox, u"CheckBoxHatirla"_s, Kutu.IWRegion1);
    CheckBoxHatirla->SetText(u"Beni Hatırla"_s);
    CheckBoxHatirla->SetBounds(40, 390, 301, 26);

    Kutu.EDITUSER->OnSubmit = [this] { EDITPASSSubmit(); };
    Kutu.EDITPASS->OnSubmit = [this] { EDITPASSSubmit(); };
    BUTTONGONDER->OnClick = [this](const QMap<QString, QString> &) { BUTTONGONDERClick(); };
    USERCHANGE->OnClick = [this](const QMap<QString, QString> &) { USERCHANGEClick(); };
    COMBOSIRKET->OnAsyncSelectItem = [this] { COMBOSIRKETAsyncSelectItem(); };
    COMBOSIRKET->OnSubmit = [this] { SIRKETGONDERClick(); };
    SIRKETGONDER->OnClick = [this](const QMap<QString, QString> &) { SIRKETGONDERClick(); };
    // The check box keeps its state on the server as it is clicked.
    CheckBoxHatirla->OnClick = [](const QMap<QString, QString> &) {};

    SayfaHazirla(*this);
    Kutu.Yerlestir();
    SecimRenkleri();
    // Has to come last: a remembered user goes straight on to Onaylandi, which fills, enables and
    // focuses the controls made above.
    HatirlananGiris();
}

void TOIIW_LoginF::OnRender()
{
    if (Kutu.EDITUSER->Enabled())
        OdakVer(*Kutu.EDITUSER);
}

// Approves a remembered user without a typed password. An absent cookie or "-" means nobody is
// remembered; a cookie that can't be read, or that no longer fits an active PERSONEL row, is
// deleted so that it is not tried again on the next visit.
void TOIIW_LoginF::HatirlananGiris()
{
    const NkWebSession *session = NkWebSession::Current();
    const QString cookie = session && session->Request() ? session->Request()->Cookie(KullaniciAnahtariCerezi) : QString();
    if (cookie.isEmpty() || cookie == u"-"_s)
        return;
    const std::optional<NkHatirlananGiris> remembered = KullaniciAnahtariOku();
    if (!remembered) {
        KullaniciAnahtariSil();
        return;
    }
    Kutu.EDITUSER->SetText(remembered->KullaniciAdi);
    CheckBoxHatirla->SetChecked(true);
    if (remembered->KullaniciAdi.isEmpty() || !duzKullaniciAdi(remembered->KullaniciAdi))
        return;
    // The file keeps a keyed hash of the stored password text: the user is looked up by name.
    TNkAdQuery &query = *user().AktifPersonel_Q;
    query.Close();
    query.SetSQL(u"SELECT * FROM PERSONEL WHERE AKTIF = 1 AND USERNAME=:USERNAME"_s);
    query.ParamByName(u"USERNAME"_s).SetAsString(remembered->KullaniciAdi);
    query.Open();
    // The hash is checked against the USERPWD stored now, so a password changed since the cookie
    // was made ends the remembered log-in.
    const bool found = !query.IsEmpty() && remembered->SifreUyar(query.FieldByName(u"USERPWD"_s).AsString());
    if (!found) {
        query.Close();
        KullaniciAnahtariSil();
        CheckBoxHatirla->SetChecked(false);
        return;
    }
    // No password was typed here, so the stored text is taken from the row. The query stays open
    // because Onaylandi(true) reads the user from it.
    user().GirisSifreMetni = query.FieldByName(u"USERPWD"_s).AsString();
    Onaylandi(true);
}

// Does nothing while either box is empty, so submitting the name before the password is typed
// brings no refusal message.
void TOIIW_LoginF::EDITPASSSubmit()
{
    if (!Kutu.EDITUSER->Text().isEmpty() && !Kutu.EDITPASS->Text().isEmpty())
        BUTTONGONDERClick();
}

// Tries the database's own account first, then the active PERSONEL rows. Only the second route
// leaves a row open on AktifPersonel_Q, and the argument given to Onaylandi tells it which route
// was taken.
void TOIIW_LoginF::BUTTONGONDERClick()
{
    for (TNkIWEdit *edit : {COMBOSIRKET, COMBOSUBE, COMBOYIL})
        edit->ComboItems.clear();
    TOIIWUserSession &session = user();
    const QString name = Kutu.EDITUSER->Text();
    const QString password = Kutu.EDITPASS->Text();
    // The message is the same for each cause, so it does not tell whether the name or the password
    // was wrong. An approval given earlier is withdrawn as well.
    const auto refuse = [&] {
        Kutu.EDITPASS->SetText(QString());
        MesajGoster(DilCevir(u"Geçersiz kullanıcı adı veya şifre"_s));
        session.SetKullaniciOnayli(false);
    };
    if (!duzKullaniciAdi(name)) {
        refuse();
        return;
    }
    TNkPelmarGenelCmp &genel = *session.NkGenelCmp;
    const bool dbAdmin = !genel.DBUserName.isEmpty() && name == genel.DBUserName && SabitZamandaEsit(password, genel.DBPassword);
    if (dbAdmin) {
        session.SetKullaniciOnayli(true);
        // Must be set before SirketleriDoldur, which lists a company for a Yetkili user whatever
        // the rights in its row.
        genel.Yetkili = true;
        genel.KullaniciAdi = name;
        session.GirisSifreMetni = NkText::Md5Metni(password);
        session.PersonelAdi = DilCevir(u"Yetkili"_s);
        session.PersonelSoyadi.clear();
        session.PersonelKodu.clear();
        genel.PersonelYetkiList.clear();
        // The empty key leaves out the filter by person, so companies are listed from everybody's
        // PERSONEL_YETKI rows.
        SirketleriDoldur(QString());
        Onaylandi(false);
        return;
    }
    TNkAdQuery &query = *session.AktifPersonel_Q;
    query.Close();
    query.SetSQL(u"SELECT * FROM PERSONEL WHERE AKTIF = 1 AND USERNAME=:USERNAME AND USERPWD=:USERPWD"_s);
    query.ParamByName(u"USERNAME"_s).SetAsString(name);
    query.ParamByName(u"USERPWD"_s).SetAsString(NkText::Md5Metni(password));
    query.Open();
    if (query.IsEmpty()) {
        query.Close();
        refuse();
        return;
    }
    session.GirisSifreMetni = NkText::Md5Metni(password);
    Onaylandi(true);
}

// Completes the approval for both routes. With personelRow the session's user fields and the
// company list are filled here and the last choices restored; without it the caller has already
// filled them, and the choices are left to the user.
void TOIIW_LoginF::Onaylandi(bool personelRow)
{
    TOIIWUserSession &session = user();
    TNkPelmarGenelCmp &genel = *session.NkGenelCmp;
    if (personelRow) {
        // A PERSONEL row is open on AktifPersonel_Q.
        const TNkAdQuery &row = *session.AktifPersonel_Q;
        session.SetKullaniciOnayli(true);
        genel.Yetkili = false;
        genel.KullaniciAdi = row.FieldByName(u"USERNAME"_s).AsString();
        session.PersonelAdi = row.FieldByName(u"ADI"_s).AsString();
        session.PersonelSoyadi = row.FieldByName(u"SOYADI"_s).AsString();
        session.PersonelKodu = row.FieldByName(u"BLKODU"_s).AsString();
        SirketleriDoldur(session.PersonelKodu);
    }
    // Both routes have set genel.KullaniciAdi by now, so the settings opened are those of the user
    // just approved.
    session.KullaniciAyarlari = std::make_unique<NkIniFile>(KullaniciIniDizini() + u"isemriayar.ini"_s);
    if (personelRow) {
        const NkIniFile &ayarlar = *session.KullaniciAyarlari;
        // The order matters: the company's handler empties and refills the other two lists and
        // selects their last items, so the saved branch and year can only be set after it has run.
        sec(*COMBOSIRKET, ayarlar.readString(u"LOGIN"_s, u"SIRKET"_s, QString()));
        COMBOSIRKETAsyncSelectItem();
        sec(*COMBOSUBE, ayarlar.readString(u"LOGIN"_s, u"SUBE"_s, QString()));
        sec(*COMBOYIL, ayarlar.readString(u"LOGIN"_s, u"YIL"_s, QString()));
    }
    const bool confirmed = session.KullaniciOnayli();
    for (TNkIWEdit *edit : {COMBOSIRKET, COMBOSUBE, COMBOYIL})
        edit->SetEnabled(confirmed);
    SecimRenkleri();
    if (confirmed) {
        USERCHANGE->SetEnabled(true);
        BUTTONGONDER->SetEnabled(false);
        // The name and password are locked because SIRKETGONDERClick reads them again from these
        // boxes; they must still be the ones approved.
        Kutu.EDITUSER->SetEnabled(false);
        Kutu.EDITPASS->SetEnabled(false);
        OdakVer(*SIRKETGONDER);
    }
}

// Selects by the item's full text. An empty text, or one the list no longer holds, gives -1, no
// choice; this also replaces a default chosen before, so the user has to choose again.
void TOIIW_LoginF::sec(TNkIWEdit &edit, const QString &item)
{
    edit.SetItemIndex(item.isEmpty() ? -1 : int(edit.ComboItems.indexOf(item)));
}

void TOIIW_LoginF::SirketleriDoldur(const QString &userKey)
{
    TOIIWUserSession &session = user();
    TNkPelmarGenelCmp &genel = *session.NkGenelCmp;
    TNkAdQuery &query = *session.SrGenel_Q;
    query.Close();
    // One row comes for each person and company pair. Without the person filter a company with
    // three authorised people comes three times.
    query.SetSQL(u"SELECT SIRKETKODU, KISA_ADI, YETKILER FROM SIRKET S, PERSONEL_YETKI P WHERE S.BLKODU=P.BLSIRKETKODU "_s +
                 (userKey.isEmpty() ? QString() : u"AND P.BLPERSONELKODU=:PERSONEL"_s) + u" ORDER BY SIRKETKODU"_s);
    if (!userKey.isEmpty())
        query.ParamByName(u"PERSONEL"_s).SetAsInteger(userKey.toLongLong());
    query.Open();
    COMBOSIRKET->ComboItems.clear();
    QStringList listed;
    for (query.First(); !query.Eof(); query.Next()) {
        // The shared rights list serves as working space here: it takes each row's rights just
        // before YetkiKontrol is asked, and after the loop holds those of the last row.
        // SIRKETGONDERClick loads the chosen company's rights again for this reason.
        genel.PersonelYetkiList = yetkiSatirlari(query.FieldByName(u"YETKILER"_s).AsString());
        const QString code = query.FieldByName(u"SIRKETKODU"_s).AsString();
        if (listed.contains(code) || !(genel.YetkiKontrol(u"MRP_ONLINE"_s, true) || genel.Yetkili))
            continue;
        // COMBOSIRKETAsyncSelectItem cuts the code back out of this text, so the brackets are part
        // of the format and a change here needs one there.
        COMBOSIRKET->ComboItems.append(u"[%1] - %2"_s.arg(code, query.FieldByName(u"KISA_ADI"_s).AsString()));
        listed.append(code);
    }
    query.Close();
}

// The company box's state decides the colour of all three, so callers enable or disable them
// together and call this afterwards.
void TOIIW_LoginF::SecimRenkleri()
{
    const QString colour = COMBOSIRKET->Enabled() ? u"white"_s : u"#eee"_s;
    for (const TNkIWEdit *edit : {COMBOSIRKET, COMBOSUBE, COMBOYIL})
        AddScript(u"$(\"#%1\").css(\"background-color\",\"%2\");"_s.arg(edit->HTMLName(), colour));
}

// Fills the years and branches of the chosen company and selects the last of each. With no valid
// choice both lists stay empty and the branch box is hidden.
void TOIIW_LoginF::COMBOSIRKETAsyncSelectItem()
{
    COMBOYIL->ComboItems.clear();
    COMBOSUBE->ComboItems.clear();
    COMBOYIL->SetItemIndex(-1);
    COMBOSUBE->SetItemIndex(-1);
    TOIIWUserSession &session = user();
    const int index = COMBOSIRKET->ItemIndex();
    if (index < 0 || index >= COMBOSIRKET->ComboItems.size()) {
        COMBOSUBE->SetVisible(false);
        return;
    }
    const QString item = COMBOSIRKET->ComboItems.at(index);
    // Takes what stands between the brackets: in "[01] - ABC" the "]" is at 3, so two characters
    // from position 1 give "01".
    session.SirketKodu = item.mid(1, item.indexOf(u']') - 1);
    TNkAdQuery &query = *session.SrGenel_Q;
    query.Close();
    query.SetSQL(u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU IN (SELECT BLKODU FROM SIRKET WHERE SIRKETKODU=:KOD) ORDER BY CALISMA_YILI"_s);
    query.ParamByName(u"KOD"_s).SetAsString(session.SirketKodu);
    query.Open();
    // The company's key is taken from its year rows. Without any it stays 0, but then no year can
    // be selected and girisYap stops the log-in.
    session.SirketBlKodu = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        COMBOYIL->ComboItems.append(query.FieldByName(u"CALISMA_YILI"_s).AsString());
        session.SirketBlKodu = query.FieldByName(u"BLMASKODU"_s).AsLargeInt();
    }
    // The rows are sorted by CALISMA_YILI, so this selects the last year in that order; an empty
    // list gives 0 - 1 = -1, no choice.
    COMBOYIL->SetItemIndex(int(COMBOYIL->ComboItems.size()) - 1);
    query.Close();
    query.SetSQL(u"SELECT SUBE_KODU, KULLANICILAR FROM SUBE WHERE BLSRKODU IN (SELECT BLKODU FROM SIRKET WHERE SIRKETKODU=:KOD) ORDER BY SUBE_KODU"_s);
    query.ParamByName(u"KOD"_s).SetAsString(session.SirketKodu);
    query.Open();
    const bool dbAdmin = session.NkGenelCmp->Yetkili;
    for (query.First(); !query.Eof(); query.Next())
        if (dbAdmin || NkDataServiceRights::SubeAcik(query.FieldByName(u"KULLANICILAR"_s).Value(), session.NkGenelCmp->KullaniciAdi))
            COMBOSUBE->ComboItems.append(query.FieldByName(u"SUBE_KODU"_s).AsString());
    query.Close();
    // A hidden box means there is no branch to choose: girisYap then asks for none and SubeKodu
    // becomes empty.
    COMBOSUBE->SetVisible(!COMBOSUBE->ComboItems.isEmpty());
    COMBOSUBE->SetItemIndex(int(COMBOSUBE->ComboItems.size()) - 1);
}

// Takes the page back to its first stage: the approval is withdrawn, the choices are emptied and
// locked, and the name and password can be edited again.
void TOIIW_LoginF::USERCHANGEClick()
{
    user().SetKullaniciOnayli(false);
    for (TNkIWEdit *edit : {COMBOSIRKET, COMBOSUBE, COMBOYIL}) {
        edit->ComboItems.clear();
        edit->SetItemIndex(-1);
        edit->SetEnabled(false);
    }
    SecimRenkleri();
    USERCHANGE->SetEnabled(false);
    BUTTONGONDER->SetEnabled(true);
    Kutu.EDITUSER->SetEnabled(true);
    Kutu.EDITPASS->SetEnabled(true);
    OdakVer(*Kutu.EDITUSER);
}

bool TOIIW_LoginF::girisYap()
{
    const auto refuse = [this](const QString &text, NkWebControl &focus) {
        MesajKutusu(*this, DilCevir(text));
        OdakVer(focus);
        return false;
    };
    // Also needed because a submit from the company box reaches SIRKETGONDERClick without going
    // through the approval.
    if (!user().KullaniciOnayli())
        return refuse(u"Kullanıcı girişini onaylayınız"_s, *BUTTONGONDER);
    if (COMBOSIRKET->ItemIndex() < 0)
        return refuse(u"Şirket Seçimi yapınız"_s, *COMBOSIRKET);
    if (COMBOYIL->ItemIndex() < 0)
        return refuse(u"Yıl Seçimi yapınız"_s, *COMBOYIL);
    if (COMBOSUBE->Visible() && COMBOSUBE->ItemIndex() < 0)
        return refuse(u"Şube Seçimi yapınız"_s, *COMBOSUBE);
    return true;
}

void TOIIW_LoginF::SIRKETGONDERClick()
{
    if (!girisYap())
        return;
    TOIIWUserSession &session = user();
    TNkPelmarGenelCmp &genel = *session.NkGenelCmp;
    // girisYap has made sure of the indexes used here; calling at() with -1 would be out of range.
    session.CalismaYili = COMBOYIL->ComboItems.at(COMBOYIL->ItemIndex());
    session.SubeKodu = COMBOSUBE->Visible() ? COMBOSUBE->ComboItems.at(COMBOSUBE->ItemIndex()) : QString();
    if (!genel.Yetkili) {
        TNkAdQuery &query = *session.SrGenel_Q;
        query.Close();
        query.SetSQL(u"SELECT YETKILER FROM PERSONEL_YETKI WHERE BLPERSONELKODU = :PERSONEL AND BLSIRKETKODU=:SIRKET"_s);
        query.ParamByName(u"PERSONEL"_s).SetAsInteger(session.PersonelKodu.toLongLong());
        query.ParamByName(u"SIRKET"_s).SetAsInteger(session.SirketBlKodu);
        query.Open();
        genel.PersonelYetkiList = yetkiSatirlari(query.FieldByName(u"YETKILER"_s).AsString());
        query.Close();
    }
    // Both datasets must be open before sirketeBaglan, which builds the company and year of the
    // database paths from them.
    genel.DataSetAcInt(session.AktifSirket_Q, {session.SirketBlKodu});
    genel.DataSetAcInt(session.AktifYil_Q, {session.CalismaYili});
    try {
        if (!nkInstalledModules().IKYuklu) {
            MesajKutusu(*this, DilCevir(u"İnsan Kaynakları Yüklü Değil"_s));
            return;
        }
        sirketeBaglan();
        NkIniFile &ayarlar = *session.KullaniciAyarlari;
        // Saved only after the databases are connected, so a failed attempt keeps the earlier
        // choices. The whole item text is stored, as Onaylandi looks it up in the list again.
        ayarlar.writeString(u"LOGIN"_s, u"SIRKET"_s, COMBOSIRKET->ComboItems.at(COMBOSIRKET->ItemIndex()));
        ayarlar.writeString(u"LOGIN"_s, u"SUBE"_s, session.SubeKodu);
        ayarlar.writeString(u"LOGIN"_s, u"YIL"_s, session.CalismaYili);
        ayarlar.updateFile();
        session.GirisKullaniciAdi = Kutu.EDITUSER->Text();
        session.GirisSifresi = Kutu.EDITPASS->Text();
        session.BeniHatirla = CheckBoxHatirla->Checked();
        SayfaAc(IsMerkezleriSayfasi);
    } catch (const std::exception &error) {
        // The page stays; the user can try again.
        WebLogYaz(QString::fromUtf8(error.what()));
    }
}

// Connects the four databases of the chosen company and year and loads its settings. An exception
// leaves for SIRKETGONDERClick, which logs it and keeps the page open.
void TOIIW_LoginF::sirketeBaglan()
{
    TOIIWUserSession &session = user();
    const NkDatabaseLayout layout(NkLayoutSettings{session.AnaDurum().DatabaseType});
    const NkDatabaseNames names = layout.DBAdlari();
    const NkCompanyYear year = NkCompanyYear::fromDataSets(*session.AktifSirket_Q, *session.AktifYil_Q);
    // ofYear marks the databases whose path is built with "S"; Dosya_DB alone gets an empty text
    // instead.
    const struct
    {
        TNkAdConnection *connection;
        QString pattern;
        bool ofYear;
    } databases[] = {{session.Pelmar_DB, names.PelmarDBAdi, true},
                     {session.IKaynak_DB, names.IKaynakDBAdi, true},
                     {session.Dosya_DB, names.DosyaDBAdi, false},
                     {session.Dosya2_DB, names.Dosya2DBAdi, true}};
    for (const auto &database : databases) {
        // A connection may still be open from an earlier attempt with another company or year, so
        // it is closed before it is given its new path.
        if (database.connection->Connected())
            database.connection->Close();
        TNkGenelCmp::ConnectDatabase(session.OturumSirket_DB, database.connection, true,
                                     layout.VeritabaniYolu(database.pattern, database.ofYear ? u"S"_s : QString(), year));
    }
    TNkAdQuery &ayar = *session.Ayar_Q;
    ayar.Close();
    // The query's declared fields name the columns.
    ayar.SetSQL(u"SELECT"_s + AlanListesi(ayar, u"AYAR"_s, QString()) + u"FROM AYAR"_s);
    ayar.Open();
    // Comes after the loop and the AYAR query, when the company's databases are connected and its
    // settings row is open.
    session.HassasiyetleriAl();
}
