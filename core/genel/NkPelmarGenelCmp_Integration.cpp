// The integration library loader of the suite's general component.
#include "core/NkAppExit.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/senders/IntegrationLibrary.h"
#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

QString TNkPelmarGenelCmp::WEntDllName(quint8 urunSurumu)
{
    // Only the value 1 picks the version 8 library; every other value gets version 7.
    return urunSurumu == 1 ? u"pelmar8ent.so"_s : u"pelmar7ent.so"_s;
}

QString TNkPelmarGenelCmp::WEntDllYukle()
{
    try {
        auto library = std::make_shared<NkIntegrationLibrary>(platform::programFolder() + WEntDllName(UrunSurumu));
        m_wentRegistered = library->Register(nkSetting(NkSettingKeys::DevCode), DevPass());
        // Stored last, so an NkError from loading or registering leaves the previously loaded
        // library in place.
        m_wentLibrary = std::move(library);
    } catch (const NkError &error) {
        // The text doubles as the failure signal, because WEntDllInit takes an empty result as
        // success.
        return error.message();
    }
    return {};
}

bool TNkPelmarGenelCmp::WEntDllInit()
{
    if (WEntDllYukle().isEmpty())
        return true;
    // The message comes before the exit request, so the user learns why the program ends.
    MesajBilgi(_(u"pelmarent.dll dosyası yüklenemedi."_s), 1);
    nkRequestExit(ExitCodeIntegrationLibraryMissing);
    return false;
}
