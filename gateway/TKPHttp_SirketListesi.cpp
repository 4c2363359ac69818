// The company list of the data service.
#include "gateway/TKPHttp.h"

#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "gateway/NkDataServiceRights.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The list is built with one query for the companies and then two more for each company written,
// one for its years and one for its branches. All three levels apply the same split: an
// administrator sees every row, anyone else only what the stored rights allow.
QString TKPHttp::SirketListesi(TNkAdConnection *connection, const QString &token)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    // Without a session the result is a null string, whereas a session with no permitted company
    // still gets a document with an empty sirketler element.
    if (!oturum)
        return {};
    const bool yonetici = oturum->Yonetici;
    // Only the second statement selects YETKILER and CALISMA_YILI_YETKISI, so later code must test
    // yonetici before it reads either column.
    auto sirketler = yonetici
        ? openQuery(connection, u"SELECT * FROM SIRKET WHERE BLKODU>0 AND AKTIF=1"_s, {})
        : openQuery(connection, u"SELECT S.*, P.YETKILER, P.CALISMA_YILI_YETKISI FROM SIRKET S "
                                "JOIN PERSONEL_YETKI P ON S.BLKODU=P.BLSIRKETKODU "
                                "WHERE S.AKTIF=1 AND P.BLPERSONELKODU=:BLPERSONELKODU"_s,
                    {{u"BLPERSONELKODU"_s, oturum->PersonelKodu}});

    QStringList lines{u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s, u"<sirketler>"_s};
    for (sirketler->First(); !sirketler->Eof(); sirketler->Next()) {
        if (!yonetici && !TD_Genel::YetkiVar(sirketler->FieldByName(u"YETKILER"_s).AsString(), u"PO"_s))
            continue;
        const qint64 sirketKodu = sirketler->FieldByName(u"BLKODU"_s).AsLargeInt();
        const QString yilYetkisi = yonetici ? QString() : sirketler->FieldByName(u"CALISMA_YILI_YETKISI"_s).AsString();
        lines << u"<sirket>"_s
              << u"<sirketKodu>"_s + CDataMetni(sirketler->FieldByName(u"SIRKETKODU"_s).AsString()) + u"</sirketKodu>"_s
              << u"<kisaAdi>"_s + CDataMetni(sirketler->FieldByName(u"KISA_ADI"_s).AsString()) + u"</kisaAdi>"_s
              << u"<yillar>"_s;
        auto yillar = openQuery(connection,
                                u"SELECT CALISMA_YILI FROM SIRKET_YIL WHERE BLMASKODU=:P1 ORDER BY CALISMA_YILI"_s,
                                {{u"P1"_s, sirketKodu}});
        // A company whose years are all refused still appears, with an empty yillar element.
        for (; !yillar->Eof(); yillar->Next()) {
            const QString yil = yillar->Fields(0)->AsString();
            if (yonetici || NkDataServiceRights::YilYetkili(yilYetkisi, yil))
                lines << u"<yil>"_s + yil + u"</yil>"_s;
        }
        lines << u"</yillar>"_s << u"<subeler>"_s;
        auto subeler = openQuery(connection,
                                 u"SELECT SUBE_KODU, KULLANICILAR FROM SUBE WHERE BLSRKODU=:P1 ORDER BY SUBE_KODU"_s,
                                 {{u"P1"_s, sirketKodu}});
        // Columns are read by position here: 0 is SUBE_KODU and 1 is KULLANICILAR, so the order in
        // the SELECT matters.
        for (; !subeler->Eof(); subeler->Next())
            if (yonetici || NkDataServiceRights::SubeAcik(subeler->Fields(1)->Value(), oturum->KullaniciAdi))
                lines << u"<sube>"_s + CDataMetni(subeler->Fields(0)->AsString()) + u"</sube>"_s;
        lines << u"</subeler>"_s << u"</sirket>"_s;
    }
    lines << u"</sirketler>"_s;
    // The join puts CR LF only between lines, so the last one gets its own.
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}
