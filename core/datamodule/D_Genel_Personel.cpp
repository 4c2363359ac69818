// Users and the rights editor that follows the current user and company.
#include "core/datamodule/D_Genel.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/text/NkTextEncodings.h"

#include <QRegularExpression>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Fills the "%s" of a translated pattern in order.
QString doldur(QString kalip, const QStringList &degerler)
{
    // Surplus values are ignored and surplus placeholders stay in the text. "Şirket : %s" with the
    // value ABC gives "Şirket : ABC".
    for (const QString &deger : degerler) {
        const qsizetype at = kalip.indexOf(u"%s"_s);
        if (at < 0)
            break;
        kalip.replace(at, 2, deger);
    }
    return kalip;
}

// Takes all three kinds of line end and drops empty lines, so the line break that satirlarMetni()
// puts after the last terminal adds no empty entry: "T1\r\nT2\r\n" gives T1 and T2.
QStringList satirlar(const QString &metin)
{
    return metin.split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts);
}

// Every line ends with CR LF, the last one too: the gateway's log-in matches
// a terminal with its line break.
QString satirlarMetni(const QStringList &satirlar)
{
    QString metin;
    for (const QString &satir : satirlar)
        metin += satir + u"\r\n"_s;
    return metin;
}

} // namespace

// Post, cancel, delete and scroll all end in personelAfterScroll(), because each of them can
// change what the open forms have to show. Moving the cursor first passes yetkiBeforeScroll(),
// which can stop it.
void TD_Genel::wirePersonel()
{
    Personel_Ds->AfterInsert = [](NkDataSet &ds) { ds.FieldByName(u"AKTIF"_s).SetAsInteger(1); };
    Personel_Ds->OnCalcFields = [this](NkDataSet &ds) {
        const QString adi = ds.FieldByName(u"ADI"_s).AsString();
        const QString soyadi = ds.FieldByName(u"SOYADI"_s).AsString();
        ds.FieldByName(u"ADISOYADI"_s).SetAsString(adi + u' ' + soyadi);
        // The caption is calculated only while the rights form is open.
        if (PersonelYetkiForm)
            ds.FieldByName(u"YETKI_CAPTION"_s).SetAsString(doldur(DilCevir(u"Kullanıcı : %s %s"_s), {adi, soyadi}));
    };
    Personel_Ds->BeforePost = [this](NkDataSet &) { personelBeforePost(); };
    Personel_Ds->AfterPost = [this](NkDataSet &) {
        commit({Personel_Ds});
        personelAfterScroll();
    };
    Personel_Ds->AfterDelete = [this](NkDataSet &) { personelAfterDelete(); };
    Personel_Ds->AfterCancel = [this](NkDataSet &) { personelAfterScroll(); };
    Personel_Ds->BeforeDelete = [this](NkDataSet &ds) {
        silmeOnayi();
        // The key is noted while the row still exists; after the deletion the dataset no longer
        // stands on it, and personelAfterDelete() needs the key to find the pictures.
        m_silinenPersonel = ds.FieldByName(u"BLKODU"_s).AsString();
    };
    Personel_Ds->AfterScroll = [this](NkDataSet &) { personelAfterScroll(); };
    Personel_Ds->BeforeScroll = [this](NkDataSet &) { yetkiBeforeScroll(); };
}

