#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TNkAdConnection;

// The offline change-log triggers: for each table offline mode exchanges, a
// trigger OFLNTRG_<table> records every inserted, updated or deleted row in
// OFFLINE_UPDATE_LOG (one row per table and key).

// The Firebird trigger name of a table. Over 31 characters it is the first 28
// followed by three digits derived from the whole name, so two long names
// sharing their start get different triggers and a rebuild gives the same names.
QString nkOfflineTriggerName(const QString &table);

QString nkOfflineTriggerTextFB(const QString &table, bool Ekleme, bool Guncelleme, bool Silme);
QString nkOfflineTriggerTextMS(const QString &table, bool Ekleme, bool Guncelleme, bool Silme);

// Each routine below checks the tables against the database's own table list
// and works in one transaction on the connection: a failure rolls everything
// back and raises, so change logging is never left half built.
void OfflineTriggerFB(TNkAdConnection &Baglanti, const QString &Tablo, bool Ekleme, bool Guncelleme, bool Silme);
void OfflineTriggerMS(TNkAdConnection &Baglanti, const QString &Tablo, bool Ekleme, bool Guncelleme, bool Silme);
// One trigger per non-blank line of Tablolar, by the connection's engine.
void OfflineTriggerlariOlustur(TNkAdConnection &Baglanti, const QString &Tablolar, bool Ekleme, bool Guncelleme,
                               bool Silme);
// Drops every OFLNTRG_ trigger of the database.
void OfflineTriggerlariSil(TNkAdConnection &Baglanti);
// Leaves exactly the triggers of the given tables (insert, update and
// delete), dropping the others: the rebuild of one database.
void OfflineTriggerlariYenile(TNkAdConnection &Baglanti, const QStringList &Tablolar);

// One company as the rebuild sees it (a row of SIRKET with its latest year).
struct NkOfflineCompany
{
    qint64 blKodu = 0;
    QString sirketKodu;
    bool aktif = false;
    bool offlineKullan = false;
};

// What OfflineTriggerAyarla reads from the company database and where it
// finds the databases; the data module supplies it.
class NkOfflineTriggerSource
{
public:
    virtual ~NkOfflineTriggerSource() = default;
    // AYAR.OFFLINE_OTM_TABLOLAR and whether AYAR.OFFLINE_OTM_VERIALMA is 1.
    virtual QString tablolar() = 0;
    virtual bool veriAlma() = 0;
    // Companies with BLKODU > 0, only the given one when sirketKodu >= 1.
    virtual QList<NkOfflineCompany> sirketler(qint64 sirketKodu) = 0;
    // Whether an active offline company sends stock pictures.
    virtual bool stokResimGonderenVar() = 0;
    // Open connections; null when the module is not installed.
    virtual std::unique_ptr<TNkAdConnection> dosyaVeritabani() = 0;
    virtual std::unique_ptr<TNkAdConnection> erpVeritabani(const NkOfflineCompany &sirket) = 0;
    virtual std::unique_ptr<TNkAdConnection> genelMuhasebeVeritabani(const NkOfflineCompany &sirket) = 0;
};

// The tables of one database kind ("OM_", "GM_", "D1_") in the setting's
// list, prefix removed, with the tables that go with their items.
QStringList nkOfflineTables(const QString &tablolar, const QString &onEk);

// Rebuilds the triggers of one company (SirketKodu >= 1) or of every company (0).
void OfflineTriggerAyarla(qint64 SirketKodu, NkOfflineTriggerSource &source);
