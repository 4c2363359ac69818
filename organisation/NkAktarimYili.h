#pragma once
#include "core/sql/TSQLHelper.h"
#include "organisation/NkMuhasebeKodlari.h"

#include <QString>
#include <QStringList>
#include <functional>

class NkAktarimKaynagi;
class TNkAdConnection;
class TNkGenelCmp;

// What the import shows while it runs: gauge 1 (companies), 2 (years) or 3
// (rows of a step) with its caption, position and maximum; and the pause in
// which the window repaints.
struct NkAktarimGostergesi
{
    std::function<void(int gosterge, const QString &baslik, int konum, int azami)> Goster;
    std::function<void()> OlaylariIsle;
};

// Keys drawn from a generator in blocks, one server call per block.
class NkAnahtarBlogu
{
public:
    NkAnahtarBlogu(TNkGenelCmp &genel, TNkAdConnection &baglanti, QString generator, qint64 blok);
    qint64 Sonraki();

private:
    TNkGenelCmp &m_genel;
    TNkAdConnection &m_baglanti;
    QString m_generator;
    qint64 m_blok;
    qint64 m_sonraki = 0, m_son = -1;
};

// Copies the open year of the source into the general-ledger database the
// target connection is open on: the chart (HesapPlaniAktar), its values as
// read through one prepared INSERT, then the journal (YevmiyeAktar) as INSERT
// scripts of at least 100 statements; all inside the target's one
// transaction: the caller commits the year or rolls it back. A failing
// statement or script raises.
class NkAktarimYili
{
public:
    static constexpr int Parti = 100;

    NkAktarimYili(TNkGenelCmp &genel, TNkAdConnection &hedef, NkAktarimKaynagi &kaynak,
                  NkMuhasebeKodlari kodlar, NkAktarimGostergesi gosterge);
    virtual ~NkAktarimYili();

    void HesapPlaniAktar();
    void YevmiyeAktar();

protected:
    // Runs the gathered statements on the target as one script, without a
    // commit, and empties the list.
    virtual void IfadeleriGonder(QStringList &ifadeler);

private:
    void gonder();
    void baslat(const QString &baslik, int azami);
    void ilerle(int konum);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_hedef;
    NkAktarimKaynagi &m_kaynak;
    const NkMuhasebeKodlari m_kodlar;
    NkAktarimGostergesi m_gosterge;
    TSQLHelper m_ifade;
    QStringList m_ifadeler;
    QString m_baslik;
    int m_azami = 0;
};
