#pragma once
#include "core/db/NkValueTexts.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <QVariant>
#include <optional>

// The value rules of the previous version's generic copy, without databases.

// "~" becomes "Ə" and "!" becomes "ə" when `on` (the Azerbaijani letters the
// old single-byte databases stood in for); the text unchanged otherwise.
QString AzeriHarfCevir(const QString &text, bool on);

// What a same-named source value gives a SMALLINT target column of the table:
// PERSONEL's CINSIYETI and MEDENI_DRM from their letters and words, numbers
// above the type's range clamped, AKTIF 1 unless a whole number, a few
// columns as they stand, every other text its whole number or 0 (numbers and
// whole numbers read by NkValueTexts' forms).
QVariant nkUpgradeSmallint(const QString &table, const QString &field, const QVariant &source);

// A value read as a timestamp target takes it: a date (at midnight), a time
// (on 30.12.1899), a date and time, or a text of NkValueTexts' moment or
// time forms. None for a null or blank value, and for one that reads as no
// moment, which `unreadable` tells.
std::optional<NkMomentText> nkUpgradeMoment(const QVariant &value, bool *unreadable = nullptr);

// The date and time a timestamp column's mapped parts give, as nkUpgradeMapped
// reads them; none when both hold none.
std::optional<NkMomentText> nkUpgradeMappedMoment(const QVariant &first, const QVariant &second,
                                                  QList<int> *unread = nullptr);

// A mapped column's value: `first` plus, when there is one, `second`; for a
// timestamp target the date of the first (30.12.1899 without one) and the
// time of the second, or of the first while the second holds none; null when
// both hold none. A part that reads as no moment counts as none and its
// index (0 the first, 1 the second) is put in `unread`.
QVariant nkUpgradeMapped(bool timestampTarget, const QVariant &first, const QVariant &second, bool azeri,
                         QList<int> *unread = nullptr);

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
