#pragma once
#include "core/sql/NkRepeatedStatements.h"
#include "organisation/NkDevirDosyasi.h"

class TNkAdConnection;
class TNkGenelCmp;

// The replay of the statement file on the new year's connection (Genel_DB).
class NkGenelDBCalistirici : public NkDevirCalistirici
{
public:
    NkGenelDBCalistirici(TNkGenelCmp &genel, TNkAdConnection &baglanti)
        : m_genel(genel), m_baglanti(baglanti), m_ifadeler(baglanti)
    {
    }

    QVariant Sorgu(const QString &sql) override;
    void Blok(const QString &sql) override;
    void Betik(const QString &sql) override;
    void Ifade(const QString &sql) override;
    void Onayla() override;
    void GeriAl() override;

private:
    void islemBaslat();

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_baglanti;
    // the replay's single statements: thousands of one shape are prepared once
    NkRepeatedStatements m_ifadeler;
};
