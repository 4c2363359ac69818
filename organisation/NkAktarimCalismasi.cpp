/*
 * Imports companies and their yearly accounting databases from an outside source into the suite.
 * Calistir walks the companies; for each it saves the record and then goes through the databases
 * found in the company's folder, adding a working year and copying the account plan and the
 * vouchers. The steps pass their position on through the current rows of Sirket_Ds and Yil_Ds, so
 * the company must be saved before its years, and a year before its data. The step, company and
 * database in progress are kept in members for the error text. The first refusal or failure ends
 * the whole run, and the report holds the outcome.
 */
#include "organisation/NkAktarimCalismasi.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkAktarimKurallari.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString AktarimCRLF = u"\r\n"_s;

// Leaves a dataset out of insert or edit state after a failed post.
void iptalEt(NkDataSet &ds)
{
    // Called from the catch blocks, where the failure may have come before the dataset entered
    // insert state. Cancelling is therefore tied to the state.
    if (ds.State() == NkDataSetState::Insert || ds.State() == NkDataSetState::Edit)
        ds.Cancel();
}

} // namespace

// The environment is taken over by value, but the source is held by reference and must outlive
// this object.
NkAktarimCalismasi::NkAktarimCalismasi(NkAktarimOrtami ortam, NkAktarimKaynagi &kaynak)
    : m_ortam(std::move(ortam)), m_kaynak(kaynak)
{
}

NkAktarimRaporu NkAktarimCalismasi::Calistir(const QString &veriKlasoru)
{
    // Each run starts with an empty report, so skipped names from an earlier run do not return.
    m_rapor = {};
    TNkGenelCmp &genel = *m_ortam.genel;
    try {
        if (!m_ortam.moduller.GenelMuhasebeYuklu) {
            reddet(DilCevir(u"Genel muhasebe programı kurulu değil."_s));
            return m_rapor;
        }
        m_adim = DilCevir(u"Şirket listesi"_s);
        const QList<NkZirveFirma> firmalar = m_kaynak.Firmalar();
        // Gauge 1 counts companies and gauge 2 the databases of the current company.
        goster(1, DilCevir(u"Şirket Aktarımı"_s), 0, int(firmalar.size()));
        int sirketNo = 0;
        for (const NkZirveFirma &firma : firmalar) {
            m_sirket = firma.klavuz;
            // Cleared so that an error in saving this company does not name the previous company's
            // last database.
            m_veritabani.clear();
            // The refusal is already in the report and on screen. The remaining companies are not
            // tried.
            if (!SirketAktar(firma))
                return m_rapor;
            m_adim = DilCevir(u"Yıl veritabanları"_s);
            const QList<NkZirveVeritabani> veritabanlari =
                m_kaynak.YilVeritabanlari(veriKlasoru + u'\\' + firma.klavuz);
            goster(2, DilCevir(u"Yıl Aktarımı"_s), 0, int(veritabanlari.size()));
            int yilNo = 0;
            for (const NkZirveVeritabani &veritabani : veritabanlari) {
                m_veritabani = veritabani.name;
                const NkAktarimVeritabani tur = nkAktarimVeritabani(veritabani);
                // Only a database recognised as a year is imported. One classed as YilDegil is
                // noted for the closing message, and any other kind is passed over without a note.
                // The gauge advances in all cases.
                if (tur.tur == NkAktarimVeritabaniTuru::Yil) {
                    // Must come first: it leaves Yil_Ds on the new year, from which the next call
                    // works out the target database.
                    YilAktar(tur.yil);
                    yilVerileriniAktar(veritabani);
                } else if (tur.tur == NkAktarimVeritabaniTuru::YilDegil) {
                    m_rapor.atlananlar << veritabani.name;
                }
                goster(2, DilCevir(u"Yıl Aktarımı"_s), ++yilNo, int(veritabanlari.size()));
                olaylariIsle();
            }
            goster(1, DilCevir(u"Şirket Aktarımı"_s), ++sirketNo, int(firmalar.size()));
            olaylariIsle();
        }
    } catch (const NkAbort &) {
        // a check of the data module has shown its message
        m_rapor.sonuc = NkAktarimRaporu::Sonuc::Reddedildi;
        return m_rapor;
    } catch (const std::exception &hata) {
        m_rapor.sonuc = NkAktarimRaporu::Sonuc::Hata;
        m_rapor.mesaj = hataMesaji(hata);
        genel.MesajBilgi(m_rapor.mesaj, 1);
        return m_rapor;
    }
    m_rapor.sonuc = NkAktarimRaporu::Sonuc::Tamamlandi;
    m_rapor.mesaj = DilCevir(u"İşlem tamamlandı."_s);
    if (!m_rapor.atlananlar.isEmpty())
        m_rapor.mesaj += AktarimCRLF + DilCevir(u"Çalışma yılı olmadığı için aktarılmayan veritabanları : "_s)
                         + m_rapor.atlananlar.join(u", "_s);
    genel.MesajBilgi(m_rapor.mesaj, 1);
    return m_rapor;
}

