#pragma once
#include "core/NkSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <functional>

class TNkGenelCmp;
class QWidget;

namespace NkSurumKontrolAyarlari {
// Address of the version-check page and host of the update-news page; the
// check stays silent and reports no update until they are set.
inline constexpr NkSettingKey KontrolSayfasi{"SURUMKONTROL_SAYFASI", ""};
inline constexpr NkSettingKey HaberSunucusu{"SURUMKONTROL_HABER_SUNUCUSU", ""};
} // namespace NkSurumKontrolAyarlari

// Asks the maker's version-check page whether a newer version of a program
// exists and shows the answer in its dialog (TSurumKontrolF).
class TNKSurumKontrol : public QObject
{
    Q_OBJECT
public:
    explicit TNKSurumKontrol(QObject *owner = nullptr);

    static constexpr const char *CheckPagePath = "/musteri/brivantointerface/versiyonkontrol.php";
    static constexpr const char *NewsPagePath = "/programlar/guncelhaber.php";

    QString Caption;
    QPixmap Picture;
    // File-transfer account of the component; the check does not use it.
    QString Host, UserName, Password;
    int Port = 21;
    QString GetFileName = QStringLiteral("version.dll");
    QString SaveFileName;
    QString ProgName;
    QString ProgKod;
    // A letter followed by the version, e.g. "s7.03.69".
    QString ProgVers;
    QString LCompany = QStringLiteral("Pelmar Yazılım");
    QString Abuout() const { return QStringLiteral("s1.05"); }
    QString DwnlAdres;
    QString WebServicePage;
    // Where "Güncelle" leads when the page names no download ("http://host").
    QString HaberSunucusu;
    bool OtoKontrol = false;
    TNkGenelCmp *GenelCmp = nullptr;
    std::function<QDate()> Bugun = [] { return QDate::currentDate(); };
    // Hands a web address to the desktop's browser.
    std::function<bool(const QString &)> AdresAc;

    // True when an update is needed. Silent: the dialog shows only then.
    bool Execute(bool Silent);
    // The automatic check, every ARALIK days.
    void OtoKontrolYap();

    QString AyarDosyasi() const;
};

// The running version (its letter removed) is lower than the newest one: both
// without dots as whole numbers (0 when not one), the running one cut to the
// length of the newest one's text first.
bool nkGuncellemeGerekli(const QString &calisanSurum, const QString &enYeniSurum);

// "name=value" lines of a small settings file.
QString nkSatirDegeri(const QStringList &lines, const QString &name);
void nkSatirDegeriYaz(QStringList &lines, const QString &name, const QString &value);

// Before operations that change databases: true when the caller must stop,
// that is a newer version exists and the administrator declined to go on.
bool GuncelSurumKontrol(TNkGenelCmp &genel, QWidget &anaForm);
// The same for any program of the suite, by its code, name and version.
bool SurumKontrolSor(TNkGenelCmp &genel, QWidget &anaForm, const QString &kod, const QString &ad,
                     const QString &surum);
