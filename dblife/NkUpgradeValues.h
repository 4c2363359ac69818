#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// The value rules of the previous version's generic copy, without databases.

// "~" becomes "Ə" and "!" becomes "ə" when `on` (the Azerbaijani letters the
// old single-byte databases stood in for); the text unchanged otherwise.
QString AzeriHarfCevir(const QString &text, bool on);

// What a same-named source value gives a SMALLINT target column of the table:
// PERSONEL's CINSIYETI and MEDENI_DRM from their letters and words, numbers
// above the type's range clamped, AKTIF 1 unless a number, a few columns as
// they stand, every other text its number or 0.
QVariant nkUpgradeSmallint(const QString &table, const QString &field, const QVariant &source);

// A mapped column's value: `first` plus, when there is one, `second`; for a
// timestamp target the date of the first and the time of the second
// (midnight without one), null when both are null.
QVariant nkUpgradeMapped(bool timestampTarget, const QVariant &first, const QVariant &second, bool azeri);

// The owner key (BAGKODU) a stored file gets in the target.
struct NkUpgradeFileKey
{
    QString bagKodu;
    bool zipli = false;     // ZIPLI_DOSYA := 1
    QStringList extraKeys;  // further copies of the row, one per key
};
// `key` is the copied owner key, `companyKeys` the BLKODU texts of the
// offered companies, `companyKey` the one being copied; `previousVersion` for
// the previous major version's own keys.
NkUpgradeFileKey nkUpgradeFileKey(const QString &key, const QStringList &companyKeys, const QString &companyKey,
                                  bool previousVersion);