void NkAktarimCalismasi::reddet(const QString &mesaj)
{
    // Records and shows the refusal but does not throw, so the caller has to return by itself.
    m_rapor.sonuc = NkAktarimRaporu::Sonuc::Reddedildi;
    m_rapor.mesaj = mesaj;
    m_ortam.genel->MesajBilgi(mesaj, 1);
}

bool NkAktarimCalismasi::SirketAktar(const NkZirveFirma &firma)
{
    m_adim = DilCevir(u"Şirket kaydı"_s);
    // A column size of 0 or less means no known limit, and then any length passes. The code is
    // never shortened like the other values, since a cut code would name another folder.
    TNkAdQuery &sirket = *m_ortam.modul->Sirket_Ds;
    // the code names the company's folder and databases
    bool gecerli = firma.klavuz.size() <= sirket.FieldByName(u"SIRKETKODU"_s).Size()
                   || sirket.FieldByName(u"SIRKETKODU"_s).Size() <= 0;
    try {
        nkCheckNamePart(firma.klavuz, u"SIRKETKODU"_s, false);
    } catch (const NkError &) {
        // The name check reports by throwing. Turning that into a flag gives a refusal that shows
        // the code, not a failure of the run.
        gecerli = false;
    }
    if (!gecerli) {
        reddet(DilCevir(u"Şirket kodu kullanılamaz : "_s) + firma.klavuz);
        return false;
    }
    // Looked up before the record is added, so a code whose folder already exists leaves no new
    // company row behind.
    if (QDir(m_ortam.layout.VeritabaniDizini() + firma.klavuz).exists()) {
        reddet(DilCevir(u"Bu kodla daha önce bir şirket kaydı yapılmış"_s));
        return false;
    }
    sirketKaydet(firma);
    return true;
}

void NkAktarimCalismasi::sirketKaydet(const NkZirveFirma &firma)
{
    TNkAdQuery &sirket = *m_ortam.modul->Sirket_Ds;
    try {
        sirket.Append();
        for (const auto &[alan, deger] : nkAktarimSirketDegerleri(firma)) {
            // With a size of 5, "ABCDEFG" is stored as "ABCDE"; a field without a size takes the
            // whole text.
            NkField &field = sirket.FieldByName(alan);
            // the column keeps what fits, as a string field of the suite does
            field.SetAsString(field.Size() > 0 ? deger.left(field.Size()) : deger);
        }
        sirket.Post();
    } catch (...) {
        // The shared dataset must not stay in insert state after the run. The error then goes on
        // to Calistir, which chooses the message.
        iptalEt(sirket);
        throw;
    }
}

void NkAktarimCalismasi::YilAktar(int yil)
{
    m_adim = DilCevir(u"Çalışma yılı kaydı"_s);
    TNkAdQuery &yillar = *m_ortam.modul->Yil_Ds;
    try {
        if (!yillar.Active())
            yillar.Open();
        // Tag is 1 only while this row is added and posted. Yil_Ds belongs to the data module, so
        // both the normal and the failing path set it back to 0.
        yillar.Tag = 1;
        yillar.Append();
        yillar.FieldByName(u"CALISMA_YILI"_s).SetAsInteger(yil);
        yillar.Post();
        yillar.Tag = 0;
    } catch (...) {
        yillar.Tag = 0;
        iptalEt(yillar);
        throw;
    }
}

