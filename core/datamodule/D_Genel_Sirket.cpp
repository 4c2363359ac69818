// Companies: defaults, checks, stored forms of the passwords, the e-archive and
// e-ledger switches, and what follows a saved company.
#include "core/datamodule/D_Genel.h"
#include "core/datamodule/SirketDefaults.h"
#include "core/db/NkMoment.h"
#include "core/genel/GenelRoutines.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseFolder.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/NkAdminSwitches.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/text/NkTextEncodings.h"
#include "platform/CodePage1254.h"

#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;

// Encodes the text's code page 1254 bytes, not its UTF-8 form: "ş" is the single byte FE and
// becomes "/g==". Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
QString base64Metni(const QString &text)
{
    return QString::fromLatin1(platform::toCodePage1254(text).toBase64());
}

// Null counts as 0, so a switch going from null to 0 is not taken for a change.
int sifirIse(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

void TD_Genel::wireSirket()
{
    Sirket_Ds->AfterInsert = [this](NkDataSet &ds) {
        // Midnight, so the record date carries no time of day.
        ds.FieldByName(u"KAYIT_TARIHI"_s).SetAsDateTime(nkMoment(QDate::currentDate(), QTime(0, 0)));
        for (const auto &[alan, deger] : nkSirketYeniKayitDegerleri())
            ds.FieldByName(alan).SetAsInteger(deger);
        EskiMailParolasi.clear();
        // Kept for sirketAfterPost(): by then the dataset has left the insert state and can no
        // longer tell a new company from an edited one.
        SirketDurumu = NkDataSetState::Insert;
    };
    Sirket_Ds->BeforeEdit = [this](NkDataSet &ds) {
        // The stored, already encoded mail password, which sirketBeforePost() compares with the
        // field to see whether the user typed a new one.
        EskiMailParolasi = ds.FieldByName(u"MAIL_KUL_PAROLASI"_s).AsString();
        SirketDurumu = ds.State();
    };
    Sirket_Ds->AfterEdit = [this](NkDataSet &) { SirketDurumu = NkDataSetState::Edit; };
    Sirket_Ds->BeforePost = [this](NkDataSet &) { sirketBeforePost(); };
    Sirket_Ds->AfterPost = [this](NkDataSet &) { sirketAfterPost(); };
    Sirket_Ds->AfterScroll = [this](NkDataSet &) { sirketAfterScroll(); };

    Sirket_Ds->FieldByName(u"SIRKETKODU"_s).OnValidate = [this](NkField &, const QVariant &value) {
        // An empty code passes here; the required-field check deals with it on posting.
        if (!value.toString().isEmpty())
            sirketKoduBicimi(value.toString());
    };
    Sirket_Ds->FieldByName(u"FC_SONGOND_ZAMANI"_s).OnGetText = [](const NkField &field) {
        if (field.IsNull())
            return DilCevir(u"Bilinmiyor"_s);
        const QLocale locale;
        const QDateTime value = field.AsDateTime();
        return locale.toString(value.date(), QLocale::ShortFormat) + u' '
            + locale.toString(value.time(), QLocale::ShortFormat);
    };
}

// Checks the company and turns its fields into their stored form. Work that must wait until the
// row is saved is only noted here, in OfflineDegisti and m_erpGuncellemeYolu, and carried out by
// sirketAfterPost().
void TD_Genel::sirketBeforePost()
{
    const bool ekleniyor = Sirket_Ds->State() == NkDataSetState::Insert;
    // Both notes are reset first, so that nothing left by an earlier, aborted post is carried out
    // after this one.
    OfflineDegisti = false;
    m_erpGuncellemeYolu.clear();

    if (SirketForm)
        sirketZorunluAlanlar();
    sirketKoduKontrol();
    if (SirketForm)
        NkGenelCmp()->CheckTCNoB(Sirket_Ds->FieldByName(u"TC_KIMLIK_NO"_s).AsString(), SirketForm->NkDBBtnEdit1());
    NkField &offline = Sirket_Ds->FieldByName(u"OFFLINE_KULLAN"_s);
    // Null to 0 is no change; 0 to 1 and 1 to 0 both are, and lead to a trigger rebuild after the
    // save.
    OfflineDegisti = sifirIse(offline.OldValue()) != sifirIse(offline.Value());

    NkField &mailParolasi = Sirket_Ds->FieldByName(u"MAIL_KUL_PAROLASI"_s);
    // An unchanged value is already encoded and must not be encoded again. A typed "abc" is stored
    // as "YWJj"; if the next edit leaves it alone, it equals the noted value and stays.
    if (ekleniyor || mailParolasi.AsString() != EskiMailParolasi)
        mailParolasi.SetAsString(base64Metni(mailParolasi.AsString()));
    NkField &fcParola = Sirket_Ds->FieldByName(u"FC_KULLANICI_PAROLA"_s);
    // The same rule for a hashed password, this time against the field's old value: a new row is
    // hashed, an edited one only when the value differs.
    if (ekleniyor || fcParola.Value().toString() != fcParola.OldValue().toString())
        fcParola.SetAsString(NkText::Md5Metni(fcParola.AsString()));

    NkField &eArsiv = Sirket_Ds->FieldByName(u"EARSIV_KULLAN"_s);
    // Asks only when the switch goes from 0 or null to 1, so later saves of the same company do
    // not ask again.
    if (eArsiv.AsInteger() == 1 && sifirIse(eArsiv.OldValue()) == 0)
        eArsivGecisi();
    NkField &eDefter = Sirket_Ds->FieldByName(u"EDEFTER_KULLAN"_s);
    // Needs the company form, since the confirmation quotes the month shown there and the branch
    // name check points to one of its controls.
    if (eDefter.AsInteger() == 1 && eDefter.OldValue().toInt() != 1 && SirketForm)
        eDefterAyarla();

    anahtarVer(Sirket_Ds, u"BLKODU"_s, u"SIRKET_GEN"_s);
}

// Telephone, district and province are trimmed first, so spaces alone count as empty; in the code
// and the two names a space counts as content. Each check names the control to go to.
void TD_Genel::sirketZorunluAlanlar()
{
    auto bos = [this](const char *alan) { return Sirket_Ds->FieldByName(QString::fromLatin1(alan)).AsString().isEmpty(); };
    auto bosKirpik = [this](const char *alan) {
        return Sirket_Ds->FieldByName(QString::fromLatin1(alan)).AsString().trimmed().isEmpty();
    };
    zorunlu(bos("SIRKETKODU"), u"Şirket Kodu"_s, SirketForm->DBEdit14());
    zorunlu(bos("KISA_ADI"), u"Kısa Adı"_s, SirketForm->DBEdit1());
    zorunlu(bos("TICARI_UNVANI"), u"Ticari Ünvanı"_s, SirketForm->DBEdit4());
    zorunlu(bosKirpik("TEL1"), u"Telefon 1"_s, SirketForm->DBEdit3());
    zorunlu(bosKirpik("ILCESI"), u"İlçesi"_s, SirketForm->DBEdit31());
    zorunlu(bosKirpik("ILI"), u"İli"_s, SirketForm->DBEdit32());
}

// The code names the company's folders and SQL Server databases: it holds
// only letters, digits, "_" and "-", and no other company has it.
void TD_Genel::sirketKoduBicimi(const QString &kod)
{
    bool gecerli = true;
    // The name check reports a bad code by throwing; this is turned into a message for the user
    // with the focus on the code field.
    try {
        nkCheckNamePart(kod, u"SIRKETKODU"_s, false);
    } catch (const NkError &) {
        gecerli = false;
    }
    NkGenelCmp()->MesajBilgiExitB(
        !gecerli, DilCevir(u"Şirket kodu yalnızca harf, rakam, \"_\" ve \"-\" karakterlerinden oluşabilir."_s),
        SirketForm ? SirketForm->DBEdit14() : nullptr);
}

void TD_Genel::sirketKoduKontrol()
{
    const QString kod = Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString();
    QObject *kodEdit = SirketForm ? SirketForm->DBEdit14() : nullptr;
    if (kod.isEmpty())
        return; // the required field stops the post
    // codes of companies saved by older versions stay editable
    if (Sirket_Ds->State() == NkDataSetState::Insert)
        sirketKoduBicimi(kod);
    const QString mesaj = DilCevir(u"Bu kodla daha önce bir şirket kaydı yapılmış"_s);
    // Only a new company is held against the folders, because a saved one normally has a folder of
    // its own under this code. A folder without a company row blocks the code too.
    if (Sirket_Ds->State() == NkDataSetState::Insert)
        NkGenelCmp()->MesajBilgiExitB(QDir(nkCurrentLayout().VeritabaniDizini() + kod).exists(), mesaj,
                                      kodEdit);
    // Case is ignored, so "abc" and "ABC" are the same code. The company's own row is left out,
    // which lets it be saved again.
    const QString ayni = u"SELECT COUNT(*) FROM SIRKET WHERE UPPER(SIRKETKODU)=UPPER(%1) AND BLKODU<>%2"_s.arg(
        nkSqlQuoted(kod), QString::number(Sirket_Ds->FieldByName(u"BLKODU"_s).AsLargeInt()));
    NkGenelCmp()->MesajBilgiExitB(NkGenelCmp()->SQLCalistir1(Sirket_DB, ayni, 0, true).toLongLong() > 0, mesaj,
                                  kodEdit);
}

void TD_Genel::eArsivGecisi()
{
    NkGenelCmp()->MesajBilgi(u"Dikkat : E-Arşiv sistemini kullanmaya başladıktan sonra matbu Fatura kesilemez!"_s, 1);
    // A refused question aborts the whole post, not just the switch.
    if (!CariEArsivAyarla())
        throw NkAbort();
}

// Asks whether the customers may be switched and notes the ERP database to do it in; nothing is
// changed there yet. Returns false only when the user refuses.
bool TD_Genel::CariEArsivAyarla()
{
    // Without a working year there are no customers to switch, so the post may go on unasked.
    if (!Yil_Ds->Active() || Yil_Ds->IsEmpty())
        return true;
    // sirketAfterScroll() opens the years ordered by CALISMA_YILI, so the last row is the latest
    // year, and only that year's database is updated.
    Yil_Ds->Last();
    const NkDatabaseLayout layout = nkCurrentLayout();
    const QString yol = layout.VeritabaniYolu(layout.DBAdlari().PelmarDBAdi, u"S"_s,
                                              NkCompanyYear::fromDataSets(*Sirket_Ds, *Yil_Ds));
    const int cevap = NkGenelCmp()->MesajYESNO(
        u"Dikkat : Cari E-Fatura Kullan seçeneği \"E-Arşiv\" olarak ayarlanacaktır (E-Fatura kullanıcıları hariç)!"_s
            + CRLF + DilCevir(u"Devam etmek istiyor musunuz?"_s),
        0, 32);
    if (cevap != 6)
        return false;
    // the customers are switched once the company row is saved
    m_erpGuncellemeYolu = yol;
    return true;
}

void TD_Genel::erpEArsivGuncelle()
{
    // Taken and cleared in one step, so the update runs once for each confirmed switch. An empty
    // path means that none was confirmed.
    const QString yol = std::exchange(m_erpGuncellemeYolu, QString());
    if (yol.isEmpty())
        return;
    if (SirketForm)
        SirketForm->SetActionsBusy(true);
    // The company row is already committed at this point, so a failure is logged and shown but not
    // passed on; the rest of sirketAfterPost() still runs.
    try {
        NkGenelCmp()->ConnectDatabase(Sirket_DB, GConnection, true, yol);
        // Only customers whose EFATURA_KULLAN is 0 or null are switched. Those with another value
        // keep their setting, as the question promised.
        NkGenelCmp()->SQLCalistir1(GConnection,
                                   u"UPDATE CARI SET EFATURA_KULLAN=2, EFATURA_SENARYO=1, EFATURA_GONDTIPI=1 "
                                   "WHERE COALESCE(EFATURA_KULLAN, 0) = 0"_s,
                                   0, true);
    } catch (const std::exception &error) {
        // NkError carries its text in message(), other exceptions in what().
        const QString neden = dynamic_cast<const NkError *>(&error) ? static_cast<const NkError &>(error).message()
                                                                     : QString::fromUtf8(error.what());
        HataLogYaz(neden);
        NkGenelCmp()->MesajBilgi(DilCevir(u"Cari kartlar E-Arşiv olarak ayarlanamadı."_s) + CRLF + neden, 1);
    }
    // Reached after success and after a handled failure alike, so the connection is closed and the
    // form's actions are given back in both cases.
    GConnection->Close();
    if (SirketForm)
        SirketForm->SetActionsBusy(false);
}

// Completes the branch fields before asking, so the user confirms the values as they will be
// stored.
void TD_Genel::eDefterAyarla()
{
    NkField &subeKodu = Sirket_Ds->FieldByName(u"EDEFTER_SUBEKODU"_s);
    NkField &subeAdi = Sirket_Ds->FieldByName(u"EDEFTER_SUBEADI"_s);
    const QString kod = subeKodu.AsString().trimmed();
    // Short codes are padded with zeros to four characters: "7" becomes "0007" and "12" becomes
    // "0012". Longer ones stay as they are.
    if (!kod.isEmpty() && kod.size() < 4)
        subeKodu.SetAsString(kod.rightJustified(4, u'0'));
    // Code and name go together: without a code the name is cleared, with a code it is required.
    if (kod.isEmpty())
        subeAdi.Clear();
    else
        zorunlu(subeAdi.AsString().trimmed().isEmpty(), u"Şube Adı"_s, SirketForm->DBEditEDEF_SUBEADI(), false);
    const QString ad = subeAdi.AsString();
    // "Merkez" becomes "Merkez Şubesi". A name that already contains the word, in upper or lower
    // case, is kept, so repeated saves do not add it twice.
    if (!ad.trimmed().isEmpty() && !TNkGenelCmp::NkUpperCase(ad).contains(u"ŞUBESİ"_s))
        subeAdi.SetAsString(ad.trimmed() + u" Şubesi"_s);

    QString metin = u"Dikkat : Bu şirket için E-Defter kullanılacaktır ve\r\naşağıdaki girilen bilgiler daha sonra "
                    "değiştirelemeyecektir.\r\n\r\nBaşlangıç Yılı : "_s
        + Sirket_Ds->FieldByName(u"EDEFTER_BASLANGIC_YIL"_s).AsString() + CRLF + u"Başlangıç Ayı : "_s
        + SirketForm->EDefterAyMetni() + CRLF;
    if (!subeKodu.AsString().isEmpty())
        metin += u"Şube No : "_s + subeKodu.AsString() + CRLF;
    if (!subeAdi.AsString().isEmpty())
        metin += u"Şube Adı : "_s + subeAdi.AsString() + CRLF;
    metin += CRLF + u"Devam etmek istiyor musunuz?"_s;
    // Any answer but yes aborts the post.
    if (NkGenelCmp()->MesajYESNO(metin, 256, 32) != 6)
        throw NkAbort();
}

// Follows a saved company, and the order matters: the commit comes first, because the folder, the
// customer update and the trigger rebuild must not happen for a company that was not saved.
void TD_Genel::sirketAfterPost()
{
    commit({Sirket_Ds});
    // the folder only once the company is saved, so that a failed save can be retried
    nkEnsureDatabaseFolder(nkCurrentLayout().VeritabaniDizini() + Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString());
    erpEArsivGuncelle();
    // Reopens the working years under the company's key, which a new company did not have before,
    // ahead of the year creation started below.
    sirketAfterScroll();
    if (SirketForm && SirketDurumu == NkDataSetState::Insert) {
        NkGenelCmp()->SetFocus(SirketForm->DBGridYIL());
        SirketForm->IQGrap1Click();
    }
    if (OfflineDegisti) {
        // Cleared before the call, so the rebuild is not repeated for the same change. The hook
        // may be unset, and then nothing is rebuilt.
        OfflineDegisti = false;
        if (OfflineTriggerAyarla)
            OfflineTriggerAyarla(sirketBlKodu());
    }
}

void TD_Genel::sirketAfterScroll()
{
    if (SirketForm) {
        // The code can be typed only for a new company, because folders and databases are named
        // after it once it is saved.
        SirketForm->SetSirketKoduEnabled(Sirket_Ds->State() == NkDataSetState::Insert || Sirket_Ds->IsEmpty());
        if (ResimDeposu)
            ResimDeposu->ResimOku(u"KP_SRLG_"_s + QString::number(sirketBlKodu()), SirketForm->Image1());
        // Once the e-ledger is in use its settings are locked, unless the admin switch allows
        // editing.
        SirketForm->SetEDefterEnabled(Sirket_Ds->FieldByName(u"EDEFTER_KULLAN"_s).AsInteger() != 1
                                      || nkAdminSwitches().EDefterDuzenle);
        SirketForm->DBCheckEFATClick();
        SirketForm->DBCheckOFFLINEClick();
    }
    const qint64 kod = sirketBlKodu();
    // A company without a positive key has no years to show, so the previous company's list is
    // closed. The order by year is relied on by CariEArsivAyarla().
    if (kod > 0)
        NkGenelCmp()->SQLCalistir2(
            Yil_Ds, u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=%1 ORDER BY CALISMA_YILI"_s.arg(kod));
    else
        Yil_Ds->Close();
}
