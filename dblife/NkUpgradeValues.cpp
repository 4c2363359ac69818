/*
 * Converts single values of old tables into what the new columns take: small integers, moments
 * made of a date and a time, joined values, and the keys of stored files. The functions keep no
 * state and reach no database. A mapped value passes from nkUpgradeMapped through
 * nkUpgradeMappedMoment to nkUpgradeMoment when the target is a timestamp, and the positions of
 * unreadable parts come back through the caller's list.
 */
#include "dblife/NkUpgradeValues.h"

#include "core/db/NkMoment.h"
#include "core/db/NkValueTexts.h"

#include <QDateTime>
#include <limits>

using namespace Qt::StringLiterals;

// Exchanges "~" for the capital and "!" for the small schwa, so "G!nc!" becomes "Gəncə". While it
// is on, a genuine exclamation mark is exchanged too.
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

// Goes by the stored type, not the content: the text "12" is no number here.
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

// Digits beyond the range of an int also give the fallback, since toInt then reports failure.
int intOr(const QString &text, int fallback)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = nkWholeNumberText(trimmed) ? trimmed.toInt(&ok) : 0;
    return ok ? value : fallback;
}

// The day a time alone stands on.
const QDate NoDay(1899, 12, 30);

} // namespace

// The order of the tests matters: the word codes come first, then the upper bound, then the rules
// of single fields. "40000" becomes 32767 for every field, even those that otherwise keep their
// source value. Null is read as empty text and ends as 0, or 1 for AKTIF.
QVariant nkUpgradeSmallint(const QString &table, const QString &field, const QVariant &source)
{
    const QString text = source.isNull() ? QString() : source.toString();
    if (table == u"PERSONEL"_s && (field == u"CINSIYETI"_s || field == u"MEDENI_DRM"_s)) {
        if (text == u"E"_s || text == u"Bekar"_s || text == u"BEKAR"_s)
            return 1;
        if (text == u"K"_s || text == u"Evli"_s || text == u"EVLİ"_s)
            return 2;
    }
    const QString trimmed = text.trimmed();
    const std::optional<double> asNumber = nkNumberText(trimmed);
    // a whole number too long for a number's reading is above the range all the same
    if (asNumber ? *asNumber > std::numeric_limits<qint16>::max()
                 : nkWholeNumberText(trimmed) && !trimmed.startsWith(u'-'))
        return int(std::numeric_limits<qint16>::max());
    if (field == u"AKTIF"_s)
        return intOr(text, 1);
    // These fields keep the source value with its type, so a null stays null instead of becoming
    // 0.
    if (field == u"TAHSILI_2"_s || field == u"OGRENIM_DURUMU_SONRASI"_s
        || (table == u"ADISYONHAREKET"_s && field == u"IPTAL"_s))
        return source;
    return intOr(text, 0);
}

// A date alone gets midnight, a time alone the day NoDay. Blank and unreadable both return
// nothing; only the flag tells them apart.
std::optional<NkMomentText> nkUpgradeMoment(const QVariant &value, bool *unreadable)
{
    std::optional<NkMomentText> moment;
    bool blank = value.isNull();
    switch (value.typeId()) {
    case QMetaType::QDate:
        moment = NkMomentText{value.toDate(), QTime(0, 0)};
        break;
    case QMetaType::QTime:
        moment = NkMomentText{NoDay, value.toTime()};
        break;
    case QMetaType::QDateTime:
        moment = NkMomentText{value.toDateTime().date(), value.toDateTime().time()};
        break;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        blank = blank || text.isEmpty();
        moment = nkMomentText(text);
        // A time alone is tried only after the text failed as a full moment.
        if (const std::optional<QTime> time = moment ? std::nullopt : nkTimeText(text))
            moment = NkMomentText{NoDay, *time};
        break;
    }
    default:
        break;
    }
    if (unreadable)
        *unreadable = !blank && !moment;
    // Blank is tested first because a null can still carry a date type, for which a moment was
    // built above.
    return blank ? std::nullopt : moment;
}

// Takes the day from the first part and the clock time from the second: 3 May 2020 with "14:30"
// gives 3 May 2020 14:30. A missing second part leaves the first one's own time.
std::optional<NkMomentText> nkUpgradeMappedMoment(const QVariant &first, const QVariant &second, QList<int> *unread)
{
    const auto read = [unread](const QVariant &part, int index) {
        bool unreadable = false;
        const std::optional<NkMomentText> moment = nkUpgradeMoment(part, &unreadable);
        // Positions are 0 and 1; they are appended, so earlier entries in the list remain.
        if (unreadable && unread)
            *unread << index;
        return moment;
    };
    const std::optional<NkMomentText> date = read(first, 0);
    const std::optional<NkMomentText> time = read(second, 1);
    if (!date && !time)
        return std::nullopt;
    return NkMomentText{date ? date->date : NoDay, time ? time->time : date->time};
}

QVariant nkUpgradeMapped(bool timestampTarget, const QVariant &first, const QVariant &second, bool azeri,
                         QList<int> *unread)
{
    if (timestampTarget) {
        const std::optional<NkMomentText> moment = nkUpgradeMappedMoment(first, second, unread);
        return moment ? QVariant(nkMoment(moment->date, moment->time)) : QVariant();
    }
    if (first.isNull())
        return {};
    if (second.isNull())
        return first;
    // Numbers are added and other values joined as text: 3 and 4 give 7, but "3" and "4" give
    // "34".
    if (isNumber(first) && isNumber(second))
        return first.toDouble() + second.toDouble();
    return first.toString() + AzeriHarfCevir(second.toString(), azeri);
}

// Separates the company's part of a key from the rest by an underscore. Keys without exactly two
// underscores stay as they are.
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
    // Searches backwards for the last run of digits before the second underscore and splits in
    // front of it: "PO_TEKLIF12_5" becomes the prefix "PO_TEKLIF_" and the rest "12_5".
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
        // Without digits in the prefix, each leading piece of the rest is compared with the known
        // companies. For "PO_RESIM_125", companies 1 and 12 and company key 1, the main key is
        // "PO_RESIM_1_25" and "PO_RESIM_12_5" is an extra one. At least one character always
        // remains after the piece.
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
            // The old company part is replaced by the given one: with company key 7,
            // "PO_TEKLIF12_5" becomes "PO_TEKLIF17_5".
            result.bagKodu = word + companyKey + u'_' + (underscore < 0 ? rest : rest.mid(underscore + 1));
            result.zipli = true;
            return result;
        }
        // Returned early because the general case below would turn "PO_SRVSOZ3_8" into
        // "PO_SRVSOZ_3_8".
        if (key.contains(u"PO_SRVSOZ"_s)) {
            result.bagKodu = key;
            return result;
        }
    }
    result.bagKodu = prefix + rest;
    return result;
}
