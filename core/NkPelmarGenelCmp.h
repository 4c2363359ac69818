#pragma once
#include "core/NkGenelCmp.h"

// The suite's general component: the user's right codes, the product version
// switch and what hangs on it.
class TNkPelmarGenelCmp : public TNkGenelCmp
{
    Q_OBJECT
public:
    explicit TNkPelmarGenelCmp(QObject *owner = nullptr);
    ~TNkPelmarGenelCmp() override;

    QStringList PersonelYetkiList;
    quint8 UrunSurumu = 0; // 0 = version 7, 1 = version 8
    const QString *SurumMetni = nullptr;
    QString SqlServerInstance;
    bool SqlServerOSAuthent = false;
    bool OfflineMod = false;

    void Assign(const TNkGenelCmp &source) override;

    // Stores the version text and switch; sequences are used exactly when the switch is 1.
    void SetComponentWL(const QString *surumMetni, quint8 urunSurumu);
    bool YetkiKontrol(const QString &yetkiKodu, bool yonetici) const;
    // The developer pass of the integration library's registration (a setting).
    QString DevPass() const;
};
