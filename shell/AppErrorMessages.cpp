/*
 * Turns an error text into the message for the user together with a follow-up effect, and builds
 * the log entry with its passwords masked. The rules in HataMesajiSec run from top to bottom and
 * the first match returns, so moving one changes which message and effect win.
 */
#include "shell/AppErrorMessages.h"

#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/files/CommonRoutines.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString aciklama(const QString &message)
{
    // An empty explanation means that there is none for this text, so the raw message is shown.
    const QString text = HataAciklamasi(message);
    return text.isEmpty() ? message : text;
}

} // namespace

NkHataSecimi HataMesajiSec(const QString &message, bool portInUse, bool loginFormOpen)
{
    if (loginFormOpen && message.contains(u"Could not convert variant of type"_s))
        return {DilCevir(u"Hatalı kullanıcı adı veya parolası!."_s)};
    // Both phrases are exactly 17 characters long, which makes this a test of how the message
    // begins.
    const QString start = message.left(17);
    if (start == u"Connection Failed"_s || start == u"Connect timed out"_s)
        return {DilCevir(u"Aktif bir internet bağlantısı bulunamadı."_s)};
    if (message.contains(u"deadlock"_s) || message.contains(u"Your user name and password"_s))
        return {aciklama(message)};
    if (message.contains(u"connection lost to database"_s))
        return {DilCevir(u"Veritabanı ile bağlantı kurulamadı!.."_s), NkHataEtkisi::AnaFormuKapat};
    if (message.contains(u"I/O error for file"_s))
        return {aciklama(message), NkHataEtkisi::BaglantiyiKes};
    if (portInUse)
        return {DilCevir(u"Aynı port üzerinden iki Zezedez Evozad çalıştırılamaz."_s), NkHataEtkisi::ProgramiBitir};
    return {DilCevir(u"Programda bir hatayla karşılaşıldı!.."_s) + u"\r\n"_s + message};
}

QString ParolalariGizle(QString text, const QString &password)
{
    // A doubled quote belongs to the SQL literal, so PASSWORD 'a''b' is masked as a whole to
    // PASSWORD '***'.
    static const QRegularExpression quoted(u"(PASSWORD\\s+)'(?:[^']|'')*'"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // The value ends at a semicolon or white space: "Pwd=abc;Port=1" becomes "Pwd=***;Port=1".
    static const QRegularExpression assigned(u"\\b((?:DB|ADMIN)?(?:PASSWORD|PASSWD|PWD))(\\s*[=:]\\s*)[^;\\s]*"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    text.replace(quoted, u"\\1'***'"_s);
    text.replace(assigned, u"\\1\\2***"_s);
    // Replacing an empty string would insert the stars around every character of the text.
    if (!password.isEmpty())
        text.replace(password, u"***"_s);
    return text;
}

QString HataLogMetni(const NkErrorReport &report, const QString &password)
{
    QString entry = u"\r\n"_s + report.message + u"\r\n.\r\n"_s;
    entry += report.stackTrace.split(u'\n', Qt::SkipEmptyParts).join(u"\r\n"_s);
    return ParolalariGizle(entry, password);
}