void NkAktarimCalismasi::yilVerileriniAktar(const NkZirveVeritabani &veritabani)
{
    TNkGenelCmp &genel = *m_ortam.genel;
    TD_Genel &modul = *m_ortam.modul;
    m_adim = DilCevir(u"Bağlantı"_s);
    m_kaynak.YilAc(veritabani.name);
    // The path comes from the rows the datasets stand on, which are the company and year just
    // saved.
    const QString yol =
        m_ortam.layout.VeritabaniYolu(m_ortam.layout.DBAdlari().GMuhasebeDBAdi, u"S"_s,
                                      NkCompanyYear::fromDataSets(*modul.Sirket_Ds, *modul.Yil_Ds));
    TNkAdConnection hedef;
    try {
        TNkGenelCmp::ConnectDatabase(modul.Sirket_DB, &hedef, true, yol);
        hedef.Commit();
        if (m_ortam.YapiGuncelle) {
            m_adim = DilCevir(u"Veritabanı yapısı"_s);
            m_ortam.YapiGuncelle(hedef, modul.Sirket_Ds->FieldByName(u"BLKODU"_s).AsLargeInt());
        }
        m_adim = u"MUHKODU.ini"_s;
        // The codes are read before the transaction starts, so a failure in reading them leaves no
        // imported rows to undo.
        const NkMuhasebeKodlari kodlar = NkMuhasebeKodlari::Oku(m_ortam.muhKoduDosyasi);
        // Account plan and vouchers share one transaction: if the vouchers fail, the account plan
        // is rolled back with them.
        hedef.StartTransaction();
        NkAktarimYili aktarim(genel, hedef, m_kaynak, kodlar, m_ortam.gosterge);
        m_adim = DilCevir(u"Hesap planı"_s);
        aktarim.HesapPlaniAktar();
        m_adim = DilCevir(u"Yevmiye fişleri"_s);
        aktarim.YevmiyeAktar();
        m_adim = DilCevir(u"Kayıt"_s);
        hedef.Commit();
    } catch (...) {
        // Connecting may itself have failed, and then there is nothing to roll back or close. The
        // source year is closed on this path too, before the error goes on.
        if (hedef.Connected()) {
            hedef.RollbackAfterFailure();
            hedef.Close();
        }
        m_kaynak.YilKapat();
        throw;
    }
    hedef.Close();
    m_kaynak.YilKapat();
}

QString NkAktarimCalismasi::hataMesaji(const std::exception &hata) const
{
    // The company and database lines appear only when known, so a failure in reading the company
    // list can be told by its step alone. This is why each stage sets m_adim before it starts.
    QStringList satirlar{DilCevir(u"Aktarım yarıda kaldı."_s)};
    if (!m_sirket.isEmpty())
        satirlar << DilCevir(u"Şirket : "_s) + m_sirket;
    if (!m_veritabani.isEmpty())
        satirlar << DilCevir(u"Veritabanı : "_s) + m_veritabani;
    satirlar << DilCevir(u"Adım : "_s) + m_adim << nkMessageOf(hata);
    return satirlar.join(AktarimCRLF);
}

void NkAktarimCalismasi::goster(int gosterge, const QString &baslik, int konum, int azami) const
{
    // The progress display is optional; without a handler the import runs unseen.
    if (m_ortam.gosterge.Goster)
        m_ortam.gosterge.Goster(gosterge, baslik, konum, azami);
}

void NkAktarimCalismasi::olaylariIsle() const
{
    // Called after each database and each company, giving the caller a chance to handle waiting
    // events during a long run.
    if (m_ortam.gosterge.OlaylariIsle)
        m_ortam.gosterge.OlaylariIsle();
}
