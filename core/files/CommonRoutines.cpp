/*
 * Turns raw database and system error texts into explanations for the user, and supplies small
 * stateless helpers for letters, dates, paths, folders and one setting. The error routine searches
 * an upper-cased copy of the text, and the first group of words that matches decides the answer.
 * The folder test builds on the subfolder list; the other helpers work from their arguments or the
 * settings store alone.
 */
#include "core/files/CommonRoutines.h"

#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/sql/NkSqlLiterals.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString ParagraphBreak = u"\r\n\r\n"_s;

// Translates each text separately before joining, so the paragraph break never becomes part of a
// text to translate.
QString paragraphs(std::initializer_list<QString> texts)
{
    QStringList translated;
    for (const QString &text : texts)
        translated << nkTranslate(text);
    return translated.join(ParagraphBreak);
}

// The file name of an engine's "I/O error for file" message: between the first
// double quote and the quote that closes it before the following line.
QString ioErrorFileName(const QString &text)
{
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return {};
    qsizetype end = text.indexOf(u"ERROR WHILE TRYING"_s, open, Qt::CaseInsensitive);
    if (end < 0)
        end = text.size();
    // The search runs backwards from just before the marker, so quotes in later lines are ignored:
    // a first line ending in "a.fdb" gives a.fdb. Without a closing quote, everything up to the
    // marker is taken and trimmed.
    const qsizetype close = text.lastIndexOf(u'"', end - 1);
    return close > open ? text.mid(open + 1, close - open - 1) : text.mid(open + 1, end - open - 1).trimmed();
}

bool containsAny(const QString &upper, std::initializer_list<QString> needles)
{
    return std::any_of(needles.begin(), needles.end(), [&](const QString &needle) { return upper.contains(needle); });
}

} // namespace

QString HataAciklamasi(const QString &hataMetni)
{
    // QString::toUpper does not follow the system locale, so "i/o" becomes "I/O" on a Turkish
    // system too.
    const QString upper = hataMetni.toUpper();
    if (upper.contains(u"DEADLOCK"_s))
        return paragraphs({u"Problem  :^M   İşlem yapmaya çalıştığınız kayıt başka bir^Mkullanıcı tarafından kullanılmaktadır."_s,
                           u"Çözüm  :^M   Diğer kullanıcı işlemini bitirdikten sonra yeniden deneyiniz..."_s,
                           u"NOT : Düzenleme işlemine başlamadan önce mutlaka,^M\"Kaydı Yenile (Refresh)\" butonuna basınız..."_s});
    if (upper.contains(u"YOUR USER NAME AND PASSWORD"_s))
        return paragraphs({u"Problem  :^M   Geçersiz kullanıcı adı veya parolası..."_s,
                           u"Çözüm  :^M   Kullanıcı adını ve parolasını yeniden giriniz.."_s,
                           u"NOT : Programı Client olarak kullanıyorsanız, Server bilgisayara ^Mkullanıcı hesabınızın kaydedildiğinden emin olunuz..."_s});
    // The file name is cut from the original text, because the upper-cased copy has lost the
    // letter case of the path.
    if (upper.contains(u"I/O ERROR FOR FILE"_s))
        return nkTranslate(u"Problem  :^M   Veritabanı dosyasına bağlanılamadı."_s) + u"\r\n   \""_s
               + ioErrorFileName(hataMetni) + u'"' + ParagraphBreak
               + nkTranslate(u"Çözüm  :^M   Yolun doğruluğunu kontrol edip yeniden deneyiniz.."_s);
    if (containsAny(upper, {u"CANVAS DOES NOT ALLOW DRAWING"_s, u"PARAMETRE HATALI"_s, u"OUT OF SYSTEM RESOURCE"_s}))
        return paragraphs({u"Problem  :^M   Yetersiz sistem kaynakları..."_s,
                           u"Çözüm  :^M   1- Programı kapatıp yeniden açınız.^M   2- Bilgisayarı yeniden başlatınız."_s});
    return {};
}

QString TurkceHarfCevir(const QString &metin)
{
    // The two strings run in parallel: "İ" at index 4 of the first becomes "I" at index 4 of the
    // second. Both must keep the same length and order.
    static const QString from = u"ÇçĞğİıÖöŞşÜü"_s;
    static const QString to = u"CcGgIiOoSsUu"_s;
    QString result = metin;
    for (QChar &c : result) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return result;
}

QString TarihMetni(const QDateTime &tarih)
{
    return nkSqlDate(dbtFirebird, QString(), true, tarih);
}

QString YolKokDegistir(const QString &yol, const QString &yeniKok)
{
    const qsizetype slash = yol.indexOf(u'/');
    if (yeniKok.trimmed().isEmpty() || slash < 0)
        return yol;
    // The slash stays with the remainder: "srv/data/x" with the root "/mnt/s" gives
    // "/mnt/s/data/x".
    return yeniKok + yol.mid(slash);
}

QString DizinBirlestir(const QString &klasor, const QString &ad)
{
    return klasor.endsWith(u'/') ? klasor + ad : klasor + u'/' + ad;
}

QStringList AltDizinler(const QString &klasor)
{
    return QDir(klasor).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool DosyaVarMi(const QString &yol)
{
    QString path = yol;
    // For a path that ends in "/", QFileInfo gives an empty file name, and an empty prefix would
    // match every subfolder.
    while (path.endsWith(u'/') && path.size() > 1)
        path.chop(1);
    const QFileInfo info(path);
    const QString prefix = info.fileName();
    const QStringList folders = AltDizinler(info.path());
    // The match is on the beginning only, so "Yedek" is also found when just "Yedek_2" exists.
    return std::any_of(folders.begin(), folders.end(),
                       [&](const QString &name) { return name.startsWith(prefix, Qt::CaseSensitive); });
}

bool OfflineMod()
{
    const QString value = nkSetting(NkSettingKeys::OfflineMode).trimmed();
    return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

QString OIProgramAdi()
{
    return nkTranslate(u"Pelmar Ruvove Zuvirediz"_s);
}
