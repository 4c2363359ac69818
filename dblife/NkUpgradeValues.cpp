#include "dblife/NkUpgradeValues.h"

#include "core/db/NkMoment.h"

#include <QDateTime>
#include <limits>

using namespace Qt::StringLiterals;

QString AzeriHarfCevir(const QString &text, bool on)
{
    if (!on)
        return text;
    QString converted = text;
    converted.replace(u'~', QChar(0x018F));
    converted.replace(u'!', QChar(0x0259));
    return converted;
}

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

int intOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QVariant nkUpgradeSmallint(const QString &table, const QString &field, const QVariant &source)
{
    const QString text = source.isNull() ? QString() : source.toString();
    if (table == u"PERSONEL"_s && (field == u"CINSIYETI"_s || field == u"MEDENI_DRM"_s)) {
        if (text == u"E"_s || text == u"Bekar"_s || text == u"BEKAR"_s)
            return 1;
        if (text == u"K"_s || text == u"Evli"_s || text == u"EVLİ"_s)
            return 2;
    }
    bool number = false;
    const double asNumber = text.trimmed().toDouble(&number);
    if (number && asNumber > std::numeric_limits<qint16>::max())
        return int(std::numeric_limits<qint16>::max());
    if (field == u"AKTIF"_s)
        return intOr(text, 1);
    if (field == u"TAHSILI_2"_s || field == u"OGRENIM_DURUMU_SONRASI"_s
        || (table == u"ADISYONHAREKET"_s && field == u"IPTAL"_s))
        return source;
    return intOr(text, 0);
}

QVariant nkUpgradeMapped(bool timestampTarget, const QVariant &first, const QVariant &second, bool azeri)
{
    if (timestampTarget) {
        if (first.isNull() && second.isNull())
            return {};
        const QDate date = first.isNull() ? QDate(1899, 12, 30) : first.toDateTime().date();
        QTime time(0, 0);
        if (!second.isNull())
            time = second.typeId() == QMetaType::QTime ? second.toTime() : second.toDateTime().time();
        return nkMoment(date, time);
    }
    if (first.isNull())
        return {};
    if (second.isNull())
        return first;
    if (isNumber(first) && isNumber(second))
        return first.toDouble() + second.toDouble();
    return first.toString() + AzeriHarfCevir(second.toString(), azeri);
}

NkUpgradeFileKey nkUpgradeFileKey(const QString &key, const QStringList &companyKeys, const QString &companyKey,
                                  bool previousVersion)
{
    NkUpgradeFileKey result;
    if (key.count(u'_') != 2) {
        result.bagKodu = key;
        return result;
    }
    const qsizetype second = key.indexOf(u'_', key.indexOf(u'_') + 1);
    QString prefix = key.left(second + 1);
    QString rest = key.mid(second + 1);
    bool digits = false;
    for (qsizetype i = prefix.size() - 1; i >= 0; --i) {
        if (prefix[i].isDigit()) {
            digits = true;
        } else if (digits) {
            rest = key.mid(i + 1);
            prefix = key.left(i + 1) + u'_';
            break;
        }
    }
    if (!digits) {
        QString candidate;
        for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
            candidate += rest[i];
            const QString keyed = prefix + candidate + u'_' + rest.mid(i + 1);
            for (const QString &company : companyKeys) {
                if (candidate != company)
                    continue;
                if (result.bagKodu.isEmpty())
                    result.bagKodu = keyed;
                else if (company != companyKey && company.startsWith(companyKey))
                    result.extraKeys << keyed;
            }
        }
    }
    if (!result.bagKodu.isEmpty())
        return result;
    if (previousVersion) {
        for (const QString &word : {u"PO_TEKLIF1"_s, u"PO_SIPARIS1"_s, u"PO_SRV1"_s}) {
            if (!key.contains(word))
                continue;
            const qsizetype underscore = rest.indexOf(u'_');
            result.bagKodu = word + companyKey + u'_' + (underscore < 0 ? rest : rest.mid(underscore + 1));
            result.zipli = true;
            return result;
        }
        if (key.contains(u"PO_SRVSOZ"_s)) {
            result.bagKodu = key;
            return result;
        }
    }
    result.bagKodu = prefix + rest;
    return result;
}
