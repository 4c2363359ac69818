#pragma once
#include "core/db/NkAdConnection.h"
#include "organisation/NkAktarimKaynagi.h"

#include <QString>
#include <memory>

class TNkAdQuery;

// How to reach the other vendor's SQL Server; the password lives only here,
// for the run, and is never stored or traced.
struct NkZirveSunucusu
{
    QString instance;
    QString kullanici;
    QString parola;
};

// Points a connection at a database of that server (ZirveBaglan) and opens it.
void ZirveBaglan(TNkAdConnection &connection, const NkZirveSunucusu &sunucu, const QString &veritabani);

// The LIKE pattern of the files under a folder, with "%", "_", "[" and the
// escape character of the folder escaped, and that escape character.
QString nkZirveKlasorDeseni(const QString &klasor);
inline constexpr char16_t NkZirveKacis = u'!';

// The import's source on the vendor's server: the company list in
// zirvegenel, the catalogue in master and the year databases. The year
// tables are read with plain SQL, so any open connection serves them:
// YilBaglan is where the year's connection is made.
class NkZirveKaynagi : public NkAktarimKaynagi
{
public:
    explicit NkZirveKaynagi(NkZirveSunucusu sunucu);
    ~NkZirveKaynagi() override;

    QList<NkZirveFirma> Firmalar() override;
    QList<NkZirveVeritabani> YilVeritabanlari(const QString &klasor) override;
    void YilAc(const QString &veritabani) override;
    void YilKapat() override;
    QList<NkZirveHesap> HesapPlani() override;
    QList<NkZirveFis> Fisler() override;
    QList<NkZirveFisSatiri> FisSatirlari(const QVariant &refno) override;

protected:
    virtual void YilBaglan(TNkAdConnection &connection, const QString &veritabani);
    const NkZirveSunucusu &Sunucu() const { return m_sunucu; }

private:
    TNkAdConnection &baglanti(std::unique_ptr<TNkAdConnection> &connection, const QString &veritabani);
    std::unique_ptr<TNkAdQuery> sorgu(TNkAdConnection &connection, const QString &sql);

    NkZirveSunucusu m_sunucu;
    std::unique_ptr<TNkAdConnection> m_genel, m_master, m_yil;
    std::unique_ptr<TNkAdQuery> m_satirlar;
};
