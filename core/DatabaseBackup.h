#pragma once
#include <QString>
#include <functional>

class NkAdConnection;

// Backup and restore of one database: Firebird through the server's backup and
// restore services, SQL Server through BACKUP/RESTORE DATABASE statements on
// the given (master) connection. The engine, the database password and the
// texts come from the general component.

enum NkYedekIslem : int { YedekIslemYedekle = 0, YedekIslemGeriYukle = 1 };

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
void YedekleGeriYukle(int Islem, const QString &Veritabani, const QString &YedekDosyasi, NkAdConnection *Baglanti,
                      const NkProgressText &Gosterge, bool DosyaSil, bool HataGoster, bool Degistir);

// SQL Server statement texts.
QString nkSqlServerBackupStatement(const QString &database, const QString &file);
// The database name is the last part of Veritabani without its extension.
// Without Degistir the logical files d and d_log move beside Veritabani.
QString nkSqlServerRestoreStatement(const QString &Veritabani, const QString &file, bool Degistir);
