/*
 * Gathers what the import needs from the running program into one structure and supplies the
 * structure update as a callback. The progress callbacks in gosterge stay empty here.
 */
#include "organisation/NkAktarimOrtami.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/files/InstalledModules.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferStructure.h"
#include "organisation/NkMuhasebeKodlari.h"

using namespace Qt::StringLiterals;

// The callback holds genel and modul by reference, so both must outlive the returned structure.
NkAktarimOrtami nkAktarimOrtami(TNkGenelCmp &genel, TD_Genel &modul)
{
    NkAktarimOrtami ortam;
    ortam.genel = &genel;
    ortam.modul = &modul;
    ortam.layout = nkCurrentLayout();
    ortam.moduller = nkInstalledModules();
    ortam.muhKoduDosyasi = NkMuhasebeKodlari::DosyaYolu(NkDatabaseLayout::SuiteDizini());
    // a new year's database stands at the base structure; the journal needs the later columns
    ortam.YapiGuncelle = [&genel, &modul](TNkAdConnection &hedef, qint64 sirketBlKodu) {
        QString gunluk;
        // A result above 0 counts as failure, and the log text goes into the error raised.
        if (nkTransferBringToVersion(genel, hedef, *modul.Sirket_DB, NkTransferKind::GM, sirketBlKodu, &gunluk) > 0)
            throw NkError(DilCevir(u"Veritabanı yapısı güncellenemedi; ayrıntılar : "_s) + gunluk);
    };
    return ortam;
}
