/*
 * Looks up a year or a user name in a separated list by comparing whole trimmed entries, case
 * included.
 */
#include "gateway/NkDataServiceRights.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool hasEntry(const QString &list, const QRegularExpression &separator, const QString &entry)
{
    const QStringList entries = list.split(separator, Qt::SkipEmptyParts);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString &item) { return item.trimmed() == entry; });
}

} // namespace

namespace NkDataServiceRights {

bool YilYetkili(const QString &yilYetkisi, const QString &yil)
{
    static const QRegularExpression separator(u"[,|;\\s]"_s);
    // "2013,2014," holds the entries 2013 and 2014, so "201" is refused. A list of blanks counts
    // as empty.
    return yilYetkisi.trimmed().isEmpty() || hasEntry(yilYetkisi, separator, yil);
}

bool SubeAcik(const QVariant &kullanicilar, const QString &kullaniciAdi)
{
    static const QRegularExpression separator(u"[|\\r\\n]"_s);
    // Only NULL opens the branch to all: an empty text has no entries and matches no user.
    return kullanicilar.isNull() || hasEntry(kullanicilar.toString(), separator, kullaniciAdi);
}

} // namespace NkDataServiceRights
