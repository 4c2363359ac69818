/*
 * Answers the offline trigger rebuild's questions from the company database and opens the other
 * databases it works on. Settings and companies are read over one connection that is opened at
 * first use, while the file, ERP and general-ledger databases each get a fresh connection that the
 * caller owns. sirketler() also notes the latest working year of the companies it lists, and the
 * ERP and general-ledger methods look that note up. It therefore has to run before them, or they
 * return null.
 */
#include "core/datamodule/D_GenelOfflineTriggerSource.h"

#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"

using namespace Qt::StringLiterals;

TD_GenelOfflineTriggerSource::TD_GenelOfflineTriggerSource(TD_Genel &module)
    : m_module(module), m_layout(nkCurrentLayout())
{
}

TD_GenelOfflineTriggerSource::~TD_GenelOfflineTriggerSource() = default;

std::unique_ptr<TNkAdConnection> TD_GenelOfflineTriggerSource::baglan(const QString &veritabani) const
{
    auto baglanti = std::make_unique<TNkAdConnection>();
    NkGenelCmp()->ConnectDatabase(m_module.Sirket_DB, baglanti.get(), true, veritabani);
    return baglanti;
}

// Its own connection sees what other programs committed meanwhile and leaves
// the shared datasets' transaction alone.
TNkAdConnection &TD_GenelOfflineTriggerSource::sirketBaglantisi()
{
    if (!m_sirketBaglantisi)
        m_sirketBaglantisi = baglan(m_module.Sirket_DB->Params().Value(u"Database"_s));
    return *m_sirketBaglantisi;
}

void TD_GenelOfflineTriggerSource::ayarOku()
{
    // The flag is set only at the end of a read, so a read that throws is tried again by the next
    // getter. An empty AYAR counts as read too and leaves the defaults: no table text, and false
    // for veriAlma().
    if (m_ayarOkundu)
        return;
    TNkAdQuery ayar;
    ayar.SetConnection(&sirketBaglantisi());
    ayar.SetSQL(u"SELECT * FROM AYAR"_s);
    ayar.Open();
    if (!ayar.IsEmpty()) {
        m_tablolar = ayar.FieldByName(u"OFFLINE_OTM_TABLOLAR"_s).AsString();
        m_veriAlma = ayar.FieldByName(u"OFFLINE_OTM_VERIALMA"_s).AsInteger() == 1;
    }
    m_ayarOkundu = true;
}

QString TD_GenelOfflineTriggerSource::tablolar()
{
    ayarOku();
    return m_tablolar;
}

bool TD_GenelOfflineTriggerSource::veriAlma()
{
    ayarOku();
    return m_veriAlma;
}

QList<NkOfflineCompany> TD_GenelOfflineTriggerSource::sirketler(qint64 sirketKodu)
{
    // The subquery yields NULL for a company that has no working year.
    QString sql = u"SELECT S.BLKODU, S.SIRKETKODU, S.AKTIF, S.OFFLINE_KULLAN, S.VERIYOLU_KUL, S.VERIYOLU, "
                  "S.OFFLINE_STOKRESIM, (SELECT MAX(Y.CALISMA_YILI) FROM SIRKET_YIL Y WHERE Y.BLMASKODU = S.BLKODU) "
                  "AS CALISMA_YILI FROM SIRKET S WHERE S.BLKODU > 0"_s;
    // A code below 1, such as 0, sets no filter and lists the companies with a positive BLKODU.
    if (sirketKodu >= 1)
        sql += u" AND S.BLKODU="_s + QString::number(sirketKodu);
    TNkAdQuery sirket;
    sirket.SetConnection(&sirketBaglantisi());
    sirket.SetSQL(sql);
    sirket.Open();
    QList<NkOfflineCompany> liste;
    for (sirket.First(); !sirket.Eof(); sirket.Next()) {
        NkOfflineCompany kayit;
        kayit.blKodu = sirket.FieldByName(u"BLKODU"_s).AsLargeInt();
        kayit.sirketKodu = sirket.FieldByName(u"SIRKETKODU"_s).AsString();
        kayit.aktif = sirket.FieldByName(u"AKTIF"_s).AsInteger() == 1;
        kayit.offlineKullan = sirket.FieldByName(u"OFFLINE_KULLAN"_s).AsInteger() == 1;
        liste << kayit;
        // With years 2023 and 2024 the entry holds 2024. A company without a year gets no entry,
        // and yilVeritabani() relies on that.
        if (!sirket.FieldByName(u"CALISMA_YILI"_s).IsNull())
            m_sonYillar.insert(kayit.blKodu,
                               NkCompanyYear{kayit.sirketKodu, sirket.FieldByName(u"CALISMA_YILI"_s).AsString(),
                                             sirket.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() != 0,
                                             sirket.FieldByName(u"VERIYOLU"_s).AsString()});
    }
    return liste;
}

bool TD_GenelOfflineTriggerSource::stokResimGonderenVar()
{
    // Counts over the whole table, whichever company sirketler() was asked for.
    return NkGenelCmp()
               ->SQLCalistir1(&sirketBaglantisi(),
                              u"SELECT COUNT(*) FROM SIRKET WHERE AKTIF=1 AND OFFLINE_KULLAN=1 AND "
                              "OFFLINE_STOKRESIM=1"_s,
                              0, true)
               .toLongLong()
        > 0;
}

std::unique_ptr<TNkAdConnection> TD_GenelOfflineTriggerSource::dosyaVeritabani()
{
    // The file database belongs to no working year, so the layout gets an empty one.
    return baglan(m_layout.VeritabaniYolu(m_layout.DBAdlari().DosyaDBAdi, QString(), NkCompanyYear()));
}

std::unique_ptr<TNkAdConnection> TD_GenelOfflineTriggerSource::yilVeritabani(const NkOfflineCompany &sirket,
                                                                            bool kurulu,
                                                                            QString NkDatabaseNames::*desen)
{
    // A company that this instance has not listed is missing here as well and gives null.
    const auto yil = m_sonYillar.constFind(sirket.blKodu);
    if (!kurulu || yil == m_sonYillar.cend())
        return nullptr;
    // The member pointer picks the name pattern, so the ERP and general-ledger databases share
    // this lookup.
    return baglan(m_layout.VeritabaniYolu(m_layout.DBAdlari().*desen, u"S"_s, *yil));
}

std::unique_ptr<TNkAdConnection> TD_GenelOfflineTriggerSource::erpVeritabani(const NkOfflineCompany &sirket)
{
    return yilVeritabani(sirket, nkInstalledModules().OnMuhasebeYuklu, &NkDatabaseNames::PelmarDBAdi);
}

std::unique_ptr<TNkAdConnection> TD_GenelOfflineTriggerSource::genelMuhasebeVeritabani(const NkOfflineCompany &sirket)
{
    return yilVeritabani(sirket, nkInstalledModules().GenelMuhasebeYuklu, &NkDatabaseNames::GMuhasebeDBAdi);
}
