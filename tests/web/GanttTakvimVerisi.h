#pragma once
#include "core/db/NkMemTable.h"

#include <QDateTime>
#include <QString>

// The three datasets a planning or measuring run loads its calendar from,
// with rows written as "dd.MM.yyyy HH:mm[:ss.zzz]" texts.
struct GanttTakvimVerisi
{
    GanttTakvimVerisi();

    void Donem(const QString &baslama, const QString &bitis);
    void Mola(const QString &baslamaSaati, const QString &bitisSaati, int tur = 1);
    void KayipZaman(const QString &baslama, const QString &bitis, int islemTipi = 1, qint64 anahtar = 1,
                    const QString &makineler = {});

    TNkMemTable Donemler;
    TNkMemTable Molalar;
    TNkMemTable KayipZamanlar;
};

// "dd.MM.yyyy HH:mm", with seconds and milliseconds when given.
QDateTime GanttZamani(const QString &metin);
