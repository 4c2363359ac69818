#pragma once
#include <QString>
#include <functional>

#include "core/db/DatabaseType.h"

class TNkAdConnection;

// Backup and restore of one database: Firebird through the server's backup and
// restore services, SQL Server through BACKUP/RESTORE DATABASE statements on
// the given (master) connection.

enum NkYedekIslem : int { YedekIslemYedekle = 0, YedekIslemGeriYukle = 1 };

// The engine and the database password the server is asked with.
struct NkBackupLogin
{
    TDatabaseType databaseType = dbtFirebird;
    QString password;
};

// Receives the step messages (the progress bar's text).
using NkProgressText = std::function<void(const QString &)>;

// The last Firebird backup failure, as the login form shows it.
QString YedekHataMesaji();
void YedekHataMesajiAyarla(const QString &metin);

// A failed backup raises (and fills YedekHataMesaji under Firebird); the
// previous backup file stays until the new one is complete. A restore builds
// the new database beside the old one and swaps it in; a failed restore
// leaves the old database and the backup file as they were. HataGoster turns
// a Firebird restore failure into a message instead of an exception.
void nkYedekleGeriYukle(const NkBackupLogin &login, int Islem, const QString &Veritabani, const QString &YedekDosyasi, TNkAdConnection *Baglanti,
                        const NkProgressText &Gosterge, bool DosyaSil, bool HataGoster, bool Degistir);

// SQL Server statement texts.
QString nkSqlServerBackupStatement(const QString &database, const QString &file);
// One row, 1 when the server runs on the client's machine.
QString nkSqlServerIsLocalStatement();
QString nkSqlServerVerifyStatement(const QString &file);
// The database name is the last part of Veritabani without its extension.
// Without Degistir the logical files d and d_log move beside Veritabani.
QString nkSqlServerRestoreStatement(const QString &Veritabani, const QString &file, bool Degistir);
