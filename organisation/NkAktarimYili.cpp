#include "organisation/NkAktarimYili.h"

#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkAktarimKaynagi.h"
#include "organisation/NkAktarimKurallari.h"

using namespace Qt::StringLiterals;

namespace {

// A column of the chart just written, looked up by the target itself.
QString hesapPlaniAlani(const QString &alan, const QString &hesapKodu)
{
    return u"(SELECT %1 FROM HESAP_PLANI WHERE HESAP_KODU=%2)"_s.arg(alan, nkSqlQuoted(hesapKodu));
}

} // namespace

NkAnahtarBlogu::NkAnahtarBlogu(TNkGenelCmp &genel, TNkAdConnection &baglanti, QString generator, qint64 blok)
    : m_genel(genel), m_baglanti(baglanti), m_generator(std::move(generator)), m_blok(blok)
{
}

qint64 NkAnahtarBlogu::Sonraki()
{
    if (m_sonraki > m_son) {
        m_son = m_genel.DrawKey(&m_baglanti, m_generator, m_blok);
        m_sonraki = m_son - m_blok + 1;
    }
    return m_sonraki++;
}

NkAktarimYili::NkAktarimYili(TNkGenelCmp &genel, TNkAdConnection &hedef, NkAktarimKaynagi &kaynak,
                             NkMuhasebeKodlari kodlar, NkAktarimGostergesi gosterge)
    : m_genel(genel), m_hedef(hedef), m_kaynak(kaynak), m_kodlar(std::move(kodlar)), m_gosterge(std::move(gosterge))
{
    m_ifade.GenelCmp = &m_genel;
}

NkAktarimYili::~NkAktarimYili() = default;

void NkAktarimYili::IfadeleriGonder(QStringList &ifadeler)
{
    m_genel.SQLCalistirScr(&m_hedef, {&ifadeler}, false, u";"_s, false);
}

void NkAktarimYili::gonder()
{
    if (!m_ifadeler.isEmpty())
        IfadeleriGonder(m_ifadeler);
}

void NkAktarimYili::baslat(const QString &baslik, int azami)
{
    m_baslik = baslik;
    m_azami = azami;
    if (m_gosterge.Goster)
        m_gosterge.Goster(3, m_baslik, 0, m_azami);
}

void NkAktarimYili::ilerle(int konum)
{
    if (m_gosterge.Goster)
        m_gosterge.Goster(3, m_baslik, konum, m_azami);
    if (m_gosterge.OlaylariIsle)
        m_gosterge.OlaylariIsle();
}

void NkAktarimYili::HesapPlaniAktar()
{
    const QList<NkZirveHesap> hesaplar = m_kaynak.HesapPlani();
    baslat(DilCevir(u"Hesap planı aktarılıyor."_s), int(hesaplar.size()));
    NkAnahtarBlogu anahtar(m_genel, m_hedef, u"HESAP_PLANI_GEN"_s, Parti);
    int konum = 0;
    for (const NkZirveHesap &hesap : hesaplar) {
        const QString kod = hesap.Kod.trimmed();
        const std::optional<NkMuhasebeKodlari::Degerler> ana = m_kodlar.Bul(kod.left(3));
        m_ifade.AddField(NkDataType::LargeInt, u"BLKODU"_s, true, anahtar.Sonraki());
        m_ifade.AddField(NkDataType::String, u"HESAP_KODU"_s, true, kod);
        m_ifade.AddField(NkDataType::String, u"HESAP_ADI"_s, true, hesap.Aciklama);
        m_ifade.AddField(NkDataType::String, u"UST_HESAP_KODU"_s, true, nkAktarimUstHesapKodu(kod));
        if (ana) {
            m_ifade.AddField(NkDataType::String, u"AKPS"_s, true, ana->AKPS);
            m_ifade.AddField(NkDataType::String, u"BILANCO_DURUM"_s, true, ana->BILANCO);
            m_ifade.AddField(NkDataType::String, u"BAS"_s, true, ana->BAS);
        }
        m_ifadeler << m_ifade.GetInsertSQL(u"HESAP_PLANI"_s, true);
        if (m_ifadeler.size() >= Parti)
            gonder();
        ilerle(++konum);
    }
    gonder();
}

