// The dispatcher the worker runs for every data request.
#include "gateway/NkDataService.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "gateway/NkDataServiceCodec.h"
#include "gateway/TKPHttp.h"

using namespace Qt::StringLiterals;

namespace {

QString hata1002(const QString &message)
{
    return u"ERROR : 1002\r\n"_s + message;
}

const QString PostXmlOnEki = u"postxml_"_s;

} // namespace

void NkDataService::SetKPHttp(TKPHttp *kpHttp)
{
    // Leftovers are removed before the pointer is stored, so the worker cannot get the object
    // while this runs.
    if (kpHttp)
        kpHttp->BelgeArtiklariniSil();
    m_kpHttp = kpHttp;
}

void NkDataService::SDKIstekIsle(const TSDKKuyruk &request)
{
    TCPKuyrukEkle(request.Connection, IstekCevabi(m_kpHttp, request.Text));
}

QString NkDataService::IstekCevabi(TKPHttp *kpHttp, const QString &text)
{
    QString cevap;
    try {
        // Whatever komutIsle throws is turned into a reply below; an exception leaving the
        // worker's thread function would end the program.
        cevap = komutIsle(kpHttp, NkDataServiceCodec::IstekSatirlari(text));
    } catch (const NkError &error) {
        cevap = hata1002(error.message());
    } catch (const std::exception &error) {
        cevap = hata1002(QString::fromUtf8(error.what()));
    } catch (...) {
        cevap = hata1002(nkTranslate(u"Programda bir hatayla karşılaşıldı!.."_s));
    }
    // Reached after a failed request as well, since the handlers above only set the reply.
    if (kpHttp)
        kpHttp->IstekBitti();
    return cevap;
}

QString NkDataService::komutIsle(TKPHttp *kpHttp, const QStringList &lines)
{
    using NkDataServiceCodec::Deger;
    if (!kpHttp)
        throw NkError(nkTranslate(u"Veri servisi henüz hazır değil."_s));
    TNkAdConnection *const baglanti = kpHttp->SirketBaglantisi();
    const QString command = Deger(lines, u"command"_s).toLower();
    if (command == u"login"_s)
        return kpHttp->Giris(Deger(lines, u"username"_s), Deger(lines, u"password"_s), 60, baglanti);
    if (command == u"wlogout"_s)
        return kpHttp->Cikis(Deger(lines, u"tPwd"_s));
    // The lookup and the commands below get the token in lower case; the log-out above passes it
    // on as sent.
    const QString token = Deger(lines, u"tPwd"_s).toLower();
    // Returned, not thrown, so that IstekCevabi does not put the 1002 prefix before it. An empty
    // command is reported only after this check.
    if (!kpHttp->OturumBul(token))
        return u"ERROR : 1001"_s;
    if (command.isEmpty())
        throw NkError(nkTranslate(u"Komut belirtilmemiş."_s));
    if (command == u"get_companylist"_s || command == u"get_sirketliste"_s)
        return kpHttp->SirketListesi(baglanti, token);
    // The prefix is matched in lower case but the kind is cut from the text as sent: "PostXML_Abc"
    // gives "Abc".
    if (command.startsWith(PostXmlOnEki))
        // the kind as sent; the posting compares it in lower case
        return kpHttp->PostXML(baglanti, token, Deger(lines, u"command"_s).mid(PostXmlOnEki.size()),
                               Deger(lines, u"sirketKodu"_s), Deger(lines, u"calismaYili"_s),
                               Deger(lines, u"xmlValue"_s));
    QString cevap;
    // False means the command is unknown and leads to the error below; on true the reply is in
    // cevap.
    if (kpHttp->Komut(command, baglanti, token, {lines}, cevap))
        return cevap;
    throw NkError(nkTranslate(u"Bilinmeyen komut : "_s) + command);
}
