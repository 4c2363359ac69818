/*
 * Thin wrappers that fill in engine, password or language from the general component and pass the
 * call down. The component is looked up afresh on each call, so a later change to it takes effect.
 * Three of them fall back to a default when it is absent; only the backup routine refuses.
 */
#include "core/genel/GenelRoutines.h"

#include "core/NkErrors.h"
#include "core/files/FileRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/senders/SmsSender.h"

using namespace Qt::StringLiterals;

NkDatabaseLayout nkCurrentLayout()
{
    const TNkGenelCmp *component = NkGenelCmp();
    return NkDatabaseLayout(NkLayoutSettings::fromSettings(component ? component->DatabaseType : dbtFirebird));
}

bool DosyaKullanimda(const QString &dosya)
{
    const TNkGenelCmp *component = NkGenelCmp();
    return nkDosyaKullanimda(dosya, component ? component->DBPassword : QString());
}

void YedekleGeriYukle(int Islem, const QString &Veritabani, const QString &YedekDosyasi, TNkAdConnection *Baglanti,
                      const NkProgressText &Gosterge, bool DosyaSil, bool HataGoster, bool Degistir)
{
    const TNkGenelCmp *component = NkGenelCmp();
    // Neither an engine nor a password can be assumed for a backup or restore, so this stops
    // before any work starts.
    if (!component)
        throw NkError(u"Yedekleme için genel bileşen oluşturulmamış."_s);
    nkYedekleGeriYukle({component->DatabaseType, component->DBPassword}, Islem, Veritabani, YedekDosyasi, Baglanti,
                       Gosterge, DosyaSil, HataGoster, Degistir);
}

bool SmsGonder(const QString &telefon, const QString &metin, QString &hata)
{
    const TNkGenelCmp *component = NkGenelCmp();
    return nkSmsGonder(telefon, metin, hata, component ? component->TurkceAraYuz() : true);
}
