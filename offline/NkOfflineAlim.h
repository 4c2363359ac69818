#pragma once
#include "core/db/DatabaseType.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class TNkAdConnection;

// A received package replaces the branch's data folder without ever leaving
// it half-made: the package is checked and extracted into "<data>_NEW", every
// database is opened, and only then do two renames swap it in (data to
// "<data>_OLD", "_NEW" to data). A run cut anywhere leaves the old folder or
// the new one whole; the next start finishes or undoes the swap.

struct NkOfflineAlimAyarlari
{
    TDatabaseType engine = dbtFirebird;
    // The data folder, ending in "/".
    QString veriDizini;
    // "Resim veritabanını iste": the package's file database replaces the branch's.
    bool resimIste = false;
    // Opens one database of the new folder and closes it; raises when it cannot.
    std::function<void(const QString &database)> veritabaniAc;
    // The database files the server has open (Firebird) or still uses (SQL Server).
    std::function<QStringList()> bagliVeritabanlari;

    // SQL Server: the instance's registry, and its master connection, which
    // backs up and restores; the package's backups become databases named
    // by their place (MSSQLVeritabaniAdi) with DBALIAS_ADDITION.
    std::function<QList<QPair<QString, QString>>(const QString &folder)> veritabanlariniAyir;
    std::function<bool(const QString &folder)> dosyaKullaniliyor;
    std::function<void(const QString &name, const QString &dataFile)> veritabaniBagla;
    std::function<bool(const QString &name)> veritabaniVar;
    TNkAdConnection *sunucu = nullptr;
    QString aliasEki;
};

class NkOfflineAlim
{
public:
    explicit NkOfflineAlim(NkOfflineAlimAyarlari ayarlar);

    // Each log line, as the exchange form writes it.
    std::function<void(const QString &text)> Log;
    // The archive arrived whole: the centre may delete its copy.
    std::function<void()> ArsivAlindi;

    // Installs the downloaded archive announced with `size` bytes. A failure
    // raises with its message; the data folder stays as it was and what was
    // staged is removed. The archive is removed either way.
    void Kur(const QString &arsiv, qint64 size);

    // The entry names a package may hold: the company and file databases at
    // the top, each company's year databases under "<code>/<year>/".
    static bool GecerliGiris(const QString &entry, TDatabaseType engine);
    // The SQL Server database name of a backup under the data folder.
    static QString MSSQLVeritabaniAdi(const QString &backupPath, const QString &aliasAddition);
    static QString YeniDizin(const QString &veriDizini);
    static QString EskiDizin(const QString &veriDizini);
    // The next start: a swap cut short is finished when the new folder was
    // whole, else undone; a staging folder left beside a whole data folder goes.
    static void Tamamla(const QString &veriDizini);
    // The same, and on SQL Server the restores a cut receive left are
    // finished, or the swap is undone when one fails.
    static void Tamamla(const NkOfflineAlimAyarlari &ayarlar);

private:
    void log(const QString &text) const;
    void cikar(const QString &arsiv, const QString &hedef) const;
    void denetle(const QString &hedef) const;
    void degistir(const QString &yeni) const;
    // SQL Server: the live file database's backup in place of the package's.
    void dosyaYedekle(const QString &hedef) const;
    // SQL Server: what the restores after the swap need, written into the
    // new folder before it.
    bool yuklemeListesiYaz(const QString &yeni, const QList<QPair<QString, QString>> &ayrilanlar) const;
    // SQL Server: the backups of the swapped-in folder restored; a failure
    // drops what was restored, swaps the old folder back, attaches its
    // databases again and gives the failure (none when all went well).
    std::exception_ptr geriYukle() const;
    void geriAl(const QList<QPair<QString, QString>> &ayrilanlar) const;

    NkOfflineAlimAyarlari m_ayarlar;
};
