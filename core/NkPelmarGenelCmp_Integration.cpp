// The integration library loader of the suite's general component.
#include "core/IntegrationLibrary.h"
#include "core/NkAppExit.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkPelmarGenelCmp.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString TNkPelmarGenelCmp::WEntDllName(quint8 urunSurumu)
{
    // Any value other than 1 selects the version 7 library.
    return urunSurumu == 1 ? u"pelmar8ent.so"_s : u"pelmar7ent.so"_s;
}

bool TNkPelmarGenelCmp::WEntDllInit()
{
    try {
        // Only an NkError counts as a failed load here; other exceptions go on to the caller. On
        // failure the assignment is not reached, so m_wentLibrary keeps what it held.
        m_wentLibrary = std::make_shared<NkIntegrationLibrary>(platform::programFolder() + WEntDllName(UrunSurumu));
    } catch (const NkError &) {
        nkDialogs().message(QCoreApplication::applicationName(), nkTranslate(u"pelmarent.dll dosyası yüklenemedi."_s),
                            NkDialogService::Icon::Information, NkDialogService::Ok, NkDialogService::Ok);
        nkRequestExit(ExitCodeIntegrationLibraryMissing);
        return false;
    }
    // The outcome of the registration goes into m_wentRegistered only; the true returned below
    // says that the library was loaded.
    m_wentRegistered = m_wentLibrary->Register(nkSetting(NkSettingKeys::DevCode), DevPass());
    return true;
}
