#pragma once
#include "web/NkWebPage.h"
#include "web/OIIWGirisKutusu.h"

// The web settings administrator's log-in; it leads to the settings page.
class TOIIW_LoginAdminF : public NkWebPage
{
public:
    explicit TOIIW_LoginAdminF(NkWebSession &session);

    OIIWGirisKutusu Kutu;
    NkWebControl *SIRKETGONDER;

protected:
    void OnRender() override;

private:
    void BUTTONGONDERClick();
};

// The warning the settings page shows while the installation's default administrator is used.
inline const QString VarsayilanYoneticiUyarisi =
    QStringLiteral("Varsayılan yönetici bilgileri kullanılıyor. Lütfen Güvenlik Ayarları bölümünden değiştiriniz.");
