#include "shell/YilBaglantisi.h"

#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"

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
    if (!m_baglanti->Connected() || m_baglanti->Params().Value(u"Database"_s) != veritabani)
        m_genel.ConnectDatabase(&m_sirketDB, m_baglanti.get(), true, veritabani);
    return *m_baglanti;
}
