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

enum class Komut { SirketListesi, YilVeritabaniBekliyor };

struct KomutGirdisi
{
    QStringView ad;
    bool onEk; // the name is a prefix: postxml_ and the kind of document
    Komut komut;
};

// The commands after the token check, in their order. Those that read the
// ERP database of a year wait for its tables and answer an error naming them.
constexpr KomutGirdisi Komutlar[] = {
    {u"get_companylist", false, Komut::SirketListesi},
    {u"get_sirketliste", false, Komut::SirketListesi},
    {u"get_faturaanalizi", false, Komut::YilVeritabaniBekliyor},
    {u"get_ceksenetanalizi", false, Komut::YilVeritabaniBekliyor},
    {u"get_kasahrkanalizi", false, Komut::YilVeritabaniBekliyor},
    {u"get_carihrkanalizi", false, Komut::YilVeritabaniBekliyor},
    {u"get_carilist", false, Komut::YilVeritabaniBekliyor},
    {u"get_carihrklist", false, Komut::YilVeritabaniBekliyor},
    {u"get_stoklist", false, Komut::YilVeritabaniBekliyor},
    {u"get_dovizlist", false, Komut::YilVeritabaniBekliyor},
    {u"get_kasalist", false, Komut::YilVeritabaniBekliyor},
    {u"get_depolist", false, Komut::YilVeritabaniBekliyor},
    {u"get_dovizkur", false, Komut::YilVeritabaniBekliyor},
    {u"get_stokenvanter", false, Komut::YilVeritabaniBekliyor},
    {u"get_depoenvanter", false, Komut::YilVeritabaniBekliyor},
    {u"get_caribakiyeler", false, Komut::YilVeritabaniBekliyor},
    {u"get_hotelcheckinlist", false, Komut::YilVeritabaniBekliyor},
    {u"get_gunsonuraporu1", false, Komut::YilVeritabaniBekliyor},
    {u"get_parabirimleri", false, Komut::YilVeritabaniBekliyor},
    {u"get_kisitlialandegerleri", false, Komut::YilVeritabaniBekliyor},
    {u"get_bankaposliste", false, Komut::YilVeritabaniBekliyor},
    {u"get_serilotbakiye", false, Komut::YilVeritabaniBekliyor},
    {u"get_faturadetay", false, Komut::YilVeritabaniBekliyor},
    {u"postxml_", true, Komut::YilVeritabaniBekliyor},
};

} // namespace

void NkDataService::SDKIstekIsle(const TSDKKuyruk &request)
{
    TCPKuyrukEkle(request.Connection, IstekCevabi(m_kpHttp, request.Text));
}

QString NkDataService::IstekCevabi(TKPHttp *kpHttp, const QString &text)
{
    try {
        return komutIsle(kpHttp, NkDataServiceCodec::IstekSatirlari(text));
    } catch (const NkError &error) {
        return hata1002(error.message());
    } catch (const std::exception &error) {
        return hata1002(QString::fromUtf8(error.what()));
    } catch (...) {
        return hata1002(nkTranslate(u"Programda bir hatayla karşılaşıldı!.."_s));
    }
}

QString NkDataService::komutIsle(TKPHttp *kpHttp, const QStringList &lines)
{
    using NkDataServiceCodec::Deger;
    if (!kpHttp)
        throw NkError(nkTranslate(u"Veri servisi henüz hazır değil."_s));
    // Closed and removed with the request, on this thread.
    const std::unique_ptr<TNkAdConnection> baglanti = kpHttp->IstekBaglantisi();
    const QString command = Deger(lines, u"command"_s).toLower();
    if (command == u"login"_s)
        return kpHttp->Giris(Deger(lines, u"username"_s), Deger(lines, u"password"_s), 60, baglanti.get());
    if (command == u"wlogout"_s)
        return kpHttp->Cikis(Deger(lines, u"tPwd"_s));
    const QString token = Deger(lines, u"tPwd"_s).toLower();
    if (!kpHttp->OturumBul(token))
        return u"ERROR : 1001"_s;
    if (command.isEmpty())
        throw NkError(nkTranslate(u"Komut belirtilmemiş."_s));
    for (const KomutGirdisi &girdi : Komutlar) {
        if (girdi.onEk ? !command.startsWith(girdi.ad) : command != girdi.ad)
            continue;
        switch (girdi.komut) {
        case Komut::SirketListesi:
            return kpHttp->SirketListesi(baglanti.get(), token);
        case Komut::YilVeritabaniBekliyor:
            throw NkError(nkTranslate(u"Bu komut henüz desteklenmiyor : "_s) + command);
        }
    }
    throw NkError(nkTranslate(u"Bilinmeyen komut : "_s) + command);
}
