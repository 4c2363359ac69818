#pragma once
#include "core/db/DatabaseType.h"
#include "core/files/DatabaseLayout.h"
#include "dblife/ServiceRun.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NkCalismaKlasoru;
class NkYedekGozlemci;

// One database backup found in an archive.
struct NkGeriYuklemeSatiri
{
    QString ZIPDOSYA;
    QString DOSYAADI; // the entry's file name, letter case as stored
    QDateTime YEDEKLEMEZAMANI;
    bool TOGGLE = false;
    QString SIRKETKODU;   // lower case; empty for SIRKET and DOSYA
    QString CALISMA_YILI; // empty for SIRKET and DOSYA
    QString GDBDOSYA;     // "pelmar.fdb" (Firebird), "pelmar" (SQL Server)
    QString ORGDOSYA;     // the entry's whole name

    bool Sistem() const { return SIRKETKODU.isEmpty(); }
};

// The row an entry name gives; nothing for an entry that is not a database
// backup (".ibk" or ".mdb").
std::optional<NkGeriYuklemeSatiri> nkYedekGirisiCoz(const QString &entry, TDatabaseType motor);
// Whether the row names a database file of the layout: a system database,
// or a year database of a valid company code and a four-digit year.
bool nkBilinenVeritabani(const NkGeriYuklemeSatiri &row, const NkDatabaseNames &adlar);

// The layout's name of the row's database file ("PELMAR.FDB"); empty when
// the row names none.
QString nkGeriYuklemeDosyaAdi(const NkGeriYuklemeSatiri &row, const NkDatabaseNames &adlar);

// Every archive of this program under the folder (subfolders too), newest
// first; what is skipped is said in the log.
std::vector<NkGeriYuklemeSatiri> nkYedekleriListele(const QString &klasor, TDatabaseType motor,
                                                    const NkDatabaseNames &adlar, NkYedekGozlemci &gozlemci);

// The extraction failed: the archive may be damaged.
class NkYedekAcmaHatasi : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct NkGeriYuklemeOrtami
{
    TDatabaseType motor = dbtFirebird;
    NkServisGirisi servis;
    QString programDizini;
    QString veritabaniDizini;
    QString dbOnEki;
    NkDatabaseNames adlar;
    std::function<void(const QString &)> masterCalistir; // SQL Server
    // Firebird: where the journal of a restore goes, for the log-in's undo
    // of a killed one.
    QString gunlukKlasoru;
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
};

// Restores one row: Cikar takes only its entry into the run's folder; Yukle
// rebuilds the database beside the target and swaps it in, holding the
// target shut meanwhile. The folder goes when the object does.
class NkZipGeriYukleme
{
public:
    NkZipGeriYukleme(NkGeriYuklemeOrtami ortam, NkYedekGozlemci &gozlemci);
    ~NkZipGeriYukleme();

    // Raises NkYedekAcmaHatasi, or NkZipYerYetersiz when the folder's file
    // system cannot take the entry; nothing of it is left then.
    void Cikar(const NkGeriYuklemeSatiri &row);
    // Firebird: the target file; SQL Server: ignored. Refused (NkError
    // naming each holder) while anything has the target open.
    void Yukle(const NkGeriYuklemeSatiri &row, const QString &hedef);

    static QString RestoreStatement(const NkGeriYuklemeSatiri &row, const QString &dbOnEki, const QString &file);

private:
    QString extracted(const NkGeriYuklemeSatiri &row) const;

    NkGeriYuklemeOrtami m_ortam;
    NkYedekGozlemci &m_gozlemci;
    std::unique_ptr<NkCalismaKlasoru> m_klasor;
};
