/*
 * Remembers a log-in through a key in a cookie and a key file on the server.
 * KullaniciAnahtariKaydet writes the file, KullaniciAnahtariOku returns its contents and
 * KullaniciAnahtariSil removes it. They take the key from the request the thread is serving, and
 * KullaniciAnahtarDosyasi decides whether that text may become a path.
 */
#include "web/OIIWHatirlananGiris.h"

#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "platform/ProgramFolder.h"
#include "web/NkWebSession.h"
#include "web/OIIWUserSession.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr int KeepDays = 30;
const QString UserNameLine = u"USERNAME"_s;
const QString PasswordLine = u"PASSWORD"_s;

// Keyed by the browser's key: the folder's files alone give nothing to try passwords against.
QByteArray passwordHash(const QString &key, const QString &storedPassword)
{
    // The browser's key is the HMAC key and the stored text the message, so one password gives
    // different hashes under two keys.
    return QMessageAuthenticationCode::hash(storedPassword.toUtf8(), key.toLatin1(), QCryptographicHash::Sha256).toHex();
}

QString requestKey()
{
    const NkWebSession *session = NkWebSession::Current();
    return session && session->Request() ? session->Request()->Cookie(KullaniciAnahtariCerezi) : QString();
}

void answerKey(const QByteArray &key)
{
    NkWebSession *session = NkWebSession::Current();
    if (!session || !session->Response())
        return;
    NkWebCookie cookie;
    cookie.name = KullaniciAnahtariCerezi.toLatin1();
    cookie.value = key;
    // The term runs from the moment a cookie is sent. Saving again under an existing key sends
    // none, so it does not extend the term.
    cookie.expires = QDateTime::currentDateTimeUtc().addDays(KeepDays);
    // Lax: the key comes along when a link from elsewhere opens the application.
    cookie.sameSite = "Lax";
    session->Response()->AddCookie(cookie);
}

// The whole list written again, the other lines of the file kept; readable by the owner only.
void writeKeyFile(const QString &path, const QString &key, const TOIIWUserSession &user)
{
    QMap<QString, QString> values = nkAyarDosyasiOku(path);
    values.insert(UserNameLine, user.GirisKullaniciAdi);
    // A log-in confirmed by its remembered key knows the stored text, not the password.
    const QString stored = user.GirisSifreMetni.isEmpty() ? NkText::Md5Metni(user.GirisSifresi) : user.GirisSifreMetni;
    values.insert(PasswordLine, QString::fromLatin1(passwordHash(key, stored)));
    // QSaveFile replaces the old file only at commit, so a reader finds the old list or the whole
    // new one. The permissions are set before any text is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
    file.commit();
}

} // namespace

bool NkHatirlananGiris::SifreUyar(const QString &saklananSifre) const
{
    // A key file without a PASSWORD line yields an empty hash, which must match nothing.
    return !SifreOzeti.isEmpty() && passwordHash(Anahtar, saklananSifre) == SifreOzeti;
}

QString KullaniciAnahtarDosyasi(const QString &key)
{
    // Case matters because the key's text is hashed: another spelling would name another file.
    static const QRegularExpression givenKey(u"^[0-9A-F]{32}$"_s);
    if (!NkWebSession::Current() || !givenKey.match(key).hasMatch())
        return {};
    const QString folder = platform::programFolder() + u"UserFiles/UserKeys/"_s;
    QDir().mkpath(folder);
    return folder + QString::fromLatin1(QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha256).toHex());
}

void KullaniciAnahtariKaydet()
{
    TOIIWUserSession *user = TOIIWUserSession::Current();
    if (!user)
        return;
    // Saving for the database's own user also deletes what this browser had remembered before.
    if (user->GirisKullaniciAdi == user->NkGenelCmp->DBUserName) {
        KullaniciAnahtariSil();
        return;
    }
    const QString key = requestKey();
    const QString path = KullaniciAnahtarDosyasi(key);
    // A key is reused only while its file exists; a well-formed key without a file is replaced by
    // a new random one.
    if (!path.isEmpty() && QFile::exists(path)) {
        writeKeyFile(path, key, *user);
        return;
    }
    user->BeniHatirla = false;
    // nkWebRandomId gives lower-case digits, which KullaniciAnahtarDosyasi refuses; without
    // toUpper the path would be empty and nothing would be saved.
    const QByteArray newKey = nkWebRandomId().toUpper();
    answerKey(newKey);
    writeKeyFile(KullaniciAnahtarDosyasi(QString::fromLatin1(newKey)), QString::fromLatin1(newKey), *user);
}

void KullaniciAnahtariSil()
{
    const QString path = KullaniciAnahtarDosyasi(requestKey());
    if (!path.isEmpty())
        QFile::remove(path);
    // "-" does not have the form of a key, so later requests find no file.
    answerKey("-");
}

std::optional<NkHatirlananGiris> KullaniciAnahtariOku()
{
    const QString key = requestKey();
    const QString path = KullaniciAnahtarDosyasi(key);
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    const QMap<QString, QString> values = nkAyarDosyasiOku(path);
    // The hash is handed out unchecked: the caller still has to ask SifreUyar with the user's
    // stored password text.
    return NkHatirlananGiris{key, values.value(UserNameLine), values.value(PasswordLine).toLatin1()};
}
