#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// The code tables of the older products' transfers: old texts and pairs to
// the new codes. An old value a table does not list has no code (nullopt):
// the routine writes NULL and lists the row.
namespace NkUpgradeOlderCodes {

// Kind of a current-account movement (IS_TURU).
std::optional<int> CariIslemTuru(const QString &isTuru);
// Kind of a bank movement (IS_TURU).
std::optional<int> BankaIslemTuru(const QString &isTuru);
// Kind of a business-book movement from GELIR_GIDER and DURUM.
std::optional<int> HrkTipi(const QString &gelirGider, qint64 durum);
// Its second kind: 2 for an asset, 3 for depreciation, else 1.
int HrkTipi2(const QString &demirbas, const QString &amort);
// The new link code of a ledger receipt's source document (DISHRKODU); empty when none matches.
QString DisHrKodu(const QString &old);
// The documents' kinds and states, each from its header's old value: an
// invoice's state (FATDURUM 0-5), a dispatch note's, an order's and a
// quotation's kind (GELEN_GIDEN, the order's read the other way round), an
// order's and a quotation's state (FATURALANDI).
std::optional<int> FaturaDurumu(const QVariant &fatDurum);
std::optional<int> IrsaliyeDurumu(const QVariant &gelenGiden);
std::optional<int> SiparisTuru(const QVariant &gelenGiden);
std::optional<int> TeklifTuru(const QVariant &gelenGiden);
std::optional<int> SiparisDurumu(const QVariant &faturalandi);
std::optional<int> TeklifDurumu(const QVariant &faturalandi);
// The parent account of an account code: its first character or two for
// codes of two or three, else the old parent column.
QString UstHesapKodu(const QString &hesapKodu, const QString &anaHesapKodu);

} // namespace NkUpgradeOlderCodes
