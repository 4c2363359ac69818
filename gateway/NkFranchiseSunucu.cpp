/*
 * Posts two forms to the server's xmlservice.php: a check, whose reply says whether data is wanted
 * and from which day, and an upload carrying the document. Posting and reading a reply are
 * separate functions, so KontrolCevabi and GonderimCevabi work on plain text without a connection.
 * Both look for the connection-error marker first and only then split the reply into NAME=value
 * pairs. Failures come back as status-log text.
 */
#include "gateway/NkFranchiseSunucu.h"

#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/senders/HttpPostForm.h"
#include "platform/CodePage1254.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkFranchiseSunucu {

namespace {

const QString BaglantiHatasi = u"CONNECTIONERROR"_s;

QString baglantiKurulamadi()
{
    return nkTranslate(u"Franchise sunucu ile bağlantı kurulamadı."_s);
}

} // namespace

Ayar Ayar::fromDataSet(const NkDataSet &sirket)
{
    return {sirket.FieldByName(u"FC_SUNUCU_ADI"_s).AsString(), sirket.FieldByName(u"FC_KULLANICI_ADI"_s).AsString(),
            sirket.FieldByName(u"FC_KULLANICI_PAROLA"_s).AsString()};
}

QString URLKodla(const QByteArray &ansi)
{
    static const QByteArray kept("!$'()*-.@_");
    QString encoded;
    for (const char c : ansi) {
        // As a signed char a byte above 127 would be negative; the cast makes 0xFE come out as
        // "%fe". A literal "+" becomes "%2b", so it stays distinct from a blank.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || kept.contains(c))
            encoded += QLatin1Char(c);
        else if (c == ' ')
            encoded += u'+';
        else
            encoded += u'%' + QString::number(byte, 16).rightJustified(2, u'0');
    }
    return encoded;
}

QString URLKodla(const QString &text)
{
    return URLKodla(platform::toCodePage1254(text));
}

QHash<QString, QString> Degerler(const QString &reply)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n|<br>"_s);
    QHash<QString, QString> values;
    for (const QString &line : reply.split(lineBreak)) {
        // Only the first "=" splits, so "A=b=c" gives A the value "b=c". A line without "=" or
        // starting with it is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !values.contains(line.left(equals).trimmed()))
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

Kontrol KontrolEt(const Ayar &ayar)
{
    return KontrolCevabi(nkHttpPostForm(
        ayar.adres(), {u"komut=kontrol"_s, u"username="_s + ayar.kullanici, u"password="_s + ayar.parola}));
}

Kontrol KontrolCevabi(const QString &reply)
{
    Kontrol kontrol;
    if (reply.contains(BaglantiHatasi)) {
        kontrol.logSatiri = baglantiKurulamadi();
        return kontrol;
    }
    const QHash<QString, QString> values = Degerler(reply);
    // A reply without DURUM, or with an unknown one, leaves every field empty: nothing to send and
    // nothing to log.
    const QString durum = values.value(u"DURUM"_s);
    if (durum == u"GONDER"_s) {
        kontrol.durum = durum;
        kontrol.gun = values.value(u"TARIH_GUN"_s);
        kontrol.ay = values.value(u"TARIH_AY"_s);
        kontrol.yil = values.value(u"TARIH_YIL"_s);
    } else if (durum == u"ERROR"_s) {
        kontrol.logSatiri = nkTranslate(u"Franchise sunucu"_s) + u" : "_s + values.value(u"DURUMACIKLAMA"_s);
    }
    return kontrol;
}

QByteArray GonderimGovdesi(const Ayar &ayar, const QString &belge)
{
    // The user name and password are encoded from code page 1254, the document from Base64 over
    // UTF-8. Base64 may hold "+", "/" and "=", which the encoding turns into "%2b", "%2f" and
    // "%3d"; a bare "+" would be read as a blank.
    const QString body = u"komut=stoksatis&username="_s + URLKodla(ayar.kullanici) + u"&password="_s
        + URLKodla(ayar.parola) + u"&xmldata="_s + URLKodla(belge.toUtf8().toBase64());
    return body.toUtf8();
}

QString Gonder(const Ayar &ayar, const QString &belge)
{
    return GonderimCevabi(nkHttpPostBody(ayar.adres(), GonderimGovdesi(ayar, belge),
                                         {u"Content-Type: application/x-www-form-urlencoded"_s,
                                          u"Content-Encoding: utf8"_s}));
}

QString GonderimCevabi(const QString &reply)
{
    if (reply.contains(BaglantiHatasi))
        return baglantiKurulamadi();
    const QHash<QString, QString> values = Degerler(reply);
    const QString durum = values.value(u"DURUM"_s);
    if (durum == u"OK"_s)
        return nkTranslate(u"Franchise sunucuya veriler gönderildi."_s);
    if (durum == u"ERROR"_s)
        return nkTranslate(u"Franchise sunucu : "_s) + values.value(u"DURUMACIKLAMA"_s);
    return {};
}

} // namespace NkFranchiseSunucu
