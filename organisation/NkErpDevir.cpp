/*
 * Holds what the ERP carry-forward steps share: readings, statement output, currency rates and SQL
 * literals. Readings go to the year's database through GenelDB, while changes are only appended as
 * text through DevirSatiriEkle and are not executed here. Rates and warnings are left in the
 * NkSirketDevir, where they outlast the short-lived NkErpDevir.
 */
#include "organisation/NkErpDevir.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkSirketDevir.h"

using namespace Qt::StringLiterals;

NkErpDevir::NkErpDevir(NkSirketDevir &devir) : m_devir(devir), m_acilis(devir.AcilisTarihi()) {}

void NkErpDevir::OkuyuculariEkle(NkDevirModulu &erp)
{
    // The order is a contract, since the step table picks these readers by index. Each one
    // constructs its own NkErpDevir, so the working values and the list of warned currencies start
    // afresh in every step.
    erp.Okuyucular << [](NkSirketDevir &d) { NkErpDevir(d).CariDevir(); }
                   << [](NkSirketDevir &d) { NkErpDevir(d).StokDevir(); }
                   << [](NkSirketDevir &d) { NkErpDevir(d).KasaDevir(); }
                   << [](NkSirketDevir &d) { NkErpDevir(d).BankaDevir(); };
}

std::unique_ptr<TNkAdQuery> NkErpDevir::oku(const QString &sql, const QVariantMap &degerler)
{
    return nkDevirOku(m_devir.GenelDB(), sql, degerler);
}

void NkErpDevir::ekle(const QString &ifade)
{
    m_devir.DevirSatiriEkle(ifade);
}

void NkErpDevir::grupSil(const QString &modul)
{
    for (const QString &tablo : {u"GRUP"_s, u"GRUP_ARA"_s, u"GRUP_ALT"_s})
        ekle(u"DELETE FROM %1 WHERE MODUL=%2"_s.arg(tablo, nkSqlQuoted(modul)));
}

void NkErpDevir::DovizKuruAl(const QString &doviz)
{
    // An empty symbol leaves the rates of the previous call in place.
    if (doviz.isEmpty())
        return;
    auto kur = oku(u"SELECT ALIS_FIYATI,SATIS_FIYATI FROM DOVIZ WHERE DOVIZ_SIMGESI=:DOVIZ"_s, {{u"DOVIZ"_s, doviz}});
    m_devir.DovizAlis = kur->Eof() ? 0 : kur->FieldByName(u"ALIS_FIYATI"_s).AsFloat();
    m_devir.DovizSatis = kur->Eof() ? 0 : kur->FieldByName(u"SATIS_FIYATI"_s).AsFloat();
    // A missing row and a selling rate of 0 both end here; a buying rate of 0 alone gives no
    // warning.
    if (m_devir.DovizSatis == 0)
        dovizUyarisi(doviz);
}

// A currency without a rate keeps its local amounts; the end report names it once.
void NkErpDevir::dovizUyarisi(const QString &doviz)
{
    if (m_uyarilanDovizler.contains(doviz))
        return;
    m_uyarilanDovizler << doviz;
    m_devir.UyariEkle(nkTranslate(u"%s döviz kuru bulunamadı; devir hareketleri yerel tutarlarla yazıldı."_s)
                          .replace(u"%s"_s, doviz));
}

QString NkErpDevir::T(const QString &alan) const
{
    return m_devir.TarihKosulu(alan);
}

QString NkErpDevir::tarih(const QDate &gun) const
{
    return nkSqlDateQuoted(m_devir.Ortam().layout.databaseType(), true, nkMoment(gun, QTime(0, 0)));
}

QString NkErpDevir::kaydeden() const
{
    return nkSqlQuoted(m_devir.Ortam().genel->DBUserName);
}

QString NkErpDevir::devirMetni() const
{
    return nkSqlQuoted(nkTranslate(u"Devir"_s));
}

const NkDevirSecenekleri &NkErpDevir::secenek() const
{
    return m_devir.Secenekler();
}

bool NkErpDevir::sifir(double deger, int hassasiyet)
{
    // Rounding comes before the comparison, so residues of floating-point sums count as zero: at
    // precision 2, 0.004 does and 0.006 does not.
    return TNkGenelCmp::SayiYuvarla(0, hassasiyet, deger) == 0;
}

void NkErpDevir::gosterge(const QString &metin, int konum, int azami)
{
    m_devir.Gosterge(nkTranslate(metin), konum, azami);
    // The callback is optional and is called once the new text and position have been set.
    if (m_devir.Ortam().OlaylariIsle)
        m_devir.Ortam().OlaylariIsle();
}
