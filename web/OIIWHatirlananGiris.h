#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The remembered log-in. The browser keeps a random key in the cookie
// "webconnect_userkey"; the key names a key file (by its SHA-256, never by
// the cookie's text) holding the user name and a hash of the password text
// the user table stores, never the password: a password changed since ends
// the remembered log-in. The database administrator is never remembered.
inline const QString KullaniciAnahtariCerezi = QStringLiteral("webconnect_userkey");

struct NkHatirlananGiris
{
    QString Anahtar;
    QString KullaniciAdi;
    QByteArray SifreOzeti;

    // The stored password text (the user table's MD5 text) is still the one remembered.
    bool SifreUyar(const QString &saklananSifre) const;
};

// The key file of `key` in "UserFiles/UserKeys/" (made when missing); empty
// when the thread serves no session or the key is not one this program gives
// out (32 upper-case hexadecimal digits).
QString KullaniciAnahtarDosyasi(const QString &key);
// Remembers the session's log-in under the request's key, or under a new key
// sent to the browser (which clears `BeniHatirla`).
void KullaniciAnahtariKaydet();
// Forgets the log-in of the request's key; the browser's cookie becomes "-".
void KullaniciAnahtariSil();
// The log-in remembered under the request's key, when there is one.
std::optional<NkHatirlananGiris> KullaniciAnahtariOku();
