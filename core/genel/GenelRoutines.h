#pragma once
#include "core/databases/DatabaseBackup.h"
#include "core/files/DatabaseLayout.h"

#include <QString>

class TNkAdConnection;

// The suite's routines that take the engine, the database password or the
// interface language from the process-wide general component and hand them
// to the routines below it.

// The layout of the databases for the general component's engine (Firebird
// without one) and the settings store's values.
NkDatabaseLayout nkCurrentLayout();

// nkDosyaKullanimda with the general component's database password.
bool DosyaKullanimda(const QString &dosya);

// nkYedekleGeriYukle with the general component's engine and database
// password; raises when no general component exists.
void YedekleGeriYukle(int Islem, const QString &Veritabani, const QString &YedekDosyasi, TNkAdConnection *Baglanti,
                      const NkProgressText &Gosterge, bool DosyaSil, bool HataGoster, bool Degistir);

// nkSmsGonder checking the number by the general component's interface
// language (Turkish without one).
bool SmsGonder(const QString &telefon, const QString &metin, QString &hata);
