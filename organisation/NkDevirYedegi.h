#pragma once
#include "core/databases/DatabaseBackup.h"
#include "core/db/DatabaseType.h"

#include <QString>
#include <functional>

class TNkAdConnection;

// What the backup and restore after a module step needs.
struct NkDevirYedekOrtami
{
    TDatabaseType engine = dbtFirebird;
    QString kullanici;
    QString parola;
    // Firebird: the connection whose parameters open the databases compared.
    TNkAdConnection *model = nullptr;
    // SQL Server: the master connection the statements run on.
    TNkAdConnection *master = nullptr;
    // SQL Server: the folder the backup file is written to.
    QString geciciKlasor;
    NkProgressText gosterge;
    // Told of each file the rebuild is about to make and of its hold (the
    // rollover journals them, so the undo of a killed run finds them).
    std::function<void(const QString &dosya)> yapilacakDosya;
};

// ModulSonrasiYedekle for one database: it is backed up and rebuilt from
// that backup in place. Only the backup this call made is restored, from a
// file of its own that goes on every path, and never while another
// connection has the database. Firebird: held shut to every other attachment
// from before its backup until the swap (NkHeldDatabase), so nothing is
// committed meanwhile; restored beside, its row counts compared with the
// original's, then swapped in by a rename. SQL Server:
// BACKUP WITH CHECKSUM, RESTORE VERIFYONLY, a bounded wait until nobody
// uses the database, RESTORE WITH REPLACE. Raises on any failure; the
// database then stays as it was.
void nkDevirYedekleGeriYukle(const NkDevirYedekOrtami &ortam, const QString &veritabani);

// The undo of a rebuild's hold that a failed or killed run's journal holds.
void nkDevirTutulaniBirak(const NkDevirYedekOrtami &ortam, const QString &kayit);

// Rows of every user table of a Firebird database, "TABLE=count" by name.
QStringList nkDevirSatirSayilari(TNkAdConnection &model, const QString &veritabani);

// The SQL Server statements, with the database name bracketed.
QString nkDevirMsYedekIfadesi(const QString &ad, const QString &dosya);
QString nkDevirMsKullanimIfadesi(const QString &ad);
QString nkDevirMsGeriYuklemeIfadesi(const QString &ad, const QString &dosya);
