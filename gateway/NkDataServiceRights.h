#pragma once
#include <QString>
#include <QVariant>

// How the data service reads the lists in a user's rights: entries are
// matched whole, never as parts of other entries.
namespace NkDataServiceRights {

// CALISMA_YILI_YETKISI ("2013,2014,"): an empty list allows every year.
bool YilYetkili(const QString &yilYetkisi, const QString &yil);
// SUBE.KULLANICILAR ("|ali|veli|"): a branch without a list (NULL) is open to all.
bool SubeAcik(const QVariant &kullanicilar, const QString &kullaniciAdi);

} // namespace NkDataServiceRights