// Checks the user, then fills in what is stored: terminals, password and key. The password is
// hashed after the checks, so a post they stop leaves the typed text in the field. Hashed earlier,
// it would be hashed a second time when a new user is posted again.
void TD_Genel::personelBeforePost()
{
    auto alan = [this](const char *ad) -> NkField & { return Personel_Ds->FieldByName(QString::fromLatin1(ad)); };
    if (PersonelForm) {
        zorunlu(alan("ADI").AsString().isEmpty(), u"Adı"_s, PersonelForm->EditAdi());
        zorunlu(alan("SOYADI").AsString().isEmpty(), u"Soyadı"_s, PersonelForm->EditSoyadi());
        zorunlu(alan("USERNAME").AsString().isEmpty(), u"Kullanıcı Adı"_s, PersonelForm->EditUserName());
        zorunlu(alan("USERPWD").AsString().isEmpty(), u"Parola"_s, PersonelForm->EditPassword());
    }
    // The user's own row is left out, so saving again under the same name is no duplicate. Both
    // values are put in by one arg() call, so a "%2" inside the user name is not taken for a
    // placeholder.
    const QString ayni = u"SELECT * FROM PERSONEL WHERE USERNAME%1 AND BLKODU<>%2"_s.arg(
        u"="_s + nkSqlQuoted(alan("USERNAME").AsString()), QString::number(alan("BLKODU").AsLargeInt()));
    NkGenelCmp()->MesajBilgiExitB(NkGenelCmp()->SQLCalistir1(Sirket_DB, ayni, 0, true).toLongLong() > 0,
                                  DilCevir(u"Bu kullanıcı adı daha önce kaydedilmiş"_s));
    // With the rights form closed, the stored terminals stay as they are.
    if (PersonelYetkiForm)
        alan("TERMINALLER").SetAsString(satirlarMetni(PersonelYetkiForm->SelectedTerminals()));

    // the form the gateway compares log-ins with: MD5 of the ANSI bytes, upper-case hex
    NkField &parola = alan("USERPWD");
    // An edit hashes only a changed value. An untouched field already holds the stored hash, and
    // hashing that again would make the user's password stop matching.
    if (Personel_Ds->State() == NkDataSetState::Insert || parola.Value().toString() != parola.OldValue().toString())
        parola.SetAsString(NkText::Md5Metni(parola.AsString()));
    anahtarVer(Personel_Ds, u"BLKODU"_s, u"PERSONEL_GEN"_s);
}

// The pictures go only once the user is gone for good: a refused deletion
// keeps the user with them.
void TD_Genel::personelAfterDelete()
{
    // Taken and cleared before the save, so a failed deletion leaves no key behind for a later
    // one.
    const QString blKodu = std::exchange(m_silinenPersonel, QString());
    try {
        silmeyiKaydet(Personel_Ds);
    } catch (...) {
        // The editors are brought back in line with the current row first; the error then goes on
        // to the caller.
        personelAfterScroll();
        throw;
    }
    if (PersonelForm && ResimDeposu && !blKodu.isEmpty()) {
        // Photo and signature lie under separate owner keys: user 12 has KP_PERSON1_12 and
        // KP_PERSON2_12.
        ResimDeposu->DosyaSil(u"KP_PERSON1_"_s + blKodu);
        ResimDeposu->DosyaSil(u"KP_PERSON2_"_s + blKodu);
    }
    personelAfterScroll();
}

// Brings the open forms in line with the current user. It has to cope with an empty dataset and
// with a new user: a null BLKODU closes both lists and disables their buttons, since their rows
// need a user key to belong to.
void TD_Genel::personelAfterScroll()
{
    const QString blKodu = Personel_Ds->FieldByName(u"BLKODU"_s).AsString();
    if (PersonelYetkiForm) {
        yetkiAfterScroll();
        PersonelYetkiForm->SetSelectedTerminals(satirlar(Personel_Ds->FieldByName(u"TERMINALLER"_s).AsString()));
        if (Personel_Ds->FieldByName(u"BLKODU"_s).IsNull()) {
            AltPersonel_Q->Close();
            CRMYetki_Q->Close();
            PersonelYetkiForm->SetSubUserButtons(false, false);
            PersonelYetkiForm->SetCrmButtons(false, false);
        } else {
            // The left join keeps a sub-user line in the list even when its PERSONEL row is gone.
            NkGenelCmp()->SQLCalistir2(AltPersonel_Q,
                                       u"SELECT * FROM ALTPERSONEL AP LEFT JOIN PERSONEL PR ON (PR.BLKODU = "
                                       "AP.BLALTPERSONELKODU) WHERE BLPERSONELKODU="_s
                                           + blKodu);
            NkGenelCmp()->SQLCalistir2(CRMYetki_Q,
                                       u"SELECT * FROM CRM_YETKI CY  LEFT JOIN PERSONEL PR ON (PR.BLKODU = "
                                       "CY.BLALTPERSONELKODU) WHERE BLPERSONELKODU="_s
                                           + blKodu);
            // Adding needs only a user with a key; deleting also needs a line to delete.
            PersonelYetkiForm->SetSubUserButtons(true, !AltPersonel_Q->IsEmpty());
            PersonelYetkiForm->SetCrmButtons(true, !CRMYetki_Q->IsEmpty());
        }
    }
    if (PersonelForm && ResimDeposu) {
        // Reading also empties the image when there is no picture, so the previous user's photo
        // does not stay on screen.
        ResimDeposu->ResimOku(u"KP_PERSON1_"_s + blKodu, PersonelForm->Image(NkUserFormLink::Picture::Photo));
        ResimDeposu->ResimOku(u"KP_PERSON2_"_s + blKodu, PersonelForm->Image(NkUserFormLink::Picture::Signature));
    }
}