void NkAktarimYili::YevmiyeAktar()
{
    const QList<NkZirveFis> fisler = m_kaynak.Fisler();
    baslat(DilCevir(u"Yevmiye fişleri aktarılıyor."_s), int(fisler.size()));
    NkAnahtarBlogu fisAnahtari(m_genel, m_hedef, u"YEVMIYE_GEN"_s, Parti);
    NkAnahtarBlogu satirAnahtari(m_genel, m_hedef, u"YEVMIYEHR_GEN"_s, Parti);
    int sira = 0;
    int konum = 0;
    for (const NkZirveFis &fis : fisler) {
        const qint64 fisKodu = fisAnahtari.Sonraki();
        const NkAktarimFisDegerleri toplamlar = nkAktarimFisDegerleri(fis.Btop, fis.Atop);
        m_ifade.AddField(NkDataType::LargeInt, u"BLKODU"_s, true, fisKodu);
        m_ifade.AddField(NkDataType::DateTime, u"TARIHI"_s, true, nkAktarimFisTarihi(fis.Fistar));
        m_ifade.AddField(NkDataType::SmallInt, u"FIS_TIPI"_s, true, fis.Fistur.isNull() ? QVariant(0) : fis.Fistur);
        m_ifade.AddField(NkDataType::LargeInt, u"FIS_NO"_s, true, nkAktarimFisNo(fis.Fisno));
        m_ifade.AddField(NkDataType::LargeInt, u"MADDE_NO"_s, true, fis.Yevno);
        m_ifade.AddField(NkDataType::Float, u"TOPLAM_BORC"_s, true, fis.Btop);
        m_ifade.AddField(NkDataType::Float, u"TOPLAM_ALACAK"_s, true, fis.Atop);
        m_ifade.AddField(NkDataType::Float, u"TOPLAM_BAKIYE"_s, true, toplamlar.TOPLAM_BAKIYE);
        m_ifade.AddField(NkDataType::String, u"TOPLAM_BTR"_s, true, toplamlar.TOPLAM_BTR);
        m_ifade.AddField(NkDataType::Integer, u"ZAMANLANMIS"_s, true, 0);
        m_ifade.AddField(NkDataType::Integer, u"IPTAL"_s, true, 0);
        m_ifade.AddField(NkDataType::Integer, u"SILINDI"_s, true, 0);
        m_ifade.AddField(NkDataType::String, u"KAYDEDEN"_s, true, m_genel.DBUserName);
        m_ifadeler << m_ifade.GetInsertSQL(u"YEVMIYE"_s, true);

        int siraNo = 0;
        for (const NkZirveFisSatiri &satir : m_kaynak.FisSatirlari(fis.refno)) {
            const NkAktarimSatirDegerleri degerler = nkAktarimSatirDegerleri(satir, sira);
            sira = degerler.SIRA;
            m_ifade.AddField(NkDataType::LargeInt, u"BLKODU"_s, true, satirAnahtari.Sonraki());
            m_ifade.AddField(NkDataType::LargeInt, u"BLMASKODU"_s, true, fisKodu);
            m_ifade.AddField(NkDataType::Integer, u"SIRA_NO"_s, true, ++siraNo);
            m_ifade.AddField(NkDataType::String, u"HESAP_KODU"_s, true, satir.Gmkod);
            m_ifade.AddField(NkDataType::String, u"HESAP_ADI"_s, false, hesapPlaniAlani(u"HESAP_ADI"_s, satir.Gmkod));
            m_ifade.AddField(NkDataType::String, u"UST_HESAP_KODU"_s, false,
                             hesapPlaniAlani(u"UST_HESAP_KODU"_s, satir.Gmkod));
            m_ifade.AddField(NkDataType::Float, u"BORC"_s, true, satir.Borclu);
            m_ifade.AddField(NkDataType::Float, u"ALACAK"_s, true, satir.Alacakli);
            m_ifade.AddField(NkDataType::String, u"ACIKLAMA"_s, true, satir.Aciklama);
            m_ifade.AddField(NkDataType::String, u"EVRAK_NO"_s, true, satir.Evrakno);
            m_ifade.AddField(NkDataType::Float, u"MIKTARI"_s, true, satir.Miktar);
            m_ifade.AddField(NkDataType::SmallInt, u"BFORMU_TIPI"_s, true, 0);
            m_ifade.AddField(NkDataType::Float, u"MIKTAR_G"_s, true, degerler.MIKTAR_G);
            m_ifade.AddField(NkDataType::Float, u"MIKTAR_C"_s, true, degerler.MIKTAR_C);
            m_ifade.AddField(NkDataType::Integer, u"SIRA"_s, true, degerler.SIRA);
            m_ifadeler << m_ifade.GetInsertSQL(u"YEVMIYEHR"_s, true);
        }
        if (m_ifadeler.size() >= Parti)
            gonder();
        ilerle(++konum);
    }
    gonder();
}
