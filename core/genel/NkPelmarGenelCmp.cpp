/*
 * Keeps the suite's additions to the general component: product version, SQL Server login data and
 * right codes. UrunSurumu is the central switch; SetComponentWL sets it together with sequence
 * use, and DevPass picks its setting by it.
 */
#include "core/genel/NkPelmarGenelCmp.h"

#include "core/NkSettings.h"
#include "core/db/NkSqlTranslate.h"

TNkPelmarGenelCmp::TNkPelmarGenelCmp(QObject *owner) : TNkGenelCmp(owner) {}

TNkPelmarGenelCmp::~TNkPelmarGenelCmp() = default;

void TNkPelmarGenelCmp::Assign(const TNkGenelCmp &source)
{
    TNkGenelCmp::Assign(source);
    // A source of the plain base type has no suite fields, so only the base part is copied and the
    // rest keeps its values.
    const auto *suite = qobject_cast<const TNkPelmarGenelCmp *>(&source);
    if (!suite)
        return;
    UrunSurumu = suite->UrunSurumu;
    SurumMetni = suite->SurumMetni;
    SqlServerInstance = suite->SqlServerInstance;
    SqlServerOSAuthent = suite->SqlServerOSAuthent;
    SetDBIsUnicode(suite->DBIsUnicode()); // here the translation switch follows the source
    DBUserName = suite->DBUserName;
    DBPassword = suite->DBPassword;
}

void TNkPelmarGenelCmp::SetComponentWL(const QString *surumMetni, quint8 urunSurumu)
{
    // Only the pointer is stored, so the caller's string must outlive this component.
    SurumMetni = surumMetni;
    UrunSurumu = urunSurumu;
    TranslateUseSequences = urunSurumu == 1;
}

bool TNkPelmarGenelCmp::YetkiKontrol(const QString &yetkiKodu, bool yonetici) const
{
    // The shortcut needs both yonetici and Yetkili; otherwise the code must be in the user's list,
    // where case is ignored.
    if (yonetici && Yetkili)
        return true;
    return PersonelYetkiList.contains(yetkiKodu, Qt::CaseInsensitive);
}

QString TNkPelmarGenelCmp::DevPass() const
{
    return nkSetting(UrunSurumu == 1 ? NkSettingKeys::DevPassV8 : NkSettingKeys::DevPassV7);
}
