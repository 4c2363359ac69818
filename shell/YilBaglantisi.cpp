/*
 * Turns a list of company codes into open year databases. NkSirketYillari loads the companies once
 * and hands each listed one to a callback as an NkCompanyYear, which NkYilBaglantisi::Baglan
 * resolves to a database path and opens on one reused connection.
 */
#include "shell/YilBaglantisi.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "shell/IsciSorgusu.h"

using namespace Qt::StringLiterals;

NkYilBaglantisi::NkYilBaglantisi(TNkGenelCmp &genel, TNkAdConnection &sirketDB, NkLayoutSettings yerlesim,
                                 QString desen)
    : m_genel(genel), m_sirketDB(sirketDB), m_yerlesim(std::move(yerlesim)), m_desen(std::move(desen))
{
}

NkYilBaglantisi::~NkYilBaglantisi() = default;

TNkAdConnection &NkYilBaglantisi::Baglan(const NkCompanyYear &yil)
{
    const QString veritabani = NkDatabaseLayout(m_yerlesim).VeritabaniYolu(m_desen, u"S"_s, yil);
    if (!m_baglanti)
        m_baglanti = std::make_unique<TNkAdConnection>();
    // The same object is returned for each year, so finish with one year's queries before asking
    // for another. Asking twice for the same path keeps the open connection.
    if (!m_baglanti->Connected() || m_baglanti->Params().Value(u"Database"_s) != veritabani)
        m_genel.ConnectDatabase(&m_sirketDB, m_baglanti.get(), true, veritabani);
    return *m_baglanti;
}

// A company without SIRKET_YIL rows stays in the result with a null year. WHERE is added here, so
// kosul holds just the condition.
NkSirketYillari::NkSirketYillari(TNkAdConnection &baglanti, const QString &kosul)
    : m_sirketler(nkIsciSorgusu(baglanti,
                                u"SELECT S.BLKODU, S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, (SELECT "
                                "MAX(Y.CALISMA_YILI) FROM SIRKET_YIL Y WHERE Y.BLMASKODU=S.BLKODU) AS CALISMA_YILI "
                                "FROM SIRKET S"_s
                                    + (kosul.isEmpty() ? QString() : u" WHERE "_s + kosul)))
{
    m_sirketler->Open();
}

NkSirketYillari::~NkSirketYillari() = default;

void NkSirketYillari::Listedekiler(const QString &liste, const std::function<void(const NkCompanyYear &)> &her)
{
    for (const QString &giris : liste.split(u',')) {
        bool sayi = false;
        // For "3, x,5" the blank is trimmed, x fails the conversion and is passed over, and 3 and
        // 5 are looked up. A code listed twice is reported twice.
        const qint64 blkodu = giris.trimmed().toLongLong(&sayi);
        if (!sayi || !m_sirketler->Locate(u"BLKODU"_s, blkodu))
            continue;
        her({m_sirketler->FieldByName(u"SIRKETKODU"_s).AsString(),
             m_sirketler->FieldByName(u"CALISMA_YILI"_s).AsString(),
             m_sirketler->FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1,
             m_sirketler->FieldByName(u"VERIYOLU"_s).AsString()});
    }
}
