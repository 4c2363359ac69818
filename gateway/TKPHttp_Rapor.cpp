// The report document most data-service commands answer with.
#include "gateway/TKPHttp.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "gateway/NkDataServiceCodec.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Column names come from the statement (aliases a client may not choose, but
// a database may hold odd ones): escaped so that the document still parses.
QString xmlMetni(const QString &text)
{
    return text.toHtmlEscaped();
}

const QString CDataBasi = u"<![CDATA["_s;
const QString CDataSonu = u"]]>"_s;

// The value in a CDATA section between the element's own tags; one
// allocation for the usual value that holds no "]]>".
QString ogeMetni(const QString &acilis, const QString &text, const QString &kapanis)
{
    QString oge;
    oge.reserve(acilis.size() + CDataBasi.size() + text.size() + CDataSonu.size() + kapanis.size());
    oge.append(acilis).append(CDataBasi);
    if (text.contains(CDataSonu))
        oge.append(QString(text).replace(CDataSonu, u"]]]]><![CDATA[>"_s));
    else
        oge.append(text);
    return oge.append(CDataSonu).append(kapanis);
}

} // namespace

QString CDataMetni(const QString &text)
{
    return ogeMetni({}, text, {});
}

QString NkIstekDegerleri::operator[](const QString &key) const
{
    return NkDataServiceCodec::Deger(satirlar, key);
}

NkRaporIstegi nkRaporIstegi(const NkIstekDegerleri &istek)
{
    NkRaporIstegi r;
    r.sirketKodu = istek[u"sirketKodu"_s];
    r.calismaYili = istek[u"calismaYili"_s];
    r.alanListesi = istek[u"fieldList"_s];
    return r;
}

void TKPHttp::RaporBasla(QStringList &belge, const QString &sql)
{
    QString text = sql;
    // the statement's lines end with CR LF, the last one too
    if (!text.isEmpty()) {
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
        if (!text.endsWith(u"\r\n"_s))
            text += u"\r\n"_s;
    }
    belge << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s << u"<report>"_s
          << u"<executeSQL>"_s + CDataMetni(text) + u"</executeSQL>"_s;
}

void TKPHttp::AlanlarYaz(QStringList &belge, QStringList &sutunlar, const QStringList &basliklar,
                         const QString &alanListesi, const NkDataSet &dataSet)
{
    sutunlar.clear();
    if (!alanListesi.isEmpty()) {
        // a name may be listed more than once, but every listed name costs a
        // line per row: a list far longer than the result's columns is refused
        const qsizetype adSayisi = alanListesi.count(u',') + alanListesi.count(u'\n') + 1;
        if (adSayisi > qsizetype(EnCokAlanKati) * qMax(1, dataSet.FieldCount()))
            throw NkError(nkTranslate(u"Geçersiz alan listesi : "_s) + u"fieldList"_s);
        sutunlar = QString(alanListesi).replace(u',', u'\n').split(u'\n');
    }
    if (basliklar.isEmpty() || !sutunlar.isEmpty())
        return;
    belge << u"<fields>"_s;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        // a column without a caption of its own gets an empty one
        const QString baslik = i < basliklar.size() ? nkTranslate(basliklar[i]) : QString();
        belge << u"<field>"_s << u"<fieldName>"_s + xmlMetni(dataSet.Fields(i)->FieldName()) + u"</fieldName>"_s
              << u"<fieldText>"_s + xmlMetni(baslik) + u"</fieldText>"_s << u"</field>"_s;
    }
    belge << u"</fields>"_s;
}

void TKPHttp::TabloYaz(QStringList &belge, const QStringList &sutunlar, NkDataSet &dataSet)
{
    // the columns resolved once, a listed name the result lacks skipped
    QList<NkField *> alanlar;
    if (sutunlar.isEmpty()) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            alanlar << dataSet.Fields(i);
    } else {
        for (const QString &ad : sutunlar)
            if (NkField *alan = dataSet.FindField(ad.trimmed()))
                alanlar << alan;
    }
    // every row writes the same tags: made once
    QStringList acilislar, kapanislar;
    for (const NkField *alan : alanlar) {
        const QString ad = xmlMetni(alan->FieldName());
        acilislar << u'<' + ad + u'>';
        kapanislar << u"</"_s + ad + u'>';
    }
    belge << u"<table>"_s;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        belge << u"<row>"_s;
        for (int i = 0; i < alanlar.size(); ++i)
            belge << ogeMetni(acilislar[i], alanlar[i]->AsString(), kapanislar[i]);
        belge << u"</row>"_s;
    }
    belge << u"</table>"_s;
}

void TKPHttp::RaporBitir(QStringList &belge, const QElapsedTimer &baslangic)
{
    belge << u"</report>"_s;
    belge.insert(3, u"<totalTime>"_s + QString::number(baslangic.elapsed()) + u" ms.</totalTime>"_s);
}
