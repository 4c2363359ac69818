#pragma once
#include <QHash>
#include <QString>
#include <optional>

// The general-ledger program's main accounts (its settings file MUHKODU.ini):
// one line per main account, items NAME=value separated by "|", written in
// the Windows code page 1254. Indexed once by HESAPKODU; when a code comes
// twice the later line wins.
class NkMuhasebeKodlari
{
public:
    struct Degerler
    {
        QString AKPS, BILANCO, BAS;
    };

    // "GenelMuhasebe/Settings/MUHKODU.ini" under the suite's folder, found
    // without regard to letter case.
    static QString DosyaYolu(const QString &suiteDizini);
    // Raises NkError naming the file when it is missing or unreadable.
    static NkMuhasebeKodlari Oku(const QString &dosya);
    static NkMuhasebeKodlari Metinden(const QString &metin);

    // The values of the main account, by the first three characters of a code.
    std::optional<Degerler> Bul(const QString &anaHesap) const;
    int Sayi() const { return int(m_kodlar.size()); }

private:
    QHash<QString, Degerler> m_kodlar;
};
