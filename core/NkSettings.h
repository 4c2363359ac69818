#pragma once
#include <QString>
#include <memory>

// One typed table of the program's built-in settings with their defaults.
// Values are read through the installed source (the settings store, once the
// program has opened it); without one every setting keeps its default.
struct NkSettingKey
{
    const char *name;
    const char *defaultValue;
};

namespace NkSettingKeys {
// User that attaches to the Firebird service manager.
inline constexpr NkSettingKey ServiceAttachUser{"FB_SERVICE_USER", "sysdba"};
// Host of the local Firebird server's service manager ("host" or "host/port").
inline constexpr NkSettingKey ServiceAttachHost{"FB_SERVICE_HOST", "localhost"};
// Developer passes sent by the integration library's registration.
inline constexpr NkSettingKey DevPassV7{"DEVPASS_V7", "F3C8A"};
inline constexpr NkSettingKey DevPassV8{"DEVPASS_V8", "C07A2"};
// Data folder and database names of the installation.
inline constexpr NkSettingKey DbPathAddition{"DBPATH_ADDITION", ""};
inline constexpr NkSettingKey DbAliasAddition{"DBALIAS_ADDITION", ""};
// Seconds one database creation may take; then it is stopped and the
// half-made database removed.
inline constexpr NkSettingKey CreationTimeout{"DB_CREATE_TIMEOUT", "600"};
// Milliseconds a SQL Server key draw on its own session waits for a generator row
// locked elsewhere before it draws in the caller's transaction instead.
inline constexpr NkSettingKey KeyLockTimeout{"KEY_LOCK_TIMEOUT_MS", "10000"};
// 1 on a branch installation.
inline constexpr NkSettingKey OfflineMode{"OL_MODE", "0"};
// Certificate authorities that mail servers' certificates are checked against
// (a PEM file); empty: the system's.
inline constexpr NkSettingKey MailCaFile{"MAIL_CA_FILE", ""};
// Seconds a mail server may take to connect and to answer before the send fails.
inline constexpr NkSettingKey MailTimeout{"MAIL_TIMEOUT", "60"};
// The SMS sender tool; empty: "textrelay.exe" in the Utils folder. Its exchange
// folder is "SMS" beside it.
inline constexpr NkSettingKey SmsTool{"SMS_TOOL", ""};
// Milliseconds the SMS tool may run before it is stopped.
inline constexpr NkSettingKey SmsToolTimeout{"SMS_TOOL_TIMEOUT_MS", "12500"};
// Developer code that identifies this program to the integration library.
inline constexpr NkSettingKey DevCode{"DEVCODE", "KT73958"};
// Backup folder; deleted companies and working years are moved below it.
inline constexpr NkSettingKey YedekDizin{"YEDEKDIZIN", "C:\\NK_YEDEK\\PELMAR7"};
// Key of the line cipher shared with the suite's programs (gateway and offline
// lines, service settings, remembered web log-ins, administrator store).
inline constexpr NkSettingKey LineCipherKey{"LINE_CIPHER_KEY", "{5C7E3F61-0B9D-4E27-8F3C-6D1B0E94A57F}"};
// SHA-256 (hexadecimal) of the lower-cased word that opens the structure
// update's developer run; empty: the developer run stays closed.
inline constexpr NkSettingKey DbUpdateWordHash{"DBUPDATE_WORD_HASH", ""};
// Word typed after the administrator store's key to open its list.
inline constexpr NkSettingKey AdminStorePass{"ADMIN_STORE_PASS", "quillvext"};
// Data-service requests that may wait for its worker; beyond them a request
// is answered busy at once.
inline constexpr NkSettingKey DataServiceQueueMax{"DATASERVICE_QUEUE_MAX", "256"};
// Largest request body, in bytes, the HTTP data service takes.
inline constexpr NkSettingKey HttpMaxBodyBytes{"HTTP_MAX_BODY_BYTES", "16777216"};
// UDP port the SQL Server Browser answers instance queries on.
inline constexpr NkSettingKey SqlBrowserPort{"SQLBROWSER_PORT", "1434"};
// Developer marker file whose presence enables collecting texts for language files.
inline constexpr NkSettingKey LanguageCollectorMarker{"DEV_LANG_MARKER", "D:/Tormelin/programci_dil_dosyasi.txt"};
// The database language file that list forms' Ctrl+Shift+Alt+T adds their
// sort captions to; a relative name lies in the program folder.
inline constexpr NkSettingKey DatabaseLanguageFile{"DEV_DB_LANG_FILE", "Settings/VeritabaniDil.lng"};
// Largest file, in KB, that may be stored in the file database.
inline constexpr NkSettingKey FileStoreMaxKB{"DOSYA_MAX_KB", "10240"};
// The tax administration's list of activity (NACE) codes, named by the company
// form's e-ledger help.
inline constexpr NkSettingKey NaceListAddress{"NACE_LIST_URL", "https://www.gib.gov.tr/"};
// Help page on sending mail over SSL, opened from the company form.
inline constexpr NkSettingKey SslHelpAddress{"SSL_HELP_URL", "https://support.google.com/mail/answer/7126229?hl=tr"};
// Key under which the document posting enciphers the database password for
// the integration library; it must equal the library's.
inline constexpr NkSettingKey IntegrationKey{"INTEGRATION_KEY", "7B3E0C94-5D21-4F8A-A6C7-1E9B34D0F582"};
} // namespace NkSettingKeys

class NkSettingsSource
{
public:
    virtual ~NkSettingsSource() = default;
    // The stored value, or a null string when the key is not stored.
    virtual QString read(const QString &name) const = 0;
};

QString nkSetting(const NkSettingKey &key);
std::shared_ptr<NkSettingsSource> nkInstallSettingsSource(std::shared_ptr<NkSettingsSource> source);
