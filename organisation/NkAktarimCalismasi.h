#pragma once
#include "core/files/DatabaseLayout.h"
#include "core/files/InstalledModules.h"
#include "organisation/NkAktarimKaynagi.h"
#include "organisation/NkAktarimYili.h"

#include <QString>
#include <QStringList>
#include <functional>

class TD_Genel;
class TNkAdConnection;
class TNkGenelCmp;

// What the import needs of the program around it.
struct NkAktarimOrtami
{
    TNkGenelCmp *genel = nullptr;
    TD_Genel *modul = nullptr; // its company and working-year datasets
    NkDatabaseLayout layout{NkLayoutSettings{}};
    NkInstalledModules moduller;
    QString muhKoduDosyasi; // the general-ledger program's MUHKODU.ini
    NkAktarimGostergesi gosterge;
    // Brings a new year's general-ledger database to the program's structure
    // version; raises when it cannot.
    std::function<void(TNkAdConnection &hedef, qint64 sirketBlKodu)> YapiGuncelle;
};

struct NkAktarimRaporu
{
    enum class Sonuc { Tamamlandi, Reddedildi, Hata };
    Sonuc sonuc = Sonuc::Hata;
    QString mesaj;          // what was shown at the end
    QStringList atlananlar; // databases that are not a year
    bool Tamamlandi() const { return sonuc == Sonuc::Tamamlandi; }
};

// The import of every company of the other vendor's installation, without
// widgets. Each company is posted through the data module (its rules, key,
// folder and commit apply), each year database of the company's folder
// becomes a working year whose general-ledger database gets the chart and
// journal in one transaction. A company whose code is taken or cannot name a
// folder stops the run before anything is written for it; any failure rolls
// the year in hand back, names company, database, step and error, and stops.
// Every message goes through the general component's dialog service.
class NkAktarimCalismasi
{
public:
    NkAktarimCalismasi(NkAktarimOrtami ortam, NkAktarimKaynagi &kaynak);

    // `veriKlasoru`: the vendor's data folder as its server sees it.
    NkAktarimRaporu Calistir(const QString &veriKlasoru);

private:
    bool SirketAktar(const NkZirveFirma &firma);
    void YilAktar(int yil);
    void yilVerileriniAktar(const NkZirveVeritabani &veritabani);
    void sirketKaydet(const NkZirveFirma &firma);
    void reddet(const QString &mesaj);
    void goster(int gosterge, const QString &baslik, int konum, int azami) const;
    void olaylariIsle() const;
    QString hataMesaji(const std::exception &hata) const;

    NkAktarimOrtami m_ortam;
    NkAktarimKaynagi &m_kaynak;
    NkAktarimRaporu m_rapor;
    QString m_sirket, m_veritabani, m_adim;
};
