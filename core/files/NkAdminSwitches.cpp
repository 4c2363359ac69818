/*
 * Holds the process's administrator switches and binds each to a named setting. The store keeps
 * pointers to the fields, so the switches must outlive their use there, as the static instance
 * does.
 */
#include "core/files/NkAdminSwitches.h"

#include "core/files/NkAdminStore.h"

NkAdminSwitches &nkAdminSwitches()
{
    static NkAdminSwitches switches;
    return switches;
}

void RegisterAdminSwitches(TNkAdminStore &store, NkAdminSwitches &switches)
{
    // A name already registered is skipped, so repeated calls are harmless.
    store.AddStoreItem(QStringLiteral("PROGVERSCONT"), QStringLiteral("Program Version Kontrol"),
                       &switches.ProgVersCont);
    store.AddStoreItem(QStringLiteral("EDEFTEREDIT"), QStringLiteral("E-Defter Bilgi Düzenleme"),
                       &switches.EDefterDuzenle);
    store.AddStoreItem(QStringLiteral("OFFLINELOG"), QStringLiteral("Offline Veri Gönder Log"),
                       &switches.OfflineLog);
    store.AddStoreItem(QStringLiteral("DEBUGMODE"), QStringLiteral("Debug Mode"), &switches.DebugMode);
}
