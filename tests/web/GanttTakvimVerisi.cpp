/*
 * Fills three memory tables with calendar rows for tests: periods, breaks and lost times. The
 * constructor defines the fields and opens the tables, after which each adding method appends and
 * posts one row. Dates pass through one parser that stops the program on a bad text, so a mistyped
 * date cannot turn into an empty field.
 */
#include "tests/web/GanttTakvimVerisi.h"

#include "core/db/NkField.h"

using namespace Qt::StringLiterals;

QDateTime GanttZamani(const QString &metin)
{
    // Each format has to match the whole text, so "01.02.2025 08:30" fails the first two and is
    // read by the third, with zero seconds.
    for (const QString &bicim : {u"dd.MM.yyyy HH:mm:ss.zzz"_s, u"dd.MM.yyyy HH:mm:ss"_s, u"dd.MM.yyyy HH:mm"_s})
        if (const QDateTime zaman = QDateTime::fromString(metin, bicim); zaman.isValid())
            return zaman;
    // Ends the process, so no value needs to be returned after it.
    qFatal("not a date-time: %s", qPrintable(metin));
}

GanttTakvimVerisi::GanttTakvimVerisi()
{
    Donemler.CreateField(u"BASLAMA_TARIHI"_s, NkDataType::DateTime);
    Donemler.CreateField(u"BITIS_TARIHI"_s, NkDataType::DateTime);
    // Breaks hold times without a date, so a row is not tied to any one day.
    Molalar.CreateField(u"BASLAMA_SAATI"_s, NkDataType::Time);
    Molalar.CreateField(u"BITIS_SAATI"_s, NkDataType::Time);
    Molalar.CreateField(u"MOLA_TURU"_s, NkDataType::Integer);
    KayipZamanlar.CreateField(u"BASLAMA_ZAMANI"_s, NkDataType::DateTime);
    KayipZamanlar.CreateField(u"BITIS_ZAMANI"_s, NkDataType::DateTime);
    KayipZamanlar.CreateField(u"ISLEM_TIPI"_s, NkDataType::Integer);
    KayipZamanlar.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    KayipZamanlar.CreateField(u"ETKILENEN_MAKINELER"_s, NkDataType::String, 200);
    // The fields have to exist before a table is opened; the methods below rely on the tables
    // being open.
    for (TNkMemTable *tablo : {&Donemler, &Molalar, &KayipZamanlar})
        tablo->Open();
}

void GanttTakvimVerisi::Donem(const QString &baslama, const QString &bitis)
{
    Donemler.Append();
    Donemler.FieldByName(u"BASLAMA_TARIHI"_s).SetAsDateTime(GanttZamani(baslama));
    Donemler.FieldByName(u"BITIS_TARIHI"_s).SetAsDateTime(GanttZamani(bitis));
    Donemler.Post();
}

void GanttTakvimVerisi::Mola(const QString &baslamaSaati, const QString &bitisSaati, int tur)
{
    Molalar.Append();
    Molalar.FieldByName(u"BASLAMA_SAATI"_s).SetValue(QTime::fromString(baslamaSaati, u"HH:mm"_s));
    // Times are read as hours and minutes only, for example "12:30".
    Molalar.FieldByName(u"BITIS_SAATI"_s).SetValue(QTime::fromString(bitisSaati, u"HH:mm"_s));
    Molalar.FieldByName(u"MOLA_TURU"_s).SetAsInteger(tur);
    Molalar.Post();
}

void GanttTakvimVerisi::KayipZaman(const QString &baslama, const QString &bitis, int islemTipi, qint64 anahtar,
                                   const QString &makineler)
{
    KayipZamanlar.Append();
    KayipZamanlar.FieldByName(u"BASLAMA_ZAMANI"_s).SetAsDateTime(GanttZamani(baslama));
    KayipZamanlar.FieldByName(u"BITIS_ZAMANI"_s).SetAsDateTime(GanttZamani(bitis));
    KayipZamanlar.FieldByName(u"ISLEM_TIPI"_s).SetAsInteger(islemTipi);
    // The key defaults to 1 and is not checked here, so a test that tells rows apart by key has to
    // pass its own.
    KayipZamanlar.FieldByName(u"BLKODU"_s).SetAsLargeInt(anahtar);
    KayipZamanlar.FieldByName(u"ETKILENEN_MAKINELER"_s).SetAsString(makineler);
    KayipZamanlar.Post();
}
