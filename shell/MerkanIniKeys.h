#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct TStoredValue;
class TNkStorage;

// The keys of the settings store "merkan.ini" with the values they have
// before they are first written. The store writes every declared key at each
// save, in this order.
struct MerkanIniKey
{
    const char *name;
    const char *declaredValue;
    bool encode = false; // kept scrambled in the file
};

namespace MerkanIni {
inline constexpr MerkanIniKey DB_USERNAME{"DB_USERNAME", ""};
// Also kept protected by the login that writes it.
inline constexpr MerkanIniKey ADMINPWD{"ADMINPWD", "", true};
inline constexpr MerkanIniKey PWDHAT{"PWDHAT", "False"};
inline constexpr MerkanIniKey PORT{"PORT", "3055"};
inline constexpr MerkanIniKey YEDEKDIZIN{"YEDEKDIZIN", "C:\\NK_YEDEK\\PELMAR7"};
inline constexpr MerkanIniKey RESIMDOSYAYEDEKLE{"RESIMDOSYAYEDEKLE", "TRUE"};
inline constexpr MerkanIniKey SADECEDEGISEN{"SADECEDEGISEN", "FALSE"};
inline constexpr MerkanIniKey OTOMATIKYEDEKLEME{"OTOMATIKYEDEKLEME", "TRUE"};
inline constexpr MerkanIniKey YEDEKLEMETIPI{"YEDEKLEMETIPI", "GUNLUK"};
inline constexpr MerkanIniKey SAATLIKYEDEKLEMEPRIYOT{"SAATLIKYEDEKLEMEPRIYOT", "2"};
inline constexpr MerkanIniKey GUNLUKYEDEKLEMEPRIYOT{"GUNLUKYEDEKLEMEPRIYOT", "1"};
inline constexpr MerkanIniKey SAAT1{"SAAT1", "0,375"};
inline constexpr MerkanIniKey SAAT2{"SAAT2", "0,54166666667"};
inline constexpr MerkanIniKey SAAT3{"SAAT3", "0,708333333333"};
inline constexpr MerkanIniKey MAKSIMUMYEDEKDOSYA{"MAKSIMUMYEDEKDOSYA", "0"};
inline constexpr MerkanIniKey SEYRELTMESISTEMI{"SEYRELTMESISTEMI", "FALSE"};
inline constexpr MerkanIniKey SONYEDEKYIL{"SONYEDEKYIL", ""};
inline constexpr MerkanIniKey SONYEDEKAY{"SONYEDEKAY", ""};
inline constexpr MerkanIniKey SONYEDEKGUN{"SONYEDEKGUN", ""};
inline constexpr MerkanIniKey SONYEDEKSAAT{"SONYEDEKSAAT", ""};
inline constexpr MerkanIniKey SONYEDEKDAKIKA{"SONYEDEKDAKIKA", ""};
inline constexpr MerkanIniKey PWDHAT2{"PWDHAT2", "FALSE"};
inline constexpr MerkanIniKey YEDEKPROGRESSVISIBLE{"YEDEKPROGRESSVISIBLE", "TRUE"};
inline constexpr MerkanIniKey LANGUAGEFILE{"LANGUAGEFILE", "türkçe"};
inline constexpr MerkanIniKey AUTOHIDE{"AUTOHIDE", "False"};
inline constexpr MerkanIniKey SERVICE_ACTIVE{"SERVICE_ACTIVE", "FALSE"};
inline constexpr MerkanIniKey SERVICE_PORT{"SERVICE_PORT", "3095"};
inline constexpr MerkanIniKey DB_CHARSET{"DB_CHARSET", ""};
inline constexpr MerkanIniKey DB_COLLATE{"DB_COLLATE", ""};
inline constexpr MerkanIniKey DB_TYPE{"DB_TYPE", "0"};
inline constexpr MerkanIniKey DB_UNICODE{"DB_UNICODE", "FALSE"};
inline constexpr MerkanIniKey DB_OSAUTHENT{"DB_OSAUTHENT", "FALSE"};
inline constexpr MerkanIniKey DBPATH_ADDITION{"DBPATH_ADDITION", ""};
inline constexpr MerkanIniKey DBALIAS_ADDITION{"DBALIAS_ADDITION", ""};
inline constexpr MerkanIniKey DB_INSTANCE{"DB_INSTANCE", ""};
inline constexpr MerkanIniKey PORT_GUNC{"PORT_GUNC", "3056"};
inline constexpr MerkanIniKey OL_SERVER{"OL_SERVER", ""};
inline constexpr MerkanIniKey OL_PORT{"OL_PORT", "3055"};
inline constexpr MerkanIniKey OL_USER{"OL_USER", ""};
inline constexpr MerkanIniKey OL_PASS{"OL_PASS", "", true};
inline constexpr MerkanIniKey OL_MODE{"OL_MODE", "False"};
inline constexpr MerkanIniKey OIPORT{"OIPORT", "8888"};
inline constexpr MerkanIniKey OISSLPORT{"OISSLPORT", "443"};
inline constexpr MerkanIniKey OISSLKULLAN{"OISSLKULLAN", "False"};
inline constexpr MerkanIniKey OISSLSIFRE{"OISSLSIFRE", ""};
inline constexpr MerkanIniKey OI{"OI", "False"};
// The start parameter that opens the web settings administrator's log-in.
inline constexpr MerkanIniKey OIADMINKELIME{"OIADMINKELIME", "yonet"};
// The web settings administrator an installation starts with: user name and the
// MD5 text of the password; ayar.ini's own values take their place once saved.
inline constexpr MerkanIniKey OIADMINKULLANICIADI{"OIADMINKULLANICIADI", "admin"};
inline constexpr MerkanIniKey OIADMINSIFRE{"OIADMINSIFRE", "8CDEE5526476B101869401A37C03E379"};
// Longest unfinished line a gateway client may send before it is cut off.
inline constexpr MerkanIniKey GATEWAY_MAX_LINE_BYTES{"GATEWAY_MAX_LINE_BYTES", "65536"};
// Minutes a finished offline package waits for its branch before it is deleted.
inline constexpr MerkanIniKey OFFLINE_PAKET_DAKIKA{"OFFLINE_PAKET_DAKIKA", "60"};

// Every key in the store's declared order.
inline constexpr std::array Keys{
    DB_USERNAME, ADMINPWD, PWDHAT, PORT, YEDEKDIZIN, RESIMDOSYAYEDEKLE, SADECEDEGISEN, OTOMATIKYEDEKLEME,
    YEDEKLEMETIPI, SAATLIKYEDEKLEMEPRIYOT, GUNLUKYEDEKLEMEPRIYOT, SAAT1, SAAT2, SAAT3, MAKSIMUMYEDEKDOSYA,
    SEYRELTMESISTEMI, SONYEDEKYIL, SONYEDEKAY, SONYEDEKGUN, SONYEDEKSAAT, SONYEDEKDAKIKA, PWDHAT2,
    YEDEKPROGRESSVISIBLE, LANGUAGEFILE, AUTOHIDE, SERVICE_ACTIVE, SERVICE_PORT, DB_CHARSET, DB_COLLATE, DB_TYPE,
    DB_UNICODE, DB_OSAUTHENT, DBPATH_ADDITION, DBALIAS_ADDITION, DB_INSTANCE, PORT_GUNC, OL_SERVER, OL_PORT,
    OL_USER, OL_PASS, OL_MODE, OIPORT, OISSLPORT, OISSLKULLAN, OISSLSIFRE, OI, OIADMINKELIME, OIADMINKULLANICIADI, OIADMINSIFRE, GATEWAY_MAX_LINE_BYTES,
    OFFLINE_PAKET_DAKIKA,
};

// The declared values a store over merkan.ini starts with.
std::vector<TStoredValue> StoredValues();

QString Text(const TNkStorage &store, const MerkanIniKey &key);
// "True" in any letter case.
bool Flag(const TNkStorage &store, const MerkanIniKey &key);
// The value as a whole number; `fallback` when it is not one.
int Number(const TNkStorage &store, const MerkanIniKey &key, int fallback);
void Set(TNkStorage &store, const MerkanIniKey &key, const QString &value);
// A value kept sealed for the current user (ADMINPWD); a value that does not
// open was stored before the sealing and is taken as it stands.
QString ProtectedText(const TNkStorage &store, const MerkanIniKey &key);
void SetProtected(TNkStorage &store, const MerkanIniKey &key, const QString &value);
// The same read from the NAME=value lines of a settings file the store wrote.
QString Text(const QStringList &lines, const MerkanIniKey &key);
QString ProtectedText(const QStringList &lines, const MerkanIniKey &key);
} // namespace MerkanIni