void TD_Genel::wireYetki()
{
    SirketYetki_Q->OnCalcFields = [](NkDataSet &ds) {
        ds.FieldByName(u"YETKI_CAPTION"_s)
            .SetAsString(doldur(DilCevir(u"Şirket : %s"_s), {ds.FieldByName(u"KISA_ADI"_s).AsString()}));
    };
    // The rights shown belong to a pair of user and company, so moving either cursor is guarded
    // and followed by the same two methods.
    SirketYetki_Q->BeforeScroll = [this](NkDataSet &) { yetkiBeforeScroll(); };
    SirketYetki_Q->AfterScroll = [this](NkDataSet &) { yetkiAfterScroll(); };
    PersonelYetki_Ds->BeforePost = [this](NkDataSet &ds) {
        anahtarVer(&ds, u"BLKODU"_s, u"PERSONEL_YETKI_GEN"_s);
    };
    PersonelYetki_Ds->AfterPost = [this](NkDataSet &) { commit({PersonelYetki_Ds}); };
}

// Unsaved right changes are saved, dropped, or keep the cursor where it is.
void TD_Genel::yetkiBeforeScroll()
{
    if (!PersonelYetkiForm || !PersonelYetkiForm->SaveButtonVisible())
        return;
    // Hiding the button is enough to drop the changes, because its visibility is what the test
    // above takes as "unsaved". NkAbort leaves before the cursor moves.
    switch (NkGenelCmp()->MesajGosterONAY(1, 0)) {
    case 6: PersonelYetkiForm->ButtonYetkiKaydetClick(); break;
    case 7: PersonelYetkiForm->HideSaveButton(); break;
    default: throw NkAbort();
    }
}

void TD_Genel::yetkiAfterScroll()
{
    if (!PersonelYetkiForm)
        return;
    // Rights can be read only for a saved user and an existing company. A user being inserted has
    // no rights row to look for yet.
    const bool bos = !SirketYetki_Q->Active() || SirketYetki_Q->IsEmpty() || !Personel_Ds->Active()
        || Personel_Ds->IsEmpty() || Personel_Ds->State() == NkDataSetState::Insert;
    PersonelYetkiForm->SetRightsTreeTag(1);
    if (bos) {
        // An empty text clears the marks of the pair shown before.
        PersonelYetkiForm->YetkileriIsaretle(QString());
    } else {
        NkGenelCmp()->SQLCalistir2(PersonelYetki_Ds,
                                   u"SELECT * FROM PERSONEL_YETKI WHERE BLPERSONELKODU=%1  AND BLSIRKETKODU=%2"_s.arg(
                                       Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt())
                                       .arg(SirketYetki_Q->FieldByName(u"BLKODU"_s).AsLargeInt()));
        PersonelYetkiForm->YetkileriIsaretle(PersonelYetki_Ds->FieldByName(u"YETKILER"_s).AsString());
    }
    PersonelYetkiForm->SetRightsTreeTag(0);
    // These run in the empty case too, so the year lists and extra rights do not keep showing the
    // previous pair.
    PersonelYetkiForm->CalismaYillariAc();
    PersonelYetkiForm->EkYetkileriYukle();
    PersonelYetkiForm->CalismaYiliListesiYukle();
}
