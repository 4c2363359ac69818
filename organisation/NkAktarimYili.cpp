/*
 * Writes one year's chart of accounts and journal into the target database, reading both through
 * the source interface. The chart must be written first, because each journal line takes its
 * account name and parent code from HESAP_PLANI by a subquery inside its own INSERT. Chart rows go
 * one by one through a prepared statement, while journal statements gather in m_ifadeler and leave
 * in batches. Keys come from generators in blocks, and both steps report progress through the same
 * gauge. Nothing here commits, so an error raised midway leaves the rollback to the caller.
 */
#include "organisation/NkAktarimYili.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkAktarimKaynagi.h"
#include "organisation/NkAktarimKurallari.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A text that is there, even when it is empty: the driver binds a null text as NULL.
QString metin(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A column of the chart just written, looked up by the target itself.
QString hesapPlaniAlani(const QString &alan, const QString &hesapKodu)
{
    // The account code becomes part of the SQL text, hence the quoting. A code that is not in the
    // chart makes the subquery yield NULL, so the line is still inserted, without a name or
    // parent.
    return u"(SELECT %1 FROM HESAP_PLANI WHERE HESAP_KODU=%2)"_s.arg(alan, nkSqlQuoted(hesapKodu));
}

} // namespace

NkAnahtarBlogu::NkAnahtarBlogu(TNkGenelCmp &genel, TNkAdConnection &baglanti, QString generator, qint64 blok)
    : m_genel(genel), m_baglanti(baglanti), m_generator(std::move(generator)), m_blok(blok)
{
}

// The starting values 0 and -1 make the first call draw a block. Keys left over when the object
// goes away are not handed out again, so gaps in the numbering are normal.
qint64 NkAnahtarBlogu::Sonraki()
{
    if (m_sonraki > m_son) {
        m_son = m_genel.DrawKey(&m_baglanti, m_generator, m_blok);
        // The drawn key is taken as the last of its block: with a block of 100 and a drawn key of
        // 300, the calls hand out 201 to 300 and the next one draws again.
        m_sonraki = m_son - m_blok + 1;
    }
    return m_sonraki++;
}

// The component, the target connection and the source are held by reference and must outlive this
// object; the codes and the progress callbacks are its own.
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

// The list is not cleared here but by IfadeleriGonder. An override that left it filled would have
// the same INSERTs sent again with the next batch.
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
    // Both callbacks are optional, and calling an empty std::function would throw.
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
    // the chart's values go as they were read: line breaks and empty texts stay
    const QString sql = u"INSERT INTO HESAP_PLANI (BLKODU, HESAP_KODU, HESAP_ADI, UST_HESAP_KODU, AKPS, "
                        "BILANCO_DURUM, BAS) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    QSqlQuery ekle(m_hedef.Database());
    if (!ekle.prepare(sql))
        throw NkDbError(ekle.lastError().text(), sql, ekle.lastError().nativeErrorCode());
    int konum = 0;
    for (const NkZirveHesap &hesap : hesaplar) {
        // Trimmed once at the start, so that the stored code, the three-character lookup and the
        // parent code all work from the same text.
        const QString kod = metin(hesap.Kod.trimmed());
        // The codes are looked up by main account: "120 01 005" is searched as "120". When nothing
        // is found, AKPS, BILANCO_DURUM and BAS are all written as NULL.
        const std::optional<NkMuhasebeKodlari::Degerler> ana = m_kodlar.Bul(kod.left(3));
        const QVariant yok(QMetaType::fromType<QString>());
        // The values stand in the order of the question marks in the INSERT, so a new column has
        // to be added in both places.
        const QVariantList degerler{anahtar.Sonraki(),
                                    kod,
                                    hesap.Aciklama,
                                    metin(nkAktarimUstHesapKodu(kod)),
                                    ana ? QVariant(metin(ana->AKPS)) : yok,
                                    ana ? QVariant(metin(ana->BILANCO)) : yok,
                                    ana ? QVariant(metin(ana->BAS)) : yok};
        for (int i = 0; i < degerler.size(); ++i)
            ekle.bindValue(i, degerler[i]);
        if (!ekle.exec())
            throw NkDbError(ekle.lastError().text(), sql, ekle.lastError().nativeErrorCode());
        ilerle(++konum);
    }
}

void NkAktarimYili::YevmiyeAktar()
{
    const QList<NkZirveFis> fisler = m_kaynak.Fisler();
    baslat(DilCevir(u"Yevmiye fişleri aktarılıyor."_s), int(fisler.size()));
    NkAnahtarBlogu fisAnahtari(m_genel, m_hedef, u"YEVMIYE_GEN"_s, Parti);
    NkAnahtarBlogu satirAnahtari(m_genel, m_hedef, u"YEVMIYEHR_GEN"_s, Parti);
    // Declared outside the voucher loop because the line kind carries over from one voucher to the
    // next; resetting it per voucher would change SIRA for lines without a quantity.
    int sira = 0;
    int konum = 0;
    for (const NkZirveFis &fis : fisler) {
        // Drawn before the lines are built, since each of them stores it in BLMASKODU to point to
        // its voucher.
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
        // The voucher's INSERT joins the list ahead of its lines, so the script writes the parent
        // row first. The same helper then builds the line statements.
        m_ifadeler << m_ifade.GetInsertSQL(u"YEVMIYE"_s, true);

        int siraNo = 0;
        for (const NkZirveFisSatiri &satir : m_kaynak.FisSatirlari(fis.refno)) {
            const NkAktarimSatirDegerleri degerler = nkAktarimSatirDegerleri(satir, sira);
            sira = degerler.SIRA;
            m_ifade.AddField(NkDataType::LargeInt, u"BLKODU"_s, true, satirAnahtari.Sonraki());
            m_ifade.AddField(NkDataType::LargeInt, u"BLMASKODU"_s, true, fisKodu);
            m_ifade.AddField(NkDataType::Integer, u"SIRA_NO"_s, true, ++siraNo);
            m_ifade.AddField(NkDataType::String, u"HESAP_KODU"_s, true, satir.Gmkod);
            // Passed with false, unlike the plain values, because this is an SQL expression the
            // server has to evaluate and not a text to store.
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
        // Checked only after a whole voucher, so a voucher and its lines stay in one script. With
        // four lines each, 20 vouchers make 100 statements and are sent; a single voucher of 150
        // lines goes as 151.
        if (m_ifadeler.size() >= Parti)
            gonder();
        ilerle(++konum);
    }
    // Sends the last batch, which is usually below the limit and would otherwise never reach the
    // database.
    gonder();
}
