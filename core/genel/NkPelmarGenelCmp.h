#pragma once
#include "core/genel/NkGenelCmp.h"

#include <memory>
#include <optional>

class NkIntegrationLibrary;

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

    void Assign(const TNkGenelCmp &source) override;
    // Sequences on SQL Server 2012 or later when the product version switch is 1.
    QString NewKoduMSSQLText(TNkAdConnection *connection, qint64 step, const QString &generatorName) override;

    // Stores the version text and switch; sequences are used exactly when the switch is 1.
    void SetComponentWL(const QString *surumMetni, quint8 urunSurumu);
    bool YetkiKontrol(const QString &yetkiKodu, bool yonetici) const;
    // The developer pass of the integration library's registration (a setting).
    QString DevPass() const;

    // ---- Integration library
    // Loads the product version's integration library from the program folder,
    // binds its exports and registers this program with it (developer code and
    // pass) when it has RegisterDLL. When it cannot be loaded, says so and ends
    // the program; false then.
    bool WEntDllInit();
    // Loads and registers like WEntDllInit, but leaves the program running:
    // the loader's reason when the library cannot be loaded, else empty.
    QString WEntDllYukle();
    // The loaded library; null before WEntDllInit succeeded.
    NkIntegrationLibrary *WEntLibrary() const { return m_wentLibrary.get(); }
    // RegisterDLL's answer; none when the library has no RegisterDLL.
    std::optional<bool> WEntRegistered() const { return m_wentRegistered; }
    // File name of the integration library for a product version.
    static QString WEntDllName(quint8 urunSurumu);

private:
    std::shared_ptr<NkIntegrationLibrary> m_wentLibrary;
    std::optional<bool> m_wentRegistered;
};
